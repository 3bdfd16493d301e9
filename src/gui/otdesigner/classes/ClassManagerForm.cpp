/*
 * Lets the user edit glyph classes on a working copy of the feature set: FormShow fills the copy,
 * the commands change it, and Finalize writes it back. The tree reports its selection through
 * GroupChanged, which keeps the chosen class in fActiveGroup, and the member list shows that class
 * with row i standing for glyph i. Commands that add or delete classes rebuild the tree and then
 * call RefreshMembers. Since fActiveGroup points into the copy, it has to be cleared or looked up
 * again whenever its class may have been deleted.
 */
#include "gui/otdesigner/classes/ClassManagerForm.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "framework/gui/Dialogs.h"
#include "gui/otdesigner/DialogButtonRow.h"
#include "gui/otdesigner/classes/ClassNameCheck.h"
#include "gui/otdesigner/classes/DeleteKernGroupForm.h"
#include "gui/otdesigner/classes/KerningSetGroupTree.h"
#include "gui/otdesigner/pages/GlyphPainters.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/FeatureSetLookup.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vt::otdesigner {

namespace {

constexpr int kClassManagerHelpContext = 336;
constexpr int kMemberRowHeight = 40;

QString MemberSourceText(TGlyphClassSource aSource)
{
    switch (aSource) {
    case gcsAuto:
        return QStringLiteral("Auto");
    case gcsFont:
    case gcsGDEF:
        return QStringLiteral("Font");
    case gcsUser:
        return QStringLiteral("User");
    case gcsSingle:
        return QStringLiteral("Single");
    default:
        return QStringLiteral("Unknown");
    }
}

// The class's members become aGlyphs, in that order; the class keeps its name
// and its place in every list.
void ReplaceMembers(TGlyphClass &aClass, const QList<int> &aGlyphs)
{
    // The temporary takes over source and name first, so the assignment by value has the same ones
    // to write back. The class object itself stays, which keeps fActiveGroup and the tree's
    // pointers to it valid.
    TGlyphClass members(nullptr, aClass.Source());
    members.SetName(aClass.Name());
    members.AddGlyphByIDs(aGlyphs);
    aClass.AssignByValue(members);
}

QToolButton *ToolButton(QWidget *aParent, QAction *aAction)
{
    auto *button = new QToolButton(aParent);
    button->setDefaultAction(aAction);
    // Replaces the two-letter prefix, so "acAddClass" gives "btnAddClass". The action needs its
    // object name before its button is made.
    button->setObjectName(QStringLiteral("btn") + aAction->objectName().mid(2));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A click on the button leaves the keyboard focus where it was, in the tree or the member
    // list.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

bool Confirmed(const QString &aText, TMsgDlgType aType)
{
    // Anything other than Yes, such as closing the box, counts as a refusal.
    return MessageDlgLocalized(aText, aType, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
}

} // namespace

// The working copy starts out empty and is filled when the form is shown. The order of the calls
// matters: the panels put the actions into their toolbars and menus, so CreateActions comes first,
// and UpdateActions reads both the tree and the member list, so it comes last.
TClassManagerForm::TClassManagerForm(TTrueTypeFontManager &aFontManager, TOpenTypeFeatureSet &aFeatureSet,
                                     shell::TAppSettings &aSettings)
    : TKVBaseForm(nullptr), fOriginalSet(aFeatureSet), fFontManager(aFontManager), fSettings(aSettings),
      fFeatureSet(std::make_unique<TOpenTypeFeatureSet>(aFeatureSet.Font()))
{
    setObjectName(QStringLiteral("ClassManagerForm"));
    setWindowTitle(QStringLiteral("Class Manager"));
    setProperty("helpContext", kClassManagerHelpContext);
    resize(640, 520);
    CreateActions();
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(CreateClassPanel());
    splitter->addWidget(CreateMemberPanel());
    layout->addWidget(splitter, 1);
    const TDialogButtonRow buttons = AddDialogButtonRow(*this, *layout, kClassManagerHelpContext);
    btnOk = buttons.Ok;
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    // The filter first, then the tree: typing a glyph name and Tab reach the classes.
    setTabOrder(edFilter, fTree);
    setTabOrder(fTree, lbGlyphsMembers);
    UpdateActions();
}

TClassManagerForm::~TClassManagerForm() = default;

void TClassManagerForm::CreateActions()
{
    auto make = [this](const char *aName, const QString &aCaption, const QString &aHint) {
        auto *action = new QAction(aCaption, this);
        action->setObjectName(QString::fromLatin1(aName));
        action->setToolTip(aHint);
        action->setStatusTip(aHint);
        action->setShortcutContext(Qt::WindowShortcut);
        // Adding the action to the form as well lets its shortcut work without a menu or button
        // that holds it.
        addAction(action);
        return action;
    };
    acAddClass = make("acAddClass", QStringLiteral("Add Class"), QStringLiteral("Add a class"));
    acDuplicateClass = make("acDuplicateClass", QStringLiteral("Duplicate Class"), QStringLiteral("Duplicate a class"));
    acDelClass = make("acDelClass", QStringLiteral("Delete Class"), QStringLiteral("Delete the selected class"));
    acRename = make("acRename", QStringLiteral("Rename"), QStringLiteral("Rename the selected class"));
    acRename->setShortcut(QKeySequence(Qt::Key_F2));
    acGroupsSort = make("acGroupsSort", QStringLiteral("Keep sorted by name"), QStringLiteral("Keep classes sorted by name"));
    acGroupsSort->setCheckable(true);
    acGroupMoveUp = make("acGroupMoveUp", QStringLiteral("Move &Up"), QStringLiteral("Move the selected class up"));
    acGroupMoveDown =
        make("acGroupMoveDown", QStringLiteral("Move &Down"), QStringLiteral("Move the selected class down"));
    acCleanup = make("acCleanup", QStringLiteral("Cleanup"), QStringLiteral("Remove all unused classes"));
    acAddMembers = make("acAddMembers", QStringLiteral("Add..."), QStringLiteral("Add members"));
    acDeleteMembers = make("acDeleteMembers", QStringLiteral("Delete"), QStringLiteral("Delete the selected members"));
    acMemberMoveUp = make("acMemberMoveUp", QStringLiteral("Move &Up"), QStringLiteral("Move the selected member up"));
    acMemberMoveDown =
        make("acMemberMoveDown", QStringLiteral("Move &Down"), QStringLiteral("Move the selected member down"));
    acSort = make("acSort", QStringLiteral("&Sort"), QStringLiteral("Sort members"));
    acEditSelectAll = make("acEditSelectAll", QStringLiteral("Select &All"), QStringLiteral("Select all"));
    acEditSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));

    connect(acAddClass, &QAction::triggered, this, &TClassManagerForm::AddClass);
    connect(acDuplicateClass, &QAction::triggered, this, &TClassManagerForm::DuplicateClass);
    connect(acDelClass, &QAction::triggered, this, &TClassManagerForm::DeleteClasses);
    connect(acRename, &QAction::triggered, this, &TClassManagerForm::RenameClass);
    connect(acGroupsSort, &QAction::triggered, this, &TClassManagerForm::ToggleSorted);
    // The argument is the row offset: -1 moves up, 1 moves down.
    connect(acGroupMoveUp, &QAction::triggered, this, [this] { MoveClass(-1); });
    connect(acGroupMoveDown, &QAction::triggered, this, [this] { MoveClass(1); });
    connect(acCleanup, &QAction::triggered, this, &TClassManagerForm::Cleanup);
    connect(acAddMembers, &QAction::triggered, this, &TClassManagerForm::AddMembers);
    connect(acDeleteMembers, &QAction::triggered, this, &TClassManagerForm::DeleteMembers);
    connect(acMemberMoveUp, &QAction::triggered, this, [this] { MoveMember(-1); });
    connect(acMemberMoveDown, &QAction::triggered, this, [this] { MoveMember(1); });
    connect(acSort, &QAction::triggered, this, &TClassManagerForm::SortMembers);
    connect(acEditSelectAll, &QAction::triggered, this, &TClassManagerForm::SelectAll);
}

QWidget *TClassManagerForm::CreateClassPanel()
{
    gbClasses = new QGroupBox(this);
    gbClasses->setObjectName(QStringLiteral("gbClasses"));
    auto *layout = new QVBoxLayout(gbClasses);
    auto *toolbar = new QHBoxLayout;
    for (QAction *action : {acAddClass, acDelClass, acGroupsSort, acGroupMoveUp, acGroupMoveDown, acRename, acCleanup})
        toolbar->addWidget(ToolButton(gbClasses, action));
    toolbar->addStretch();
    layout->addLayout(toolbar);
    auto *filterRow = new QHBoxLayout;
    auto *filterLabel = new QLabel(QStringLiteral("&Filter:"), gbClasses);
    edFilter = new QLineEdit(gbClasses);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    filterLabel->setBuddy(edFilter);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(edFilter, 1);
    layout->addLayout(filterRow);
    fTree = new TKerningSetGroupTree(gbClasses, *fFeatureSet, fFontManager.FontContainer());
    fTree->setObjectName(QStringLiteral("vstClasses"));
    fTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QAction *action :
         {acAddClass, acDuplicateClass, acDelClass, acGroupsSort, acGroupMoveUp, acGroupMoveDown, acRename})
        fTree->addAction(action);
    // The filter gives Insert and Delete their meaning for classes; the member list installs the
    // same filter for members.
    fTree->installEventFilter(this);
    layout->addWidget(fTree, 1);

    connect(edFilter, &QLineEdit::textChanged, fTree, &TKerningSetGroupTree::SetFilter);
    // The clicked index is dropped because RenameClass works on fActiveGroup.
    connect(fTree, &QAbstractItemView::doubleClicked, this, [this] { RenameClass(); });
    fTree->OnGroupChange = [this](TKerningSetGroupTree &, TGlyphClass *aGroup) { GroupChanged(aGroup); };
    return gbClasses;
}

QWidget *TClassManagerForm::CreateMemberPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *labels = new QHBoxLayout;
    lblClassName = new QLabel(QStringLiteral("-"), panel);
    lblClassName->setObjectName(QStringLiteral("lblClassName"));
    lblSource = new QLabel(QStringLiteral("-"), panel);
    lblSource->setObjectName(QStringLiteral("lblSource"));
    labels->addWidget(lblClassName, 1);
    labels->addWidget(lblSource);
    layout->addLayout(labels);
    auto *toolbar = new QHBoxLayout;
    for (QAction *action : {acAddMembers, acDeleteMembers, acMemberMoveUp, acMemberMoveDown})
        toolbar->addWidget(ToolButton(panel, action));
    toolbar->addStretch();
    layout->addLayout(toolbar);
    lbGlyphsMembers = new QListWidget(panel);
    lbGlyphsMembers->setObjectName(QStringLiteral("lbGlyphsMembers"));
    lbGlyphsMembers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbGlyphsMembers->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QAction *action : {acAddMembers, acDeleteMembers, acMemberMoveUp, acMemberMoveDown, acSort})
        lbGlyphsMembers->addAction(action);
    lbGlyphsMembers->installEventFilter(this);
    TFontContainer &font = fFontManager.FontContainer();
    fPainter = new TListBoxGlyphPainterSingle(lbGlyphsMembers, font.FontMasters().DefaultMaster(), &font);
    fPainter->SetRowHeight(kMemberRowHeight);
    // The painter asks for the glyph of each row, so the list items carry no data of their own.
    // The font is captured by reference and means the container itself, not a local copy, so the
    // container has to outlive the painter. A row outside the active class leaves the results
    // untouched.
    fPainter->OnGetSingle = [this, &font](TListBoxGlyphPainterSingle &, int aIndex, TGlyphContainer *&aGlyph,
                                          TOTGPOSValue *&, bool &aFound) {
        if (!fActiveGroup || aIndex < 0 || aIndex >= fActiveGroup->GlyphCount())
            return;
        aGlyph = font.Items(fActiveGroup->Glyphs()[aIndex]);
        aFound = aGlyph != nullptr;
    };
    connect(lbGlyphsMembers, &QListWidget::itemSelectionChanged, this, &TClassManagerForm::UpdateActions);
    layout->addWidget(lbGlyphsMembers, 1);
    return panel;
}

void TClassManagerForm::showEvent(QShowEvent *aEvent)
{
    // Every show loads the working copy again, which drops edits that Finalize has not written
    // back.
    TKVBaseForm::showEvent(aEvent);
    FormShow();
}

void TClassManagerForm::FormShow()
{
    // setChecked does not emit triggered, so ToggleSorted does not run from here.
    acGroupsSort->setChecked(fSettings.GroupManagerSorted);
    // The preselected class may belong to the designer's set or to the copy
    // of an earlier show, which the new copy replaces: it is matched by name.
    const QString preselected = fActiveGroup ? fActiveGroup->Name() : QString();
    // Kept apart from the name, because an empty string alone could not tell "no class" from a
    // class without a name.
    const bool hadPreselection = fActiveGroup != nullptr;
    // Cleared before the assignment below replaces the classes the pointer may refer to.
    fActiveGroup = nullptr;
    fFeatureSet->AssignVX14(fOriginalSet);
    RecountReferences();
    fTree->SetKeepSortedByName(fSettings.GroupManagerSorted);
    // A class that is no longer in the new copy is not found by name, and the tree is then built
    // without a preselection.
    fTree->Rebuild(false, hadPreselection ? fFeatureSet->GlyphClasses().GetClassByName(preselected) : nullptr);
    // Called even though the tree reports its selection: GroupChanged refreshes only when the
    // class differs, so going from no class to no class would leave the old title and rows.
    RefreshMembers(false);
    edFilter->setFocus();
}

// Counts afresh how often the lookups use each class. It has to run again after classes are
// removed or broken up, because DeleteMembers chooses its warning by the count.
void TClassManagerForm::RecountReferences()
{
    // Single-glyph classes too: clean-up deletes the unused ones.
    fFeatureSet->GlyphClasses().ClearReferences();
    // Adds to the present counts, which is why they are cleared first.
    fFeatureSet->Lookups().ReferenceClasses(true);
}

void TClassManagerForm::Finalize()
{
    // Replaces the designer's set as a whole. Until this runs, the commands have changed only the
    // working copy.
    fOriginalSet.AssignVX14(*fFeatureSet);
}

bool TClassManagerForm::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aEvent->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(aEvent);
        // Insert and Delete are handled here and not as action shortcuts because their meaning
        // depends on which widget has the key. With a modifier, as in Shift+Delete, the key goes
        // on to the base class.
        if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Insert)) {
            const bool insert = key->key() == Qt::Key_Insert;
            QAction *action = nullptr;
            if (aWatched == fTree)
                action = insert ? acAddClass : acDelClass;
            else if (aWatched == lbGlyphsMembers)
                action = insert ? acAddMembers : acDeleteMembers;
            if (action) {
                // Brings the enabled states up to date before one of them decides whether the key
                // does anything.
                UpdateActions();
                if (action->isEnabled())
                    action->trigger();
                // The key is consumed even when the action is disabled, so the view does not act
                // on it by itself.
                return true;
            }
        }
    }
    return TKVBaseForm::eventFilter(aWatched, aEvent);
}

// Derives every enabled state from the present selection, so it can be called at any time once
// both panels exist. It should follow each change to the tree, the member list or their
// selections.
void TClassManagerForm::UpdateActions()
{
    const int selected = fTree->SelectedCount();
    const bool oneClass = selected == 1;
    // With no class or several selected, the row is -1 and both class moves stay disabled.
    const int row = oneClass ? fTree->currentIndex().row() : -1;
    const bool sorted = fTree->KeepSortedByName();
    acDuplicateClass->setEnabled(oneClass);
    acDelClass->setEnabled(selected > 0);
    acRename->setEnabled(oneClass);
    acGroupMoveUp->setEnabled(!sorted && oneClass && row > 0);
    // Moving by hand makes no sense while the tree sorts by name. With three nodes, row 1 can move
    // down (1 < 2) but row 2 cannot.
    acGroupMoveDown->setEnabled(!sorted && oneClass && row >= 0 && row < fTree->NodeCount() - 1);
    acAddMembers->setEnabled(oneClass);
    const QList<int> members = SelectedMemberRows();
    acDeleteMembers->setEnabled(oneClass && !members.isEmpty());
    const bool oneMember = members.size() == 1;
    acMemberMoveUp->setEnabled(oneMember && members.first() > 0);
    // Members have the same bounds: in a list of four, row 3 cannot move down since 3 < 3 is
    // false.
    acMemberMoveDown->setEnabled(oneMember && members.first() < lbGlyphsMembers->count() - 1);
    acSort->setEnabled(lbGlyphsMembers->count() > 0);
}

// Asks until the name is accepted or the user cancels. aClass is the class being renamed, or null
// for a new one. aName supplies the first suggestion and is written only on success, so it keeps
// its value after a cancel.
bool TClassManagerForm::AskClassName(const QString &aCaption, const QString &aPrompt, const TGlyphClass *aClass,
                                     QString &aName)
{
    QString text = aName;
    for (;;) {
        bool ok = false;
        // The refused text is offered again, so the user can correct it instead of typing it anew.
        text = QInputDialog::getText(this, aCaption, aPrompt, QLineEdit::Normal, text, &ok);
        if (!ok)
            return false;
        const QString problem = ClassNameProblem(fFeatureSet->GlyphClasses(), aClass, text);
        if (problem.isEmpty()) {
            aName = text.trimmed();
            return true;
        }
        MessageDlgLocalized(problem, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    }
}

bool TClassManagerForm::ChooseGlyphs(const QList<int> &aExisting, QList<int> &aGlyphs)
{
    // Choosing nothing counts as a cancel, so the callers never create a class without glyphs or
    // add an empty selection.
    return fFontManager.SelectCompositeGlyphMembers(fFontManager.SelectedLayerInstance().Layer(), aGlyphs,
                                                    gmfsKerningGroup, -1, &aExisting) &&
           !aGlyphs.isEmpty();
}

void TClassManagerForm::AppendUserClass(const QString &aName, const QList<int> &aGlyphs)
{
    TGlyphClassList &classes = fFeatureSet->GlyphClasses();
    // This call yields a class that still has to be given to the list; Add below takes ownership
    // and returns the pointer used for the preselection. The glyphs are filled in before that.
    auto glyphClass = classes.AddGlyphClass(gcsUser, aName);
    glyphClass->AddGlyphByIDs(aGlyphs);
    TGlyphClass *added = classes.Add(std::move(glyphClass));
    fTree->Rebuild(false, added);
    RefreshMembers(false);
}

void TClassManagerForm::AddClass()
{
    // Glyphs are chosen before the name is asked for, and the list changes only after both
    // succeed, so cancelling either step leaves it as it was.
    QList<int> glyphs;
    if (!ChooseGlyphs({}, glyphs))
        return;
    QString name;
    if (AskClassName(QStringLiteral("Enter class name"), QStringLiteral("Class name"), nullptr, name))
        AppendUserClass(name, glyphs);
}

void TClassManagerForm::DuplicateClass()
{
    if (!fActiveGroup)
        return;
    // Suggests "Caps(2)" for "Caps". The suggestion goes through the same name check as typed
    // text.
    QString name = fActiveGroup->Name() + QStringLiteral("(2)");
    // The copy is created as a user class, whatever the source of the original.
    if (AskClassName(QStringLiteral("Enter class name"), QStringLiteral("Class name"), nullptr, name))
        AppendUserClass(name, fActiveGroup->Glyphs());
}

void TClassManagerForm::RenameClass()
{
    if (!fActiveGroup)
        return;
    QString name = fActiveGroup->Name();
    if (!AskClassName(QStringLiteral("Enter new name"), QStringLiteral("New name"), fActiveGroup, name))
        return;
    // The class object stays the same, so a repaint and the label are enough and the member list
    // is left alone.
    fActiveGroup->SetName(name);
    fTree->Repaint();
    lblClassName->setText(name);
}

void TClassManagerForm::DeleteClasses()
{
    if (fTree->SelectedCount() == 0)
        return;
    auto dialog = MakeForm<TDeleteKernGroupForm>(this);
    if (dialog->exec() != QDialog::Accepted)
        return;
    QList<TGlyphClass *> selection;
    // Collected into a separate list before the loop, as the loop removes classes from the set the
    // tree shows.
    fTree->GetSelection(selection);
    for (TGlyphClass *glyphClass : selection) {
        // Option 0 calls RemoveClass; every other option calls BreakClass.
        if (dialog->DeleteOption() == 0)
            fFeatureSet->RemoveClass(glyphClass);
        else
            fFeatureSet->BreakClass(glyphClass);
    }
    // The active class may be among those just removed, so the pointer is dropped before anything
    // can read it, and the counts are taken again before the tree is rebuilt.
    fActiveGroup = nullptr;
    RecountReferences();
    fTree->Rebuild(true, nullptr);
    RefreshMembers(false);
}

void TClassManagerForm::Cleanup()
{
    if (!Confirmed(QStringLiteral("Are you sure you want to delete all unused classes?"), TMsgDlgType::mtConfirmation))
        return;
    TGlyphClassList &classes = fFeatureSet->GlyphClasses();
    // The clean-up may delete the active class, so its name is remembered and the class is looked
    // up afterwards. If it is gone, the lookup gives null and the form goes on without an active
    // class.
    const QString active = fActiveGroup ? fActiveGroup->Name() : QString();
    classes.CleanClasses({});
    fActiveGroup = fActiveGroup ? classes.GetClassByName(active) : nullptr;
    fTree->Rebuild(false, fActiveGroup);
    RefreshMembers(false);
}

void TClassManagerForm::MoveClass(int aDelta)
{
    const int row = fTree->currentIndex().row();
    // Both nodes are fetched before the test below, which also stops a move past either end, where
    // no neighbour exists.
    const TClassNodeData *node = fTree->GetNodeData(row);
    const TClassNodeData *other = fTree->GetNodeData(row + aDelta);
    if (!fActiveGroup || fTree->KeepSortedByName() || !node || !other)
        return;
    TGlyphClassList &classes = fFeatureSet->GlyphClasses();
    // Tree rows need not match positions in the class list, so both places are looked up there. If
    // the class is at 5 and its neighbour in the tree at 2, the call is Move(5, 2), although the
    // tree row changes by just one.
    classes.Move(classes.IndexOf(node->GlyphClass()), classes.IndexOf(other->GlyphClass()));
    fTree->MoveNode(row, aDelta);
    UpdateActions();
}

void TClassManagerForm::ToggleSorted()
{
    // The action has already flipped its check mark when triggered arrives, so isChecked gives the
    // new state. It goes straight into the settings and does not wait for Finalize.
    fSettings.GroupManagerSorted = acGroupsSort->isChecked();
    fTree->SetKeepSortedByName(fSettings.GroupManagerSorted);
    UpdateActions();
}

void TClassManagerForm::AddMembers()
{
    if (!fActiveGroup)
        return;
    QList<int> glyphs;
    if (!ChooseGlyphs(fActiveGroup->Glyphs(), glyphs))
        return;
    fActiveGroup->AddGlyphByIDs(glyphs);
    // Adding members gives up an order set by hand: members 40 and 12 with 25 added become 12, 25,
    // 40.
    fActiveGroup->SortByGlyphId();
    fTree->Repaint();
    // Keeps the current row number, not the glyph; after the sort that row may show a different
    // member.
    RefreshMembers(true);
}

// Needs an active class. The pointer is passed on first and cleared straight after, before the
// counts and the tree are renewed.
void TClassManagerForm::RemoveActiveGroup()
{
    fFeatureSet->RemoveClass(fActiveGroup);
    fActiveGroup = nullptr;
    RecountReferences();
    fTree->Rebuild(false, nullptr);
    RefreshMembers(false);
}

void TClassManagerForm::DeleteMembers()
{
    const QList<int> rows = SelectedMemberRows();
    if (!fActiveGroup || fTree->SelectedCount() != 1 || rows.isEmpty())
        return;
    // A class is not left empty: selecting every member means deleting the class, after a
    // confirmation whose text mentions the lookups only if some use it. With No, nothing changes.
    if (rows.size() == fActiveGroup->GlyphCount()) {
        const QString text =
            fActiveGroup->RefCount() != 0
                ? QStringLiteral("Removing all members from a group will also delete the group itself. All lookups "
                                 "using this group will be affected as well. Are you sure you want to continue?")
                : QStringLiteral("Removing all members from a group will also delete the group itself. Are you sure "
                                 "you want to continue?");
        if (Confirmed(text, TMsgDlgType::mtWarning))
            RemoveActiveGroup();
        return;
    }
    QList<int> glyphs = fActiveGroup->Glyphs();
    // Goes from the last row to the first, because each removal shifts the rows after it. For rows
    // 1 and 3, removing 1 first would put the wanted glyph at 2.
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        glyphs.removeAt(rows[i]);
    ReplaceMembers(*fActiveGroup, glyphs);
    fTree->Repaint();
    RefreshMembers(false);
    // Selects the member that moved into the first gap, or the last one left. Deleting rows 3 and
    // 4 of five leaves three, so min(3, 2) selects row 2.
    SelectMember(std::min(rows.first(), int(glyphs.size()) - 1));
}

void TClassManagerForm::MoveMember(int aDelta)
{
    const QList<int> rows = SelectedMemberRows();
    if (!fActiveGroup || rows.size() != 1)
        return;
    const int from = rows.first();
    const int to = from + aDelta;
    QList<int> glyphs = fActiveGroup->Glyphs();
    if (to < 0 || to >= glyphs.size())
        return;
    // Works on a copy of the glyph list; the class changes only through ReplaceMembers.
    glyphs.move(from, to);
    ReplaceMembers(*fActiveGroup, glyphs);
    // takeItem runs before insertItem, so the target row counts without the moved item, just as in
    // QList::move. That keeps rows and glyphs in step without filling the list again.
    lbGlyphsMembers->insertItem(to, lbGlyphsMembers->takeItem(from));
    SelectMember(to);
}

void TClassManagerForm::SortMembers()
{
    if (!fActiveGroup)
        return;
    const TFontContainer &font = fFontManager.FontContainer();
    QList<int> glyphs = fActiveGroup->Glyphs();
    // The stable sort leaves glyphs with equal names in their present order.
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [&font](int a, int b) { return font.GlyphName(a) < font.GlyphName(b); });
    ReplaceMembers(*fActiveGroup, glyphs);
    RefreshMembers(true);
}

void TClassManagerForm::SelectAll()
{
    // The focus decides which list is meant; with the focus elsewhere, as in the filter box,
    // neither selection changes.
    if (lbGlyphsMembers->hasFocus())
        lbGlyphsMembers->selectAll();
    else if (fTree->hasFocus())
        fTree->selectAll();
    UpdateActions();
}

void TClassManagerForm::GroupChanged(TGlyphClass *aGroup)
{
    // A repeated report of the same class must not refill the member list, as that would lose the
    // selection there. The pointer is set before RefreshMembers, which reads it and also accepts
    // null.
    if (aGroup != fActiveGroup) {
        fActiveGroup = aGroup;
        RefreshMembers(false);
    }
    UpdateActions();
}

QList<int> TClassManagerForm::SelectedMemberRows() const
{
    // The rows come out in ascending order. DeleteMembers relies on this when it removes from the
    // back and takes first() as the topmost row.
    QList<int> rows;
    for (int row = 0; row < lbGlyphsMembers->count(); ++row)
        if (lbGlyphsMembers->item(row)->isSelected())
            rows << row;
    return rows;
}

void TClassManagerForm::SelectMember(int aRow)
{
    // A row outside the list, such as 0 in an empty one, leaves the selection alone, but the
    // actions are still updated.
    if (aRow >= 0 && aRow < lbGlyphsMembers->count())
        lbGlyphsMembers->setCurrentRow(aRow, QItemSelectionModel::ClearAndSelect);
    UpdateActions();
}

// Brings the class count in the title, the labels and the member rows in line with fActiveGroup.
// The title is written even without an active class, so this has to follow each change to the
// number of classes.
void TClassManagerForm::RefreshMembers(bool aKeepSelected)
{
    gbClasses->setTitle(QStringLiteral(" Classes (%1) ").arg(fFeatureSet->GlyphClasses().GetNonAutoCount()));
    // Read before clear(), which would lose the current row.
    const int selected = aKeepSelected ? lbGlyphsMembers->currentRow() : -1;
    lbGlyphsMembers->clear();
    if (fActiveGroup) {
        lblClassName->setText(fActiveGroup->Name());
        lblSource->setText(MemberSourceText(fActiveGroup->Source()));
        // The rows are empty because the painter draws each one from the glyph at the same index;
        // there must be exactly one row per member.
        for (int i = 0; i < fActiveGroup->GlyphCount(); ++i)
            lbGlyphsMembers->addItem(QString());
        // Falls back to the first row if no row was kept or the kept one lies past the new end:
        // row 6 in a class that now has five members selects row 0.
        SelectMember(selected >= 0 && selected < lbGlyphsMembers->count() ? selected : 0);
    } else {
        lblClassName->setText(QStringLiteral("-"));
        lblSource->setText(QStringLiteral("-"));
    }
    UpdateActions();
}

} // namespace vt::otdesigner
