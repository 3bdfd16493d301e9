// The font overview frame of a document panel, with a real document and the
// main window's dialogs answered by script: what a change batch rebuilds,
// the selection after glyphs were inserted or deleted, the captions, and the
// question before a modified document closes.
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "gui/glyphedit/FrameGlyph.h"
#include "gui/overview/DockPanelFont.h"
#include "gui/overview/FontOverviewFrmPositionHelper.h"
#include "gui/overview/FontPanels.h"
#include "gui/overview/FrameFont.h"
#include "gui/overview/GlyphListView.h"
#include "gui/overview/ResultSet.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/DocumentArea.h"
#include "gui/overview/OverviewWindowFixture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <QKeyEvent>
#include <QTabBar>
#include <QTemporaryDir>

using namespace vt;

namespace {

// Adds callback counters and a temporary folder to the window fixture, which supplies the open
// window, its document frame and the scripted dialogs (fUI).
class FrameFontTest : public test::OverviewWindowTest {
protected:
    // The callbacks are hooked up after the font is open, so whatever loading raises is not
    // counted. A fatal failure while opening returns here, before fFrame is dereferenced.
    void SetUp() override
    {
        ASSERT_TRUE(fFolder.isValid());
        ASSERT_NO_FATAL_FAILURE(OpenFont(test::sourcePath(QStringLiteral("data/Templates/UnicodeRegular.ttf"))));
        fFrame->OnElementSelectionChanged = [this] { ++fElementSelections; };
        fFrame->OnGlyphSelectionChanged = [this] { ++fGlyphSelections; };
        fFrame->OnFontChanged = [this](TModelChanges aChanges) { fFontChanges.append(aChanges); };
    }

    // The glyph indexes of the selected cells, in display order.
    QList<int> SelectedGlyphs() const
    {
        QList<int> result;
        for (const TGlyphListItem *item = List().FirstSelected(); item; item = List().NextSelected(item))
            result.append(TGlyphListView::GetRowData(item)->GlyphContainer()->GlyphIndex());
        return result;
    }
    // Replaces the selection. The numbers are positions in the list, not glyph indexes. The two
    // agree in these tests because the default category shows every glyph in index order, so
    // selecting {3, 5} reads back as {3, 5}. Every position must exist in Items().
    void SelectCells(const QList<int> &aCells)
    {
        List().ClearSelection();
        for (int cell : aCells)
            List().SetSelected(List().Items().at(size_t(cell)), true);
    }

    // Removed from disk together with the fixture, so saved projects leave nothing behind.
    QTemporaryDir fFolder;
    int fElementSelections = 0;
    int fGlyphSelections = 0;
    // One entry per OnFontChanged call, so a comparison checks the number of calls as well as what
    // each one reported.
    QList<TModelChanges> fFontChanges;
};

TEST_F(FrameFontTest, TheDocumentShowsInItsTabWithEveryGlyph)
{
    EXPECT_TRUE(fFrame->IsAvailable());
    EXPECT_EQ(int(List().Items().size()), Manager().FontContainer().Count()) << "the default category shows every glyph";
    EXPECT_EQ(fWindow->Documents().Tabs().tabText(0), QStringLiteral("UnicodeRegular.ttf"));
    EXPECT_EQ(fFrame->windowTitle(), QStringLiteral("UnicodeRegular.ttf - ") + Manager().FontContainer().DisplayName());
    EXPECT_EQ(fWindow->ActiveFormInfo().ActiveDocument(), fFrame);
}

TEST_F(FrameFontTest, FontFilesDroppedOnTheOverviewJoinTheOpenQueue)
{
    const QStringList files{QStringLiteral("/fonts/a.ttf"), QStringLiteral("/fonts/b.otf")};
    ASSERT_TRUE(List().DragFontFiles);
    // The handler is called directly, without a real drag. The paths are only compared as text,
    // and their order must survive.
    List().DragFontFiles(&List(), files);
    EXPECT_EQ(fWindow->FilesToBeOpened(), files);
}

TEST_F(FrameFontTest, ABatchOfElementSelectionsOnlyRebuildsNothing)
{
    SelectCells({3, 5});
    // SelectCells has just raised selection callbacks of its own. Starting from zero makes the
    // later check cover the batch alone.
    fGlyphSelections = 0;
    // Kept to compare by address: a rebuild would create new cell objects even if they showed the
    // same glyphs.
    const TGlyphListItem *first = List().Items().front();
    TFontContainerEventManager &events = Manager().FontContainer().Events();
    TGlyphContainerList glyphs{Manager().FontContainer().Items(3)};
    // Events raised between BeginDispatch and EndDispatch form one batch, so the callbacks are
    // checked after EndDispatch.
    events.BeginDispatch();
    events.DispatchGlyphOutlineSelectionChanged(glyphs);
    events.EndDispatch();
    EXPECT_EQ(fElementSelections, 1);
    EXPECT_EQ(fGlyphSelections, 0);
    EXPECT_TRUE(fFontChanges.isEmpty());
    EXPECT_EQ(List().Items().front(), first) << "the cells are the same";
    EXPECT_EQ(SelectedGlyphs(), QList<int>({3, 5}));

    // A changed glyph, by contrast, rebuilds the cells and keeps the selection.
    events.BeginDispatch();
    events.DispatchGlyphsChanged(glyphs);
    events.EndDispatch();
    // Still 1 from the first batch, since this one carries no element selection.
    EXPECT_EQ(fElementSelections, 1);
    EXPECT_EQ(fFontChanges, QList<TModelChanges>{TModelChanges{mcGlyph}});
    EXPECT_EQ(SelectedGlyphs(), QList<int>({3, 5}));
}

TEST_F(FrameFontTest, InsertedGlyphsAreSelectedAndDeletedOnesLeaveNoSelection)
{
    // igtLast appends, so the old count is also the index of the first new glyph: with N glyphs
    // before, the two new ones are N and N + 1.
    const int before = Manager().FontContainer().Count();
    // An older selection has to exist here, or the test could not tell replacing the selection
    // from adding to it.
    SelectCells({1});
    ASSERT_TRUE(Manager().ActionFontGlyphNew(igtLast, 2));
    ASSERT_EQ(Manager().FontContainer().Count(), before + 2);
    EXPECT_EQ(SelectedGlyphs(), QList<int>({before, before + 1})) << "exactly the inserted glyphs";
    EXPECT_EQ(int(List().Items().size()), before + 2);

    fFrame->SyncNeeded();
    // The two inserted glyphs are still the selection, so deleting it must bring the count back to
    // exactly the starting value.
    ASSERT_TRUE(Manager().DeleteSelectedGlyphs());
    EXPECT_EQ(Manager().FontContainer().Count(), before);
    EXPECT_TRUE(SelectedGlyphs().isEmpty());
    EXPECT_EQ(int(List().Items().size()), before);
}

TEST_F(FrameFontTest, CancelKeepsAModifiedDocumentOpenAndAvailable)
{
    // The insertion is what makes the document dirty, and closing asks its question because of
    // that.
    ASSERT_TRUE(Manager().ActionFontGlyphNew(igtLast, 1));
    ASSERT_TRUE(fFrame->IsDocumentDirty());
    QWidget *page = fWindow->Documents().Pages().first();
    // Answers are queued before the call that asks, because the dialog is answered while
    // CloseDocumentPage is still running.
    fUI.QueueAnswer(TMsgDlgBtn::mbCancel);
    EXPECT_FALSE(fWindow->CloseDocumentPage(page));
    EXPECT_EQ(fUI.Messages(), QStringList{"Do you want to save changes you made to project \u201cUnicodeRegular\u201d?"});
    EXPECT_TRUE(fFrame->IsAvailable());
    EXPECT_EQ(fWindow->Documents().Pages().size(), 1);
    EXPECT_EQ(fPanels->Items().size(), 1);

    // No closes without saving; the panel leaves the list.
    fUI.QueueAnswer(TMsgDlgBtn::mbNo);
    // From here on the checks go through the window and the panel list, not through fFrame, whose
    // document has been closed.
    EXPECT_TRUE(fWindow->CloseDocumentPage(page));
    EXPECT_TRUE(fPanels->Items().isEmpty());
    EXPECT_TRUE(fWindow->Documents().Pages().isEmpty());
}

TEST_F(FrameFontTest, AForcedCloseWhoseSaveDidNotHappenOffersItOnceMore)
{
    ASSERT_TRUE(Manager().ActionFontGlyphNew(igtLast, 1));
    const QString target = fFolder.filePath(QStringLiteral("kept.qzp"));
    int dialogs = 0;
    // The first Save As is cancelled, the second names a file.
    fUI.OnSaveFile = [&](const TSaveFileRequest &, QString &aFileName) {
        // The name is filled in on both calls, but the first returns false. A cancelled dialog
        // must therefore be recognised by its result and not by an empty name.
        aFileName = target;
        return ++dialogs == 2;
    };
    // Two answers for two questions. The sequence is: save changes, Yes, first dialog cancelled,
    // try once more, Yes, second dialog accepted.
    fUI.QueueAnswer(TMsgDlgBtn::mbYes);
    fUI.QueueAnswer(TMsgDlgBtn::mbYes);
    EXPECT_TRUE(fFrame->CheckFormClose(true));
    EXPECT_EQ(dialogs, 2);
    ASSERT_EQ(fUI.Messages().size(), 2);
    EXPECT_EQ(fUI.Messages().at(1), QStringLiteral("The project \u201cUnicodeRegular\u201d was not saved. Do you want to "
                                                   "try once more? If not, its changes are lost."));
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_FALSE(fFrame->IsAvailable()) << "a forced close always closes";
}

TEST_F(FrameFontTest, ASavedProjectNamesTheTabAndTheWindow)
{
    fUI.OnSaveFile = [this](const TSaveFileRequest &, QString &aFileName) {
        // The name is given without an extension. The tab shows it bare, while the window title
        // below expects the full path with .qzp appended.
        aFileName = fFolder.filePath(QStringLiteral("Named"));
        return true;
    };
    ASSERT_TRUE(fWindow->SaveToProject(*fFrame, false));
    EXPECT_EQ(fWindow->Documents().Tabs().tabText(0), QStringLiteral("Named"));
    EXPECT_EQ(fWindow->windowTitle(), QStringLiteral("Karvello Veltrane - [%1 - %2]")
                                          .arg(Manager().FontContainer().DisplayName(), fFolder.filePath("Named.qzp")));
}

TEST_F(FrameFontTest, ReturnOpensAWindowForEachSelectedGlyphUpToTen)
{
    // The number expected to open is the smaller of the selected cells and the places left up to
    // ten: 12 selected with 7 open gives 3, and 3 selected with 10 open gives 0.
    struct TCase {
        int selected, open, opened;
    };
    for (const TCase &c : {TCase{12, 0, 10}, TCase{12, 7, 3}, TCase{3, 10, 0}, TCase{2, 0, 2}}) {
        // These windows all show glyph 1, while the selection starts at cell 2, so a new window
        // cannot be mistaken for one of them by its name.
        for (int i = 0; i < c.open; ++i)
            fFrame->OpenGlyphWindow(*Manager().FontContainer().Items(1), fFrame->parentWidget(), 0);
        QList<int> cells;
        for (int i = 0; i < c.selected; ++i)
            cells.append(i + 2);
        SelectCells(cells);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&List(), &enter);
        EXPECT_EQ(fFrame->GlyphWindows().Count(), c.open + c.opened) << c.selected << " " << c.open;
        // Each tab follows the document's, in the selection's order.
        for (int i = 0; i < c.opened; ++i) {
            // New windows are appended to GlyphWindows, behind the c.open older ones, although
            // their tabs go in front of the older tabs.
            TFrameGlyph &frame = *fFrame->GlyphWindows().Items(c.open + i);
            EXPECT_EQ(frame.GlyphName(), TGlyphListView::GetRowData(List().Items().at(size_t(i + 2)))->GlyphContainer()->Name());
            // Position 0 is the document's tab. With 7 windows open and 3 added, the new tabs take
            // 1 to 3 and the older ones move behind them.
            EXPECT_EQ(fWindow->Documents().IndexOf(frame.DockPanel()), i + 1);
        }
        const int tabs = fWindow->Documents().Tabs().count();
        EXPECT_EQ(tabs, 1 + c.open + c.opened);
        // Closing a window takes its tab away and leaves the others.
        if (fFrame->GlyphWindows().Count() > 0) {
            fFrame->GlyphWindows().Items(0)->CloseDockPanel();
            EXPECT_EQ(fWindow->Documents().Tabs().count(), tabs - 1);
        }
        // Each close must take its window out of the list at once, since the loop ends on the
        // count. The next case relies on starting with none.
        while (fFrame->GlyphWindows().Count() > 0)
            fFrame->GlyphWindows().Items(0)->CloseDockPanel();
    }
}

TEST_F(FrameFontTest, ADoubleClickOpensOneWindowWhateverIsOpen)
{
    // Ten is where Return stops opening windows; the double click has to go past it.
    for (int i = 0; i < 10; ++i)
        fFrame->OpenGlyphWindow(*Manager().FontContainer().Items(1), fFrame->parentWidget(), 0);
    const TGlyphListItem *cell = List().Items().at(4);
    ASSERT_TRUE(List().OnItemDblClick);
    // The handler takes a non-const item, while Items() is read here through const pointers.
    List().OnItemDblClick(List(), const_cast<TGlyphListItem *>(cell));
    ASSERT_EQ(fFrame->GlyphWindows().Count(), 11);
    TFrameGlyph &frame = *fFrame->GlyphWindows().Items(10);
    EXPECT_EQ(frame.GlyphName(), TGlyphListView::GetRowData(cell)->GlyphContainer()->Name());
    EXPECT_EQ(fWindow->Documents().IndexOf(frame.DockPanel()), 1) << "right after the document's tab";
    EXPECT_EQ(fWindow->Documents().Tabs().tabText(1), frame.ShortCaption());
}

TEST_F(FrameFontTest, AClosedGlyphWindowIsNoLongerTheActivePanel)
{
    TFrameGlyph &frame = fFrame->OpenGlyphWindow(*Manager().FontContainer().Items(2), fFrame->parentWidget(), 0);
    fWindow->ActiveFormInfo().Activate(&frame);
    ASSERT_EQ(fWindow->ActiveFormInfo().FrameGlyph(), &frame);
    frame.CloseDockPanel();
    // The active form info must drop its pointer when the panel closes, otherwise it would still
    // refer to the closed frame.
    EXPECT_EQ(fWindow->ActiveFormInfo().FrameGlyph(), nullptr);
    EXPECT_EQ(fFrame->GlyphWindows().Count(), 0);
    // Has no expectation of its own: the update has to get through with no glyph frame active.
    fWindow->UpdateMenuAndToolWindows({mcAny});
}

TEST_F(FrameFontTest, ClosingTheDocumentClosesItsGlyphWindows)
{
    fFrame->OpenGlyphWindow(*Manager().FontContainer().Items(2), fFrame->parentWidget(), 0);
    fFrame->OpenGlyphWindow(*Manager().FontContainer().Items(3), fFrame->parentWidget(), 1);
    ASSERT_EQ(fWindow->Documents().Tabs().count(), 3);
    // A glyph tab moved before its document's goes with the document too.
    fWindow->Documents().Tabs().moveTab(2, 0);
    // The move has put one glyph tab before the document's and left one behind it, so closing must
    // find its glyph windows on both sides while positions shift.
    fWindow->CloseAllDocuments(false, true);
    EXPECT_EQ(fWindow->Documents().Tabs().count(), 0);
    EXPECT_TRUE(fPanels->Items().isEmpty());
}

} // namespace
