// The name table: stored forms per platform, shared storage, record order, the
// size limit, and the name operations the importer and exporter use.
#include "TableTestSupport.h"

#include "model/vocabulary/FontDataTypes.namelists.h"
#include "sfnt/GeneralFontInfo.h"
#include "sfnt/TableName.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

using test::Hex;

// The six 16-bit fields of one 12-byte name record, in stored order. Length and offset are in
// bytes.
struct TRecord {
    quint16 platform, encoding, language, nameID, length, offset;
};

// Decodes the record directory alone, so the tests can check order and storage without going
// through the table's own reader. The format word and the storage offset are skipped, which leaves
// each returned offset relative to the start of the string storage.
std::vector<TRecord> Records(const QByteArray &table)
{
    TByteReader reader(table);
    reader.Skip(2);
    const int count = reader.ReadUInt16();
    reader.Skip(2);
    std::vector<TRecord> records;
    for (int i = 0; i < count; ++i) {
        TRecord r{};
        r.platform = reader.ReadUInt16();
        r.encoding = reader.ReadUInt16();
        r.language = reader.ReadUInt16();
        r.nameID = reader.ReadUInt16();
        r.length = reader.ReadUInt16();
        r.offset = reader.ReadUInt16();
        records.push_back(r);
    }
    return records;
}

TEST(NameTableTest, EqualTextsAndTailsShareStorageOfTheirOwnWidth)
{
    TTableName name;
    // The setter takes platform, encoding, text, name ID and then language. GetNameStringEx takes
    // the language before the name ID, so the two numbers swap places between writing and reading.
    name.SetNameString(3, 1, QStringLiteral("Fixture Sans"), 1, 1033);
    name.SetNameString(3, 1, QStringLiteral("Fixture Sans"), 16, 1033);
    name.SetNameString(3, 1, QStringLiteral("Sans"), 2, 1033);
    name.SetNameString(1, 0, QStringLiteral("Fixture Sans"), 1, 0);
    const QByteArray table = name.SaveToBytes();
    const std::vector<TRecord> records = Records(table);
    ASSERT_EQ(records.size(), 4u);
    // Sorted: (1,0,0,1), (3,1,1033,1), (3,1,1033,2), (3,1,1033,16).
    EXPECT_EQ(records[0].platform, 1);
    EXPECT_EQ(records[3].nameID, 16);
    // Name IDs 1 and 16 hold the same text in the same width, so both records point at one stored
    // string.
    EXPECT_EQ(records[1].offset, records[3].offset);
    // "Fixture " is 8 characters of 2 bytes, so the tail starts 16 bytes into the longer string.
    EXPECT_EQ(records[2].offset, records[1].offset + 2 * 8); // "Sans" inside "Fixture Sans"
    EXPECT_EQ(records[2].length, 8);
    EXPECT_NE(records[0].offset, records[1].offset);         // Mac Roman never shares UTF-16
    // Header 6, four records of 12 bytes, 24 bytes of UTF-16 for "Fixture Sans" and 12 bytes of
    // Mac Roman make 90. A second copy of either shared string would raise the total.
    EXPECT_EQ(table.size(), 6 + 4 * 12 + 24 + 12);
}

// Writes a single name per case, compares the raw storage bytes, then loads the same bytes into a
// second table and expects the text back. Checking both directions keeps a matching error in
// writer and reader from going unnoticed.
TEST(NameTableTest, EveryStoredFormReadsBack)
{
    struct TCase {
        quint16 platform;
        qint16 encoding;
        QString text;
        QByteArray stored;
    };
    const TCase cases[] = {
        {0, 3, QStringLiteral("Ab\u00e9\u4e00"), Hex("0041 0062 00e9 4e00")},
        {3, 1, QStringLiteral("\u0416"), Hex("0416")},
        {1, 0, QStringLiteral("Caf\u00e9 \u2122"), Hex("436166 8e 20 aa")},
        {2, 0, QStringLiteral("\u20ac1"), Hex("80 31")},                // Windows-1252 elsewhere
        {3, 4, QStringLiteral("\u4e2d\u6587"), Hex("00a4 00a4 00a4 00e5")}, // Big5 bytes, one per unit
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TTableName name;
        name.SetNameString(c.platform, c.encoding, c.text, 4, 7);
        const QByteArray table = name.SaveToBytes();
        // With one record the storage starts at 6 + 12 = 18, and the rest of the table is that one
        // string.
        EXPECT_EQ(table.mid(18), c.stored);
        TTableName read;
        read.LoadFromBytes(table);
        QString text;
        ASSERT_TRUE(read.GetPlatform(c.platform, c.encoding)->GetNameStringEx(7, 4, text));
        EXPECT_EQ(text, c.text);
    }
    // Code-page text stored as 16-bit units holding two bytes each reads too.
    TTableName packed;
    // The record has length 4 for two Big5 characters, where the saved form above takes 8 bytes
    // because it puts a single byte in each 16-bit unit. The storage offset 0x12 is 18, right
    // after the record.
    packed.LoadFromBytes(Hex("0000 0001 0012 0003 0004 0404 0004 0004 0000 a4a4 a4e5"));
    QString text;
    ASSERT_TRUE(packed.GetPlatform(3, 4)->GetNameStringEx(0x404, 4, text));
    EXPECT_EQ(text, QStringLiteral("\u4e2d\u6587"));
}

TEST(NameTableTest, ReadingRules)
{
    test::TWarningCapture warnings;
    TTableName name;
    // Format 1, three records: an odd UTF-16 length, a string past the end,
    // and a record with all IDs out of range that ends the list.
    name.LoadFromBytes(Hex("0001 0003 002a"
                           "0003 0001 0409 0001 0003 0000"
                           "0003 0001 0409 0002 0010 0000"
                           "0005 000b 0409 0015 0002 0000"
                           "0041 0042"));
    // The list is compared as a whole: the format gives the one warning, while the odd length, the
    // string past the end and the bad record are handled without a report.
    EXPECT_EQ(warnings.Warnings(), QStringList{"(Warning level: low) FormatSelector is supposed to be zero but is 1"});
    QString text;
    // Length 3 covers the bytes 00 41 00. The first two make "A" and the leftover byte is dropped.
    ASSERT_TRUE(name.GetPlatform(3, 1)->GetNameStringEx(0x409, 1, text));
    EXPECT_EQ(text, QStringLiteral("A"));
    // This record asks for 0x10 = 16 bytes, but the storage holds 4, so no name is kept for ID 2.
    EXPECT_FALSE(name.GetPlatform(3, 1)->GetNameStringEx(0x409, 2, text));
    // The platform 5 record must not create a platform entry of its own.
    EXPECT_EQ(name.PlatformCount(), 1);

    // A later duplicate replaces the earlier text; light loading keeps only
    // the names of quick information.
    const QByteArray two = Hex("0000 0002 001e 0003 0001 0409 0001 0002 0000 0003 0001 0409 0001 0002 0002 0041 0042");
    name.LoadFromBytes(two);
    name.GetPlatform(3, 1)->GetNameStringEx(0x409, 1, text);
    EXPECT_EQ(text, QStringLiteral("B"));
    const QByteArray versionOnly = Hex("0000 0001 0012 0003 0001 0409 0005 0002 0000 0041");
    TByteReader reader(versionOnly);
    name.LoadFromStreamLight(reader);
    // Name ID 5 is passed over by the light load. The table object is reused, so a count of 0 also
    // shows that loading drops the platforms of the previous load.
    EXPECT_EQ(name.PlatformCount(), 0);

    // A count the bytes cannot hold is cut and reported.
    name.LoadFromBytes(Hex("0000 ffff 0006"));
    // 65535 records would need 786420 bytes, and nothing follows the header. The capture still
    // holds the format warning from the first load, hence last().
    EXPECT_TRUE(warnings.Warnings().last().startsWith("[fixed] name count:"));
}

TEST(NameTableTest, SettersAndTheEmptyTable)
{
    TTableName name;
    // A table without names is still a valid header: format 0, count 0, and a storage offset of 6
    // pointing just past it.
    EXPECT_EQ(name.SaveToBytes(), Hex("0000 0000 0006"));
    // The literal has 8 characters with a null in the middle. The setter keeps what stands before
    // the null.
    name.SetNameString(3, 1, QStringLiteral("cut\u0000here"), 1, 1033);
    QString text;
    name.GetPlatform(3, 1)->GetNameStringEx(1033, 1, text);
    EXPECT_EQ(text, QStringLiteral("cut"));
    // Deleting a name that is not there throws, both when the platform exists but lacks the ID and
    // when the platform itself is missing.
    EXPECT_THROW(name.DeleteNameString(3, 1, 2, 1033), FontException);
    EXPECT_THROW(name.DeleteNameString(3, 0, 1, 1033), FontException);
    name.DeleteNameString(3, 1, 1, 1033);
    name.RemoveEmptyLanguageLists();
    // The platform entry outlives its last name: it is found here with a count of 0, whereas an
    // unknown platform gives a null pointer below.
    EXPECT_EQ(name.GetPlatform(3, 1)->Count(), 0);
    EXPECT_EQ(name.GetPlatform(-1, 1), nullptr);

    // 64 KB of storage cannot be addressed: refused, nothing written.
    name.SetNameString(3, 1, QString(40000, QLatin1Char('a')), 1, 1033);
    // Each text takes 80000 bytes in UTF-16, more than a 16-bit length or offset can express. The
    // letters differ, so sharing cannot shrink the storage.
    name.SetNameString(3, 1, QString(40000, QLatin1Char('b')), 2, 1033);
    TByteWriter writer;
    try {
        name.SaveToStream(writer);
        // ADD_FAILURE records the failure and carries on, so the position check after the block
        // still runs.
        ADD_FAILURE() << "saved";
    } catch (const FontException &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("One or more naming fields too large. Check fields in Font Properties dialog."));
    }
    // The size has to be checked before the header goes out, or the writer would be left with part
    // of a table.
    EXPECT_EQ(writer.Position(), 0);
}

// Spreads lists of names by language over a Mac and a Windows platform, then looks up or allocates
// name IDs for whole lists with ForceNameString.
TEST(NameTableTest, FromSingleNameListAndForceNameString)
{
    TTableName name;
    name.AddPlatform(1, 0);
    name.AddPlatform(3, 1);
    TSingleNameList empty;
    // An empty list still gives the Mac platform a record, of length 0, and gives Windows none.
    name.FromSingleNameList(empty, 1);
    TSingleNameList german;
    german.ForceName(1031, QStringLiteral("Schrift"));
    // The list has a German name but no default one, so the Mac record for ID 4 is empty while
    // Windows stores the text under 1031.
    name.FromSingleNameList(german, 4);
    TSingleNameList sample;
    sample.ForceName(QStringLiteral("Sample"));
    // ID 18 goes to the Mac platform alone, as 6 bytes of Mac Roman. That makes four records in
    // total: three Mac and one Windows.
    name.FromSingleNameList(sample, 18);
    std::vector<TRecord> records = Records(name.SaveToBytes());
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ((std::vector<int>{records[0].platform, records[0].nameID, records[0].length}), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ((std::vector<int>{records[1].platform, records[1].nameID, records[1].length}), (std::vector<int>{1, 4, 0}));
    EXPECT_EQ((std::vector<int>{records[2].platform, records[2].nameID, records[2].length}), (std::vector<int>{1, 18, 6}));
    EXPECT_EQ((std::vector<int>{records[3].platform, records[3].language, records[3].nameID}),
              (std::vector<int>{3, 1031, 4}));

    TSingleNameList existing;
    // ForceName without a language files the text under 1033, which is why this list can match the
    // names stored under 300 below.
    existing.ForceName(QStringLiteral("Swash"));
    existing.ForceName(1031, QStringLiteral("Zierform"));
    name.NameList.SetNameString(3, 1, QStringLiteral("Swash"), 300, 1033);
    name.NameList.SetNameString(3, 1, QStringLiteral("Zierform"), 300, 1031);
    EXPECT_EQ(name.NameList.ForceNameString(existing, vniFontSpecific), 300);
    TSingleNameList fresh;
    fresh.ForceName(QStringLiteral("Ornaments"));
    // No ID holds this name yet, so it is stored under the lowest free font-specific ID. That is
    // 256 although 300 is already in use; the next call finds it there instead of taking another.
    EXPECT_EQ(name.NameList.ForceNameString(fresh, vniFontSpecific), 256);
    EXPECT_EQ(name.NameList.ForceNameString(fresh, vniFontSpecific), 256);
    EXPECT_EQ(name.NameList.GetNextAvailableFontSpecificNameId(), 257);
    // A subset of an existing ID's names is not that ID.
    TSingleNameList swashOnly;
    swashOnly.ForceName(QStringLiteral("Swash"));
    EXPECT_EQ(name.NameList.ForceNameString(swashOnly, vniAll), 257);

    TTableName macOnly;
    macOnly.AddPlatform(1, 0);
    // A new name needs a platform other than Mac Roman to go to, so a table with just (1, 0)
    // throws.
    EXPECT_THROW(macOnly.NameList.ForceNameString(fresh, vniAll), FontException);
}

// The calls build on each other: a lookup that finds no allowed match stores the list under the
// next free ID, so the expected 257, 258 and 259 depend on this order.
TEST(NameTableTest, ForceNameStringReusesOnlyTheIdsItsKindAllows)
{
    TNameList table;
    table.SetNameString(3, 1, QStringLiteral("Bold"), 2, 1033);
    table.SetNameString(3, 1, QStringLiteral("Font-Bold"), 6, 1033);
    table.SetNameString(3, 1, QStringLiteral("Light"), 256, 1033);
    table.SetNameString(3, 1, QStringLiteral("Leicht"), 256, 1031);

    TSingleNameList bold;
    bold.ForceName(1033, QStringLiteral("Bold"));
    EXPECT_EQ(table.ForceNameString(bold, vniSubfamily), 2);
    // This must run while ID 2 is the sole holder of "Bold", before the next call stores a second
    // copy under 257.
    EXPECT_EQ(table.ForceNameString(bold, vniAll), 2);
    EXPECT_EQ(table.ForceNameString(bold, vniFontSpecific), 257) << "ID 2 is not font-specific";
    EXPECT_EQ(table.ForceNameString(bold, vniFontSpecific), 257) << "now stored under 257";

    TSingleNameList postScript;
    postScript.ForceName(1033, QStringLiteral("Font-Bold"));
    EXPECT_EQ(table.ForceNameString(postScript, vniPostScript), 6);
    // The same text exists under ID 6, but that ID is not allowed for a subfamily, so a new one is
    // taken. 257 already went to "Bold", which leaves 258.
    EXPECT_EQ(table.ForceNameString(postScript, vniSubfamily), 258);

    TSingleNameList light;
    light.ForceName(1033, QStringLiteral("Light"));
    EXPECT_EQ(table.ForceNameString(light, vniAll), 259) << "256 also holds a German name";
}

TEST(NameTableTest, ChoosingNames)
{
    TTableName name;
    name.SetNameString(1, 0, QStringLiteral("Mac Family"), 1, 0);
    name.SetNameString(3, 1, QStringLiteral("Famille"), 1, 1036);
    name.SetNameString(3, 1, QStringLiteral("Family"), 1, 1033);
    name.SetNameString(3, 1, QStringLiteral("Bold"), 2, 1033);
    name.SetNameString(3, 1, QStringLiteral("Family-Bold"), 6, 1033);
    name.SetNameString(3, 1, QStringLiteral("Gras"), 2, 1036);
    name.SetNameString(1, 0, QStringLiteral("Mac Only"), 18, 0);

    TSingleNameList family;
    name.FillSingleNameList(family, 1, false);
    EXPECT_EQ(family.NameByLanguage(1033), QStringLiteral("Family"));
    EXPECT_EQ(family.NameByLanguage(1036), QStringLiteral("Famille"));
    TSingleNameList compatible;
    // Windows has no ID 18, so the Mac text is used and becomes the list's default name.
    name.FillSingleNameList(compatible, 18, false);
    EXPECT_EQ(compatible.DefaultName(), QStringLiteral("Mac Only"));

    // The French "Gras" is stored for the same ID, and the English name wins.
    EXPECT_EQ(name.GetBestNameString(false, 2), QStringLiteral("Bold"));
    // With true the Mac name is chosen even though Windows has names for this ID; with false, as
    // for ID 18 below, the Mac name serves as the fallback.
    EXPECT_EQ(name.GetBestNameString(true, 1), QStringLiteral("Mac Family"));
    EXPECT_EQ(name.GetBestNameString(false, 18), QStringLiteral("Mac Only"));
    EXPECT_EQ(name.GetBestNameString(false, 99), QString());

    TGeneralFontInfoItem item;
    name.AddFontNameInfo(item, 3, 1);
    // No ID 4 is stored, so the full name is put together from family and style.
    EXPECT_EQ(item.FullFontName(), QStringLiteral("Family Bold"));
    EXPECT_EQ(item.FontFamilyName(), QStringLiteral("Family"));
    EXPECT_EQ(item.FontStyle(), QStringLiteral("Bold"));
    EXPECT_EQ(item.FullFontNameKnownByWindows(), QString());
    TGeneralFontInfoItem cff;
    // The font type has to be set before the call: for a CFF font the name known by Windows is
    // taken from ID 6, and the default item above leaves it empty.
    cff.FVFontType = fdtOpenTypeCFF;
    name.AddFontNameInfo(cff, 3, 1);
    EXPECT_EQ(cff.FullFontNameKnownByWindows(), QStringLiteral("Family-Bold"));

    name.SetNameString(3, 1, QStringLiteral("Version 1.0"), 5, 1036);
    // The version string exists in French alone and is not picked up, so the field stays empty.
    EXPECT_EQ(name.GetAdditionalFontNameInfoEx(3, 1).VersionString, QString());
    EXPECT_EQ(name.GetAdditionalFontNameInfoEx(1, 0).PreferredFamily, QString());
}

} // namespace
} // namespace vt
