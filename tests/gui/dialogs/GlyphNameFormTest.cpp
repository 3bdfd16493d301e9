// The glyph names dialog: plain and regular-expression replacement, the free
// edit, the scope, the pattern menu, the histories and the refusal of names
// the font cannot keep; the index column draws each glyph before its index.
#include "gui/dialogs/GlyphNameForm.h"
#include "gui/panels/PanelTestHelpers.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/SelectedGlyphList.h"
#include "gui/shell/ApplicationSettings.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace vt;
using namespace vt::dialogs;

namespace {

// The names differ just where the search options matter: ".sc" at the end, the same in capitals,
// and ".sc" followed by another letter. "A" and "I" contain no match and must stay as they are.
const QStringList kNames{"A", "a.sc", "b.SC", "c.scx", "I"};

// Adds the names in order to an empty font, so a glyph's index equals its position in kNames. The
// tests use this to compare glyph indices with positions in the expected lists.
struct TNamesFixture {
    TFontContainer Font;
    TSelectedGlyphList Selection;
    shell::TAppSettings Settings;
    TNamesFixture()
    {
        for (const QString &name : kNames)
            Font.AddGlyph(name);
    }
};

// Collects the name each row would get. The font itself is not read, so this shows the dialog's
// proposal before OK.
QStringList NewNames(const TGlyphNameForm &aForm)
{
    QStringList names;
    for (int row = 0; row < aForm.RowCount(); ++row)
        names.append(aForm.NewName(row));
    return names;
}

} // namespace

TEST(GlyphNameForm, FindAndReplaceFollowsTheCaseAndRegularExpressionOptions)
{
    // Plain ".sc" also matches inside "c.scx", while the pattern with "$" does not. With
    // "^(.)\.sc" and "\1_\1", "a.sc" becomes "a_a" and "c.scx" becomes "c_cx", because the
    // unmatched "x" is kept. An invalid pattern such as "[" and an empty search change nothing,
    // and the label then falls back to the number of names being edited.
    struct TCase {
        const char *Search;
        const char *Replace;
        bool CaseSensitive;
        bool Regular;
        QStringList Expected;
        const char *Info;
    } cases[] = {
        {".sc", ".smcp", true, false, {"A", "a.smcp", "b.SC", "c.smcpx", "I"}, "Changing 2 out of 5"},
        {".sc", ".smcp", false, false, {"A", "a.smcp", "b.smcp", "c.smcpx", "I"}, "Changing 3 out of 5"},
        {"\\.sc$", ".smcp", true, true, {"A", "a.smcp", "b.SC", "c.scx", "I"}, "Changing 1 out of 5"},
        {"\\.sc$", ".smcp", false, true, {"A", "a.smcp", "b.smcp", "c.scx", "I"}, "Changing 2 out of 5"},
        {"^(.)\\.sc", "\\1_\\1", true, true, {"A", "a_a", "b.SC", "c_cx", "I"}, "Changing 2 out of 5"},
        {"[", "x", true, true, kNames, "Editing 5 glyph names"},
        {"", "x", true, false, kNames, "Editing 5 glyph names"},
    };
    for (const TCase &c : cases) {
        // A new font and new settings for each case, so no option or history entry carries over
        // from the one before.
        TNamesFixture fixture;
        TGlyphNameForm form(nullptr, fixture.Settings);
        form.Initialize(fixture.Font, fixture.Selection, false);
        EXPECT_EQ(form.windowTitle(), "Find and Replace Glyph Names");
        form.cbSearchCaseSensitive->setChecked(c.CaseSensitive);
        form.cbRegularExpression->setChecked(c.Regular);
        form.cbReplaceText->setEditText(QString::fromLatin1(c.Replace));
        // The search text goes in last, when both options and the replacement are already set, and
        // the rows are checked with no further step.
        form.cbSearchText->setEditText(QString::fromLatin1(c.Search));
        EXPECT_EQ(NewNames(form), c.Expected) << c.Search << " " << c.CaseSensitive;
        EXPECT_EQ(form.lblInfo->text(), QString::fromLatin1(c.Info)) << c.Search;
        QList<int> glyphs;
        QStringList names;
        // Fills two parallel lists: names[i] is the new name of the glyph with index glyphs[i].
        form.GetNewGlyphNames(glyphs, names);
        EXPECT_EQ(glyphs.size(), names.size());
        for (int i = 0; i < glyphs.size(); ++i)
            EXPECT_EQ(names[i], c.Expected[glyphs[i]]);
    }
}

TEST(GlyphNameForm, FreeEditTakesLineByLineAndKeepsNamesOfMissingLines)
{
    TNamesFixture fixture;
    TGlyphNameForm form(nullptr, fixture.Settings);
    form.Initialize(fixture.Font, fixture.Selection, true);
    EXPECT_EQ(form.windowTitle(), "Edit Glyph Names");
    EXPECT_EQ(form.mmFreeText->toPlainText(), kNames.join('\n'));
    form.mmFreeText->setPlainText("B\na.sc");
    EXPECT_EQ(NewNames(form), QStringList({"B", "a.sc", "b.SC", "c.scx", "I"}));
    QList<int> glyphs;
    QStringList names;
    form.GetNewGlyphNames(glyphs, names);
    // Only real changes are returned: the repeated "a.sc" is left out just like the rows without a
    // line.
    EXPECT_EQ(glyphs, QList<int>({0}));
    EXPECT_EQ(names, QStringList({"B"}));
}

TEST(GlyphNameForm, ScopeFollowsTheSelectionAndRefillsTheList)
{
    TNamesFixture fixture;
    // The selection is made before Initialize, which uses it to pick the scope. Glyphs 1 and 3
    // give two rows.
    fixture.Selection.SetSelected(1, true);
    fixture.Selection.SetSelected(3, true);
    TGlyphNameForm form(nullptr, fixture.Settings);
    form.Initialize(fixture.Font, fixture.Selection, false);
    EXPECT_TRUE(form.rbScopeSelected->isChecked());
    EXPECT_EQ(form.RowCount(), 2);
    EXPECT_EQ(form.lblInfo->text(), "Editing 2 glyph names");
    // Switching the scope must rebuild the list at once, now with all five glyphs.
    form.rbScopeGlobal->setChecked(true);
    EXPECT_EQ(form.RowCount(), 5);
}

TEST(GlyphNameForm, PatternMenuAppendsFragmentsAndIsEnabledWithRegularExpressions)
{
    TNamesFixture fixture;
    TGlyphNameForm form(nullptr, fixture.Settings);
    form.Initialize(fixture.Font, fixture.Selection, false);
    EXPECT_FALSE(form.btnAddRE->isEnabled());
    form.cbRegularExpression->setChecked(true);
    EXPECT_TRUE(form.btnAddRE->isEnabled());
    // Each call adds its fragment at the end of the search text, so the order of the calls decides
    // the pattern, not the order of the menu items.
    for (int item : {0, 3, 5, 1})
        form.AppendPattern(item);
    EXPECT_EQ(form.cbSearchText->currentText(), "^[^ace0-9]\\.$");
}

TEST(GlyphNameForm, HistoriesKeepFifteenEntriesNewestFirst)
{
    QString history;
    // Twenty entries are pushed into a history that holds fifteen. The newest, 19, ends up first
    // and 0 to 4 fall out, which leaves 5 as the last.
    for (int i = 0; i < 20; ++i)
        history = PushGlyphNameHistory(history, QString::number(i));
    QStringList entries = history.split('\n');
    ASSERT_EQ(entries.size(), 15);
    EXPECT_EQ(entries.first(), "19");
    EXPECT_EQ(entries.last(), "5");
    // "10" is already in the list, so it moves to the front instead of being added a second time,
    // and the size stays 15.
    entries = PushGlyphNameHistory(history, "10").split('\n');
    EXPECT_EQ(entries.size(), 15);
    EXPECT_EQ(entries.first(), "10");
    EXPECT_EQ(entries.count("10"), 1);
    // An empty text is not worth remembering and returns the history unchanged.
    EXPECT_EQ(PushGlyphNameHistory(history, ""), history);

    TNamesFixture fixture;
    {
        TGlyphNameForm form(nullptr, fixture.Settings);
        form.Initialize(fixture.Font, fixture.Selection, false);
        form.cbSearchCaseSensitive->setChecked(false);
        form.cbRegularExpression->setChecked(true);
        form.cbSearchText->setEditText("x");
        form.cbReplaceText->setEditText("y");
        // Finalize writes the options and both texts to the settings. The next form shares nothing
        // else with this one, so whatever it shows must come from there.
        form.Finalize();
    }
    EXPECT_EQ(fixture.Settings.GlyphNamesHistorySearch, "x");
    EXPECT_EQ(fixture.Settings.GlyphNamesHistoryReplace, "y");
    TGlyphNameForm again(nullptr, fixture.Settings);
    again.Initialize(fixture.Font, fixture.Selection, false);
    EXPECT_FALSE(again.cbSearchCaseSensitive->isChecked());
    EXPECT_TRUE(again.cbRegularExpression->isChecked());
    EXPECT_EQ(again.cbSearchText->count(), 1);
    EXPECT_EQ(again.cbSearchText->itemText(0), "x");
}

// Each case replaces the whole text with five lines, one for each glyph. An empty line counts as
// an empty name here, unlike a line missing at the end, which keeps the old name.
TEST(GlyphNameForm, OkRefusesEmptyQuotedAndDuplicateNamesSelectingTheRow)
{
    struct TCase {
        const char *Text;
        const char *Message;
        // The row, counted from 0, that must be current after the refusal. In the third case
        // "c.scx" in row 3 becomes "I", which glyph 4 keeps. It is -1 where the names are
        // accepted.
        int Row;
    } cases[] = {
        {"A\na.sc\n\nc.scx\nI", "Glyph name should not be empty", 2},
        {"A\na\"sc\nb.SC\nc.scx\nI", "Double quotation marks are not allowed in the glyph name", 1},
        {"A\na.sc\nb.SC\nI\nI", "This name is also used by glyph 4", 3},
        // Swapping two names is sound: the duplicate is judged after the renames.
        {"I\na.sc\nb.SC\nc.scx\nA", nullptr, -1},
    };
    for (const TCase &c : cases) {
        TNamesFixture fixture;
        TGlyphNameForm form(nullptr, fixture.Settings);
        form.Initialize(fixture.Font, fixture.Selection, true);
        form.mmFreeText->setPlainText(QString::fromLatin1(c.Text));
        QString message;
        // The swap is accepted without a message, so nothing is set up to close one.
        if (c.Message)
            test::CloseMessage(message);
        form.accept();
        QTest::qWait(0);
        if (!c.Message) {
            EXPECT_EQ(form.result(), QDialog::Accepted);
            // An accepted dialog has no row to check, and topLevelItem(-1) would give a null
            // pointer below.
            continue;
        }
        EXPECT_EQ(message, QString::fromLatin1(c.Message));
        EXPECT_NE(form.result(), QDialog::Accepted) << c.Message;
        EXPECT_EQ(form.vstGlyphNames->currentIndex().row(), c.Row) << c.Message;
        EXPECT_EQ(form.vstGlyphNames->topLevelItem(c.Row)->foreground(2).color(), QColor(Qt::red));
    }
}

// Checks the painted result, so it needs real outlines: a letter that leaves ink and a space that
// leaves none.
TEST(GlyphNameForm, TheListFillsTheWidthAndItsIndexColumnDrawsTheGlyph)
{
    TFontContainer font;
    TOpenTypeImporter importer(font);
    importer.ImportFromFile(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")));
    TSelectedGlyphList selection;
    const int w = font.GlyphIndexByName(QStringLiteral("W"));
    const int space = font.GlyphIndexByName(QStringLiteral("space"));
    // A name the font does not have gives a negative index, which must not get into the selection.
    ASSERT_GE(w, 0);
    ASSERT_GE(space, 0);
    selection.SetSelected(w, true);
    selection.SetSelected(space, true);
    shell::TAppSettings settings;
    TGlyphNameForm form(nullptr, settings);
    form.Initialize(font, selection, false);
    form.resize(700, 300);
    form.show();
    // The selection colour could count as dark pixels in the image, so no row may be highlighted
    // when it is taken.
    form.vstGlyphNames->clearSelection();
    QTest::qWait(0);
    EXPECT_LT(form.vstGlyphNames->geometry().left(), 30) << "the hidden edit area takes no width";
    const QImage image = form.vstGlyphNames->viewport()->grab().toImage();
    // Dark pixels of a row's first 30 pixels: the glyph, never the index,
    // which starts at 32 pixels or beyond the advance width.
    auto glyphInk = [&](int aRow) {
        const QRect cell = form.vstGlyphNames->visualItemRect(form.vstGlyphNames->topLevelItem(aRow));
        int ink = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = 2; x < 30; ++x)
                ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return ink;
    };
    // Rows follow the order of the selection's values, so the position of W there is its row. With
    // two rows the space is in the other one, 1 - wRow.
    const int wRow = selection.Values().indexOf(w);
    ASSERT_GE(wRow, 0);
    EXPECT_GT(glyphInk(wRow), 20);
    EXPECT_EQ(glyphInk(1 - wRow), 0) << "a space has no ink";
}
