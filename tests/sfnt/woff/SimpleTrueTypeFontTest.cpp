// The raw sfnt font: loading keeps directory order, tags, checksums and
// version; saving lays tables out in list order with four-byte padding; the
// sorts and the tag lookup.
#include "WOFFTestSupport.h"

#include "framework/streams.streamguard.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// The buffer needs a modifiable array that outlives it, hence the local copy. Both are gone when
// the font is returned, so the font has to hold its table data itself.
TSimpleTrueTypeFont Load(const QByteArray &aBytes)
{
    QByteArray bytes = aBytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TSimpleTrueTypeFont font;
    font.LoadFromStream(buffer);
    return font;
}

QStringList Tags(const TSimpleTrueTypeFont &aFont)
{
    QStringList tags;
    for (const auto &table : aFont.Tables())
        tags << table->TagText();
    return tags;
}

// The tags are deliberately unsorted, and the sizes cover an odd length, an empty table and a tag
// that ends in a space.
const std::vector<test::TTaggedBytes> kTables = {
    {"head", test::MakeHead()},      {"cmap", test::Hex("0102030405")}, {"OS/2", QByteArray()},
    {"CFF ", test::Hex("aabbcc")},
};

TEST(SimpleTrueTypeFont, SavesInListOrderWithPaddingAndHeldChecksums)
{
    // The data is stored in reverse while the directory keeps the list's order, so a writer that
    // followed the source offsets would be noticed.
    TSimpleTrueTypeFont font = Load(test::MakeSfnt(kTables, {3, 2, 1, 0}, 0x4F54544F));
    EXPECT_EQ(Tags(font), QStringList({"head", "cmap", "OS/2", "CFF "}));
    const QByteArray saved = font.SaveToBytes();
    TSimpleTrueTypeFont again = Load(saved);
    EXPECT_EQ(saved.left(4), QByteArray("OTTO"));
    EXPECT_EQ(Tags(again), Tags(font));
    const auto &t = again.Tables();
    // head first; the 5-byte cmap is followed by 3 zero bytes; the empty OS/2
    // takes an offset but no room.
    EXPECT_EQ(t.Items(0)->Entry.Offset, 12u + 4 * 16);
    // The 54 bytes of head are padded to 56. With data starting at 12 + 64 = 76, cmap is at 132
    // and both OS/2 and CFF are at 140.
    EXPECT_EQ(t.Items(1)->Entry.Offset, t.Items(0)->Entry.Offset + 56);
    EXPECT_EQ(saved.mid(t.Items(1)->Entry.Offset + 5, 3), QByteArray(3, '\0'));
    EXPECT_EQ(t.Items(2)->Entry.Offset, t.Items(1)->Entry.Offset + 8);
    EXPECT_EQ(t.Items(3)->Entry.Offset, t.Items(2)->Entry.Offset);
    for (int i = 0; i < 4; ++i) {
        // These are the made-up checksums of the source, so matching them shows that saving
        // carries the loaded values along.
        EXPECT_EQ(t.Items(i)->Entry.CheckSum, 0x1000u + quint32(i));
        EXPECT_EQ(t.Items(i)->Stream(), kTables[size_t(i)].second);
    }
}

TEST(SimpleTrueTypeFont, SortsAndFindsTagsCaseSensitively)
{
    TSimpleTrueTypeFont font = Load(test::MakeSfnt(kTables));
    TTrueTypeTableInfoList &tables = font.Tables();
    tables.SortByWOFF2Order();
    // The order is by byte value, in which capitals come before small letters.
    EXPECT_EQ(Tags(font), QStringList({"CFF ", "OS/2", "cmap", "head"}));
    tables.SortByIndex();
    EXPECT_EQ(Tags(font), QStringList({"head", "cmap", "OS/2", "CFF "}));
    // An offset of 900 lies beyond the rest of this small file, so sorting by offset must move
    // head from first to last.
    tables.Items(0)->Entry.Offset = 900;
    tables.SortByOffset();
    EXPECT_EQ(Tags(font).last(), "head");
    ASSERT_NE(tables.GetTableByTag("CFF "), nullptr);
    EXPECT_EQ(tables.GetTableByTag("CFF ")->Stream(), test::Hex("aabbcc"));
    EXPECT_EQ(tables.GetTableByTag("cff "), nullptr);
}

TEST(SimpleTrueTypeFont, ReloadingNumbersTablesFromOneAgain)
{
    QByteArray bytes = test::MakeSfnt(kTables);
    TSimpleTrueTypeFont font;
    // The same font object is loaded twice. If numbering went on from the first load, the second
    // would give 5 to 8.
    for (int load = 0; load < 2; ++load) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        font.LoadFromStream(buffer);
    }
    // The WOFF 1.0 writer puts each entry at the slot of its number.
    for (int i = 0; i < font.Tables().Count(); ++i)
        EXPECT_EQ(font.Tables().Items(i)->Id(), i + 1);
}

TEST(SimpleTrueTypeFont, RefusesShortStreamsAndRecordsPastTheEnd)
{
    try {
        // One byte less than the 12-byte sfnt header.
        Load(QByteArray(11, '\0'));
        ADD_FAILURE();
    } catch (const ESimpleTrueTypeFontException &e) {
        EXPECT_EQ(e.Message(), "Not a valid TrueTypeFont");
    }
    const QByteArray font = test::MakeSfnt(kTables);
    QByteArray huge = font;
    // The length is the last field of a 16-byte record, 12 bytes in, after the 12-byte header.
    // Added to an offset in 32 bits, this length would wrap round to a small number, so the bounds
    // check must not rely on such a sum.
    huge.replace(12 + 12, 4, test::Hex("fffffff0")); // head's length
    // In turn: a directory with three of its four records, a file without its last four bytes, and
    // the oversized length.
    const QByteArray cut[] = {font.left(12 + 16 * 3), font.left(font.size() - 4), huge};
    for (const QByteArray &bytes : cut) {
        try {
            Load(bytes);
            ADD_FAILURE() << bytes.size();
        } catch (const EStreamGuardException &e) {
            EXPECT_EQ(e.Message(), "Stream index out of bounds");
        }
    }
}

} // namespace
} // namespace vt
