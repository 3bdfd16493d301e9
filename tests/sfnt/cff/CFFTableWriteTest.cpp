// A written CFF table: its fixed bytes, offsets that point exactly at the
// charset, CharStrings and Private DICT, strings that keep their blanks, and
// fontTools reading it back.
#include "CFFTestSupport.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/TableRegistry.h"
#include "sfnt/cff/TableCFF.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt {
namespace {

// Each test starts from the small font that fillEntry puts into a table and saves it to bytes.
// Those bytes are then checked directly, loaded back by this library, parsed by fontTools, or
// loaded into a table made by the registry. Saving also stores the offsets of the written blocks
// in the entry, so fOffsetCharset and its siblings may be used only after SaveToBytes.
class CFFTableWriteTest : public ::testing::Test {
protected:
    void SetUp() override { InitializeCFFDataTypesUnit(); }
    void TearDown() override { FinalizeCFFDataTypesUnit(); }

    // Three glyphs: an empty .notdef, a square "A" and a triangle "a.alt".
    TCFFFontEntry *fillEntry(TTableCFF &aTable)
    {
        TCFFFontEntry *entry = aTable.Font().AddEntry();
        entry->fFontName = QStringLiteral("Fixture Sans Bold");
        entry->fFullFontName = QStringLiteral("My Sans Bold");
        entry->fFamilyName = QStringLiteral("My Sans");
        entry->fVersion = QStringLiteral("Version 1.0");
        entry->fCopyright = QString::fromUtf8("\u00a9 2026 Fixture, all rights");
        entry->fWeight = QStringLiteral("Bold");
        entry->fFontBBox = QRect(QPoint(0, -10), QPoint(599, 699));
        entry->fItalicAngle = -12.5;
        // Differs from the CFF default of 0.039625, so a value lost in writing would show when the
        // table is read back.
        entry->fBlueScale = 0.05;
        entry->fNominalWidthX = 500;
        // All nine elements are cleared first, so that only the diagonal set below is non-zero.
        for (double &m : entry->Matrix2.m)
            m = 0;
        entry->Matrix2[0] = entry->Matrix2[4] = 0.001;
        entry->Matrix2[8] = 1;
        // The names must be added in the same order as the charstrings below, since a glyph's
        // index links the two.
        for (const char *name : {".notdef", "A", "a.alt"})
            entry->fCharSet.Add(QString::fromLatin1(name));
        entry->fCharStrings.AddItem(test::CharString(QStringLiteral("endchar")));
        entry->fCharStrings.AddItem(
            test::CharString(QStringLiteral("0 0 rmoveto 600 hlineto 700 vlineto -600 hlineto endchar")));
        entry->fCharStrings.AddItem(
            test::CharString(QStringLiteral("0 0 rmoveto 500 0 rlineto -250 400 rlineto endchar")));
        return entry;
    }
};

TEST_F(CFFTableWriteTest, FixedBytesAndOffsetsPointExactlyAtTheBlocks)
{
    TTableCFF table;
    TCFFFontEntry *entry = fillEntry(table);
    const QByteArray bytes = table.SaveToBytes();
    // The header holds major version 1, minor version 0, a header size of 4 and an offset size of
    // 4.
    EXPECT_EQ(bytes.left(4), test::Hex("01000404"));
    // CharStrings follows the charset directly, so the difference of the two offsets is the length
    // of the charset.
    const QByteArray charset = bytes.mid(entry->fOffsetCharset, entry->fOffsetCharStrings - entry->fOffsetCharset);
    // Format 0: SID 34 for "A", the first own string for "a.alt".
    EXPECT_EQ(charset.left(3), test::Hex("000022"));
    // One format byte and two string numbers of two bytes each make 5; .notdef is implied and not
    // stored.
    EXPECT_EQ(charset.size(), 5);
    // The one-byte integers 124 - 139 = -15 and 154 - 139 = 15, followed by operator 6,
    // BlueValues. Finding them here shows that the offset points at the first byte of the Private
    // DICT.
    EXPECT_EQ(bytes.mid(entry->fOffsetPrivate, 3), test::Hex("7C9A06"));
    // Written twice, the same bytes.
    TTableCFF again;
    fillEntry(again);
    EXPECT_EQ(again.SaveToBytes(), bytes);

    TTableCFF back;
    back.LoadFromBytes(bytes);
    ASSERT_NE(back.FirstFont(), nullptr);
    EXPECT_EQ(back.GlyphCount(), 3);
    EXPECT_EQ(back.GetGlyphName(2), QStringLiteral("a.alt"));
    EXPECT_EQ(back.FirstFont()->fFontName, QStringLiteral("FixtureSansBold"));
    EXPECT_EQ(back.FirstFont()->fVersion, QStringLiteral("Version 1.0"));
    EXPECT_DOUBLE_EQ(back.FirstFont()->fBlueScale, 0.05);
    EXPECT_EQ(back.FirstFont()->fNominalWidthX, 500);

    TTableCFF empty;
    // A table without a font entry cannot be saved, and the class refuses the CFF2 tag as soon as
    // it is constructed.
    EXPECT_THROW(empty.SaveToBytes(), Exception);
    EXPECT_THROW(TTableCFF(TTag("CFF2")), FontException);
}

TEST_F(CFFTableWriteTest, FontToolsReadsTheWrittenTable)
{
    TTableCFF table;
    TCFFFontEntry *entry = fillEntry(table);
    const QByteArray bytes = table.SaveToBytes();
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("table.cff"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out buffered data, which must happen before Python opens the file.
    file.close();
    const QByteArray code = R"(
import sys
from fontTools.cffLib import CFFFontSet
from fontTools.pens.recordingPen import RecordingPen
data = open(sys.argv[1], "rb").read()
cff = CFFFontSet()
cff.decompile(__import__("io").BytesIO(data), None)
top = cff.topDictIndex[0]
raw = top.rawDict
print(cff.fontNames[0])
print(raw["charset"], raw["CharStrings"], raw["Private"][1], raw["Private"][0])
print(top.FullName, "|", top.FamilyName, "|", top.Notice if hasattr(top, "Notice") else "", "|", top.Copyright)
print(" ".join(top.charset))
pen = RecordingPen()
top.CharStrings["A"].draw(pen)
print(len(pen.value))
)";
    const QStringList lines = QString::fromUtf8(test::runOraclePython(code, {path})).split(u'\n');
    // The script prints five lines, and the lines are indexed up to 4 below, so fewer have to stop
    // the test with the output shown.
    ASSERT_GE(lines.size(), 5) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("FixtureSansBold"));
    // fontTools keeps Private as size and offset, and the script prints them the other way round.
    // The Private DICT is expected to be the last block, so its size is whatever follows its
    // offset.
    EXPECT_EQ(lines[1], QStringLiteral("%1 %2 %3 %4")
                            .arg(entry->fOffsetCharset)
                            .arg(entry->fOffsetCharStrings)
                            .arg(entry->fOffsetPrivate)
                            .arg(bytes.size() - entry->fOffsetPrivate));
    // Names become PostScript names; notices keep their blanks.
    EXPECT_EQ(lines[2], QStringLiteral("My Sans Bold | My Sans |  | 2026 Fixture, all rights"));
    EXPECT_EQ(lines[3], QStringLiteral(".notdef A a.alt"));
    EXPECT_EQ(lines[4], QStringLiteral("5")); // moveTo, three lineTo, closePath
}

// The registry every reader of a font's tables asks holds the CFF table of
// this library too: a table read through it is the typed table again.
TEST_F(CFFTableWriteTest, TheTableRegistryCreatesTheCFFTable)
{
    TTableCFF written;
    fillEntry(written);
    const std::unique_ptr<TFontTable> read = CreateFontTable(TTag("CFF "));
    // The registry returns the base type, so the cast shows which class was really created. The
    // unique_ptr keeps ownership, and cff is only a view of the same table.
    auto *cff = dynamic_cast<TTableCFF *>(read.get());
    ASSERT_NE(cff, nullptr);
    cff->LoadFromBytes(written.SaveToBytes());
    EXPECT_EQ(cff->GlyphCount(), 3);
    EXPECT_EQ(cff->GetGlyphName(2), QStringLiteral("a.alt"));
}

} // namespace
} // namespace vt
