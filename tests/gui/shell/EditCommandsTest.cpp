// The main window's Edit and glyph commands over fake panels: which panel a
// command reaches, the text fields and trees that take it first, the command
// bracket, the history drop-downs of Undo and Redo, the Complete Composites
// button's remembered choice, the clipboard enabling outside the update and
// the document's clipboard over the system one.
#include "ShellFakes.h"

#include "document/KvcUndoRedoRepeatStreamer.h"
#include "document/TrueTypeFontManager.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/DocumentArea.h"
#include "gui/shell/MainFrm.h"
#include "gui/shell/SystemClipboard.h"
#include "gui/shell/UndoHistoryMenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QEnterEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

using namespace vt;
using namespace vt::shell;
using namespace vt::shell::testing;

namespace {

// Fixture with a real main window over a fake font and a fake glyph. A test docks a panel with
// AddDocument(), makes it the active one with Focus(), runs a command by its object name with
// Trigger() and then reads which fake recorded it in its Commands list. Settings come from the
// base fixture and must exist for as long as the window does, which fixes the order in SetUp() and
// TearDown().
class EditCommandsTest : public TOwnSettingsTest {
protected:
    // If the base set-up fails, the macro returns from here and no window is opened. TearDown()
    // still runs then and copes with the null pointer.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TOwnSettingsTest::SetUp());
        OpenWindow();
    }
    // The window goes first because its closing still stores settings, which the base class takes
    // down afterwards.
    void TearDown() override
    {
        fWindow.reset();
        TOwnSettingsTest::TearDown();
    }

    // Also used by the restart test. The new window is built before the assignment destroys an old
    // one, so reset fWindow first if two must not exist together. A failed assertion in here
    // leaves only this helper, not the calling test.
    void OpenWindow()
    {
        fWindow = std::make_unique<TMainFormVeltrane>();
        fWindow->show();
        // Widgets get the application's keyboard focus only in an active window, and nearly every
        // test here depends on focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
        // Called directly so that the idle work is done before the test body starts, not at some
        // later turn of the event loop.
        fWindow->OnIdle();
    }
    // A document panel whose second control stands for the overview's glyph
    // grid (or the glyph window's drawing area); the first for any other
    // control of the panel, such as the category tree.
    TFakeDocumentPanel *AddDocument(IFrameGlyph *aGlyph = nullptr)
    {
        auto *panel = new TFakeDocumentPanel(&fFont, aGlyph);
        auto *view = new QWidget(panel);
        view->setFocusPolicy(Qt::StrongFocus);
        // The view is added last, and ViewOf() relies on that.
        panel->layout()->addWidget(view);
        // The parameter only chooses the branch; the view is always stored in the fixture's own
        // fGlyph, so pass &fGlyph or nothing. Another call of the same kind points View at the
        // newest panel.
        if (aGlyph)
            fGlyph.View = view;
        else
            fFont.View = view;
        fWindow->DockAsTabbedDoc(panel, fFont.DisplayName);
        return panel;
    }
    // Takes the last widget below the panel, which is the view only until a test adds something
    // after it. A test that adds a tree to the panel has to use fFont.View instead.
    QWidget *ViewOf(TFakeDocumentPanel *aPanel) const { return aPanel->findChildren<QWidget *>().last(); }
    // The event is sent, not posted, so the window has worked out its active panel before the next
    // line of the test. Sending also permits an event on the stack, whereas a posted one would be
    // owned and deleted by the queue. processEvents() then delivers whatever the change itself
    // queued.
    void Focus(QWidget *aWidget)
    {
        aWidget->setFocus();
        QEvent posted(TMainFormVeltrane::ActiveFormChangeEvent);
        QCoreApplication::sendEvent(fWindow.get(), &posted);
        QCoreApplication::processEvents();
    }
    // A control inside a tool panel, as the property panels hold them.
    template <class T> T *PanelControl()
    {
        // The frame belongs to the window, so the control is destroyed along with it and tests
        // need not delete it.
        QWidget *frame = fWindow->findChild<QDockWidget *>(QStringLiteral("dpGlyphProperties"))->widget();
        auto *control = new T(frame);
        // A child added to a parent that is already visible stays hidden until shown, and a hidden
        // widget cannot take the focus.
        control->show();
        return control;
    }
    // A missing command ends only this helper, so the test goes on and fails again at its next
    // check.
    void Trigger(const char *aName)
    {
        QAction *command = fWindow->Command(QString::fromLatin1(aName));
        ASSERT_TRUE(command) << aName;
        // An explicitly disabled action ignores trigger(). Enabling it by hand makes these tests
        // about where a command goes, not about when it is allowed; a test of the enabling must
        // not use this helper.
        command->setEnabled(true);
        command->trigger();
    }

    // Outlive the window, whose closing asks them for their file names.
    TFakeFrameFont fFont;
    // Holds a pointer to fFont, so it has to be declared after it.
    TFakeFrameGlyph fGlyph{&fFont};
    // Declared last and therefore destroyed first, before the two fakes.
    std::unique_ptr<TMainFormVeltrane> fWindow;
};

TEST_F(EditCommandsTest, ClipboardCommandsServeAFocusedEditFirst)
{
    Focus(ViewOf(AddDocument()));
    auto *edit = PanelControl<QLineEdit>();
    struct TCase {
        const char *Command;
        int Start, Length;
        const char *Text;
        const char *Clipboard;
    };
    // Each case starts again from "Aacute" with "Aac" on the clipboard. Copying 2 letters from
    // position 1 gives "ac" and leaves the text alone; pasting at 6, behind the last letter, gives
    // "AacuteAac"; deleting at 0 with nothing selected removes the letter after the cursor and
    // leaves "acute". A null clipboard entry means that it is not checked.
    const TCase cases[] = {
        {"miEditCut", 0, 3, "ute", "Aac"},
        {"acEditCopy", 1, 2, "Aacute", "ac"},
        {"miEditPaste", 6, 0, "AacuteAac", "Aac"},
        {"miEditDelete", 0, 0, "acute", nullptr},
    };
    for (const TCase &c : cases) {
        edit->setText(QStringLiteral("Aacute"));
        QApplication::clipboard()->setText(QStringLiteral("Aac"));
        edit->setFocus();
        edit->setSelection(c.Start, c.Length);
        if (c.Length == 0)
            edit->setCursorPosition(c.Start);
        Trigger(c.Command);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.Text)) << c.Command;
        // For the paste case the clipboard column only names what goes in, so there is nothing to
        // compare afterwards.
        if (c.Clipboard && qstrcmp(c.Command, "miEditPaste") != 0)
            EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(c.Clipboard)) << c.Command;
    }
    EXPECT_TRUE(fFont.Commands.isEmpty()) << "the glyphs are left alone";

    // With the focus back on the grid the same two commands reach the font, in the order they were
    // triggered.
    Focus(fFont.View);
    Trigger("miEditCut");
    Trigger("acEditCopy");
    EXPECT_EQ(fFont.Commands, QList<TRanCommand>({{TEditCommand::Cut, 0}, {TEditCommand::Copy, 0}}));
}

// Trigger() enables the command regardless, so what stops the deletion here has to be the
// command's own look at the focused control.
TEST_F(EditCommandsTest, DeleteNeedsTheGridOrTheDrawingAreaFocused)
{
    TFakeDocumentPanel *overview = AddDocument();
    auto *tree = new QTreeView(overview);
    overview->layout()->addWidget(tree);
    Focus(tree);
    // The overview is still the active panel with its tree focused. This rules out the wrong panel
    // as the reason why nothing is deleted.
    ASSERT_EQ(fWindow->ActiveFormInfo().ActiveForm(), tafFont);
    Trigger("miEditDelete");
    EXPECT_TRUE(fFont.Commands.isEmpty()) << "the category tree focused deletes nothing";
    Focus(fFont.View);
    Trigger("miEditDelete");
    EXPECT_EQ(fFont.Commands, QList<TRanCommand>({{TEditCommand::Delete, 0}}));

    TFakeDocumentPanel *window = AddDocument(&fGlyph);
    // The same pair of checks for a glyph window: its first control blocks the command, its
    // drawing area lets it through.
    Focus(window->Edit);
    ASSERT_EQ(fWindow->ActiveFormInfo().ActiveForm(), tafGlyph);
    Trigger("miEditDelete");
    EXPECT_TRUE(fGlyph.Commands.isEmpty());
    Focus(fGlyph.View);
    Trigger("miEditDelete");
    EXPECT_EQ(fGlyph.Commands, QList<TRanCommand>({{TEditCommand::Delete, 0}}));
}

TEST_F(EditCommandsTest, SelectAllServesFocusedEditsCombosAndTrees)
{
    Focus(ViewOf(AddDocument()));
    auto *edit = PanelControl<QLineEdit>();
    edit->setText(QStringLiteral("uni0041"));
    auto *combo = PanelControl<QComboBox>();
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("latn"));
    auto *tree = PanelControl<QTreeView>();
    // A view does not own its model. This one is local and goes before the tree does, which Qt's
    // views allow for.
    QStandardItemModel model;
    for (const char *row : {"one", "two", "three"})
        model.appendRow(new QStandardItem(QString::fromLatin1(row)));
    tree->setModel(&model);
    // The check below needs three rows selected at once, which single selection would not permit.
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);

    edit->setFocus();
    Trigger("miEditSelectAll");
    EXPECT_EQ(edit->selectedText(), QStringLiteral("uni0041"));
    // The line edit inside an editable combo box has the box as its focus proxy, so the focused
    // widget is the box itself and the command has to find the text through it.
    combo->setFocus();
    Trigger("miEditSelectAll");
    EXPECT_EQ(combo->lineEdit()->selectedText(), QStringLiteral("latn"));
    tree->setFocus();
    Trigger("miEditSelectAll");
    EXPECT_EQ(tree->selectionModel()->selectedRows().size(), 3) << "a panel's tree selects its nodes";
    EXPECT_TRUE(fFont.Commands.isEmpty()) << "not the glyphs";

    Focus(fFont.View);
    Trigger("miEditSelectAll");
    EXPECT_EQ(fFont.Commands, QList<TRanCommand>({{TEditCommand::SelectAll, 0}}));
}

TEST_F(EditCommandsTest, CommandsReachTheActivePanelWithTheirArguments)
{
    struct TCase {
        const char *Item;
        TEditCommand Command;
        int Argument;
    };
    // The arguments are part of the check: the menu items of Undo and Redo ask for one step, and
    // the item ending in 4 passes 3, as its argument counts from zero. Entries with 0 are commands
    // for which no choice is passed on.
    const TCase cases[] = {
        {"miEditUndo", TEditCommand::Undo, 1},
        {"miEditRedo", TEditCommand::Redo, 1},
        {"miEditSelectTaggedGlyphs4", TEditCommand::SelectTagged, 3},
        {"miEditConvertCubic", TEditCommand::ConvertToCubic, 0},
        {"miEditCompositesNewAnchor", TEditCommand::CompleteComposites, ccAnchorBased},
        {"btnFlip", TEditCommand::Flip, 0},
        {"btnDistributeVertically", TEditCommand::DistributeVertically, 0},
        {"acMaskSwapMask", TEditCommand::SwapMask, 0},
        {"btnNextGlyph", TEditCommand::NextGlyph, 0},
    };
    // The focus is on the panel's first control, not on the drawing area: unlike Delete, these
    // commands need only the right panel to be active.
    Focus(AddDocument(&fGlyph)->Edit);
    QList<TRanCommand> expected;
    for (const TCase &c : cases) {
        Trigger(c.Item);
        expected.append({c.Command, c.Argument});
    }
    // The whole list is compared, so a command that arrives twice or out of order fails as well.
    EXPECT_EQ(fGlyph.Commands, expected);
    EXPECT_TRUE(fFont.Commands.isEmpty());

    // Insert Glyphs goes to the document's overview also from a glyph window.
    Trigger("miInsertGlyphs");
    EXPECT_EQ(fFont.Commands, QList<TRanCommand>({{TEditCommand::InsertGlyphs, 0}}));
}

// File > Print in a glyph window prints its glyph.
TEST_F(EditCommandsTest, PrintInAGlyphWindowPrintsItsGlyph)
{
    Focus(AddDocument(&fGlyph)->Edit);
    Trigger("miFilePrint");
    // Printing has a counter of its own in the fake; one trigger must print exactly once.
    EXPECT_EQ(fGlyph.Prints, 1);
}

TEST_F(EditCommandsTest, ShortcutsAreTheTablesAndNoneIsAmbiguous)
{
    // A command with several shortcuts lists them in order, joined by a comma, and the first is
    // the one that menus show.
    const std::pair<const char *, QString> keys[] = {
        {"miEditCut", "Ctrl+X"},           {"acEditCopy", "Ctrl+C, Ctrl+Ins"}, {"miEditPaste", "Ctrl+V"},
        {"miEditPasteSpecial", "Ctrl+Alt+V"}, {"miEditDelete", "Del"},       {"miEditSelectAll", "Ctrl+A"},
        {"miEditClearSelection", "Ctrl+U"}, {"miEditInvertSelection", "Ctrl+T"}, {"miEditMakeEmpty", "Ctrl+Del"},
        {"miEditUndo", "Ctrl+Z"},          {"miEditRedo", "Ctrl+Y"},           {"acMaskAddToMask", "Ctrl+Shift+J"},
        {"acMaskSetAsMask", "Ctrl+J"},     {"acMaskClearMask", "Ctrl+Shift+M"}, {"acMaskSwapMask", "Ctrl+M"},
    };
    for (const auto &[name, key] : keys) {
        QStringList texts;
        for (const QKeySequence &sequence : fWindow->Command(QString::fromLatin1(name))->shortcuts())
            texts.append(sequence.toString());
        EXPECT_EQ(texts.join(QStringLiteral(", ")), key) << name;
    }
    // Collects the owners of each key over all actions below the window, not just the commands in
    // the table above. Qt triggers neither of two enabled actions that share a key in the same
    // context, so a new shortcut that collides would silently disable both.
    std::map<QString, QStringList> owners;
    for (QAction *action : fWindow->findChildren<QAction *>())
        for (const QKeySequence &sequence : action->shortcuts())
            if (!sequence.isEmpty())
                owners[sequence.toString()].append(action->objectName());
    for (const auto &[key, names] : owners)
        EXPECT_EQ(names.size(), 1) << key.toStdString() << " " << names.join(u' ').toStdString();
}

TEST_F(EditCommandsTest, TheEditMenuHoldsItsItemsInOrder)
{
    QStringList items;
    // Hidden items are skipped and separators become "-". The texts keep their ampersands, so a
    // changed access key fails here too.
    for (QAction *item : fWindow->menuBar()->findChild<QMenu *>(QStringLiteral("miEdit"))->actions())
        if (item->isVisible())
            items.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(items, QStringList({"&Undo",
                                  "&Redo",
                                  "-",
                                  "Cu&t",
                                  "&Copy",
                                  "&Paste",
                                  "Paste &Special...",
                                  "&Delete",
                                  "-",
                                  "Select &All",
                                  "C&lear Selection",
                                  "I&nvert Selection",
                                  "Select C&omposites",
                                  "Select Ta&gged",
                                  "-",
                                  "&Make Simple",
                                  "Make &Empty",
                                  "Custom Formula...",
                                  "Con&vert Outlines",
                                  "C&hange Contour Direction",
                                  "Optimi&ze Contours",
                                  "Contour O&perations",
                                  "Cur&ve",
                                  "Complete Compos&ites",
                                  "&Find...",
                                  "Find Ne&xt",
                                  "Find Previous"}));
}

TEST_F(EditCommandsTest, PasteRunsInTheCommandBracket)
{
    Focus(ViewOf(AddDocument()));
    int commits = 0;
    // Stands in for a panel with an edit still pending: it counts the calls and returns true each
    // time.
    fWindow->ControlCommitters = {[&commits](IFrameFont *, QWidget *) { return ++commits > 0; }};
    // A commit asked for while the paste runs waits.
    fFont.OnCommand = [this](TEditCommand) { fWindow->ForceProcessControl(); };
    // The fake asks for another commit from inside the paste. If the bracket let it through, the
    // count would be 2 here instead of 1.
    Trigger("miEditPaste");
    EXPECT_EQ(commits, 1) << "the pending edit is committed first, none while the paste runs";
    // The direct call goes through the same bracket as the menu command and adds one commit of its
    // own.
    fWindow->FrameFontPaste();
    EXPECT_EQ(commits, 2);
    EXPECT_EQ(fFont.Commands, QList<TRanCommand>({{TEditCommand::Paste, 0}, {TEditCommand::Paste, 0}}));
    // Both callbacks are removed before the test returns: the committer refers to the local
    // counter, while the window lives on until TearDown().
    fFont.OnCommand = nullptr;
    fWindow->ControlCommitters.clear();

    fFont.ImportResult = false;
    const QStringList images{QStringLiteral("/a.png"), QStringLiteral("/b.png")};
    // The font's refusal has to come back as the return value.
    EXPECT_FALSE(fWindow->FrameFontImportFromFiles(fFont, {4, 5}, images));
    // Must stop the test on failure, since first() on an empty list is not allowed.
    ASSERT_EQ(fFont.Imports.size(), 1);
    EXPECT_EQ(fFont.Imports.first().first, QList<int>({4, 5}));
}

TEST_F(EditCommandsTest, SelectGlyphGoesToTheOverviewOrTheGlyphWindow)
{
    Focus(AddDocument()->Edit);
    fWindow->SelectGlyph(7);
    EXPECT_EQ(fFont.SelectedGlyphs, QList<int>({7}));
    Focus(AddDocument(&fGlyph)->Edit);
    fWindow->SelectGlyph(9);
    EXPECT_EQ(fGlyph.SelectedGlyphs, QList<int>({9}));
    // The second call went to the glyph window alone; the overview still holds only its 7.
    EXPECT_EQ(fFont.SelectedGlyphs, QList<int>({7}));
}

TEST_F(EditCommandsTest, UndoHistoryShowsTwentyStepsAndCountsTheHighlightedBlock)
{
    TkvcUndoRedoRepeatStreamer &history = fFont.FontManager().UndoRedoRepeat();
    // Each begin and end pair makes one named step. 35 steps are more than the menu shows, which
    // tests the limit.
    for (int i = 1; i <= 35; ++i) {
        history.UndoBeginUpdate(QStringLiteral("Step %1").arg(i));
        history.Add({}).write("x");
        history.UndoEndUpdate();
    }
    Focus(AddDocument()->Edit);
    auto *menu = fWindow->findChild<TUndoHistoryMenu *>(QStringLiteral("pmUndoHistory"));
    ASSERT_TRUE(menu);
    // The extra action is the footer, so its index is StepItemCount.
    ASSERT_EQ(menu->actions().size(), TUndoHistoryMenu::StepItemCount + 1);
    EXPECT_EQ(fWindow->findChild<QToolButton *>(QStringLiteral("btnUndo"))->menu(), menu);
    menu->popup(fWindow->mapToGlobal(QPoint(10, 10)));
    QTest::qWait(20);
    int shown = 0;
    for (int i = 0; i < TUndoHistoryMenu::StepItemCount; ++i)
        shown += menu->actions().at(i)->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 20);
    EXPECT_EQ(menu->ItemCaption(0), QStringLiteral("Step 35")) << "the newest step first";
    // Item i shows step 35 - i, so the twentieth item, at index 19, is step 16.
    EXPECT_EQ(menu->ItemCaption(19), QStringLiteral("Step 16"));
    EXPECT_EQ(menu->FooterCaption(), QStringLiteral("Cancel"));

    // Sends the enter event straight to the item's widget, so the real mouse pointer plays no
    // part.
    auto pointAt = [menu](int aItem) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(menu->Item(aItem), &enter);
    };
    pointAt(6);
    // Steps can only be undone from the newest on, so pointing at index 6 selects the whole block
    // 0 to 6, which is 7 steps.
    EXPECT_EQ(menu->TheUndoRedoSelectedIndex(), 7);
    for (int i = 0; i < TUndoHistoryMenu::StepItemCount; ++i)
        EXPECT_EQ(menu->IsHighlighted(i), i < 7) << i;
    EXPECT_EQ(menu->FooterCaption(), QStringLiteral("Undo 7 actions"));
    pointAt(0);
    EXPECT_EQ(menu->FooterCaption(), QStringLiteral("Undo 1 action"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(menu->Item(0), &leave);
    // Leaving an item clears the block, and the footer offers to cancel again.
    EXPECT_EQ(menu->FooterCaption(), QStringLiteral("Cancel"));

    // Pointed at again because the leave event cleared the block; the click then has to send one
    // Undo with 7 as its argument, not seven commands.
    pointAt(6);
    QTest::mouseClick(menu->Item(6), Qt::LeftButton);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(fFont.Commands, QList<TRanCommand>({{TEditCommand::Undo, 7}}));
    QTest::mouseClick(menu->Item(TUndoHistoryMenu::StepItemCount), Qt::LeftButton);
    EXPECT_EQ(fFont.Commands.size(), 1) << "the footer only closes";

    // A short history hides the surplus items; the redo list has its own.
    auto *redo = fWindow->findChild<TUndoHistoryMenu *>(QStringLiteral("pmRedoHistory"));
    redo->popup(fWindow->mapToGlobal(QPoint(10, 10)));
    QTest::qWait(20);
    // With nothing to redo, even the first item is hidden.
    EXPECT_FALSE(redo->actions().at(0)->isVisible());
    redo->close();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(redo->Item(2), &enter);
    // The count comes from the item's position, 2 + 1, even with the list empty and the menu
    // closed.
    EXPECT_EQ(redo->FooterCaption(), QStringLiteral("Redo 3 actions"));
}

TEST_F(EditCommandsTest, TheCompositesButtonRunsTheStoredChoiceAfterARestart)
{
    Focus(AddDocument()->Edit);
    // Before any choice the button runs ccAuto. Picking the variant both runs it and makes it the
    // button's action, so the third trigger repeats it.
    Trigger("btnCompositesNew");
    Trigger("btnCompositesNewAnchorEx");
    Trigger("btnCompositesNew");
    EXPECT_EQ(fFont.Commands, QList<TRanCommand>({{TEditCommand::CompleteComposites, ccAuto},
                                                   {TEditCommand::CompleteComposites, ccAnchorBasedReposition},
                                                   {TEditCommand::CompleteComposites, ccAnchorBasedReposition}}));
    EXPECT_EQ(fSettings.CompleteCompositesAction, 3);

    // Closing the window is what writes the settings file, so this has to come before the load
    // below.
    fWindow.reset();
    shell::TAppSettings restarted;
    restarted.LoadFromFile();
    ASSERT_EQ(restarted.CompleteCompositesAction, 3) << "the window's closing stored it";
    // From here on the program uses a local object. The assertion above stands before this line,
    // so a failure there cannot leave a pointer to it behind.
    SetAppSettings(&restarted);
    OpenWindow();
    fFont.Commands.clear();
    Focus(AddDocument()->Edit);
    Trigger("btnCompositesNew");
    EXPECT_EQ(fFont.Commands, QList<TRanCommand>({{TEditCommand::CompleteComposites, ccAnchorBasedReposition}}));
    // The window is closed while the local settings still exist, and the fixture's own are put
    // back for TearDown(). Swapping these two lines would make the window store its state in the
    // wrong object.
    fWindow.reset();
    SetAppSettings(&fSettings);
}

TEST_F(EditCommandsTest, TheTextToolsStateRefreshesCutAndCopyAlone)
{
    Focus(AddDocument(&fGlyph)->Edit);
    QAction *cut = fWindow->Command(QStringLiteral("miEditCut"));
    QAction *copy = fWindow->Command(QStringLiteral("acEditCopy"));
    QAction *paste = fWindow->Command(QStringLiteral("miEditPaste"));
    // Starting from disabled makes sure that the update below is what enables the command.
    // Trigger() is avoided here because it would enable it by itself.
    ASSERT_FALSE(cut->isEnabled());
    fGlyph.CommandStateValue.AllowCut = true;
    fGlyph.CommandStateValue.AllowCopy = true;
    fGlyph.CommandStateValue.AllowPaste = true;
    // The panel allows all three commands, but this update asks for two, so Paste has to keep its
    // old state.
    fWindow->ClipboardUpdate(TClipboardUpdate::CutAndCopy);
    EXPECT_TRUE(cut->isEnabled());
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_FALSE(paste->isEnabled()) << "paste waits for its own update";
    EXPECT_TRUE(fWindow->findChild<QToolButton *>(QStringLiteral("btnCut"))->isEnabled()) << "the button mirrors";
}

} // namespace

namespace {

// Return opens the glyphs of a document loaded while no window of the
// program was active: its grid keeps the focus it was given.
TEST_F(EditCommandsTest, AControlFocusedWhileTheProgramIsInactiveKeepsTheFocus)
{
    TFakeDocumentPanel *overview = AddDocument();
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    // With no active window the control becomes only its window's focus widget; the application
    // has none.
    fFont.View->setFocus();
    QEvent posted(TMainFormVeltrane::ActiveFormChangeEvent);
    QCoreApplication::sendEvent(fWindow.get(), &posted);
    // Asks the window, not the application, whose focus widget is null at this point.
    EXPECT_EQ(fWindow->focusWidget(), ViewOf(overview)) << "the window's focused control stays the grid";
}

} // namespace

namespace {

// The document's copies reach the system clipboard as one set of formats;
// pictures and text of other programs come back from it.
TEST(SystemClipboard, CopiesReachTheSystemAndPicturesComeBack)
{
    TSystemClipboard clipboard;
    InstallDocumentClipboard(&clipboard);
    // Declared after the clipboard object, so it runs before that is destroyed, also when the test
    // ends early, and no pointer to a dead object stays installed.
    const auto uninstall = qScopeGuard([] { InstallDocumentClipboard(nullptr); });
    QApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    TDocumentClipboard &document = DocumentClipboard();
    EXPECT_EQ(document.Text(), QStringLiteral("from elsewhere"));

    // What is set between Open() and Close() forms one set, so the private data and the plain text
    // are there together afterwards.
    document.Open();
    // The length is given because the data is binary and must not depend on a terminating zero.
    document.SetData(QStringLiteral("KV Glyph Data"), QByteArray("\x01\x02\x03", 3));
    document.SetText(QStringLiteral("A B"));
    document.Close();
    EXPECT_TRUE(document.HasFormat(QStringLiteral("KV Glyph Data")));
    EXPECT_EQ(document.Data(QStringLiteral("kv glyph data")), QByteArray("\x01\x02\x03", 3)) << "names ignore case";
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A B")) << "the copy replaced the other program's text";
    EXPECT_TRUE(document.Bitmap().isNull());

    // A second copy holds only its own formats.
    document.Open();
    document.SetData(QStringLiteral("KV Contour Data"), QByteArray("x"));
    document.Close();
    EXPECT_FALSE(document.HasFormat(QStringLiteral("KV Glyph Data")));
    // The second copy set no text, so the "A B" of the first must be gone as well.
    EXPECT_TRUE(document.Text().isEmpty());

    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // Set directly on the system clipboard, as another program would do it. The picture has to be
    // readable through the document's clipboard, and the formats of the earlier copy must no
    // longer be reported.
    QApplication::clipboard()->setImage(picture);
    EXPECT_EQ(document.Bitmap().size(), QSize(3, 2));
    EXPECT_FALSE(document.HasFormat(QStringLiteral("KV Contour Data")));
}

} // namespace
