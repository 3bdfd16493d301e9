// The table container, the preferred layout order and its files, the sfnt
// writer and the reading rules.
#include "TableTestSupport.h"

#include "framework/System.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "sfnt/FontTables.h"
#include "sfnt/SfntReader.h"
#include "sfnt/SfntWriter.h"
#include "sfnt/TableHead.h"
#include "sfnt/TableOffsetOrder.h"
#include "sfnt/TableStream.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vt {
namespace {

using test::Hex;

// The tests fill TFontTables with raw tables, write them with WriteSfnt and check directory
// fields, padding and checksums at fixed byte positions. The container keeps its tables sorted by
// tag, while a separate preferred order decides where their data go; Tags and LayoutOrder expose
// the two. For reading, fonts made by SmallFont are damaged or appended to before
// ReadSfntDirectory parses them, and the surviving records are compared along with the warnings.
// The last tests cover truncated table data and the length-prefixed record of a raw table.
std::unique_ptr<TFontTable> Raw(const char *tag, const QByteArray &bytes = QByteArray("data"))
{
    auto table = std::make_unique<TTableUnknown>(TTag(tag));
    table->Stream() = bytes;
    return table;
}

QStringList Tags(const TFontTables &tables)
{
    QStringList tags;
    for (int i = 0; i < tables.Count(); ++i)
        tags << tables.Get(i)->TagText();
    return tags;
}

// Gives the order in which the table data are laid out, which may differ from the tag order that
// Tags returns.
QStringList LayoutOrder(const TFontTables &tables)
{
    QStringList tags;
    const TPreferredTableOffsetOrder &order = tables.PreferredTableOffsetOrder();
    for (int i = 0; i < order.Count(); ++i)
        tags << order.Get(i).FontTable->TagText();
    return tags;
}

quint32 U32(const QByteArray &data, qsizetype at)
{
    TByteReader r(data);
    r.Seek(at);
    return r.ReadUInt32();
}

quint16 U16(const QByteArray &data, qsizetype at)
{
    TByteReader r(data);
    r.Seek(at);
    return r.ReadUInt16();
}

TEST(FontTablesTest, KeepsTablesInTagByteOrderAndRefusesASecondTag)
{
    TFontTables tables;
    for (const char *tag : {"head", "OS/2", "cmap", "CFF "})
        tables.Add(Raw(tag));
    // Sorting goes by byte value, so capitals come before small letters: C (0x43), O (0x4F), c
    // (0x63), h (0x68).
    EXPECT_EQ(Tags(tables), QStringList({"CFF ", "OS/2", "cmap", "head"}));
    try {
        tables.Add(Raw("head"));
        FAIL() << "a second head was accepted";
    } catch (const FontException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Table head already exists!"));
    }
    // The refused table must leave the container as it was.
    EXPECT_EQ(tables.Count(), 4);
    tables.DeleteTableByName("cmap");
    // Deleting a tag that is not present does nothing.
    tables.DeleteTableByName("zzzz");
    EXPECT_EQ(Tags(tables), QStringList({"CFF ", "OS/2", "head"}));
}

TEST(FontTablesTest, PreferredOrderPutsListedTablesFirst)
{
    TFontTables tables;
    for (const char *tag : {"name", "loca", "glyf", "head"})
        tables.Add(Raw(tag));
    tables.InitialisePreferredTableOffsetOrder(BuiltInTableOffsetOrder(false));
    EXPECT_EQ(LayoutOrder(tables), QStringList({"head", "loca", "glyf", "name"}));
    // The second glyf and the absent none are passed over; the unlisted loca and name follow in
    // tag order.
    tables.InitialisePreferredTableOffsetOrder({"glyf", "head", "glyf", "none"});
    EXPECT_EQ(LayoutOrder(tables), QStringList({"glyf", "head", "loca", "name"}));
    // An empty list leaves plain tag order.
    tables.InitialisePreferredTableOffsetOrder({});
    EXPECT_EQ(LayoutOrder(tables), QStringList({"glyf", "head", "loca", "name"}));
    EXPECT_EQ(tables.PreferredTableOffsetOrder().Get(0).OffsetTableIndex, 0);
}

TEST(FontTablesTest, SearchFieldsOfTheOffsetTable)
{
    struct Case {
        int tables;
        quint16 searchRange, entrySelector, rangeShift;
    };
    // For 20 tables the largest power of two is 16: searchRange is 16 * 16 = 256, entrySelector is
    // 4 and rangeShift is 20 * 16 - 256 = 64. No tables is a case of its own, as zero has no such
    // power.
    for (const Case c : {Case{0, 0, 0, 0}, Case{3, 32, 1, 16}, Case{20, 256, 4, 64}}) {
        TFontTables tables;
        // Counting from 1000 gives distinct tags of exactly four characters.
        for (int i = 0; i < c.tables; ++i)
            tables.Add(Raw(QByteArray::number(1000 + i).constData()));
        const QByteArray font = WriteSfnt(tables, kSfntVersionTrueType, {});
        EXPECT_EQ(U16(font, 4), c.tables);
        EXPECT_EQ(U16(font, 6), c.searchRange) << c.tables;
        EXPECT_EQ(U16(font, 8), c.entrySelector) << c.tables;
        EXPECT_EQ(U16(font, 10), c.rangeShift) << c.tables;
    }
}

TEST(FontTablesTest, FiveByteTableIsPaddedAndSummedWithItsPadding)
{
    TFontTables tables;
    tables.Add(Raw("abcd", Hex("01020304 05")));
    const QByteArray font = WriteSfnt(tables, kSfntVersionTrueType, {});
    // 12 bytes of offset table, one 16-byte record, and five data bytes padded to eight.
    ASSERT_EQ(font.size(), 12 + 16 + 8);
    EXPECT_EQ(font.mid(28), Hex("01020304 05000000"));
    EXPECT_EQ(U32(font, 12 + 4), 0x01020304u + 0x05000000u);
    EXPECT_EQ(U32(font, 12 + 8), 28u);
    // The record keeps the true length 5, although the checksum and the file size include the
    // padding.
    EXPECT_EQ(U32(font, 12 + 12), 5u);
}

TEST(FontTablesTest, WrittenFontSumsToTheMagicWithTheHeadRecordSummedAtZero)
{
    TFontTables tables;
    auto head = std::make_unique<TTableHead>();
    // A head read from a file still holds its old adjustment.
    head->SetCheckSumAdjustment(0x12345678);
    // The container owns the table after the move; the pointer Add returns is the way to reach it
    // later.
    TTableHead *headTable = static_cast<TTableHead *>(tables.Add(std::move(head)));
    // Lengths of nine and two bytes make the writer pad both tables.
    tables.Add(Raw("glyf", Hex("0102030405060708 09")));
    tables.Add(Raw("name", Hex("ffff")));
    const QByteArray font = WriteSfnt(tables, kSfntVersionTrueType, BuiltInTableOffsetOrder(false));
    EXPECT_EQ(font.size() % 4, 0);
    // The sum runs over the finished file with the adjustment in place. The old value 0x12345678
    // must not enter the calculation, or the total would miss the magic.
    EXPECT_EQ(fdt::CalcTableChecksum(font), kCheckSumAdjustmentMagic);
    // head is the second record; its data come first after the directory.
    const quint32 headOffset = U32(font, 12 + 16 + 8);
    EXPECT_EQ(headOffset, 12u + 3 * 16);
    // The writer stores the new adjustment in the table object as well as in the bytes.
    EXPECT_EQ(U32(font, headOffset + 8), headTable->CheckSumAdjustment());
    // head has 54 bytes, 56 with padding. Its adjustment at bytes 8 to 11 is zeroed here because
    // the record's checksum is taken with that field at zero.
    QByteArray headBytes = font.mid(headOffset, 56);
    headBytes.replace(8, 4, QByteArray(4, '\0'));
    EXPECT_EQ(U32(font, 12 + 16 + 4), fdt::CalcTableChecksum(headBytes));
}

TEST(FontTablesTest, OrderFilesDecideTheLayout)
{
    const QString folder = TSystemUtils::GetSettingsFolder();
    // Opening a file for writing does not create its folder. The test works in the real settings
    // folder, so it removes its file both before and after.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(TableOffsetOrderFileName(false));
    QFile::remove(path);
    EXPECT_EQ(TableOffsetOrderList(false), BuiltInTableOffsetOrder(false));

    struct Case {
        const char *text;
        QStringList order;
    };
    // Lines starting with a semicolon are dropped, others are cut or padded to four characters:
    // "glyf data" gives "glyf", "cvt" gives "cvt " and "  name" gives "  na". The empty text after
    // the last line break counts as a line and gives four blanks, so even an empty file replaces
    // the built-in order.
    for (const Case &c : {Case{"", {"    "}}, Case{"; only\n;comments\n", {"    "}},
                          Case{"glyf data\r\nhead\ncvt\n  name\n", {"glyf", "head", "cvt ", "  na", "    "}}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        file.close();
        EXPECT_EQ(TableOffsetOrderList(false), c.order) << c.text;
    }
    // The file written above affects one of the two orders; the other still comes from the
    // built-in list.
    EXPECT_EQ(TableOffsetOrderList(true), BuiltInTableOffsetOrder(true));
    QFile::remove(path);
    // A missing file gives an empty list, unlike an empty file, which gives one blank tag.
    EXPECT_TRUE(LoadTableOffsetOrderFile(QDir(folder).filePath("missing.txt")).isEmpty());
}

// A font of six tables, the fewest a TrueType font opens with: its data may
// start right after the directory, at 108.
QByteArray SmallFont()
{
    // Four data bytes per table need no padding, so table i lies at 108 + 4 * i and the font is
    // 132 bytes long.
    TFontTables tables;
    for (const char *tag : {"aaaa", "bbbb", "cccc", "dddd", "eeee", "ffff"})
        tables.Add(Raw(tag, "1234"));
    return WriteSfnt(tables, kSfntVersionTrueType, {});
}

TEST(FontTablesTest, ReaderKeepsSmallFontsAndSkipsOffsetsInsideTheDirectory)
{
    QByteArray font = SmallFont();
    {
        // The inner scope ends this capture before the second one starts, keeping their warnings
        // apart.
        test::TWarningCapture warnings;
        const TSfntDirectory directory = ReadSfntDirectory(font);
        ASSERT_EQ(directory.Records.size(), 6u);
        EXPECT_EQ(directory.Records[0].Offset, 108u);
        EXPECT_TRUE(warnings.Warnings().isEmpty());
    }
    // Records 2 and 3 pointing into the directory (below 96, where no font's
    // tables can start), record 4 past the end, record 1's length beyond the
    // end.
    TByteWriter patch;
    patch.WriteBytes(font);
    // In the record at 12 + 16 * i the offset is at +8 and the length at +12, with i counted from
    // zero.
    patch.PatchUInt32(12 + 16 + 8, 40);
    patch.PatchUInt32(12 + 32 + 8, 95);
    patch.PatchUInt32(12 + 48 + 8, quint32(font.size() + 1));
    patch.PatchUInt32(12 + 12, 1000);
    font = patch.TakeData();
    test::TWarningCapture warnings;
    const TSfntDirectory directory = ReadSfntDirectory(font);
    ASSERT_EQ(directory.Records.size(), 3u);
    // The excessive length 1000 is cut to what the file holds from 108 on, 132 - 108 = 24 bytes,
    // and the record is kept.
    EXPECT_EQ(directory.Records[0].Length, quint32(font.size() - 108));
    EXPECT_EQ(warnings.Warnings(), QStringList({"Invalid table offset: 40", "Invalid table offset: 95",
                                                QStringLiteral("Invalid table offset: %1").arg(font.size() + 1)}));
}

// The fonts of a collection count their offsets from the collection's first
// byte; a table they share may lie before a font's own offset table.
TEST(FontTablesTest, ReaderTakesTablesBeforeTheFontsOwnDirectory)
{
    const QByteArray font = SmallFont();
    // The second copy of the directory starts at 132, but its offsets still point to 108 and up,
    // which is before it.
    const QByteArray collection = font + font.left(12 + 16 * 6);
    test::TWarningCapture warnings;
    const TSfntDirectory directory = ReadSfntDirectory(collection, font.size());
    ASSERT_EQ(directory.Records.size(), 6u);
    EXPECT_EQ(directory.Records[5].Offset, quint32(108 + 5 * 4));
    EXPECT_TRUE(warnings.Warnings().isEmpty());
}

TEST(FontTablesTest, ReaderCutsANumTablesTheFileCannotHold)
{
    // The header still announces six tables while the 28 bytes have room for one record. The
    // reader warns once about the count and once about that record's offset.
    QByteArray font = SmallFont().left(12 + 16);
    test::TWarningCapture warnings;
    const TSfntDirectory directory = ReadSfntDirectory(font);
    EXPECT_TRUE(directory.Records.empty()); // its offset lies past the end now
    ASSERT_EQ(warnings.Warnings().size(), 2);
    EXPECT_TRUE(warnings.Warnings()[0].startsWith("[fixed] sfnt numTables: 6 records"));
}

TEST(FontTablesTest, TruncatedTableReadsZerosPastItsEnd)
{
    TTableHead head;
    // The 20 bytes end with unitsPerEm, 0x03e8 = 1000; the fields checked as zero lie beyond them.
    // The revision 0x00028000 is 16.16 fixed point, so its major part is 2.
    head.LoadFromBytes(Hex("00010000 00028000 00000000 5f0f3cf5 000b 03e8"));
    EXPECT_EQ(head.FontRevision().Major, 2);
    EXPECT_EQ(head.UnitsPerEm(), 1000);
    EXPECT_EQ(head.Created, 0);
    EXPECT_EQ(head.IndexToLocFormat, 0);
    EXPECT_EQ(head.LowestRecPPEM, 0);
}

TEST(FontTablesTest, ProjectRecordOfARawTable)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TTableHinting empty(TTag("prep"));
    TTableHinting full(TTag("fpgm"));
    full.Stream() = "abc";
    empty.SaveToStreamEx(buffer);
    full.SaveToStreamEx(buffer);
    // The extra byte shows that a record ends by its own length and not at the end of the stream.
    buffer.write("!");
    // Each record is a little-endian 32-bit length followed by the data. It carries no tag, which
    // is why the prep table can read the fpgm record below.
    EXPECT_EQ(bytes, Hex("00000000 03000000 616263 21"));
    buffer.seek(0);
    TTableHinting read(TTag("prep"));
    // The old content has to be replaced even when the record read is empty.
    read.Stream() = "old";
    read.LoadFromStreamEx(buffer);
    EXPECT_TRUE(read.Stream().isEmpty());
    // The empty record takes up just its length field, leaving the stream at the next one.
    EXPECT_EQ(buffer.pos(), 4);
    read.LoadFromStreamEx(buffer);
    EXPECT_EQ(read.Stream(), QByteArray("abc"));
    // An empty raw table writes nothing.
    EXPECT_TRUE(empty.SaveToBytes().isEmpty());
}

} // namespace
} // namespace vt
