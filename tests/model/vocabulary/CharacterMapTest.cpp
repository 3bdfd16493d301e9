/*
 * Checks character-to-glyph lookup, code page conversion, and the mirroring, joining and
 * undefined-code-point lookups. Format4 builds one big-endian subtable, Cmap wraps such subtables
 * with their directory, and SetMappingTable hands the bytes to a TFontCharacterMappings that the
 * tests then query by character or by grid position. Other tests compare an installed font with an
 * external listing and feed damaged copies of its table to the same lookups. The
 * undefined-code-point test publishes local objects through global pointers, so it must reset them
 * before it returns.
 */
#include "model/vocabulary/UnicodeUnit4IC.h"

#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"
#include "support/TestPaths.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <map>

using namespace vt;

namespace {

// Appends the low 16 bits with the high byte first, the byte order of font tables. The casts to
// char drop the higher bits, so a wrapped negative number keeps its 16-bit form: quint32(-29) is
// written as 0xFFE3.
void Put16(QByteArray &aData, quint32 aValue)
{
    aData.append(char(aValue >> 8)).append(char(aValue));
}

void Put32(QByteArray &aData, quint32 aValue)
{
    Put16(aData, aValue >> 16);
    Put16(aData, aValue & 0xFFFF);
}

// Start and End are both inclusive. Delta is added to the character modulo 65536 to give the
// glyph, so a negative shift is passed as a wrapped quint32.
struct TSegment {
    quint32 Start, End, Delta;
};

// A format 4 subtable with delta-only segments; the 0xFFFF segment is added.
QByteArray Format4(std::vector<TSegment> aSegments)
{
    // Format 4 requires a last segment ending at 0xFFFF. Its delta of 1 sends 0xFFFF to glyph 0,
    // since 0xFFFF + 1 wraps to 0.
    aSegments.push_back({0xFFFF, 0xFFFF, 1});
    const quint32 segX2 = quint32(aSegments.size() * 2);
    QByteArray s;
    Put16(s, 4);
    // The length is 14 bytes of header, 2 bytes of padding and four arrays of segX2 bytes each.
    // One caller segment plus the closing one gives segX2 = 4 and a length of 32.
    Put16(s, 16 + 4 * segX2);
    Put16(s, 0);
    Put16(s, segX2);
    // The three binary-search hint fields stay zero, so these tests pass only if the lookup gets
    // by without them.
    Put16(s, 0), Put16(s, 0), Put16(s, 0);
    for (const auto &seg : aSegments)
        Put16(s, seg.End);
    // The format puts a reserved 16-bit word between the end codes and the start codes; without it
    // the later arrays would be read two bytes off.
    Put16(s, 0);
    for (const auto &seg : aSegments)
        Put16(s, seg.Start);
    for (const auto &seg : aSegments)
        Put16(s, seg.Delta & 0xFFFF);
    // A zero range offset means that the glyph comes from the delta alone, so no glyph array
    // follows.
    for (size_t i = 0; i < aSegments.size(); ++i)
        Put16(s, 0);
    return s;
}

// A cmap with the given (platform, encoding, subtable) records.
QByteArray Cmap(const std::vector<std::tuple<int, int, QByteArray>> &aRecords)
{
    QByteArray head;
    Put16(head, 0);
    Put16(head, quint32(aRecords.size()));
    QByteArray body;
    // Subtable offsets count from the start of the cmap: 4 header bytes plus 8 per record. With
    // two records the first subtable lies at 20.
    const quint32 base = 4 + 8 * quint32(aRecords.size());
    for (const auto &[platform, encoding, table] : aRecords) {
        Put16(head, platform);
        Put16(head, encoding);
        // The offset must be taken before the table is appended, while body.size() is still the
        // start of this subtable.
        Put32(head, base + quint32(body.size()));
        body += table;
    }
    return head + body;
}

} // namespace

TEST(FontCharacterMappings, SubtablePreference)
{
    // The two subtables differ in their delta, so the glyph reveals which one was read: 0x41 gives
    // 0x42 through bmp and 0x43 through full.
    const QByteArray bmp = Format4({{0x41, 0x41, 1}});
    const QByteArray full = Format4({{0x41, 0x41, 2}});
    struct Case {
        std::vector<std::tuple<int, int, QByteArray>> Records;
        TPreferredMapping Expected;
    };
    // The records are listed in ascending platform and encoding order, yet the choice follows a
    // ranking, not the position: (3,10) beats an earlier (3,1), while (3,0) beats a later one. A
    // lone (1,0) record is not chosen.
    const Case cases[] = {
        {{{3, 1, bmp}, {3, 10, full}}, pmMicrosoftFull},
        {{{0, 3, full}, {3, 1, bmp}}, pmMicrosoftBMP},
        {{{3, 0, bmp}, {3, 1, full}}, pmSymbol},
        {{{1, 0, bmp}}, pmUndefined},
        {{{3, 3, bmp}, {3, 4, bmp}}, pmMicrosoftPRC},
    };
    for (const Case &c : cases) {
        TFontCharacterMappings map;
        ASSERT_EQ(map.SetMappingTable(Cmap(c.Records)), 0);
        EXPECT_EQ(map.GetPreferredMappingFromStream(), c.Expected);
    }
    TFontCharacterMappings map;
    ASSERT_EQ(map.SetMappingTable(Cmap({{3, 1, bmp}, {3, 10, full}})), 0);
    EXPECT_EQ(map.GetGlyphIndexFromStream(0x41).GlyphIndex, 0x43) << "(3,10) must win over an earlier (3,1)";
    TFontCharacterMappings empty;
    EXPECT_EQ(empty.GetPreferredMappingFromStream(), pmUndefined);
    // Without a table the mapping index falls back to the character itself, while the glyph is -1.
    // The grid lookup reports the same situation as -2, so callers can tell it from a missing
    // character.
    EXPECT_EQ(empty.GetGlyphIndexFromStream(0x41).UnicodeMappingIndex, 0x41);
    EXPECT_EQ(empty.GetGlyphIndexFromStream(0x41).GlyphIndex, -1);
    EXPECT_EQ(empty.GetGlyphIndexFromGridUnicodeBlock(0x20, 0).GlyphIndex, -2);
}

TEST(FontCharacterMappings, Format4InsideAndOutsideRanges)
{
    TFontCharacterMappings map;
    // The first segment holds 0x7E - 0x20 + 1 = 95 characters, so mapping indexes run from 0 to 94
    // there and continue at 95 for 0xA0. The last character, 0xFF, gets 95 + 95 = 190.
    ASSERT_EQ(map.SetMappingTable(Cmap({{3, 1, Format4({{0x20, 0x7E, quint32(-29)}, {0xA0, 0xFF, quint32(-65)}})}})), 0);
    struct Case {
        qint64 Char;
        qint32 Glyph, Index;
        qint64 Previous, Next;
    };
    // Neighbours skip the gap between the segments, and -1 marks the absence of one. For the
    // unmapped 0x90 the neighbours are still found, 0x7E and 0xA0, though glyph and index are -1.
    const Case cases[] = {
        {0x41, 0x41 - 29, 0x21, 0x40, 0x42},
        {0x90, -1, -1, 0x7E, 0xA0},
        {0xA0, 0xA0 - 65, 95, 0x7E, 0xA1},
        {0x20, 3, 0, -1, 0x21},
        {0xFF, 0xFF - 65, 95 + 95, 0xFE, -1},
        {0x10, -1, -1, -1, 0x20},
    };
    for (const Case &c : cases) {
        const TCharacterMappingInfo info = map.GetGlyphIndexFromStream(c.Char);
        EXPECT_EQ(info.GlyphIndex, c.Glyph) << std::hex << c.Char;
        EXPECT_EQ(info.UnicodeMappingIndex, c.Index) << std::hex << c.Char;
        EXPECT_EQ(info.PreviousCharacterValue, c.Previous) << std::hex << c.Char;
        EXPECT_EQ(info.NextCharacterValue, c.Next) << std::hex << c.Char;
    }
    // The grid walk: the third character at or after 0x7D is 0xA0.
    const TGlyphIndexAndCharMapping grid = map.GetGlyphIndexFromGridUnicodeBlock(0x7D, 2);
    EXPECT_EQ(grid.CharMapping, 0xA0);
    EXPECT_EQ(grid.GlyphIndex, 0xA0 - 65);
    EXPECT_EQ(map.GetGlyphIndexFromGridUnicodeBlock(0x80, 0).CharMapping, 0xA0);
    // From 0xA0 to 0xFF there are 96 characters at offsets 0 to 95, so offset 96 is the first one
    // past the end.
    EXPECT_EQ(map.GetGlyphIndexFromGridUnicodeBlock(0xA0, 96).CharMapping, -1);
}

TEST(FontCharacterMappings, SymbolFontAndDamagedTables)
{
    TFontCharacterMappings map;
    // The delta is 0x1000, so 0xF041 + 0x1000 wraps to glyph 0x41. With a symbol subtable the
    // lookup expects the plain character 0x41 and moves it into the 0xF000 range itself; passing
    // 0xF041 finds nothing.
    ASSERT_EQ(map.SetMappingTable(Cmap({{3, 0, Format4({{0xF020, 0xF0FF, 0x10000 - 0xF000}})}})), 0);
    EXPECT_EQ(map.GetGlyphIndexFromStream(0x41).GlyphIndex, 0x41);
    EXPECT_EQ(map.GetGlyphIndexFromStream(0xF041).GlyphIndex, -1);

    // Counts and offsets beyond the table's end answer "no glyph", never read outside.
    QByteArray cmap = Cmap({{3, 1, Format4({{0x20, 0x7E, 0}})}});
    // The cuts fall before the record count, inside the record, right after it at 4 + 8 = 12,
    // inside the subtable header, and before the range offsets, which take the last 4 bytes for
    // two segments.
    for (int cut : {2, 6, 12, 20, int(cmap.size()) - 4}) {
        TFontCharacterMappings damaged;
        damaged.SetMappingTable(cmap.left(cut));
        EXPECT_EQ(damaged.GetGlyphIndexFromStream(0x41).GlyphIndex, -1) << cut;
        damaged.GetGlyphIndexFromGridUnicodeBlock(0x20, 5);
    }
    QByteArray hugeCount = cmap;
    // Byte 2 is the high byte of the record count, which rises from 1 to 0xFF01 while the data
    // stays the same size. The calls below only have to return.
    hugeCount[2] = char(0xFF);
    TFontCharacterMappings damaged;
    damaged.SetMappingTable(hugeCount);
    damaged.GetPreferredMappingFromStream();
    damaged.GetGlyphIndexFromStream(0x41);
}

TEST(FontCharacterMappings, InstalledDejaVuSansMatchesFontTools)
{
    TFontCharacterMappings map;
    ASSERT_EQ(map.GetFontDataMappings(QStringLiteral("DejaVu Sans"), false, false), 0);
    EXPECT_EQ(map.GetPreferredMappingFromStream(), pmMicrosoftFull);

    const QList<QByteArray> lines =
        test::runOracle(QStringLiteral("cmap_glyph_ids.py"), {test::systemFont("truetype/dejavu/DejaVuSans.ttf")})
            .trimmed()
            .split('\n');
    ASSERT_GT(lines.size(), 1000);
    std::map<qint64, qint32> best;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        best[fields[0].toLongLong()] = fields[1].toInt();
    }
    EXPECT_EQ(map.GetGlyphIndexFromStream(0x41).GlyphIndex, best.at(0x41));
    int mismatches = 0, position = 0;
    // std::map iterates in ascending code point order, so the running position is the mapping
    // index expected for each character.
    for (const auto &[cp, glyph] : best) {
        const TCharacterMappingInfo info = map.GetGlyphIndexFromStream(cp);
        // The counter rises only on a mismatch, because && stops early, and reporting ends after
        // five so that a broken lookup doesn't flood the output.
        if ((info.GlyphIndex != glyph || info.UnicodeMappingIndex != position) && ++mismatches <= 5)
            ADD_FAILURE() << "U+" << std::hex << cp << ": glyph " << std::dec << info.GlyphIndex << " index "
                          << info.UnicodeMappingIndex << ", fontTools " << glyph << " at " << position;
        ++position;
    }
    // A character in a gap: the neighbours are the nearest mapped characters.
    qint64 gap = -1;
    // Requiring cp - 1 to be mapped makes gap - 1 the nearest lower neighbour; upper_bound
    // supplies the next higher one.
    for (qint64 cp = 0x20; cp < 0x10000 && gap < 0; ++cp)
        if (!best.count(cp) && best.count(cp - 1))
            gap = cp;
    ASSERT_GT(gap, 0);
    const TCharacterMappingInfo info = map.GetGlyphIndexFromStream(gap);
    EXPECT_EQ(info.GlyphIndex, -1);
    EXPECT_EQ(info.PreviousCharacterValue, gap - 1);
    EXPECT_EQ(info.NextCharacterValue, best.upper_bound(gap)->first);

    // A failed load must also drop the table of the font loaded before, or later lookups would
    // answer for the wrong font.
    EXPECT_EQ(map.GetFontDataMappings(QStringLiteral("No Such Family Veltrane"), false, false), -4);
    EXPECT_TRUE(map.MappingData().isEmpty());
}

TEST(CodePageConversions, DoubleByteRoundTrips)
{
    for (int codePage : {932, 936, 949, 950}) {
        // A double-byte code carries its lead byte in the high half, hence a value of at least
        // 256.
        const qint64 code = UnicodeToCodePageChar(0x4E00, codePage);
        EXPECT_GE(code, 256) << codePage;
        EXPECT_EQ(CodePageCharToUnicode(code, codePage), 0x4E00) << codePage;
    }
    EXPECT_EQ(UnicodeToCodePageChar(0x41, 936), 0x41);
    EXPECT_EQ(CodePageCharToUnicode(0x41, 936), 0x41);
    EXPECT_EQ(CodePageCharToUnicode(-1, 936), -1);
    EXPECT_EQ(UnicodeToCodePageChar(0x0E01, 936), -1) << "Thai has no form in GBK";
    EXPECT_EQ(CodePageCharToUnicode(0x81, 932), -1) << "a lone lead byte";
    EXPECT_NE(CodePageCharToUnicode(0x8861, 1361), -1) << "Johab";
    const QString text = QStringLiteral("A\u4E00");
    const QString bytes = UnicodeToCodePageString(text, 936);
    EXPECT_EQ(bytes.size(), 3);
    // The encoded string holds one byte per QChar, but the way back takes both bytes in one QChar,
    // lead byte high. In GBK U+4E00 is 0xD2 0xBB, joined to 0xD2BB.
    EXPECT_EQ(CodePageStringToUnicode(QString(QChar(char16_t((quint8(bytes[1].unicode()) << 8) | quint8(bytes[2].unicode())))), 936),
              QStringLiteral("\u4E00"));
}

TEST(MirroringAndJoining, LoadAndLookUp)
{
    TUnicodeOMPL ompl;
    // Three of the four data lines count: the one starting with "zz" is dropped as not
    // hexadecimal, and spaces and trailing comments are ignored.
    ompl.LoadFromBytes("# comment\n0028; 0029 # LEFT PARENTHESIS\n0029; 0028\nzz; 0041\n003C;003E\n");
    EXPECT_EQ(ompl.Count(), 3);
    quint32 mirror = 0;
    EXPECT_TRUE(ompl.Exists(0x28, mirror));
    EXPECT_EQ(mirror, 0x29u);
    EXPECT_TRUE(ompl.Exists(0x3C, mirror));
    EXPECT_EQ(mirror, 0x3Eu);
    EXPECT_FALSE(ompl.Exists(0x41, mirror));

    TUnicodeOMPL real;
    real.LoadFromFile(test::sourcePath("data/Unicode/BidiMirroring.txt"));
    EXPECT_GT(real.Count(), 400);
    EXPECT_TRUE(real.Exists(0x2208, mirror));
    EXPECT_EQ(mirror, 0x220Bu);

    TUnicodeArabicShapingEntries shaping;
    shaping.LoadFromFile(test::sourcePath("data/Unicode/ArabicShaping.txt"));
    EXPECT_EQ(shaping.GetArabicShapingEntry(0x0627), OTJTRightJoining);
    EXPECT_EQ(shaping.GetArabicShapingEntry(0x0628), OTJTDualJoining);
    EXPECT_EQ(shaping.GetArabicShapingEntry(0x200D), OTJTJoinCausing);
    EXPECT_EQ(shaping.GetArabicShapingEntry(0x0041), OTJTUndefined);
    // Loading replaces the old entries even when the file can't be opened, so the list ends up
    // empty.
    shaping.LoadFromFile(QStringLiteral("/nonexistent/ArabicShaping.txt"));
    EXPECT_EQ(shaping.Count(), 0);
    // Lines without a valid code point are dropped, but an unknown joining letter such as Q keeps
    // its entry, which then reads as undefined.
    shaping.LoadFromBytes("# x\n;;\n0600; ARABIC NUMBER SIGN; U; No_Joining_Group\nXYZ; A; R\n0601; B; Q\n");
    EXPECT_EQ(shaping.Count(), 2);
    EXPECT_EQ(shaping.GetArabicShapingEntry(0x600), OTJTNonJoining);
    EXPECT_EQ(shaping.GetArabicShapingEntry(0x601), OTJTUndefined);
}

TEST(UndefinedCodePoints, BlocksAndUnicodeData)
{
    EXPECT_FALSE(IsUndefinedCodePoint(0x378)) << "no blocks yet";
    TUnicodeBlocks blocks;
    TUnicodeNames names;
    names.LoadFromFile(test::sourcePath("data/Unicode/UnicodeData.txt"));
    blocks.LoadFromFile(test::sourcePath("data/Unicode/Blocks.txt"));
    // Both lists must be loaded first, since the block sizes are worked out with the help of the
    // names.
    blocks.CalculateBlockSizes(names);
    GlobalUnicodeBlocks = &blocks;
    GlobalUnicodeNames = &names;
    EXPECT_FALSE(IsUndefinedCodePoint(0x41));
    EXPECT_TRUE(IsUndefinedCodePoint(0x378)) << "unassigned inside Greek and Coptic";
    EXPECT_TRUE(IsUndefinedCodePoint(0x2FE0)) << "outside every block";
    EXPECT_TRUE(IsUndefinedCodePoint(0x0001)) << "a control character";
    // The globals point at locals of this test and would dangle for later tests if they were left
    // set.
    GlobalUnicodeBlocks = nullptr;
    GlobalUnicodeNames = nullptr;
}

TEST(FontCharacterMappings, MutatedTablesNeverReadOutside)
{
    TFontCharacterMappings real;
    ASSERT_EQ(real.GetFontDataMappings(QStringLiteral("DejaVu Sans"), false, false), 0);
    const QByteArray original = real.MappingData();
    // A fixed seed makes the 2000 rounds repeatable; the generator relies on quint32 wrapping
    // around.
    quint32 seed = 20261212;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 2000; ++round) {
        QByteArray data = original;
        // A few bytes of the header and record area, then some anywhere.
        for (int i = 0; i < 4; ++i)
            data[next() % 64] = char(next() >> 24);
        for (int i = 0; i < 4; ++i)
            data[next() % data.size()] = char(next() >> 24);
        // Every third round also shortens the table, possibly to nothing, which is why this comes
        // after the writes that need a non-empty array.
        if (round % 3 == 0)
            data.truncate(next() % data.size());
        TFontCharacterMappings map;
        // Results are ignored because damaged data may give any answer; a round passes if the
        // calls return.
        map.SetMappingTable(data);
        map.GetPreferredMappingFromStream();
        for (qint64 cp : {0x20, 0x41, 0x3A9, 0xF041, 0x1D400})
            map.GetGlyphIndexFromStream(cp);
        map.GetGlyphIndexFromGridUnicodeBlock(0x20, next() % 3000);
    }
}
