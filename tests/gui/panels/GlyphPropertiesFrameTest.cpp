// The Glyph Properties panel in the main window on an opened font: what its
// checks say, how it shows one or several glyphs, which commits become undo
// steps (and which must not), and the Select Character dialog.
#include "gui/panels/GlyphPropertiesFrame.h"

#include "../overview/OverviewWindowFixture.h"
#include "PanelTestHelpers.h"
#include "document/FontContainer.h"
#include "document/KvcUndoRedoRepeatStreamer.h"
#include "framework/ValueFormat.h"
#include "gui/panels/SelectCharacterForm.h"
#include "model/vocabulary/CharacterSelection.h"
#include "model/vocabulary/CombinedProperties.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"
#include "support/TestPaths.h"

#include <QAction>
#include <QScopeGuard>
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>

using namespace vt;

namespace {

// Each test selects glyphs in the overview, edits the panel's controls and commits them one by
// one, then compares the font, the undo count and what the panel shows. The main window is not
// shown unless a test does so itself.
class GlyphPropertiesFrameTest : public test::OverviewWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenFont(test::sourcePath(QStringLiteral("data/Templates/UnicodeRegular.ttf"))));
        fPanel = InstallGlyphPropertiesPanel(*fWindow);
        ASSERT_TRUE(fPanel);
        // The display mode outlives a test, so the earlier one is kept here and put back in
        // TearDown.
        fMode = DisplayMode();
        // In this mode code points read like "0x41", which the tests compare literally.
        SetDisplayMode(2);
    }
    void TearDown() override
    {
        SetDisplayMode(fMode);
        test::OverviewWindowTest::TearDown();
    }
    TFontContainer &Font() const { return Manager().FontContainer(); }
    int Glyph(qint32 aCodePoint) const { return Font().GlyphIndexByCodepoint(aCodePoint); }
    int Steps() const { return Manager().UndoRedoRepeat().UndoCount(); }
    // The overview selects these glyphs and the panels show them.
    void Select(const QList<int> &aGlyphs)
    {
        // Starts from nothing selected, so an empty list leaves no glyph. Cells are picked in the
        // overview's order, not in that of aGlyphs, and an index without a cell is passed over.
        List().ClearSelection();
        for (TGlyphListItem *item : List().Items())
            if (aGlyphs.contains(item->Data()->GlyphIndex()))
                List().SetSelected(item, true);
        fWindow->InvalidateActiveFont();
    }
    // Hands the control to the panel's commit directly, so that no focus change is needed. An
    // unchanged control also returns true, so the undo count is what tells whether something was
    // stored.
    bool Commit(QWidget *aControl) { return fPanel->CommitControl(fFrame, aControl); }
    // The warning button of an edit, and whether it shows.
    static QAction &Warning(QLineEdit &aEdit) { return *aEdit.actions().first(); }

    TGlyphPropertiesFrame *fPanel = nullptr;
    uint8_t fMode = 0;
};

TEST_F(GlyphPropertiesFrameTest, NameAndCodePointChecks)
{
    const TGlyphContainer &a = *Font().Items(Glyph(0x41));
    const int b = Glyph(0x42);
    // The parser's own message is taken from the exception, so the table below need not repeat its
    // wording.
    TCharacterSelection unreadable;
    QString parserMessage;
    try {
        unreadable.AssignCharactersEx(QStringLiteral("0x41-zz"));
    } catch (const ECharacterSelectionException &error) {
        parserMessage = error.Message();
    }
    // An empty message would mean that the text did parse, and the table would then expect no
    // problem for it.
    ASSERT_FALSE(parserMessage.isEmpty());
    struct TCase {
        bool Name;
        QString Text;
        QString Expected;
    };
    // Everything is checked on behalf of glyph A, so its own name "A" and its own 0x41 are no
    // clash. In "0x41, 0x42" only 0x42 belongs to another glyph, which the message names;
    // "0x42-0x43" hits two and gives just their count.
    const TCase cases[] = {
        {true, QString(), QStringLiteral("Glyph name should not be empty")},
        {true, QStringLiteral("a\"b"), QStringLiteral("Double quotation marks are not allowed in the glyph name")},
        {true, QStringLiteral("B"), QStringLiteral("This name is also used by glyph ") + QString::number(b)},
        {true, QStringLiteral("A"), QString()},
        {true, QStringLiteral("A.alt"), QString()},
        {false, QStringLiteral("0x41"), QString()},
        {false, QStringLiteral("0x41, 0x42"),
         QStringLiteral("Code-point (0x42) is already mapped to glyph (%1).").arg(Font().Items(b)->DisplayName())},
        {false, QStringLiteral("0x42-0x43"), QStringLiteral("2 code-points are already mapped to other glyphs.")},
        {false, QStringLiteral("0x41-zz"), parserMessage},
        {false, QStringLiteral("0xE000"), QString()},
    };
    for (const TCase &check : cases) {
        const QString problem = check.Name ? GlyphNameProblem(Font(), a, check.Text) : CodePointsProblem(Font(), a, check.Text);
        EXPECT_EQ(problem, check.Expected) << check.Text.toStdString();
    }
}

// Setting the text is enough to raise a warning; nothing is committed in this test.
TEST_F(GlyphPropertiesFrameTest, WarningsShowWhileTyping)
{
    Select({Glyph(0x41)});
    EXPECT_EQ(fPanel->edName->text(), QStringLiteral("A"));
    EXPECT_EQ(fPanel->edCodePoints->text(), QStringLiteral("0x41"));
    EXPECT_FALSE(Warning(*fPanel->edName).isVisible());
    fPanel->edName->setText(QString());
    EXPECT_TRUE(Warning(*fPanel->edName).isVisible());
    EXPECT_EQ(Warning(*fPanel->edName).toolTip(), QStringLiteral("Glyph name should not be empty"));
    fPanel->edCodePoints->setText(QStringLiteral("0x42"));
    EXPECT_TRUE(Warning(*fPanel->edCodePoints).isVisible());
    // The typed texts were never committed, so the refresh replaces them with the name and code
    // point from the font, and both warnings go.
    fWindow->InvalidateActiveFont();
    EXPECT_FALSE(Warning(*fPanel->edName).isVisible()) << "a refresh shows the model again";
    EXPECT_FALSE(Warning(*fPanel->edCodePoints).isVisible());
}

TEST_F(GlyphPropertiesFrameTest, DifferingNotesShowMultipleAndTakeOneNote)
{
    const int a = Glyph(0x41);
    const int b = Glyph(0x42);
    // Written straight into the glyphs, so that the panel meets two different values when they are
    // selected together.
    Font().Items(a)->fGlyphNote = QStringLiteral("one");
    Font().Items(b)->fGlyphNote = QStringLiteral("two");
    Select({a, b});
    EXPECT_TRUE(fPanel->mmGlyphNote->toPlainText().isEmpty());
    // isHidden reads the label's own flag. isVisible would be false here in any case, because the
    // window around it is not shown.
    EXPECT_FALSE(fPanel->lblGlyphNoteMultiple->isHidden());
    fPanel->mmGlyphNote->setPlainText(QStringLiteral("both"));
    // One commit writes the note to both selected glyphs, after which the values agree and the
    // label goes away.
    EXPECT_TRUE(Commit(fPanel->mmGlyphNote));
    EXPECT_EQ(Font().Items(a)->fGlyphNote, QStringLiteral("both"));
    EXPECT_EQ(Font().Items(b)->fGlyphNote, QStringLiteral("both"));
    EXPECT_TRUE(fPanel->lblGlyphNoteMultiple->isHidden());
}

// Committing a control as the panel filled it must leave the undo count alone, or merely walking
// through the fields would add steps.
TEST_F(GlyphPropertiesFrameTest, UnchangedListsAddNoUndoSteps)
{
    Select({Glyph(0x41)});
    const int steps = Steps();
    for (QWidget *control : {static_cast<QWidget *>(fPanel->cbGlyphType), static_cast<QWidget *>(fPanel->cbTagGlyph),
                             static_cast<QWidget *>(fPanel->cbTagLayer), static_cast<QWidget *>(fPanel->edName),
                             static_cast<QWidget *>(fPanel->mmGlyphNote)}) {
        EXPECT_TRUE(Commit(control)) << control->objectName().toStdString();
        EXPECT_EQ(Steps(), steps) << control->objectName().toStdString();
    }
    // One item stands before the glyph types in the list, so a type's row is its enum value plus
    // one.
    fPanel->cbGlyphType->setCurrentIndex(int(gotMark) + 1);
    Commit(fPanel->cbGlyphType);
    EXPECT_EQ(Font().Items(Glyph(0x41))->fOTType, gotMark);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(fPanel->OTType(), gotMark);
}

TEST_F(GlyphPropertiesFrameTest, BrokenNamesAreNotCommittedDuplicatesAre)
{
    const int a = Glyph(0x41);
    Select({a});
    const int steps = Steps();
    // Both texts fail the name check: the glyph stays "A", no step is added, and the warning
    // remains after the commit so the user can see why.
    for (const char *name : {"", "A\"x"}) {
        fPanel->edName->setText(QString::fromLatin1(name));
        Commit(fPanel->edName);
        EXPECT_EQ(Font().Items(a)->Name(), QStringLiteral("A")) << name;
        EXPECT_EQ(Steps(), steps) << name;
        EXPECT_TRUE(Warning(*fPanel->edName).isVisible()) << name;
    }
    // Unlike the two texts above, a name in use elsewhere raises the warning and is still
    // committed.
    fPanel->edName->setText(QStringLiteral("B"));
    EXPECT_TRUE(Warning(*fPanel->edName).isVisible());
    Commit(fPanel->edName);
    EXPECT_EQ(Steps(), steps + 1) << "a duplicate only warns: the controller keeps the names unique";
    fPanel->edName->setText(QStringLiteral("A.bar"));
    Commit(fPanel->edName);
    EXPECT_EQ(Font().Items(a)->Name(), QStringLiteral("A.bar"));
    EXPECT_EQ(fPanel->edName->text(), QStringLiteral("A.bar"));
}

// A slip in the code points would take the glyph's own away: the controller
// keeps what parsed before the error.
TEST_F(GlyphPropertiesFrameTest, CodePointsThatDoNotParseAreNotCommitted)
{
    const int a = Glyph(0x41);
    Select({a});
    const int steps = Steps();
    // The slips are a letter O among digits, a range whose end is unreadable after a good start,
    // and a G where a hexadecimal digit belongs.
    for (const char *text : {"1O0", "0x41-zz", "$4G"}) {
        fPanel->edCodePoints->setText(QString::fromLatin1(text));
        Commit(fPanel->edCodePoints);
        EXPECT_EQ(Font().Items(a)->CodePoints(), QList<qint32>{0x41}) << text;
        EXPECT_EQ(Steps(), steps) << text;
        EXPECT_TRUE(Warning(*fPanel->edCodePoints).isVisible()) << text;
    }
    // A list that parses is stored as a whole, in one step.
    fPanel->edCodePoints->setText(QStringLiteral("0x41, 0xC0"));
    Commit(fPanel->edCodePoints);
    EXPECT_EQ(Steps(), steps + 1);
    // Empty text is not a parse error but a valid request, so it is committed where the slips
    // above were not.
    fPanel->edCodePoints->setText(QString());
    Commit(fPanel->edCodePoints);
    EXPECT_EQ(Steps(), steps + 2) << "an empty text takes the code points away, as asked";
}

TEST_F(GlyphPropertiesFrameTest, FirstLayerTagItemClearsTheTagsOfAllLayers)
{
    const int a = Glyph(0x41);
    Select({a});
    // Guarantees that row 2, used next, exists.
    ASSERT_GT(fPanel->cbTagLayer->count(), 2);
    fPanel->cbTagLayer->setCurrentIndex(2);
    Commit(fPanel->cbTagLayer);
    // Row 0 means no tag, so row 2 stands for tag index 1.
    EXPECT_EQ(Manager().CalcCombinedGlyphProperties().fTagLayer.fTagIndex, 1);
    EXPECT_EQ(fPanel->cbTagLayer->currentIndex(), 2);
    // Going back to the first row must remove the tag instead of storing an index of -1 or 0; the
    // combined properties then report ttNone.
    fPanel->cbTagLayer->setCurrentIndex(0);
    Commit(fPanel->cbTagLayer);
    const TCombinedTag tag = Manager().CalcCombinedGlyphProperties().fTagLayer;
    EXPECT_EQ(tag.fTagType, ttNone);
    EXPECT_EQ(fPanel->cbTagLayer->currentIndex(), 0);
    EXPECT_EQ(fPanel->cbTagLayer->itemText(0), QStringLiteral("No Layer Tag"));
}

TEST_F(GlyphPropertiesFrameTest, VerticalRowOnlyWithVerticalMetrics)
{
    Select({Glyph(0x41)});
    EXPECT_TRUE(fPanel->pnlVertMet->isHidden());
    // "--" stands for a metric without a value; the advance width has one even while the vertical
    // row is hidden.
    EXPECT_NE(fPanel->fMetricValues[2]->text(), QStringLiteral("--"));
    Font().SetIncludesVertical(true);
    // The flag is set on the font directly, and the panel reads it only at the refresh.
    fWindow->InvalidateActiveFont();
    EXPECT_FALSE(fPanel->pnlVertMet->isHidden());
}

// A long character description wraps in the panel: the panel's fields and
// buttons stay in its dock, with no scroll bar to reach them.
TEST_F(GlyphPropertiesFrameTest, ALongDescriptionWrapsInThePanel)
{
    TUnicodeNames names;
    names.LoadFromFile(test::sourcePath(QStringLiteral("data/Unicode/UnicodeData.txt")));
    // The global only borrows the local table. The guard is declared later and so runs first at
    // scope end, clearing the pointer before the table is destroyed.
    GlobalUnicodeNames = &names;
    const auto reset = qScopeGuard([] { GlobalUnicodeNames = nullptr; });
    // The direct parent is the scroll area's viewport, hence two steps up.
    auto *scroller = qobject_cast<QScrollArea *>(fPanel->parentWidget()->parentWidget());
    ASSERT_NE(scroller, nullptr);
    fWindow->show();
    // Wrapping depends on real widths, so the window has to be on screen and laid out before it is
    // measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    Select({Glyph(0xBB)});
    // Gives the layout time to settle after the description has changed.
    QTest::qWait(100);
    const auto *description = fPanel->findChild<QLabel *>(QStringLiteral("lblUnicodeName"));
    ASSERT_TRUE(description->text().contains(QLatin1String("quotation mark"), Qt::CaseInsensitive))
        << description->text().toStdString();
    // A maximum of 0 means that the contents are no wider than the viewport; a description that
    // did not wrap would make it positive.
    EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0);
}

// Without a glyph the tag list has no rows at all, not even the one for no tag.
TEST_F(GlyphPropertiesFrameTest, WithoutSelectionEverythingIsEmpty)
{
    Select({});
    EXPECT_FALSE(fPanel->isEnabled());
    EXPECT_TRUE(fPanel->edName->text().isEmpty());
    for (QLabel *value : fPanel->fMetricValues)
        EXPECT_EQ(value->text(), QStringLiteral("--"));
    EXPECT_EQ(fPanel->cbTagGlyph->count(), 0);
}

TEST_F(GlyphPropertiesFrameTest, AdvanceWidthCommitsAsTyped)
{
    const int a = Glyph(0x41);
    Select({a});
    // Edits and value labels share their index, so entry 2 is the advance width in both.
    fPanel->fMetricEdits[2]->setText(QStringLiteral("777"));
    Commit(fPanel->fMetricEdits[2]);
    EXPECT_EQ(fPanel->fMetricValues[2]->text(), QStringLiteral("777"));
}

TEST_F(GlyphPropertiesFrameTest, AltDownInCodePointsPicksTheGlyphsOneCharacter)
{
    TUnicodeBlocks blocks;
    blocks.LoadFromFile(test::sourcePath(QStringLiteral("data/Unicode/Blocks.txt")));
    TUnicodeNames names;
    names.LoadFromFile(test::sourcePath(QStringLiteral("data/Unicode/UnicodeData.txt")));
    GlobalUnicodeBlocks = &blocks;
    GlobalUnicodeNames = &names;
    const auto reset = qScopeGuard([] {
        GlobalUnicodeBlocks = nullptr;
        GlobalUnicodeNames = nullptr;
    });
    const int a = Glyph(0x41);
    Select({a});
    // Stays -1 if the dialog never opens, which makes the check after the key press fail.
    int preselected = -1;
    // Arranged before the key press, because the key opens the dialog and the results are checked
    // straight after it.
    test::AnswerModal<TAddCharacterToGlyphIndexMappingForm>([&preselected](TAddCharacterToGlyphIndexMappingForm &aForm) {
        ASSERT_EQ(aForm.lvCharacters->selectedItems().size(), 1);
        preselected = aForm.lvCharacters->selectedItems().first()->data(0, Qt::UserRole).toInt();
        QTreeWidget &list = *aForm.lvCharacters;
        // Each row keeps its code point in the user data of column 0, so the row is found whatever
        // notation the list shows.
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            if (list.topLevelItem(i)->data(0, Qt::UserRole).toInt() == 0x42)
                list.setCurrentItem(list.topLevelItem(i));
        aForm.accept();
    });
    QTest::keyClick(fPanel->edCodePoints, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(preselected, 0x41);
    // 0x42 belonged to glyph B and moves to A, while A's former 0x41 is left unmapped, which the
    // lookup reports as a negative index.
    EXPECT_EQ(Font().GlyphIndexByCodepoint(0x42), a) << "the chosen character replaces the code points";
    EXPECT_LT(Font().GlyphIndexByCodepoint(0x41), 0);
    EXPECT_EQ(fPanel->edCodePoints->text(), QStringLiteral("0x42"));
}

// The block and name tables are read from their files once for the whole suite, which owns them.
// Each test only lends them to the globals and takes them back, and restores the display mode it
// found.
class SelectCharacterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fBlocks = new TUnicodeBlocks;
        fBlocks->LoadFromFile(test::sourcePath(QStringLiteral("data/Unicode/Blocks.txt")));
        fNames = new TUnicodeNames;
        fNames->LoadFromFile(test::sourcePath(QStringLiteral("data/Unicode/UnicodeData.txt")));
    }
    static void TearDownTestSuite()
    {
        delete fBlocks;
        delete fNames;
    }
    void SetUp() override
    {
        GlobalUnicodeBlocks = fBlocks;
        GlobalUnicodeNames = fNames;
        fMode = DisplayMode();
    }
    void TearDown() override
    {
        GlobalUnicodeBlocks = nullptr;
        GlobalUnicodeNames = nullptr;
        SetDisplayMode(fMode);
    }
    static TUnicodeBlocks *fBlocks;
    static TUnicodeNames *fNames;
    uint8_t fMode = 0;
    // Left empty, so no character is mapped and the glyph column of the dialog stays blank.
    TFontContainer fFont;
};

TUnicodeBlocks *SelectCharacterTest::fBlocks = nullptr;
TUnicodeNames *SelectCharacterTest::fNames = nullptr;

TEST_F(SelectCharacterTest, PreselectsBlockAndRowInEveryNotation)
{
    for (uint8_t mode = 0; mode < 4; ++mode) {
        // Set before the form is built, so that its rows are written in this notation.
        SetDisplayMode(mode);
        TAddCharacterToGlyphIndexMappingForm form(nullptr);
        form.Initialize(fFont);
        // Set between Initialize and show; by the time the form is shown, the block and the row
        // must both be selected.
        form.SelectedCharacter = 0xE9;
        form.show();
        ASSERT_EQ(form.lvBlocks->selectedItems().size(), 1);
        EXPECT_EQ(form.lvBlocks->selectedItems().first()->text(2), QStringLiteral("Latin-1 Supplement"));
        ASSERT_EQ(form.lvCharacters->selectedItems().size(), 1) << int(mode);
        const QTreeWidgetItem &row = *form.lvCharacters->selectedItems().first();
        EXPECT_EQ(row.text(0), IntToDisplayStr(0xE9));
        EXPECT_EQ(row.text(2), QStringLiteral("LATIN SMALL LETTER E WITH ACUTE"));
        EXPECT_TRUE(row.text(1).isEmpty()) << "no glyph maps it";
        // Writes the selected row back to SelectedCharacter, so the value must come through
        // unchanged in each notation.
        form.Finalize();
        EXPECT_EQ(form.SelectedCharacter, 0xE9) << int(mode);
    }
}

// Showing the first block fills the character list but selects no row, and Finalize reports that
// as -1.
TEST_F(SelectCharacterTest, NothingPreselectedGivesNoCharacter)
{
    TAddCharacterToGlyphIndexMappingForm form(nullptr);
    form.Initialize(fFont);
    form.show();
    EXPECT_EQ(form.lvBlocks->currentItem(), form.lvBlocks->topLevelItem(0)) << "the first block is shown";
    EXPECT_GT(form.lvCharacters->topLevelItemCount(), 0);
    form.Finalize();
    EXPECT_EQ(form.SelectedCharacter, -1);
}

} // namespace
