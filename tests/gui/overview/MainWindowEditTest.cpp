// The main window's Edit commands on a real document: the overview and a
// glyph window take them, a focused text field or the category tree keeps
// the glyphs out of them, and copying contours from one glyph into the next
// undoes and redoes step by step.
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/KvcUndoRedoRepeatStreamer.h"
#include "document/SelectedGlyphList.h"
#include "document/TrueTypeFontManager.h"
#include "gui/glyphedit/FrameGlyph.h"
#include "gui/overview/DockPanelFont.h"
#include "gui/overview/FontPanels.h"
#include "gui/overview/FrameCategory.h"
#include "gui/overview/FrameFont.h"
#include "gui/overview/GlyphListView.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/KvcPaintBox.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "gui/overview/OverviewWindowFixture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QLineEdit>
#include <QTest>

using namespace vt;

namespace {

// Each test gets its own main window with DejaVuSans open in the overview. The helpers set up what
// a command depends on, which is the focus, the active form and the selected cells. Trigger then
// runs the command, and the tests read the result from the undo count, the glyph count or the
// contour count.
class MainWindowEditTest : public test::OverviewWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenFont(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")), true));
    }

    // Commands that leave the document alone add no undo step, so zero here means no undoable
    // change was made.
    int Steps() const { return Manager().UndoRedoRepeat().UndoCount(); }
    void Focus(QWidget *aWidget)
    {
        // Moving the focus is not enough for the commands. The form-change event is sent straight
        // to the window, so it is handled before this call returns and the next Trigger meets the
        // new active form. sendEvent does not take ownership, which is why the event can live on
        // the stack.
        aWidget->setFocus();
        QEvent posted(shell::TMainFormVeltrane::ActiveFormChangeEvent);
        QCoreApplication::sendEvent(fWindow.get(), &posted);
        QCoreApplication::processEvents();
    }
    void SelectCells(const QList<int> &aCells)
    {
        // Clearing first makes the selection exactly the given cells. The numbers are positions in
        // the list's items, and at() throws when one is out of range.
        List().ClearSelection();
        for (int cell : aCells)
            List().SetSelected(List().Items().at(size_t(cell)), true);
    }
    // The menu item as a click runs it, whatever the last update left.
    void Trigger(const char *aName)
    {
        QAction *command = fWindow->Command(QString::fromLatin1(aName));
        ASSERT_TRUE(command) << aName;
        // QAction::trigger does nothing on a disabled action, so without this a test that expects
        // no effect would pass without reaching the command.
        command->setEnabled(true);
        command->trigger();
    }
    static int Contours(TFrameGlyph &aWindow)
    {
        // The count is read from the active layer at the time of the call, so it follows the
        // window when that moves on to another glyph.
        return aWindow.ControllerGlyph().ActiveLayer()->Outline()->Elements().Count();
    }

};

TEST_F(MainWindowEditTest, AFocusedEditOrTheCategoryTreeKeepsTheGlyphs)
{
    const int glyphs = Manager().FontContainer().Count();
    Focus(&List());
    // These two cells stay selected through the whole test, so a command that ignored the focus
    // would have glyphs to delete.
    SelectCells({36, 37});
    auto *edit = new QLineEdit(fWindow->findChild<QDockWidget *>(QStringLiteral("dpGlyphProperties"))->widget());
    edit->show();
    edit->setText(QStringLiteral("Aacute"));
    edit->setFocus();
    // With "A" selected, Cut leaves "acute" and puts "A" on the clipboard. The cursor then stands
    // at the start, so Delete takes the next letter and leaves "cute".
    edit->setSelection(0, 1);
    Trigger("miEditCut");
    EXPECT_EQ(edit->text(), QStringLiteral("acute"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A"));
    Trigger("miEditDelete");
    EXPECT_EQ(edit->text(), QStringLiteral("cute")) << "Delete is the field's key";
    EXPECT_EQ(Steps(), 0) << "the glyphs are left alone";

    Focus(&fFrame->FrameCategory().Tree());
    // The active form is still the font with the tree focused, so the form alone cannot tell the
    // tree from the glyph list.
    ASSERT_EQ(fWindow->ActiveFormInfo().ActiveForm(), tafFont);
    Trigger("miEditDelete");
    EXPECT_EQ(Manager().FontContainer().Count(), glyphs) << "the category tree focused deletes nothing";
    EXPECT_EQ(Steps(), 0);

    // With the list focused again the same command removes the two selected glyphs, which shows
    // that the focus was what held it back before.
    Focus(&List());
    Trigger("miEditDelete");
    EXPECT_EQ(Manager().FontContainer().Count(), glyphs - 2);
    Trigger("miEditUndo");
    EXPECT_EQ(Manager().FontContainer().Count(), glyphs);
}

TEST_F(MainWindowEditTest, ContoursCopiedIntoTheNextGlyphUndoAndRedoStepByStep)
{
    TFontContainer &font = Manager().FontContainer();
    TGlyphContainer &first = *font.Items(font.GlyphIndexByCodepoint('O'));
    TGlyphContainer &second = *font.Items(font.GlyphIndexByCodepoint('H'));
    TFrameGlyph &window = fFrame->OpenGlyphWindow(first, fFrame->parentWidget(), 0);
    Focus(&window.Canvas());
    ASSERT_EQ(fWindow->ActiveFormInfo().ActiveForm(), tafGlyph);
    // The H has one contour of its own and the O brings two. Two pastes give 1 + 2 * 2 = 5, two
    // undos return to 1, and one redo gives 3.
    const int own = 1, copied = Contours(window);
    ASSERT_EQ(copied, 2);
    Trigger("miEditSelectAll");
    EXPECT_EQ(window.ControllerGlyph().NumberOfSelectedElements(), 2);
    Trigger("acEditCopy");
    // The same window now shows the H, so the contours counted from here on are those of the
    // target glyph.
    fWindow->SelectGlyph(second.GlyphIndex());
    ASSERT_EQ(window.ControllerGlyph().GlyphContainer(), &second);
    ASSERT_EQ(Contours(window), own);
    Trigger("miEditPaste");
    Trigger("miEditPaste");
    EXPECT_EQ(Contours(window), own + 2 * copied);
    Trigger("miEditUndo");
    Trigger("miEditUndo");
    EXPECT_EQ(Contours(window), own);
    Trigger("miEditRedo");
    EXPECT_EQ(Contours(window), own + copied);
}

} // namespace

namespace {

TEST_F(MainWindowEditTest, OutlineCommandsOfGlyphWindowsDoNothingInTheOverview)
{
    Focus(&List());
    SelectCells({36, 37, 38});
    for (const char *item : {"miEditChangeDirection", "miEditCurveOn", "miEditCurveOff", "miEditJoinContours",
                             "miEditSplitContours", "btnPointsForceG1", "btnPointsForceRound", "btnFlip", "btnMirror",
                             "btnRotateLeft", "btnBringToFront", "btnAlignLeft", "btnDistributeHorizontally",
                             "acMaskAddToMask", "miInsertPoints"})
        Trigger(item);
    EXPECT_EQ(Steps(), 0);
    Trigger("miEditMakeEmpty");
    EXPECT_EQ(Steps(), 1) << "the overview's own commands do act";
}

TEST_F(MainWindowEditTest, CompletingCompositesFromAGlyphWindowSelectsOnlyItsGlyph)
{
    TFontContainer &font = Manager().FontContainer();
    Focus(&List());
    SelectCells({36, 37, 38});
    // The selected cells reach the document's own list through this call, and the count below
    // reads that list.
    fFrame->SyncNeeded();
    ASSERT_EQ(Manager().SelectedGlyphList().Count(), 3);
    TGlyphContainer &glyph = *font.Items(font.GlyphIndexByCodepoint(0xC1));
    TFrameGlyph &window = fFrame->OpenGlyphWindow(glyph, fFrame->parentWidget(), 0);
    Focus(&window.Canvas());
    Trigger("miEditCompositesNewAuto");
    // The three cells selected earlier must be gone from the list, leaving the window's glyph
    // alone.
    const TSelectedGlyphList &selected = Manager().SelectedGlyphList();
    ASSERT_EQ(selected.Count(), 1);
    EXPECT_EQ(selected.Items(0), glyph.GlyphIndex());
}

} // namespace
