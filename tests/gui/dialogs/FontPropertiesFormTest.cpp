// The font information dialog: the hexadecimal view of a kept table, the
// deleted tables it reports and the glyph a statistic row chooses.
#include "gui/dialogs/FontPropertiesForm.h"

#include "document/FontContainer.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QTreeWidget>

using namespace vt;
using namespace vt::dialogs;

// Covers the text of the hexadecimal view and the way the dialog collects its outcome. The first
// test calls TableHexView directly with small and oversized tables. The second drives a form over
// an imported font, deletes tables and double-clicks statistic rows, then reads Result, while the
// font keeps its tables.
TEST(FontPropertiesForm, HexViewPadsEveryLineAndStopsAt4096Bytes)
{
    QByteArray twenty;
    // The bytes run from 0x3E to 0x51: one full line of 16 and a second line of 4.
    for (int i = 0; i < 20; ++i)
        twenty.append(char(0x3E + i));
    const QStringList lines = TableHexView(twenty).split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "0000 3E3F404142434445 464748494A4B4C4D >?@ABCDEFGHIJKLM");
    // The text column starts after 38 characters and a space: 4 offset digits, a space, 16 hex
    // digits, a space and 16 more. Short lines are padded to keep it aligned.
    EXPECT_EQ(lines[1], QStringLiteral("0010 4E4F5051").leftJustified(38) + " NOPQ            ");
    // The control byte 01 shows as a space, while FF shows as its Latin-1 character.
    EXPECT_EQ(TableHexView(QByteArray("\x01\xFF", 2)), QStringLiteral("0000 01FF").leftJustified(38) + "  \u00FF              ");
    // 256 lines of 16 bytes make 4096; all 5000 bytes would take 313 lines.
    EXPECT_EQ(TableHexView(QByteArray(5000, 'x')).split('\n').size(), 256);
    EXPECT_EQ(TableHexView({}), "");
}

TEST(FontPropertiesForm, DeletingCollectsTagsAndADoubleClickChoosesTheGlyph)
{
    TFontContainer font;
    TOpenTypeImporter importer(font);
    importer.ImportFromFile(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")));
    // The sizes differ so that the number of hex lines tells which table is shown: 3 bytes give 1
    // line, 5000 give 256.
    font.UnknownTables() = {TKeptTable{TTag("ABCD"), QByteArray(20, 'a')}, TKeptTable{TTag("EFGH"), QByteArray(3, 'b')},
                            TKeptTable{TTag("IJKL"), QByteArray(5000, 'c')}};
    TFontPropertiesForm form(nullptr, font, QStringLiteral("/tmp/DejaVuSans.vfp"));
    form.Initialize();
    EXPECT_EQ(form.windowTitle(), "Font Information");
    EXPECT_FALSE(form.btnDelete->isEnabled());
    ASSERT_EQ(form.lvTablesUnsupported->topLevelItemCount(), 3);
    EXPECT_EQ(form.lvTablesUnsupported->topLevelItem(2)->text(1), "5000");
    // Home selects the first table also when the list made it current on
    // taking the focus; End the last.
    form.lvTablesUnsupported->setCurrentIndex(form.lvTablesUnsupported->model()->index(0, 0));
    // Clearing the selection keeps the current row, so Home is pressed while row 0 is current but
    // not selected.
    form.lvTablesUnsupported->selectionModel()->clearSelection();
    QTest::keyClick(form.lvTablesUnsupported, Qt::Key_Home);
    EXPECT_TRUE(form.lvTablesUnsupported->topLevelItem(0)->isSelected());
    EXPECT_TRUE(form.btnDelete->isEnabled());
    QTest::keyClick(form.lvTablesUnsupported, Qt::Key_End);
    EXPECT_TRUE(form.lvTablesUnsupported->topLevelItem(2)->isSelected());
    form.lvTablesUnsupported->setCurrentItem(form.lvTablesUnsupported->topLevelItem(1));
    EXPECT_TRUE(form.btnDelete->isEnabled());
    EXPECT_EQ(form.MemoHex->toPlainText().split('\n').size(), 1);
    form.DeleteTable();
    // The row now at the deleted one's place is selected, then the last one.
    EXPECT_EQ(form.lvTablesUnsupported->currentItem()->text(0), "IJKL");
    EXPECT_EQ(form.MemoHex->toPlainText().split('\n').size(), 256);
    // This removes the last row, so there is none at its place and the selection falls back to the
    // one before.
    form.DeleteTable();
    EXPECT_EQ(form.lvTablesUnsupported->currentItem()->text(0), "ABCD");
    // Tags are kept in the order of deletion, not of the table list.
    ASSERT_EQ(form.Result().fDeletedTableTags.size(), 2);
    EXPECT_EQ(form.Result().fDeletedTableTags[0].Bytes(), "EFGH");
    EXPECT_EQ(form.Result().fDeletedTableTags[1].Bytes(), "IJKL");
    EXPECT_EQ(font.UnknownTables().size(), 3u) << "the font changes only when the controller applies the result";

    QTreeWidget &rows = *form.lvProperties;
    ASSERT_GE(rows.topLevelItemCount(), 19);
    EXPECT_EQ(rows.topLevelItem(0)->text(0), "Number of Glyphs");
    EXPECT_EQ(rows.topLevelItem(0)->text(1), QString::number(font.GlyphCount()));
    // The glyph count belongs to no single glyph, so the double-click neither accepts the dialog
    // nor sets an index.
    form.PropertyDoubleClicked(rows.topLevelItem(0));
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Result().fSelectGlyphIndex, -1);
    QTreeWidgetItem *maxPoints = rows.topLevelItem(2);
    EXPECT_EQ(maxPoints->text(0), "Max. Points");
    const int glyph = maxPoints->text(2).toInt();
    // Above 0 also rules out text that is not a number, which toInt turns into 0.
    EXPECT_GT(glyph, 0);
    EXPECT_GT(maxPoints->text(1).toInt(), 100);
    form.PropertyDoubleClicked(maxPoints);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Result().fSelectGlyphIndex, glyph);
}
