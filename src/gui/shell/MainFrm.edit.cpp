// The main window's Edit and glyph commands: the Edit and Insert menus, the
// mask actions of the Tools menu, the clipboard, selection, outline, arrange
// and navigation buttons of the toolbars, the split button that completes
// composites, and the history drop-downs of Undo and Redo. Each command goes
// to the active panel (an overview or a glyph window); clipboard commands
// serve a focused text field first, Select All a focused tree too.
#include "gui/shell/MainFrm.h"

#include "document/KvcUndoRedoRepeatStreamer.h"
#include "document/TrueTypeFontManager.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/UndoHistoryMenu.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace vt::shell {

namespace {

using enum TEditCommand;

// A default key means none.
constexpr QKeyCombination NoKey{};

// Both item tables use this row type but read it differently. For the menu items all the fields
// count. The toolbar loop reads Place, Name, Caption and Command alone, so an Argument or a key
// written into a ToolbarItems row would have no effect there.
struct TEditItem {
    // The menu's or the toolbar's object name.
    const char *Place;
    // CreateEditCommands and CreateHistoryButton ask for some of these again by string through
    // Command(), for instance miEditUndo, miEditCut and miEditJoinContours. Renaming such a row
    // means changing the lookup too, because the compiler cannot catch a mismatch.
    const char *Name;
    const char *Caption;
    TEditCommand Command;
    // Its meaning depends on the command: a number of steps for Undo and Redo, a tag's index from
    // 0 to 4 for SelectTagged, a TCompleteCompositesAction for CompleteComposites. The other rows
    // leave it at 0.
    int Argument = 0;
    QKeyCombination Key = NoKey;
    // Needs Key to be set as well, since the two are installed together as one list.
    QKeyCombination SecondKey = NoKey;
};

// In menu order; a null name is a separator.
const TEditItem EditMenuItems[] = {
    {"miEdit", "miEditUndo", "&Undo", Undo, 1, Qt::CTRL | Qt::Key_Z},
    {"miEdit", "miEditRedo", "&Redo", Redo, 1, Qt::CTRL | Qt::Key_Y},
    {"miEdit", nullptr, nullptr, Undo},
    {"miEdit", "miEditCut", "Cu&t", Cut, 0, Qt::CTRL | Qt::Key_X},
    {"miEdit", "acEditCopy", "&Copy", Copy, 0, Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Insert},
    {"miEdit", "miEditPaste", "&Paste", Paste, 0, Qt::CTRL | Qt::Key_V},
    {"miEdit", "miEditPasteSpecial", "Paste &Special...", PasteSpecial, 0, Qt::CTRL | Qt::ALT | Qt::Key_V},
    {"miEdit", "miEditDelete", "&Delete", Delete, 0, QKeyCombination(Qt::Key_Delete)},
    {"miEdit", nullptr, nullptr, Undo},
    {"miEdit", "miEditSelectAll", "Select &All", SelectAll, 0, Qt::CTRL | Qt::Key_A},
    {"miEdit", "miEditClearSelection", "C&lear Selection", ClearSelection, 0, Qt::CTRL | Qt::Key_U},
    {"miEdit", "miEditInvertSelection", "I&nvert Selection", InvertSelection, 0, Qt::CTRL | Qt::Key_T},
    {"miEdit", "miEditSelectComposites", "Select C&omposites", SelectComposites},
    // The captions are the document's tag names.
    {"miEditSelectTaggedGlyphs", "miEditSelectTaggedGlyphs1", "Important", SelectTagged, 0},
    {"miEditSelectTaggedGlyphs", "miEditSelectTaggedGlyphs2", "Incomplete", SelectTagged, 1},
    {"miEditSelectTaggedGlyphs", "miEditSelectTaggedGlyphs3", "Completed", SelectTagged, 2},
    {"miEditSelectTaggedGlyphs", "miEditSelectTaggedGlyphs4", "Review", SelectTagged, 3},
    {"miEditSelectTaggedGlyphs", "miEditSelectTaggedGlyphs5", "Workspace", SelectTagged, 4},
    {"miEdit", nullptr, nullptr, Undo},
    {"miEdit", "miEditMakeSimple", "&Make Simple", MakeSimple},
    {"miEdit", "miEditMakeEmpty", "Make &Empty", MakeEmpty, 0, Qt::CTRL | Qt::Key_Delete},
    {"miEdit", "miEditCustomFormula", "Custom Formula...", CustomFormula},
    {"miEditConvertContours", "miEditConvertQuadratic", "Convert to &Quadratic (TrueType based Outlines)",
     ConvertToQuadratic},
    {"miEditConvertContours", "miEditConvertCubic", "Convert to &Cubic (CFF based Outlines)", ConvertToCubic},
    {"miEdit", "miEditChangeDirection", "C&hange Contour Direction", ChangeDirection},
    {"miEdit", "miEditOptimizeContours", "Optimi&ze Contours", OptimizeContours},
    {"miEditMSI", "miEditMSIContoursMerge", "&Union", Union},
    {"miEditMSI", "miEditMSIContoursIntersect", "&Intersection", Intersection},
    {"miEditMSI", "miEditMSIContoursExclusion", "&Exclusion", Exclusion},
    {"miEditCurve", "miEditCurveOn", "&On", CurveOn},
    {"miEditCurve", "miEditCurveOff", "O&ff", CurveOff},
    {"miEdit", "miEditJoinContours", "&Join Contours", JoinContours},
    {"miEdit", "miEditSplitContours", "Split Contours", SplitContours},
    {"miEditCompositesNew", "miEditCompositesNewAuto", "&Auto (recommended)", CompleteComposites, ccAuto},
    {"miEditCompositesNew", "miEditCompositesNewAnchor", "Anchor &Based", CompleteComposites, ccAnchorBased},
    {"miEditCompositesNew", "miEditCompositesNewAnchorEx", "Anchor Based &Reposition", CompleteComposites,
     ccAnchorBasedReposition},
    {"miEditCompositesNew", "miEditCompositesNewCC", "&Composite Data", CompleteComposites, ccCompositeData},
    {"miInsert", "miInsertPoints", "&Points", InsertPoints},
    {"miInsert", "miAddCGM", "&Glyph...", AddCompositeGlyphMember},
    {"miInsert", "miInsertGlyphs", "Glyph&s...", InsertGlyphs},
    {"miTools", "acMaskAddToMask", "Add to Mask", AddToMask, 0, Qt::CTRL | Qt::SHIFT | Qt::Key_J},
    {"miTools", "acMaskSetAsMask", "Set as Mask", SetAsMask, 0, Qt::CTRL | Qt::Key_J},
    {"miTools", "acMaskClearMask", "Clear Mask", ClearMask, 0, Qt::CTRL | Qt::SHIFT | Qt::Key_M},
    {"miTools", "acMaskSwapMask", "Swap Mask", SwapMask, 0, Qt::CTRL | Qt::Key_M},
};

// The submenus the items above go into: name, caption, the menu they are in.
struct TEditSubmenu {
    // Matches the Place of the items that go inside, and becomes the object name of both the menu
    // and its menu action.
    const char *Name;
    const char *Caption;
    // This menu must already be in the menu bar when the submenu's first item is reached, because
    // menuOf looks it up without creating it.
    const char *Parent;
};

// The order of these rows has no effect on the menus. Where a submenu appears is decided by the
// first row in EditMenuItems that names it: Select Tagged follows Select Composites because the
// Important row does.
const TEditSubmenu EditSubmenus[] = {
    {"miEditSelectTaggedGlyphs", "Select Ta&gged", "miEdit"},
    {"miEditConvertContours", "Con&vert Outlines", "miEdit"},
    {"miEditMSI", "Contour O&perations", "miEdit"},
    {"miEditCurve", "Cur&ve", "miEdit"},
    {"miEditCompositesNew", "Complete Compos&ites", "miEdit"},
};

// Toolbar buttons of their own; the Standard toolbar's clipboard buttons are
// the menu's items themselves.
const TEditItem ToolbarItems[] = {
    {"tbTools", "btnMakeSimple", "Make Simple", MakeSimple},
    {"tbTools", "btnMakeEmpty", "Clear", MakeEmpty},
    {"tbTools", "btnCustomFormula", "Custom Formula", CustomFormula},
    {"tbTools", "btnChangeDirection", "Change Contour Direction", ChangeDirection},
    {"tbTools", "btnOptimizeContours", "Optimize Contours", OptimizeContours},
    {"tbTools", "btnMSIMerge", "Union", Union},
    {"tbTools", "btnMSIIntersect", "Intersection", Intersection},
    {"tbTools", "btnMSIExclusion", "Exclusion", Exclusion},
    {"tbTools", "btnAddCGM", "Add Composite Glyph Member", AddCompositeGlyphMember},
    {"tbTools", "btnInsertGlyphs", "Insert Glyphs", InsertGlyphs},
    {"tbGlyph", "btnPreviousGlyph", "Previous Glyph", PreviousGlyph},
    {"tbGlyph", "btnNextGlyph", "Next Glyph", NextGlyph},
    {"tbGlyph", "btnPointsForceG1", "S", ForceG1},
    {"tbGlyph", "btnPointsForceAlign", "SA", ForceAlign},
    {"tbGlyph", "btnPointsForceHarmonize", "H", Harmonize},
    {"tbGlyph", "btnPointsForceRound", "R", RoundPoints},
    {"tbGlyph", "btnFlip", "Flip", Flip},
    {"tbGlyph", "btnMirror", "Mirror", Mirror},
    {"tbGlyph", "btnRotateLeft", "Rotate Left", RotateLeft},
    {"tbGlyph", "btnRotateRight", "Rotate Right", RotateRight},
    {"tbGlyph", "btnBringToFront", "Bring to Front", BringToFront},
    {"tbGlyph", "btnSendToBack", "Send to Back", SendToBack},
    {"tbGlyph", "btnBringForward", "Bring Forward", BringForward},
    {"tbGlyph", "btnSendBackward", "Send Back", SendBackward},
    {"tbAlignment", "btnAlignLeft", "Align Left", AlignLeft},
    {"tbAlignment", "btnAlignCenter", "Align Center", AlignCenter},
    {"tbAlignment", "btnAlignRight", "Align Right", AlignRight},
    {"tbAlignment", "btnAlignTop", "Align Top", AlignTop},
    {"tbAlignment", "btnAlignMiddle", "Align Middle", AlignMiddle},
    {"tbAlignment", "btnAlignBottom", "Align Bottom", AlignBottom},
    {"tbAlignment", "btnDistributeHorizontally", "Distribute Horizontally", DistributeHorizontally},
    {"tbAlignment", "btnDistributeVertically", "Distribute Vertically", DistributeVertically},
};

// The point-forcing buttons exist for their shortcuts' sake only.
bool IsHiddenButton(TEditCommand aCommand)
{
    return aCommand == ForceG1 || aCommand == ForceAlign || aCommand == Harmonize || aCommand == RoundPoints;
}

// The drop-down of the Complete Composites button: the setting's values 1 to 4.
struct TCompositeChoice {
    const char *Name;
    const char *Caption;
    TCompleteCompositesAction Action;
};

// The order is part of the stored setting: a row's index plus one is what gets saved, and
// StoredCompositesAction turns that number back into an action. The third row saves 3, which must
// read back as ccAnchorBasedReposition. Reordering or inserting rows means changing that switch
// too, and the loop bound in CreateCompositesButton.
const TCompositeChoice CompositeChoices[] = {
    {"btnCompositesNewAuto", "&Auto (recommended)", ccAuto},
    {"btnCompositesNewAnchor", "Anchor &Based", ccAnchorBased},
    {"btnCompositesNewAnchorEx", "Anchor Based &Reposition", ccAnchorBasedReposition},
    {"btnCompositesNewCC", "&Composite Data", ccCompositeData},
};

// SelectAll is missing here on purpose of the flow: it has a handler of its own,
// SelectAllInFocusedControl, which treats a missing focus differently and also serves trees.
bool ServesTextFieldsFirst(TEditCommand aCommand)
{
    return aCommand == Cut || aCommand == Copy || aCommand == Paste || aCommand == Delete;
}

// Commands listed here run inside a TCommandBracket that RunEditCommand keeps until it returns.
// FrameFontPaste and FrameGlyphPaste do not pass through this test and open their own.
bool RunsInBracket(TEditCommand aCommand)
{
    return aCommand == Paste || aCommand == AddCompositeGlyphMember || aCommand == PreviousGlyph ||
           aCommand == NextGlyph;
}

// A line edit of its own or the one inside a combo box or a number box.
QLineEdit *LineEditOf(QWidget *aControl)
{
    if (auto *edit = qobject_cast<QLineEdit *>(aControl))
        return edit;
    // A combo box that is not editable has no line edit, so the result is null and callers must
    // check it.
    if (auto *combo = qobject_cast<QComboBox *>(aControl))
        return combo->lineEdit();
    // QAbstractSpinBox keeps its lineEdit() accessor protected, so the editor is found as a child
    // widget instead.
    if (qobject_cast<QAbstractSpinBox *>(aControl))
        return aControl->findChild<QLineEdit *>();
    // A null control also ends here, since qobject_cast of null gives null.
    // SelectAllInFocusedControl relies on that when nothing has the focus.
    return nullptr;
}

bool IsTextField(QWidget *aControl)
{
    // A combo box counts whether or not it is editable, so with the focus on one a clipboard
    // command ends there and does not go on to the glyph panel.
    return qobject_cast<QLineEdit *>(aControl) || qobject_cast<QComboBox *>(aControl) ||
           qobject_cast<QAbstractSpinBox *>(aControl) || qobject_cast<QTextEdit *>(aControl) ||
           qobject_cast<QPlainTextEdit *>(aControl);
}

// The standard clipboard operation of a text control.
void ClipboardOperation(QWidget *aControl, TEditCommand aCommand)
{
    // Whatever is neither Cut nor Copy becomes paste, so Delete must be handled before this point,
    // as ServeTextField does.
    const char *slot = aCommand == Cut ? "cut" : aCommand == Copy ? "copy" : "paste";
    QObject *target = LineEditOf(aControl);
    if (!target)
        target = aControl;
    // The slot is called by name because QLineEdit, QTextEdit and QPlainTextEdit each have cut,
    // copy and paste but share no base class that declares them.
    QMetaObject::invokeMethod(target, slot);
}

void SendDeleteKey(QWidget *aControl)
{
    // The control's own key handling decides what to remove, the selection or the character after
    // the cursor. The event goes straight to the widget and so skips the shortcut matching of real
    // key input; the Delete menu item, which has the same key, is not triggered again.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // sendEvent returns after the event has been handled, which is why an event on the stack will
    // do; postEvent would need one on the heap.
    QCoreApplication::sendEvent(aControl, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(aControl, &release);
}

TCompleteCompositesAction StoredCompositesAction()
{
    const TAppSettings *settings = AppSettings();
    // Missing settings count as 1, and values outside 2 to 4 fall to the default as well, so the
    // button has an action to run even when the stored number is out of range.
    switch (settings ? settings->CompleteCompositesAction : 1) {
    case 2:
        return ccAnchorBased;
    case 3:
        return ccAnchorBasedReposition;
    case 4:
        return ccCompositeData;
    default:
        return ccAuto;
    }
}

} // namespace

// Expects the top menus and the toolbars to exist already under the object names used in the
// tables, because the pointers found are dereferenced unchecked. The menu items must come first:
// the history and clipboard buttons of the Standard toolbar are built on their actions.
void TMainFormVeltrane::CreateEditCommands()
{
    QMenuBar &bar = *menuBar();
    // A submenu takes its place in its menu with its first item.
    auto menuOf = [&bar](const char *aPlace) -> QMenu & {
        const QString name = QString::fromLatin1(aPlace);
        // The search goes through nested children, so a submenu made for an earlier item is found
        // here. miEditSelectTaggedGlyphs1 creates its submenu, and the items 2 to 5 reuse it.
        if (QMenu *menu = bar.findChild<QMenu *>(name))
            return *menu;
        // A Place that is not an existing menu must have a row in EditSubmenus; the search result
        // is dereferenced without a check for the end.
        const TEditSubmenu &submenu =
            *std::find_if(std::begin(EditSubmenus), std::end(EditSubmenus),
                          [&name](const TEditSubmenu &aSubmenu) { return name == QLatin1String(aSubmenu.Name); });
        QMenu &parent = *bar.findChild<QMenu *>(QString::fromLatin1(submenu.Parent));
        QMenu *menu = parent.addMenu(QString::fromUtf8(submenu.Caption));
        // This name is what the lookup at the top finds next time. Without it, every item of the
        // submenu would get a new submenu of its own.
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        return *menu;
    };
    for (const TEditItem &item : EditMenuItems) {
        QMenu &menu = menuOf(item.Place);
        // The menu is resolved before this test, so a separator row needs a valid Place too. Its
        // Command is just a filler and is not read.
        if (!item.Name) {
            menu.addSeparator();
            continue;
        }
        // A default QKeyCombination holds Qt::Key_unknown, not an empty value, so it has to be
        // turned into an empty sequence explicitly.
        const QKeySequence key = item.Key == NoKey ? QKeySequence() : QKeySequence(item.Key);
        QAction *action = AddCommand(menu, item.Name, item.Caption, key,
                                     [this, command = item.Command, argument = item.Argument] {
                                         RunEditCommand(command, argument);
                                     });
        // setShortcuts replaces what was set before, so the first key is given again. Copy ends up
        // with Ctrl+C and Ctrl+Insert.
        if (item.SecondKey != NoKey)
            action->setShortcuts({QKeySequence(item.Key), QKeySequence(item.SecondKey)});
    }
    // The actions stay in the menu and can still be found by name; they are just not shown.
    for (const char *hidden : {"miEditJoinContours", "miEditSplitContours"})
        Command(QString::fromLatin1(hidden))->setVisible(false);
    QMenu &insert = *bar.findChild<QMenu *>(QStringLiteral("miInsert"));
    AddCommand(insert, "miInsertCharacter", "Ch&aracters...", {}, [this] { InsertCharacters(); });

    QToolBar &standard = *findChild<QToolBar *>(QStringLiteral("tbStandard"));
    CreateHistoryButton(standard, true);
    CreateHistoryButton(standard, false);
    for (auto [item, button] : {std::pair{"miEditCut", "btnCut"}, std::pair{"acEditCopy", "btnCopy"},
                                std::pair{"miEditPaste", "btnPaste"}}) {
        // Menu and toolbar share one QAction, so enabling or disabling it changes both. The button
        // name goes to the widget the toolbar made, as the action must keep its menu name for
        // Command().
        standard.addAction(Command(QString::fromLatin1(item)));
        standard.widgetForAction(Command(QString::fromLatin1(item)))->setObjectName(QString::fromLatin1(button));
    }
    for (const TEditItem &item : ToolbarItems) {
        QToolBar &toolbar = *findChild<QToolBar *>(QString::fromLatin1(item.Place));
        QAction *action = toolbar.addAction(QString::fromUtf8(item.Caption));
        action->setObjectName(QString::fromLatin1(item.Name));
        action->setVisible(!IsHiddenButton(item.Command));
        // The argument is fixed at 0, so a command that needs another value cannot be served by
        // this table. That is why Undo, Redo and Complete Composites have buttons built
        // separately.
        connect(action, &QAction::triggered, this, [this, command = item.Command] { RunEditCommand(command, 0); });
    }
    QToolBar &tools = *findChild<QToolBar *>(QStringLiteral("tbTools"));
    QAction *characters = tools.addAction(QStringLiteral("Insert Characters"));
    characters->setObjectName(QStringLiteral("btnInsertCharacters"));
    connect(characters, &QAction::triggered, this, [this] { InsertCharacters(); });
    CreateCompositesButton(tools);
}

// Builds a split button. Its main part triggers the menu item, which carries the argument 1 and so
// goes one step; its drop-down reports a number of steps, which goes through the same
// RunEditCommand.
void TMainFormVeltrane::CreateHistoryButton(QToolBar &aToolbar, bool aUndo)
{
    const bool undo = aUndo;
    auto *history = new TUndoHistoryMenu(undo ? TUndoHistoryMenu::TKind::Undo : TUndoHistoryMenu::TKind::Redo, this);
    history->setObjectName(undo ? QStringLiteral("pmUndoHistory") : QStringLiteral("pmRedoHistory"));
    // The names are read when the menu asks for them, from the document active at that moment, so
    // switching documents needs no update here. With no active document the list is empty.
    history->StepNames = [this, undo] {
        QStringList names;
        if (IFrameFont *document = fActiveFormInfo.ActiveDocument()) {
            const TkvcUndoRedoRepeatStreamer &steps = document->FontManager().UndoRedoRepeat();
            // Caps the list at the number of items the menu can show. With 3 recorded steps and
            // room for more, i runs over 0, 1 and 2.
            const int count = std::min(undo ? steps.UndoCount() : steps.RedoCount(), TUndoHistoryMenu::StepItemCount);
            for (int i = 0; i < count; ++i)
                names.append(undo ? steps.UndoNames(i) : steps.RedoNames(i));
        }
        return names;
    };
    history->OnSteps = [this, undo](int aSteps) { RunEditCommand(undo ? Undo : Redo, aSteps); };
    auto *button = new QToolButton(&aToolbar);
    button->setObjectName(undo ? QStringLiteral("btnUndo") : QStringLiteral("btnRedo"));
    // The button follows its menu item's state and caption.
    button->setDefaultAction(Command(undo ? QStringLiteral("miEditUndo") : QStringLiteral("miEditRedo")));
    // The menu is set on the button and not on the default action, because that action also sits
    // in the Edit menu, where it would turn into a submenu.
    button->setMenu(history);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    aToolbar.addWidget(button);
}

// The main part of the button repeats the choice last stored in the settings, while the drop-down
// stores a choice and runs it at once. The matching items in the Edit menu run their action
// without touching the setting.
void TMainFormVeltrane::CreateCompositesButton(QToolBar &aToolbar)
{
    auto *command = new QAction(QStringLiteral("Complete Composites"), this);
    command->setObjectName(QStringLiteral("btnCompositesNew"));
    // The setting is read at each click, so a choice made in the drop-down takes effect for the
    // next click without rebuilding the button.
    connect(command, &QAction::triggered, this,
            [this] { RunEditCommand(CompleteComposites, StoredCompositesAction()); });
    auto *choices = new QMenu(this);
    choices->setObjectName(QStringLiteral("pmCompositesNew"));
    // The bound must equal the number of rows in CompositeChoices.
    for (int i = 0; i < 4; ++i) {
        const TCompositeChoice &choice = CompositeChoices[i];
        QAction *item = choices->addAction(QString::fromUtf8(choice.Caption));
        item->setObjectName(QString::fromLatin1(choice.Name));
        item->setCheckable(true);
        // The index is captured by value, as the loop variable is gone when the item is clicked.
        // The second row has i = 1 and stores 2, which StoredCompositesAction maps back to
        // ccAnchorBased. Without settings the command still runs, but the choice is not
        // remembered.
        connect(item, &QAction::triggered, this, [this, i, action = choice.Action] {
            if (TAppSettings *settings = AppSettings())
                settings->CompleteCompositesAction = i + 1;
            RunEditCommand(CompleteComposites, action);
        });
    }
    command->setMenu(choices);
    aToolbar.addAction(command);
    // The toolbar creates the button while adding the action, so it can be fetched only after
    // addAction.
    if (auto *button = qobject_cast<QToolButton *>(aToolbar.widgetForAction(command)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
}

// The menu items, the toolbar buttons and the history menus meet here. The order matters: a
// focused control gets its chance first, and if it takes the command, neither a bracket is opened
// nor a panel reached. With no font or glyph panel active, the remaining commands do nothing.
void TMainFormVeltrane::RunEditCommand(TEditCommand aCommand, int aArgument)
{
    if (ServesTextFieldsFirst(aCommand) && ServeTextField(aCommand))
        return;
    if (aCommand == SelectAll && SelectAllInFocusedControl())
        return;
    // Declared at function level so that the bracket, if one is opened, spans the panel's whole
    // EditCommand and ends when this method returns.
    std::optional<TCommandBracket> bracket;
    if (RunsInBracket(aCommand))
        bracket.emplace(*this);
    // The overview inserts glyphs also for its glyph windows.
    if (aCommand == InsertGlyphs) {
        if (IFrameFont *document = fActiveFormInfo.ActiveDocument())
            document->EditCommand(aCommand, aArgument);
        return;
    }
    if (fActiveFormInfo.IsFont()) {
        IFrameFont &overview = *fActiveFormInfo.FrameFont();
        // Delete needs the focus on the selection view itself. With the focus on some other
        // control of the panel that is not a text field, the key would otherwise delete glyphs the
        // user is not working on.
        if (aCommand != Delete || QApplication::focusWidget() == overview.SelectionView())
            overview.EditCommand(aCommand, aArgument);
    } else if (fActiveFormInfo.IsGlyph()) {
        IFrameGlyph &window = *fActiveFormInfo.FrameGlyph();
        // The same focus rule as for the overview, here protecting the window's outline selection.
        if (aCommand != Delete || QApplication::focusWidget() == window.SelectionView())
            window.EditCommand(aCommand, aArgument);
    }
}

// Cut, copy and paste go to a focused text field, Delete as a key press; with
// no focus at all the command has nowhere to go.
bool TMainFormVeltrane::ServeTextField(TEditCommand aCommand)
{
    QWidget *focus = QApplication::focusWidget();
    // True means that the command is finished, not that any text changed; RunEditCommand then
    // stops.
    if (!focus)
        return true;
    if (!IsTextField(focus))
        return false;
    if (aCommand == Delete)
        SendDeleteKey(focus);
    else
        ClipboardOperation(focus, aCommand);
    return true;
}

// Returns true when the focused control has taken the command. With no focus all the casts give
// null and the result is false, so Select All still reaches the active panel, unlike the clipboard
// commands.
bool TMainFormVeltrane::SelectAllInFocusedControl()
{
    QWidget *focus = QApplication::focusWidget();
    // Tested before LineEditOf because a combo box without a line edit must end the command as
    // well; LineEditOf would return null for it and the panel would select everything.
    if (auto *combo = qobject_cast<QComboBox *>(focus)) {
        if (combo->lineEdit())
            combo->lineEdit()->selectAll();
        return true;
    }
    if (QLineEdit *edit = LineEditOf(focus)) {
        edit->selectAll();
        return true;
    }
    if (auto *text = qobject_cast<QTextEdit *>(focus)) {
        text->selectAll();
        return true;
    }
    if (auto *text = qobject_cast<QPlainTextEdit *>(focus)) {
        text->selectAll();
        return true;
    }
    // Other item views, such as a plain list, are not matched and leave the command to the panel.
    if (auto *tree = qobject_cast<QTreeView *>(focus)) {
        tree->selectAll();
        return true;
    }
    return false;
}

// Shared by the Insert menu and the Tools toolbar. It asks for the active document and not for the
// panel, and does nothing when there is none.
void TMainFormVeltrane::InsertCharacters()
{
    if (IFrameFont *document = fActiveFormInfo.ActiveDocument())
        document->FontManager().ShowAddCharacter(-1);
}

void TMainFormVeltrane::SelectGlyph(int aGlyphIndex)
{
    if (fActiveFormInfo.IsFont())
        fActiveFormInfo.FrameFont()->SelectGlyph(aGlyphIndex);
    else if (fActiveFormInfo.IsGlyph())
        fActiveFormInfo.FrameGlyph()->SelectGlyph(aGlyphIndex);
}

// Pastes into the overview without asking for the focus, so unlike the menu's Paste it is not
// diverted to a focused text field. It does nothing unless an overview is active.
void TMainFormVeltrane::FrameFontPaste()
{
    if (!fActiveFormInfo.IsFont())
        return;
    TCommandBracket bracket(*this);
    fActiveFormInfo.FrameFont()->EditCommand(Paste, 0);
}

void TMainFormVeltrane::FrameGlyphPaste()
{
    if (!fActiveFormInfo.IsGlyph())
        return;
    // Opened after the check, so a call without an active glyph window starts no bracket.
    TCommandBracket bracket(*this);
    fActiveFormInfo.FrameGlyph()->EditCommand(Paste, 0);
}

// Works on the frame the caller passes, which need not be the active one.
bool TMainFormVeltrane::FrameFontImportFromFiles(IFrameFont &aFrame, const QList<int> &aGlyphIndexes,
                                                 const QStringList &aFileNames)
{
    TCommandBracket bracket(*this);
    // The result is computed before the bracket is destroyed, so the whole import lies inside it.
    return aFrame.ImportFromFiles(aGlyphIndexes, aFileNames);
}

void TMainFormVeltrane::ClipboardUpdate(TClipboardUpdate aUpdate)
{
    // The inputs are gathered anew on each call, so the states follow the panel that is active
    // when the clipboard update arrives.
    ApplyCommandStates(ComputeClipboardStates(CommandInputs(), aUpdate));
}

} // namespace vt::shell
