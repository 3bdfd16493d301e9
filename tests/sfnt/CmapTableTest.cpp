// The cmap table: record order and duplicates, shared subtables, code-page
// subtables, the exporter's record set and AddCharacterEx, the format 4
// overflow, look-ups and the per-glyph mapping streams.
#include "TableTestSupport.h"

#include "sfnt/TableCmap.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace vt {
namespace {

using test::Hex;

// The tests build cmap tables in memory, write them with SaveToBytes and check the raw bytes, a
// table read back from them, or the captured warnings. Pairs lists the records the object holds,
// while CmapRecords parses the directory out of the written bytes, which is how two records
// sharing one subtable become visible as equal offsets. Characters go in as Unicode code points
// and are then looked up per platform, so the code conversions are covered too. A warning capture
// has to exist before the call whose warnings are compared.
std::vector<std::pair<int, int>> Pairs(const TTableCmap &cmap)
{
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < cmap.NumberOfEncodingTables(); ++i)
        pairs.emplace_back(cmap.GetCmapEncodingTableEntry(i)->PlatFormID,
                           cmap.GetCmapEncodingTableEntry(i)->PlatformSpecificEncodingID);
    return pairs;
}

// (platform, encoding, offset) of each record.
std::vector<std::tuple<int, int, qint64>> CmapRecords(const QByteArray &table)
{
    TByteReader reader(table);
    // Steps over the version; the record count follows, then eight bytes per record.
    reader.Skip(2);
    const int count = reader.ReadUInt16();
    std::vector<std::tuple<int, int, qint64>> records;
    for (int i = 0; i < count; ++i) {
        // Platform and encoding are read into locals first because C++ does not fix the order in
        // which function arguments are evaluated; three reads inside the call below could mix up
        // the fields.
        const int platform = reader.ReadUInt16();
        const int encoding = reader.ReadUInt16();
        records.emplace_back(platform, encoding, reader.ReadUInt32());
    }
    return records;
}

TEST(CmapTableTest, ExporterRecordSetAndSharedSubtables)
{
    TTableCmap cmap;
    TCmapRecordSet set;
    // 0x1F600 lies above 0xFFFF, so the set gains (0,4) and (3,10) beside the 16-bit records; the
    // variation flag brings (0,5) in format 14.
    set.HighestCodepoint = 0x1F600;
    set.VariationSequences = true;
    cmap.AddExporterEncodingRecords(set);
    EXPECT_EQ(Pairs(cmap), (std::vector<std::pair<int, int>>{{0, 3}, {0, 4}, {0, 5}, {1, 0}, {3, 1}, {3, 10}}));
    EXPECT_EQ(cmap.GetCmapEncodingSubTable(0, 4)->SubTableFormat(), 12);
    EXPECT_EQ(cmap.GetCmapEncodingSubTable(0, 5)->SubTableFormat(), 14);
    EXPECT_EQ(cmap.GetCmapEncodingSubTable(1, 0)->SubTableFormat(), 0);
    // The pairs are written as code point, then glyph, while AddCharacterEx takes the glyph first.
    for (const auto &[codepoint, glyph] : std::vector<std::pair<int, int>>{{0x41, 3}, {0xE9, 4}, {0x1F600, 5}, {0xF8FF, 6}})
        cmap.AddCharacterEx(glyph, codepoint, true);
    cmap.GetCmapEncodingSubTable(0, 5)->UnicodeVariationSequences().AddSequence(0x41, 0xFE00, -0x41);
    EXPECT_EQ(cmap.GetCmapEncodingSubTable(3, 1)->Count(), 3);    // BMP only
    EXPECT_EQ(cmap.GetCmapEncodingSubTable(3, 10)->Count(), 4);
    const TCmapEncodingSubTable *mac = cmap.GetCmapEncodingSubTable(1, 0);
    // AddCharacterEx converts for the Macintosh record: U+00E9 is stored there under its Mac Roman
    // code 0x8E.
    EXPECT_EQ(mac->GetGlyphIndex(0x8E), 4);                       // é
    const auto records = CmapRecords(cmap.SaveToBytes());
    ASSERT_EQ(records.size(), 6u);
    // Equal offsets mean that the subtable is stored once and both records point to it.
    EXPECT_EQ(std::get<2>(records[0]), std::get<2>(records[4])); // (0,3) and (3,1)
    EXPECT_EQ(std::get<2>(records[1]), std::get<2>(records[5])); // (0,4) and (3,10)
    EXPECT_EQ(cmap.GetGlyphIndexFromUnicodeCharMapping(0x1F600), 5);
    EXPECT_EQ(cmap.GetGlyphIndexFromMacCharMapping(0x41), 3);
    EXPECT_EQ(cmap.GetFirstUnicodeCharMappingFromGlyphIndex(4), 0xE9);

    TTableCmap symbol;
    // Resets the code point and variation settings of the first case, which would otherwise carry
    // over into the symbol font.
    set = {};
    set.Symbol = true;
    set.HighestCodepoint = 0xF041;
    symbol.AddExporterEncodingRecords(set);
    symbol.AddCharacterEx(7, 0xF041, false);
    symbol.AddCharacterEx(8, 0x263A, false);
    symbol.AddCharacterEx(9, 0xF0F0, false); // Macintosh code 240 always maps .notdef
    EXPECT_EQ(Pairs(symbol), (std::vector<std::pair<int, int>>{{1, 0}, {3, 0}}));
    // The symbol look-up works with the low byte: the character added as 0xF041 is found under
    // 0x41, and the reverse look-up on glyph 7 also answers 0x41.
    EXPECT_EQ(symbol.GetGlyphIndexFromSymbolCharMapping(0x41), 7);
    EXPECT_EQ(symbol.GetGlyphIndexFromMacCharMapping(0x41), 7);
    EXPECT_EQ(symbol.GetCmapEncodingSubTable(1, 0)->Count(), 2);
    EXPECT_EQ(symbol.GetGlyphIndexFromMacCharMapping(240), 0);
    // Glyph 9 stays reachable as 0xF0 through (3,0), although the Macintosh look-up of the same
    // code answers 0.
    EXPECT_EQ(symbol.GetGlyphIndexFromSymbolCharMapping(0xF0), 9);
    EXPECT_EQ(symbol.GetFirstSymbolCharMappingFromGlyphIndex(7), 0x41);

    TTableCmap lastResort;
    set = {};
    set.LastResort = true;
    set.HighestCodepoint = 0x10FFFF;
    // With Legacy off no (1,0) record appears; the one record left is (3,10) in format 13.
    set.Legacy = false;
    lastResort.AddExporterEncodingRecords(set);
    EXPECT_EQ(Pairs(lastResort), (std::vector<std::pair<int, int>>{{3, 10}}));
    EXPECT_EQ(lastResort.GetCmapEncodingSubTable(3, 10)->SubTableFormat(), 13);

    TTableCmap none;
    // A default record set adds no records, and the table is still written as a version and a zero
    // count.
    none.AddExporterEncodingRecords({});
    EXPECT_EQ(none.SaveToBytes(), Hex("0000 0000"));
}

TEST(CmapTableTest, DuplicateRecordsAndLanguages)
{
    test::TWarningCapture warnings;
    // Two (3,1) records, two (1,0) records; the second (1,0) has language 5.
    const QByteArray subA = Hex("0006 000c 0000 0041 0001 0005");
    // Both subtables are format 6 and 12 bytes long: format, length, language, first code 0x41,
    // one entry, its glyph. They differ in language (0 and 5) and in glyph (5 and 9).
    const QByteArray subB = Hex("0006 000c 0005 0041 0001 0009");
    TByteWriter w;
    w.WriteUInt16(0);
    w.WriteUInt16(4);
    // The offsets follow from the directory size: 4 + 4 * 8 = 36 for the first subtable and 36 +
    // 12 = 48 for the second.
    for (const auto &[platform, encoding, offset] :
         std::vector<std::tuple<int, int, int>>{{1, 0, 36}, {1, 0, 48}, {3, 1, 36}, {3, 1, 48}}) {
        w.WriteUInt16(quint16(platform));
        w.WriteUInt16(quint16(encoding));
        w.WriteUInt32(quint32(offset));
    }
    w.WriteBytes(subA);
    w.WriteBytes(subB);
    TTableCmap cmap;
    cmap.LoadFromBytes(w.TakeData());
    // A repeated (1,0) record is kept, while the second (3,1) record is dropped with a warning.
    EXPECT_EQ(Pairs(cmap), (std::vector<std::pair<int, int>>{{1, 0}, {1, 0}, {3, 1}}));
    // The Macintosh look-up answers from the second (1,0) record, the Unicode one from the first
    // (3,1) record, the one that was kept.
    EXPECT_EQ(cmap.GetGlyphIndexFromMacCharMapping(0x41), 9);
    EXPECT_EQ(cmap.GetGlyphIndexFromUnicodeCharMapping(0x41), 5);
    EXPECT_EQ(cmap.GetCmapEncodingSubTable(1, 0)->SubTableLanguage(), 0u);
    EXPECT_EQ(warnings.Warnings(),
              (QStringList{"cmap. The Macintosh Roman subtable has a non-zero language value. PID 1 PSEID 0 LV 5",
                           "CmapEncodingSubTable with PlatFormID 3 and PlatformSpecificEncodingID 1 already exists"}));

    // Identical subtables: one copy, one offset.
    const auto records = CmapRecords(cmap.SaveToBytes());
    // Three records make a directory of 4 + 3 * 8 = 28 bytes, so the subtables lie at 28 and 40
    // and the table ends at 52. The first (1,0) and the (3,1) record both map 0x41 to glyph 5 and
    // share the one at 28.
    EXPECT_EQ(std::get<2>(records[1]), 40);
    EXPECT_EQ(std::get<2>(records[0]), std::get<2>(records[2]));
    EXPECT_EQ(cmap.SaveToBytes().size(), 28 + 2 * 12);
}

TEST(CmapTableTest, Big5SubtableHoldsUnicode)
{
    TTableCmap cmap;
    cmap.AddNewPlatform(3, 4);
    cmap.Add(3, 4, 0x4E2D, 12); // 中, Big5 A4A4
    cmap.Add(3, 4, 0x41, 13);
    const QByteArray written = cmap.SaveToBytes();
    TTableCmap raw;
    raw.LoadFromBytes(written);
    EXPECT_EQ(raw.GetCmapEncodingSubTable(3, 4)->GetGlyphIndex(0x4E2D), 12);
    // The bytes hold the Big5 code.
    TCmapEncodingSubTable stored;
    TByteReader reader(written);
    // One record makes a directory of 4 + 8 = 12 bytes. Loading the subtable on its own bypasses
    // the code-page conversion that the whole table applies, so the stored codes show.
    TByteReader subReader = reader.Slice(12, written.size() - 12);
    stored.LoadFromStream(subReader, 0);
    EXPECT_EQ(stored.GetGlyphIndex(0xA4A4), 12);
    EXPECT_EQ(stored.GetGlyphIndex(0x41), 13);
}

TEST(CmapTableTest, Format4OverflowIsKeptInFormat12)
{
    TTableCmap cmap;
    // The loop adds (0xD000 - 0x20) / 2 = 26608 characters with glyphs 1 and 6 in turn (0x20 gives
    // 1, 0x22 gives 6), so no two join into a segment. At eight bytes a segment that is far more
    // than the 16-bit length of format 4 can express.
    cmap.AddNewPlatform(3, 1);
    // Every other BMP character, glyphs alternating: one segment each.
    for (int c = 0x20; c < 0xD000; c += 2)
        cmap.AddCharacterEx(1 + (c / 2) % 2 * 5, c, true);
    // Taken before saving, because SaveToBytes adds the (0,4) and (3,10) records to the table
    // object itself.
    const int mappings = cmap.GetCmapEncodingSubTable(3, 1)->Count();
    test::TWarningCapture warnings;
    const QByteArray written = cmap.SaveToBytes();
    EXPECT_EQ(warnings.Warnings().size(), 1);
    EXPECT_EQ(Pairs(cmap), (std::vector<std::pair<int, int>>{{0, 4}, {3, 1}, {3, 10}}));
    TTableCmap read;
    read.LoadFromBytes(written);
    EXPECT_EQ(read.GetCmapEncodingSubTable(3, 10)->Count(), mappings);
    EXPECT_EQ(read.GetCmapEncodingSubTable(0, 4)->Count(), mappings);
    // The (3,1) subtable keeps just a part of the mappings; the full set is in format 12.
    EXPECT_LT(read.GetCmapEncodingSubTable(3, 1)->Count(), mappings);
    EXPECT_EQ(read.GetCmapEncodingSubTable(3, 10)->GetGlyphIndex(0xCFFE), cmap.GetGlyphIndexFromUnicodeCharMapping(0xCFFE));
    // Reading the result and writing it again must change nothing, so the shortened subtable and
    // the added records are stable.
    EXPECT_EQ(read.SaveToBytes(), written);
}

TEST(CmapTableTest, EmptinessConversionsAndGlyphStreams)
{
    TTableCmap cmap;
    cmap.AddNewPlatform(3, 1);
    // A record that received no character does not count as content, and afterwards no encoding
    // table is reported.
    EXPECT_TRUE(cmap.IsEmpty());
    EXPECT_EQ(cmap.NumberOfEncodingTables(), 0);

    cmap.AddNewPlatform(1, 0);
    cmap.AddCharacterEx(5, 0x41, true);
    cmap.AddCharacterEx(6, 0xE9, true);
    cmap.AddCharacterEx(0, 0x42, true);
    cmap.AddNewPlatform(3, 0);
    cmap.CopyFromMacintoshRomanToSymbol();
    // The copy keeps the Macintosh codes: U+00E9 went in as 0x8E and is found under 0x8E in the
    // symbol subtable.
    EXPECT_EQ(cmap.GetGlyphIndexFromSymbolCharMapping(0x8E), 6);
    // The mapping of 0x42 to glyph 0 is not among the copied ones, hence two instead of three.
    EXPECT_EQ(cmap.GetCmapEncodingSubTable(3, 0)->Count(), 2);
    // Changing (3,0) to (3,1) also converts the codes, so 0x8E becomes U+00E9 again.
    cmap.ChangePlatform(3, 0, 1);
    EXPECT_EQ(cmap.GetGlyphIndexFromUnicodeCharMapping(0xE9), 6);
    EXPECT_EQ(cmap.GetCmapEncodingSubTable(3, 0), nullptr);
    // The packed value has the encoding in the high word and the platform in the low word: 0x10003
    // is (3,1).
    EXPECT_EQ(cmap.GetEncodingEntry(1), 0x10003u);

    // The glyph passed in takes part in the answer: U+00E9 maps to 6, so 6 succeeds and 7 fails.
    int glyph = 6;
    EXPECT_TRUE(cmap.GetGlyphIndexFromCharMapping(3, 1, glyph, 0xE9));
    glyph = 7;
    EXPECT_FALSE(cmap.GetGlyphIndexFromCharMapping(3, 1, glyph, 0xE9));

    // A supplementary character survives the per-glyph round trip.
    cmap.AddNewPlatform(3, 10)->AddCharacterToGlyphIndexMappings(6, 0x1F600);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    cmap.SaveGlyphMappingsToStream(buffer, 6);
    cmap.DeleteGlyphMappings(6);
    cmap.InsertGlyphMappings(6);
    // -1 stands for a character without a mapping, as opposed to one mapped to glyph 0.
    EXPECT_EQ(cmap.GetGlyphIndexFromUnicodeCharMapping(0x1F600), -1);
    buffer.seek(0);
    cmap.LoadGlyphMappingsFromStream(buffer, 6);
    EXPECT_EQ(cmap.GetGlyphIndexFromUnicodeCharMapping(0x1F600), 6);
    EXPECT_EQ(cmap.GetGlyphIndexFromUnicodeCharMapping(0xE9), 6);
    EXPECT_EQ(cmap.GetGlyphIndexFromMacCharMapping(0x8E), 6);

    buffer.seek(0);
    // The stream holds the same mappings as the table, so exchanging the two leaves the look-up
    // unchanged.
    cmap.LoadNewAndSaveOldGlyphMappingsFromStreamToStream(buffer, 6);
    EXPECT_EQ(cmap.GetGlyphIndexFromUnicodeCharMapping(0x1F600), 6);

    QBuffer other;
    other.open(QIODevice::ReadWrite);
    cmap.SaveToOtherFontGlyphMappingsToStream(other, 6);
    // A 16-bit count of three, then platform, encoding and a 32-bit code for each mapping. The
    // records run from (3,10) down to (1,0), and the Macintosh one carries its own code 0x8E, not
    // the Unicode value.
    EXPECT_EQ(other.data(), Hex("0003 0003 000a 0001f600 0003 0001 000000e9 0001 0000 0000008e"));
}

} // namespace
} // namespace vt
