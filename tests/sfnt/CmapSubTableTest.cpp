// cmap subtables: fontTools-built subtables of every format read back to
// fontTools' mappings and what we write reads back in fontTools; the layout
// choices of the writers; reading rules and repairs.
#include "TableTestSupport.h"

#include "sfnt/CmapEncodingSubTable.h"
#include "sfnt/TableCmap.h"
#include "support/TestPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

namespace vt {
namespace {

using test::Hex;

using TMappingSet = std::set<std::pair<int, int>>;
using TSequenceSet = std::set<std::tuple<int, int, int>>;

// Mappings to glyph 0 are left out: fontTools drops some of them.
TMappingSet Mappings(const TCmapEncodingSubTable &subTable)
{
    // A set drops order and duplicates, so tests that care about the number of mappings look at
    // Count() as well.
    TMappingSet set;
    for (int i = 0; i < subTable.Count(); ++i)
        if (subTable.Get(i).GlyphIndex != 0)
            set.insert({subTable.Get(i).Character, subTable.Get(i).GlyphIndex});
    return set;
}

TSequenceSet Sequences(const TCmapEncodingSubTable &subTable)
{
    TSequenceSet set;
    // A default sequence has no glyph of its own and is entered as -1, the same mark the oracle's
    // JSON uses.
    for (const TVariationSequence &s : subTable.UnicodeVariationSequences().Items)
        set.insert({s.Base, s.Selector, s.IsDefault() ? -1 : s.GlyphIndex});
    return set;
}

struct TOracleSubTable {
    int format = 0;
    TMappingSet mappings;
    TSequenceSet sequences;
};

// Keyed by platform and encoding id, the pair by which ExpectSameAsOracle looks up our subtables.
// Glyph 0 is skipped here as in Mappings, so that both sides leave out the same entries.
std::map<std::pair<int, int>, TOracleSubTable> OracleSubTables(const QJsonObject &json)
{
    std::map<std::pair<int, int>, TOracleSubTable> result;
    for (const QJsonValue &value : json["subtables"].toArray()) {
        const QJsonObject sub = value.toObject();
        TOracleSubTable &entry = result[{sub["platform"].toInt(), sub["encoding"].toInt()}];
        entry.format = sub["format"].toInt();
        for (const QJsonValue &m : sub["map"].toArray())
            if (m[1].toInt() != 0)
                entry.mappings.insert({m[0].toInt(), m[1].toInt()});
        for (const QJsonValue &s : sub["uvs"].toArray())
            entry.sequences.insert({s[0].toInt(), s[1].toInt(), s[2].toInt()});
    }
    return result;
}

void ExpectSameAsOracle(const TTableCmap &cmap, const QJsonObject &json)
{
    const auto oracle = OracleSubTables(json);
    // The loop below only visits the pairs the oracle knows; a subtable that we have in excess
    // shows up in this count.
    ASSERT_EQ(size_t(cmap.NumberOfEncodingTables()), oracle.size());
    for (const auto &[pair, expected] : oracle) {
        SCOPED_TRACE(testing::Message() << "(" << pair.first << ", " << pair.second << ") format " << expected.format);
        const TCmapEncodingSubTable *subTable = cmap.GetCmapEncodingSubTable(pair.first, pair.second);
        ASSERT_NE(subTable, nullptr);
        EXPECT_EQ(subTable->SubTableFormat(), expected.format);
        EXPECT_EQ(Mappings(*subTable), expected.mappings);
        EXPECT_EQ(Sequences(*subTable), expected.sequences);
    }
}

QJsonObject RunJson(const QStringList &arguments)
{
    // Output that is not JSON gives an empty object here, which the callers notice by an empty
    // table or a wrong number of subtables.
    return QJsonDocument::fromJson(test::runOracle("names_cmap_colour.py", arguments)).object();
}

TEST(CmapSubTableTest, EveryFormatAgreesWithFontToolsBothWays)
{
    const QJsonObject built = RunJson({"cmap-formats"});
    const QByteArray table = QByteArray::fromHex(built["table"].toString().toLatin1());
    ASSERT_FALSE(table.isEmpty());
    TTableCmap cmap;
    cmap.LoadFromBytes(table);
    ExpectSameAsOracle(cmap, built);

    // What we write, fontTools reads as the same mappings.
    const QByteArray written = cmap.SaveToBytes();
    const QJsonObject reread = RunJson({"cmap-read", QString::fromLatin1(written.toHex())});
    // Compares against the object that was loaded first, so the oracle judges the written bytes
    // without our reader being involved.
    ExpectSameAsOracle(cmap, reread);
    TTableCmap again;
    again.LoadFromBytes(written);
    // Loading and saving again must give the same bytes, so the layout the writer picks does not
    // drift from one save to the next.
    EXPECT_EQ(again.SaveToBytes(), written);
}

// Writes the bare subtable without the cmap header, so offsets in the tests count from its format
// field.
QByteArray Write(TCmapEncodingSubTable &subTable)
{
    TByteWriter writer;
    subTable.SaveToStream(writer);
    return writer.TakeData();
}

// With numGlyphs at 0 the glyphs are not held against a glyph count; a test that wants that check
// passes one.
TCmapEncodingSubTable Read(const QByteArray &bytes, int numGlyphs = 0)
{
    TCmapEncodingSubTable subTable;
    TByteReader reader(bytes);
    subTable.LoadFromStream(reader, numGlyphs);
    return subTable;
}

TCmapEncodingSubTable WithMappings(quint16 format, const std::vector<std::pair<int, int>> &mappings)
{
    TCmapEncodingSubTable subTable;
    subTable.SetSubTableFormat(format);
    // The pairs are (character, glyph), but the method takes the glyph first.
    for (const auto &[character, glyph] : mappings)
        subTable.AddCharacterToGlyphIndexMappings(glyph, character);
    return subTable;
}

// Format 4 segments as (start, end, idDelta, idRangeOffset != 0).
std::vector<std::tuple<int, int, int, bool>> Segments(const QByteArray &format4)
{
    // Format 4 keeps four parallel arrays, with two padding bytes after the end codes. With 2
    // segments the ends start at byte 14, the starts at 20, the deltas at 24 and the range offsets
    // at 28.
    TByteReader reader(format4);
    reader.Seek(6);
    // The field holds twice the number of segments.
    const int count = reader.ReadUInt16() / 2;
    std::vector<std::tuple<int, int, int, bool>> segments;
    for (int s = 0; s < count; ++s) {
        reader.Seek(14 + 2 * s);
        const int end = reader.ReadUInt16();
        reader.Seek(16 + 2 * count + 2 * s);
        const int start = reader.ReadUInt16();
        reader.Seek(16 + 4 * count + 2 * s);
        // Read as unsigned, so the tests mask their negative deltas with 0xFFFF before comparing.
        const int delta = reader.ReadUInt16();
        reader.Seek(16 + 6 * count + 2 * s);
        segments.emplace_back(start, end, delta, reader.ReadUInt16() != 0);
    }
    return segments;
}

TEST(CmapSubTableTest, Format4Segments)
{
    std::vector<std::pair<int, int>> alphabet;
    for (int c = 0x41; c <= 0x5A; ++c)
        alphabet.push_back({c, 10 + c - 0x41});
    TCmapEncodingSubTable az = WithMappings(4, alphabet);
    using S = std::tuple<int, int, int, bool>;
    // Glyphs 10 to 35 follow the letters at a constant distance, so one segment with delta 10 - 65
    // = -55, stored as 65481, covers them all. The closing segment maps 0xFFFF with delta 1, which
    // wraps to glyph 0.
    EXPECT_EQ(Segments(Write(az)), (std::vector<S>{{0x41, 0x5A, (10 - 0x41) & 0xFFFF, false}, {0xFFFF, 0xFFFF, 1, false}}));

    // Three unrelated glyphs, three more, a run of nine, one more: an array
    // segment that stops where the run starts.
    TCmapEncodingSubTable mixed = WithMappings(4, {{0x100, 5}, {0x101, 9}, {0x102, 2}, {0x103, 40}, {0x104, 7},
                                                    {0x105, 30}, {0x106, 100}, {0x107, 101}, {0x108, 102},
                                                    {0x109, 103}, {0x10A, 104}, {0x10B, 105}, {0x10C, 106},
                                                    {0x10D, 107}, {0x10E, 108}, {0x10F, 3}});
    const QByteArray written = Write(mixed);
    // 0x100 to 0x105 have no common delta and go through the glyph array. The run from 0x106 needs
    // only its delta, -162, and the lone 0x10F likewise gets -268.
    EXPECT_EQ(Segments(written), (std::vector<S>{{0x100, 0x105, 0, true},
                                                  {0x106, 0x10E, (100 - 0x106) & 0xFFFF, false},
                                                  {0x10F, 0x10F, (3 - 0x10F) & 0xFFFF, false},
                                                  {0xFFFF, 0xFFFF, 1, false}}));
    EXPECT_EQ(Mappings(Read(written)), Mappings(mixed));
}

TEST(CmapSubTableTest, SmallFormatsAndSequences)
{
    std::vector<std::pair<int, int>> ascii;
    // 95 characters, mapped to glyphs 3 to 97.
    for (int c = 0x20; c <= 0x7E; ++c)
        ascii.push_back({c, c - 0x1D});
    TCmapEncodingSubTable format6 = WithMappings(6, ascii);
    const QByteArray six = Write(format6);
    // First code 0x20 and entry count 0x5F, which is 95. The header takes 10 bytes and each entry
    // 2.
    EXPECT_EQ(six.mid(6, 4), Hex("0020 005f"));
    EXPECT_EQ(six.size(), 10 + 2 * 95);

    // Format 0 has one byte per glyph for the codes 0 to 255. Glyph 300 and character 0x141 do not
    // fit and are left out, not cut down to a byte: 300 would otherwise come back as 44.
    TCmapEncodingSubTable format0 = WithMappings(0, {{0x41, 300}, {0x42, 7}, {0x141, 8}});
    const QByteArray zero = Write(format0);
    EXPECT_EQ(zero.size(), 262);
    EXPECT_EQ(Mappings(Read(zero)), (TMappingSet{{0x42, 7}}));

    std::vector<std::pair<int, int>> digits;
    // Ten characters share one glyph, which format 13 stores as a single group of 12 bytes after
    // the 16 byte header.
    for (int c = 0x30; c <= 0x39; ++c)
        digits.push_back({c, 1});
    TCmapEncodingSubTable format13 = WithMappings(13, digits);
    EXPECT_EQ(Write(format13), Hex("000d 0000 0000001c 00000000 00000001 00000030 00000039 00000001"));
    TCmapEncodingSubTable empty12 = WithMappings(12, {});
    EXPECT_EQ(Write(empty12), Hex("000c 0000 00000010 00000000 00000000"));

    TCmapEncodingSubTable format14;
    format14.SetSubTableFormat(14);
    // The negated base character marks a default sequence, a positive value is a glyph. The first
    // two are added in descending order and still have to come out as one range.
    format14.UnicodeVariationSequences().AddSequence(0x4E01, 0xFE00, -0x4E01);
    format14.UnicodeVariationSequences().AddSequence(0x4E00, 0xFE00, -0x4E00);
    format14.UnicodeVariationSequences().AddSequence(0x4E05, 0xFE00, 9);
    const QByteArray fourteen = Write(format14);
    // One selector; its default table: one range 4E00 + 1; then one glyph.
    EXPECT_EQ(fourteen, Hex("000e 00000026 00000001 00fe00 00000015 0000001d"
                            "00000001 004e00 01  00000001 004e05 0009"));
    EXPECT_EQ(Sequences(Read(fourteen)), Sequences(format14));

    test::TWarningCapture warnings;
    // Format 8 is refused differently each way: writing throws, while reading leaves an empty
    // subtable set to format 4. The two together give one warning.
    TCmapEncodingSubTable eight = WithMappings(8, {});
    EXPECT_THROW(Write(eight), FontException);
    TCmapEncodingSubTable unknown = Read(Hex("0008 0000"));
    EXPECT_EQ(unknown.SubTableFormat(), 4);
    EXPECT_EQ(warnings.Warnings(), QStringList{"Unsupported cmap encoding format: Format 8"});
}

TEST(CmapSubTableTest, Format2SharesRunsOnlyWhereAReaderSeesTheSameGlyphs)
{
    const std::vector<int> row = {100, 150, 101, 170, 102, 190};
    std::vector<std::pair<int, int>> mappings = {{0x41, 3}};
    // The second row repeats the first with every glyph 20 higher, so both can use the same stored
    // run, told apart by idDelta alone.
    for (int k = 0; k < 6; ++k) {
        mappings.push_back({0x8140 + k, row[size_t(k)]});
        mappings.push_back({0x8240 + k, row[size_t(k)] + 20});
    }
    // 0x83 would fit 0x80 only from 0x80's empty slot, which a reader does not
    // shift by a delta: no sharing.
    for (int k : {0, 2, 3, 4, 5, 6, 7})
        mappings.push_back({0x8040 + k, 27 + k});
    // 0x80's slots 1 and 2 hold 0 and 29, and a delta of 3 would seem to turn them into the 3 and
    // 32 needed here. A reader leaves a stored 0 as glyph 0, so 0x8340 would be lost.
    mappings.push_back({0x8340, 3});
    mappings.push_back({0x8341, 32});
    TCmapEncodingSubTable format2 = WithMappings(2, mappings);
    const QByteArray written = Write(format2);
    // Subheaders for 0x00, 0x80, 0x81, 0x82, 0x83; runs of 0x00 (1), 0x80 (8),
    // 0x81 (6) and 0x83 (2); 0x82 reuses 0x81's with idDelta 20.
    EXPECT_EQ(written.size(), 6 + 512 + 5 * 8 + 2 * (1 + 8 + 6 + 2));
    TByteReader reader(written);
    // Skips the header, the 256 subheader keys and three subheaders of 8 bytes, then the first two
    // fields of the one for 0x82, to reach its idDelta.
    reader.Seek(6 + 512 + 3 * 8 + 4);
    EXPECT_EQ(reader.ReadUInt16(), 20);
    EXPECT_EQ(Mappings(Read(written)), Mappings(format2));
}

TEST(CmapSubTableTest, ReadingRulesAndRepairs)
{
    test::TWarningCapture warnings;
    // Format 4 whose last segment is not the terminator keeps it; the
    // binary-search fields are checked.
    const QByteArray noTerminator = Hex("0004 0018 0000 0002 0000 0000 0000 0042 0000 0041 0005 0000");
    // The only segment runs from 0x41 to 0x42 with delta 5. For one segment the search range has
    // to be 2; the wrong 0 is reported but does not stop the reading.
    EXPECT_EQ(Mappings(Read(noTerminator)), (TMappingSet{{0x41, 0x46}, {0x42, 0x47}}));
    EXPECT_TRUE(warnings.Contains("Integrity: Cmap SubtableFormat4 SearchRange not correct (0 should be 2)."));
    // A segment count of zero leaves nothing to read and is refused.
    EXPECT_THROW(Read(Hex("0004 0010 0000 0000 0000 0000 0000 0000")), FontException);

    // Format 2: a run that passes low byte 255 stops there.
    TByteWriter w;
    w.WriteUInt16(2);
    w.WriteUInt16(554);
    w.WriteUInt16(0);
    // A key is the subheader's index times 8, so high byte 1 uses the second subheader and all
    // others the first.
    for (int h = 0; h < 256; ++h)
        w.WriteUInt16(h == 1 ? 8 : 0);
    // The second subheader starts at low byte 250 with 10 entries. Its range offset of 2 is
    // counted from the offset field itself and so points right behind it, at the first glyph.
    for (int v : {0, 0, 0, 0, 250, 10, 0, 2})
        w.WriteUInt16(quint16(v));
    for (int g = 1; g <= 10; ++g)
        w.WriteUInt16(quint16(g));
    const QByteArray format2 = w.TakeData();
    // Low bytes 250 to 255 take the first six glyphs; the remaining four would need low bytes
    // above 255 and are dropped.
    EXPECT_EQ(Mappings(Read(format2)),
              (TMappingSet{{0x1FA, 1}, {0x1FB, 2}, {0x1FC, 3}, {0x1FD, 4}, {0x1FE, 5}, {0x1FF, 6}}));

}

TEST(CmapSubTableTest, CountsAndRangesOfTheLongFormats)
{
    test::TWarningCapture warnings;
    // Format 12: a group count the bytes cannot hold, a bad range, a glyph
    // out of range.
    TCmapEncodingSubTable groups = Read(Hex("000c 0000 00000028 00000000 ffffffff"
                                            "00000041 00000042 00000005 00000050 00000040 00000001"
                                            "00000060 00000060 00000063"),
                                        50);
    // Only the first group survives: the second runs backwards from 80 to 64, and glyph 99 is
    // beyond the 50 that exist. Both are skipped with a warning while the rest is read.
    EXPECT_EQ(Mappings(groups), (TMappingSet{{0x41, 5}, {0x42, 6}}));
    EXPECT_TRUE(warnings.Warnings().first().startsWith("[fixed] cmap numGroups:"));
    EXPECT_TRUE(warnings.Contains("[cmap encoding format 12] invalid character range 80-64."));
    EXPECT_TRUE(warnings.Contains("[cmap encoding format 12] A character maps to an invalid glyphindex 99."));

    // Overlapping ranges cannot cost more than one mapping per code point.
    TByteWriter many;
    for (int v : {13, 0})
        many.WriteUInt16(quint16(v));
    many.WriteUInt32(0);
    many.WriteUInt32(0);
    many.WriteUInt32(40);
    // Each of the 40 groups covers the whole Unicode range, which unchecked would add up to more
    // than 44 million mappings.
    for (int g = 0; g < 40; ++g) {
        many.WriteUInt32(0);
        many.WriteUInt32(0x10FFFF);
        many.WriteUInt32(0);
    }
    // Count() is used because every mapping goes to glyph 0, which Mappings leaves out. 0x110000
    // is the number of code points.
    EXPECT_EQ(Read(many.TakeData()).Count(), 0x110000);
    EXPECT_TRUE(warnings.Warnings().last().startsWith("[fixed] cmap mappings:"));
    // Glyphs counting past 65535 cut their group.
    EXPECT_EQ(Read(Hex("000c 0000 00000028 00000000 00000001 00000041 00000050 0000fffe")).Count(), 2);

}

TEST(CmapSubTableTest, GlyphIndexNumberOfGlyphsDoesNotExist)
{
    TCmapEncodingSubTable invalid = WithMappings(4, {{0x41, 9}, {0x42, 10}, {0x43, 11}});
    test::TWarningCapture warnings;
    // With 10 glyphs the last valid index is 9, so glyph 10 goes as well as 11. Each removed
    // mapping gives one warning, and the result tells whether anything was removed.
    EXPECT_TRUE(invalid.RemoveInvalidMappings(10));
    EXPECT_EQ(Mappings(invalid), (TMappingSet{{0x41, 9}}));
    EXPECT_EQ(warnings.Warnings().size(), 2);
    // Nothing is left to remove, so a second call reports no change.
    EXPECT_FALSE(invalid.RemoveInvalidMappings(10));
}

TEST(CmapSubTableTest, Renumbering)
{
    TCmapEncodingSubTable subTable = WithMappings(4, {{0x41, 1}, {0x42, 2}, {0x43, 3}, {0x44, 2}});
    // Both characters of glyph 2 lose their mapping, and glyph 3 moves down to 2 to close the gap.
    subTable.DeleteGlyphMappings(2);
    EXPECT_EQ(Mappings(subTable), (TMappingSet{{0x41, 1}, {0x43, 2}}));
    // Makes room at index 2 by moving that glyph up again; the deleted mappings do not come back.
    subTable.InsertGlyphMappings(2);
    EXPECT_EQ(Mappings(subTable), (TMappingSet{{0x41, 1}, {0x43, 3}}));
    subTable.Swap(1, 3);
    EXPECT_EQ(subTable.GetGlyphIndex(0x41), 3);
    EXPECT_EQ(subTable.GlyphsFirstMapping(1), 0x43);
    // -1 tells a character without a mapping from one that is mapped to glyph 0.
    EXPECT_EQ(subTable.GetGlyphIndex(0x50), -1);
    int first = 0, last = 0, lastGlyph = -1, firstGlyph = -1;
    // The glyph of the last character is passed before that of the first. They belong to the
    // lowest and highest character, so firstGlyph is 3 and lastGlyph 1; they are no glyph minimum
    // and maximum.
    subTable.GetMinMaxIndexValues(first, last, lastGlyph, firstGlyph);
    EXPECT_EQ(std::tie(first, last, firstGlyph, lastGlyph), std::make_tuple(0x41, 0x43, 3, 1));

    // In Mac Roman 0x8E is é, U+00E9, while 0x41 is the same letter in both encodings.
    TCmapEncodingSubTable mac = WithMappings(0, {{0x41, 5}, {0x8E, 6}, {0xF0, 7}, {0x42, 0}});
    mac.ConvertFromMacToMicrosoftUnicodeBMPOnly();
    // Code 240, the Apple logo, has no Unicode value.
    EXPECT_EQ(Mappings(mac), (TMappingSet{{0x41, 5}, {0xE9, 6}}));
    // Mappings would hide a mapping to glyph 0, so the count shows that 0x42 is gone as well.
    EXPECT_EQ(mac.Count(), 2);
}

} // namespace
} // namespace vt
