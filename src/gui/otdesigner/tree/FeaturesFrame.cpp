/*
 * Puts the feature tree, its toolbars and its context menu into one frame. A single set of actions
 * serves buttons, menus and shortcuts; a trigger either calls the tree directly or runs a dialog
 * or a short step here. Edits made here end in AfterChange, which rebuilds the tree and then calls
 * its DoOpenTypeDataChange. Whether an action is enabled comes from the tree's Can methods, asked
 * again on a selection change, after a rebuild and before a menu opens.
 */
#include "gui/otdesigner/tree/FeaturesFrame.h"

#include "framework/gui/Dialogs.h"
#include "gui/otdesigner/codeeditor/ToolBarRows.h"
#include "gui/otdesigner/tree/ChangeTagForm.h"
#include "gui/otdesigner/tree/OTLFRenameForm.h"
#include "gui/otdesigner/tree/OpenTypeItemAddForm.h"
#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"
#include "gui/shell/DMUnit.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt::otdesigner {

namespace {

// The picture of an icon name in the shared lists, at menu and bar sizes.
QIcon SharedIcon(const QString &aName)
{
    // An empty name, a name missing from the list or an absent module gives an empty icon, so an
    // action without a picture needs no special case. IconNames is used as an index into both
    // lists, so the 16 and 24 pixel lists must keep the same order.
    const shell::Tdm *module = shell::dm();
    const int index = aName.isEmpty() ? -1 : shell::Tdm::IconNames().indexOf(aName);
    if (!module || index < 0)
        return {};
    QIcon icon;
    icon.addPixmap(module->ilIcons16.Image(index));
    icon.addPixmap(module->ilIcons24.Image(index));
    return icon;
}

} // namespace

TFeaturesFrame::TFeaturesFrame(shell::TAppSettings &aSettings, QWidget *aParent)
    : TKVBaseFrame(aParent), fTree(new TVirtualKerningFeatureTree(aSettings, this))
{
    setObjectName(QStringLiteral("FeaturesFrame"));
    // The order matters: the bars and menus take the action pointers that CreateActions sets, and
    // the layout needs the toolbar panel that CreateToolBar makes.
    CreateActions();
    CreateToolBar();
    CreateMenu();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(fToolBars);
    layout->addWidget(fTree, 1);
    connect(fTree, &TVirtualKerningFeatureTree::ContextMenuRequested, this, [this](const QPoint &aPos) {
        pmFeatures->popup(aPos);
    });
    // The connection is tied to the selection model the tree has at this moment; if the tree were
    // given another one, it would have to be connected again.
    connect(fTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { FeaturesUpdateActions(); });
    // Runs before Rebuild has handed over a feature set, so the tree's Can methods must cope with
    // having none.
    FeaturesUpdateActions();
}

// Left to the QWidget destructor, the tree would be deleted as a child only after the frame's own
// members were gone, and a signal sent while it goes could still run the lambdas connected in the
// constructor.
TFeaturesFrame::~TFeaturesFrame()
{
    // The tree goes while the frame is whole, and tells it nothing more.
    fTree->selectionModel()->disconnect(this);
    fTree->disconnect(this);
    delete fTree;
}

// Makes an action owned by the frame. The object name is for finding it from outside; the hint
// serves as both tooltip and status text.
QAction *TFeaturesFrame::MakeAction(const char *aName, const QString &aCaption, const QString &aHint,
                                    const QString &aIcon)
{
    auto *action = new QAction(SharedIcon(aIcon), aCaption, this);
    action->setObjectName(QString::fromLatin1(aName));
    action->setToolTip(aHint);
    action->setStatusTip(aHint);
    // Keeps F2 and Ctrl+F8 to the times when the frame or one of its children has the focus, so
    // the same keys stay free elsewhere in the window.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Shortcuts work wherever the frame has the focus, placed or not.
    addAction(action);
    return action;
}

void TFeaturesFrame::CreateActions()
{
    acGenerateAndUpdate = MakeAction("acGenerateAndUpdate", QStringLiteral("Generates and Update"),
                                     QStringLiteral("Generate and update OpenType layout features"), QStringLiteral("Macro-Play"));
    acProofing = MakeAction("acProofing", QStringLiteral("Proofing"), QStringLiteral("Proofing OpenType layout features"),
                            QStringLiteral("Macro-View"));
    acExplorer = MakeAction("acExplorer", QStringLiteral("Explorer"),
                            QStringLiteral("Find and explore where glyphs and glyph classes are used"), QStringLiteral("Search"));
    acNewItem = MakeAction("acNewItem", QStringLiteral("&New Item"),
                           QStringLiteral("Add a new script, language, feature or lookup"), QStringLiteral("Plus"));
    acDelete = MakeAction("acDelete", QStringLiteral("&Delete"),
                          QStringLiteral("Delete the selected script, language, feature and/or lookup"), QStringLiteral("Minus"));
    acRename = MakeAction("acRename", QStringLiteral("Rename"), QStringLiteral("Rename the selected item"),
                          QStringLiteral("Label"));
    acRename->setShortcut(QKeySequence(Qt::Key_F2));
    acChangeTag = MakeAction("acChangeTag", QStringLiteral("&Change Tag"),
                             QStringLiteral("Change the tag (type) of scripts, languages and features"),
                             QStringLiteral("Label-Options"));
    acMoveUp = MakeAction("acMoveUp", QStringLiteral("Move &Up"), QStringLiteral("Move a lookup up"),
                          QStringLiteral("Arrow-Up-Blue"));
    acMoveDown = MakeAction("acMoveDown", QStringLiteral("&Move Down"), QStringLiteral("Move a lookup down"),
                            QStringLiteral("Arrow-Down-Blue"));
    acAutoNaming = MakeAction("acAutoNaming", QStringLiteral("Auto Naming (features and lookups)"),
                              QStringLiteral("Automatically create names for lookups and features"), QStringLiteral("Label-Green"));
    acAutoKern = MakeAction("acAutoKern", QStringLiteral("Auto Kern"), QStringLiteral("Generate kerning pair values"),
                            QStringLiteral("Kern-Auto"));
    acAutoClass = MakeAction("acAutoClass", QStringLiteral("&Autoclass"),
                             QStringLiteral("Make classes based on glyphs used within this lookup"), QStringLiteral("Group"));
    acBreakClasses = MakeAction("acBreakClasses", QStringLiteral("Break Classes"),
                                QStringLiteral("Break classes within selected lookup"), QStringLiteral("Classes-Break"));
    acAutoClassAll = MakeAction("acAutoClassAll", QStringLiteral("Generate Classes (all lookups)"),
                                QStringLiteral("Make classes based on glyphs from pair and single adjustments"),
                                QStringLiteral("Group"));
    acBreakClassesAll = MakeAction("acBreakClassesAll", QStringLiteral("Break Classes (all lookups)"),
                                   QStringLiteral("Break all classes"), QStringLiteral("Classes-Break"));
    acCleanup = MakeAction("acCleanup", QStringLiteral("Cleanup"),
                           QStringLiteral("Permanently deletes all unused lookups and features"), QStringLiteral("Format Painter"));
    acClearLookup = MakeAction("acClearLookup", QStringLiteral("&Clear"), QStringLiteral("Clear the selected lookup"),
                               QStringLiteral("Clear"));
    acSettings = MakeAction("acSettings", QStringLiteral("Settings"), QStringLiteral("Settings"), QStringLiteral("Settings"));
    acTrim = MakeAction("acTrim", QStringLiteral("Trim"), QStringLiteral("Remove specific items from the selected lookup"),
                        QString());
    acExpand = MakeAction("acExpand", QStringLiteral("&Expand"), QStringLiteral("Expand the selected item"), QString());
    acCollapse = MakeAction("acCollapse", QStringLiteral("Co&llapse"), QStringLiteral("Collapse the selected item"),
                            QString());
    acCodeEditor = MakeAction("acCodeEditor", QStringLiteral("&Open in Code Editor..."),
                              QStringLiteral("Open the selected lookup in the code editor"), QStringLiteral("Script-Edit"));
    acCodeEditor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8));
    acRebuild = MakeAction("acRebuild", QStringLiteral("Reb&uild"), QStringLiteral("Rebuild lookup"), QString());
    // "&Duplicate" would share its key with "&Delete" in the context menu.
    acDuplicateLookup = MakeAction("acDuplicateLookup", QStringLiteral("Du&plicate"),
                                   QStringLiteral("Duplicate the selected lookup"), QString());

    // A local copy lets the lambdas capture the tree pointer alone. The frame is the context
    // object of these connections, so they end with it.
    TVirtualKerningFeatureTree *tree = fTree;
    connect(acGenerateAndUpdate, &QAction::triggered, this, [tree] { tree->DoGenerateAndUpdate(); });
    connect(acProofing, &QAction::triggered, this, [this] {
        // The callback is optional; with none set the action does nothing. The explorer toggle
        // below works the same way.
        if (OnToggleProofing)
            OnToggleProofing();
    });
    connect(acExplorer, &QAction::triggered, this, [this] {
        if (OnToggleExplorer)
            OnToggleExplorer();
    });
    connect(acNewItem, &QAction::triggered, this, [this] { NewItem(); });
    connect(acDelete, &QAction::triggered, this, [tree] { tree->DoDelete(); });
    connect(acRename, &QAction::triggered, this, [this] { Rename(); });
    connect(acChangeTag, &QAction::triggered, this, [this] { ChangeTag(); });
    connect(acMoveUp, &QAction::triggered, this, [tree] { tree->DoMoveUp(); });
    connect(acMoveDown, &QAction::triggered, this, [tree] { tree->DoMoveDown(); });
    connect(acAutoNaming, &QAction::triggered, this, [this] { AutoNaming(); });
    connect(acAutoKern, &QAction::triggered, this, [tree] { tree->DoAutoKern(); });
    connect(acAutoClass, &QAction::triggered, this, [tree] { tree->DoAutoClass(); });
    connect(acBreakClasses, &QAction::triggered, this, [tree] { tree->DoBreakClasses(); });
    connect(acAutoClassAll, &QAction::triggered, this, [tree] { tree->DoAutoClassAll(); });
    connect(acBreakClassesAll, &QAction::triggered, this, [tree] { tree->DoBreakClassAll(); });
    connect(acCleanup, &QAction::triggered, this, [this] { Cleanup(); });
    connect(acClearLookup, &QAction::triggered, this, [tree] { tree->DoClearLookup(); });
    connect(acTrim, &QAction::triggered, this, [tree] { tree->DoTrim(); });
    connect(acExpand, &QAction::triggered, this, [tree] { tree->DoExpand(); });
    connect(acCollapse, &QAction::triggered, this, [tree] { tree->DoCollapse(); });
    connect(acCodeEditor, &QAction::triggered, this, [tree] { tree->DoOpenInCodeEditor(); });
    connect(acRebuild, &QAction::triggered, this, [tree] { tree->DoRebuildLookup(); });
    connect(acDuplicateLookup, &QAction::triggered, this, [tree] { tree->DoDuplicateLookup(); });
}

void TFeaturesFrame::CreateToolBar()
{
    // The groups of buttons wrap into rows where the tree is narrow, so that
    // none of them hides behind a bar's overflow menu.
    fToolBars = new QWidget(this);
    fToolBars->setObjectName(QStringLiteral("pnlToolBars"));
    auto *rows = new TToolBarRows(fToolBars);
    // Each group is a bar of its own because TToolBarRows places whole widgets, so a group's
    // buttons stay together when the rows wrap.
    const auto addBar = [&](const char *aName) {
        auto *bar = new QToolBar(fToolBars);
        bar->setObjectName(QString::fromLatin1(aName));
        bar->setIconSize(QSize(24, 24));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        rows->addWidget(bar);
        return bar;
    };
    fToolBar = addBar("SpTBXToolbar1");
    fToolBar->addActions({acGenerateAndUpdate, acProofing, acExplorer});
    // Rename and Change Tag have no buttons; F2 still renames.
    addBar("tbFeatureItems")->addActions({acNewItem, acDelete});
    addBar("tbFeatureMoves")->addActions({acMoveUp, acMoveDown});
    QToolBar *advancedBar = addBar("tbFeatureAdvanced");
    auto *advanced = new QMenu(QStringLiteral("Advanced"), advancedBar);
    advanced->setObjectName(QStringLiteral("mnAdvanced"));
    advanced->addAction(acAutoNaming);
    // Goes through MenuEntry because this menu shows a caption other than the action's own "Auto
    // Kern".
    advanced->addAction(MenuEntry("miGenerateKerning", QStringLiteral("Generate Kerning"), acAutoKern));
    advanced->addSeparator();
    advanced->addActions({acAutoClassAll, acBreakClassesAll, acCleanup});
    // Shares its handler with the context menu. The handler also uses entries that CreateMenu sets
    // after this point, which holds because the menu cannot open before the constructor is done.
    connect(advanced, &QMenu::aboutToShow, this, [this] { MenuAboutToShow(); });
    auto *button = new QToolButton(advancedBar);
    button->setObjectName(QStringLiteral("tbAdvanced"));
    button->setText(QStringLiteral("Advanced"));
    button->setToolTip(QStringLiteral("Advanced"));
    button->setIcon(SharedIcon(QStringLiteral("Macro-Details")));
    button->setMenu(advanced);
    // The button has no action of its own, so a click anywhere on it opens the menu at once.
    button->setPopupMode(QToolButton::InstantPopup);
    advancedBar->addWidget(button);
}

// Makes a second action that triggers aAction but has its own caption, name and visibility, so
// that hiding the entry leaves the toolbar button and the shortcut alone. Icon and tooltip are
// copied once and do not follow later changes.
QAction *TFeaturesFrame::MenuEntry(const char *aName, const QString &aCaption, QAction *aAction)
{
    auto *entry = new QAction(aAction->icon(), aCaption, this);
    entry->setObjectName(QString::fromLatin1(aName));
    entry->setToolTip(aAction->toolTip());
    connect(entry, &QAction::triggered, aAction, &QAction::trigger);
    // The pair is how MenuAboutToShow finds the action whose enabled state the entry has to take
    // over; an entry left out of the list would stay enabled.
    fMenuEntries.append(qMakePair(entry, aAction));
    return entry;
}

void TFeaturesFrame::CreateMenu()
{
    pmFeatures = new QMenu(this);
    pmFeatures->setObjectName(QStringLiteral("pmFeatures"));
    miNewItem = MenuEntry("miNewItem", acNewItem->text(), acNewItem);
    pmFeatures->addAction(miNewItem);
    for (const QString &caption : {QStringLiteral("Add &Language"), QStringLiteral("Add &Feature"), QStringLiteral("Add L&ookup")})
        pmFeatures->addAction(caption)->setVisible(false);
    pmFeatures->addSeparator();
    pmFeatures->addAction(acCodeEditor);
    pmFeatures->addSeparator();
    pmFeatures->addActions({acDuplicateLookup, acDelete, acClearLookup});
    miRename = MenuEntry("miRename", QStringLiteral("&Rename"), acRename);
    // The action's own text uses C as its menu key, which Clear has in this menu, so the entry
    // moves it to T.
    miChangeTag = MenuEntry("miChangeTag", QStringLiteral("Change &Tag"), acChangeTag);
    pmFeatures->addActions({miRename, miChangeTag});
    pmFeatures->addSeparator();
    miRebuild = MenuEntry("miRebuild", acRebuild->text(), acRebuild);
    miAutoKern = MenuEntry("miAutoKern", acAutoKern->text(), acAutoKern);
    pmFeatures->addActions({miRebuild, miAutoKern, acAutoClass});
    pmFeatures->addAction(MenuEntry("miBreakClasses", QStringLiteral("&Break Classes"), acBreakClasses));
    miTrim = MenuEntry("miTrim", QStringLiteral("Tri&m..."), acTrim);
    pmFeatures->addAction(miTrim);
    pmFeatures->addSeparator();
    pmFeatures->addActions({acExpand, acCollapse});
    pmFeatures->addSeparator();
    pmFeatures->addAction(acMoveUp);
    // The action's own key is M, which Trim uses here, so the entry takes W. A new item should be
    // checked against the keys already in this menu.
    pmFeatures->addAction(MenuEntry("miMoveDown", QStringLiteral("Move Do&wn"), acMoveDown));
    QAction *sortByName = pmFeatures->addAction(QStringLiteral("Sort By Name"));
    sortByName->setToolTip(QStringLiteral("Sort lookups by name, otherwise by type"));
    sortByName->setVisible(false);
    connect(pmFeatures, &QMenu::aboutToShow, this, [this] { MenuAboutToShow(); });
}

// Runs for both menus just before they open. Actions placed directly in a menu need only the first
// call; entries made by MenuEntry are separate objects and have to be brought in line by hand.
void TFeaturesFrame::MenuAboutToShow()
{
    // Comes before the loop, which would otherwise copy enabled states from an earlier selection.
    FeaturesUpdateActions();
    for (const auto &[entry, action] : fMenuEntries)
        entry->setEnabled(action->isEnabled());
    // Has to follow the loop: acNewItem is kept enabled at all times, so the copied state says
    // nothing about the selection. The toolbar button stays usable even where this entry is
    // greyed.
    miNewItem->setEnabled(fTree->CanAddItem());
    // Entries that do not apply are hidden rather than greyed, which keeps the menu short; this
    // touches the entries only, not the actions behind them.
    miRename->setVisible(fTree->CanRename());
    miChangeTag->setVisible(fTree->CanChangeTag());
    miRebuild->setVisible(false);
    miAutoKern->setVisible(fTree->CanAutoKern());
    miTrim->setVisible(fTree->CanAutoKern());
}

// This getter and the three after it ask the tree on every call. The frame keeps no copy of the
// selection, so a result should not be held across a change to the feature set.
TOpenTypeFeatureScript *TFeaturesFrame::GetActiveScript() const
{
    return fTree->GetActiveScript();
}

TOpenTypeFeatureLanguage *TFeaturesFrame::GetActiveLanguage() const
{
    return fTree->GetActiveLanguage();
}

TOpenTypeFeature *TFeaturesFrame::GetActiveFeature() const
{
    return fTree->GetActiveFeature();
}

TAbstractFeatureSetLookup *TFeaturesFrame::GetActiveLookup() const
{
    return fTree->GetActiveLookup();
}

void TFeaturesFrame::Rebuild(TOpenTypeFeatureSet *aFeatureSet, bool aStoreStates, bool aScrollIntoView)
{
    fTree->Rebuild(aFeatureSet, aStoreStates, aScrollIntoView);
    // If the rebuild left no row selected, the first top-level row is chosen, so that the actions
    // have something to refer to. An empty model gives an invalid index and stays without a
    // selection.
    if (fTree->selectionModel()->selectedRows().isEmpty()) {
        const QModelIndex first = fTree->model()->index(0, 0);
        if (first.isValid())
            fTree->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Called outright because selectionChanged need not fire here, for instance when the selection
    // stays the same while the objects behind it have changed.
    FeaturesUpdateActions();
}

// Actions not listed here, such as Generate, Cleanup or Expand, keep the enabled state they were
// created with.
void TFeaturesFrame::FeaturesUpdateActions()
{
    acNewItem->setEnabled(true);
    acDelete->setEnabled(fTree->CanDelete());
    acRename->setEnabled(fTree->CanRename());
    acMoveUp->setEnabled(fTree->CanMoveUp());
    acMoveDown->setEnabled(fTree->CanMoveDown());
    acChangeTag->setEnabled(fTree->CanChangeTag());
    acRebuild->setEnabled(fTree->CanRebuildLookup());
    acAutoKern->setEnabled(fTree->CanAutoKern());
    acAutoClass->setEnabled(fTree->CanAutoClass());
    acBreakClasses->setEnabled(fTree->CanBreakClass());
    acClearLookup->setEnabled(fTree->CanClearLookup());
    acDuplicateLookup->setEnabled(fTree->CanClearLookup());
    acCodeEditor->setEnabled(fTree->CanOpenInCodeEditor());
    acAutoNaming->setEnabled(fTree->CanAutoName());
}

// The common end of the edits made in this frame. The rebuild comes first, because the tree's
// nodes hold plain pointers into the feature set and might still refer to objects the edit removed
// when DoOpenTypeDataChange runs. States are stored, so the user's expansion and focus carry over.
void TFeaturesFrame::AfterChange(bool aScrollIntoView)
{
    Rebuild(fTree->FeatureSet(), true, aScrollIntoView);
    fTree->DoOpenTypeDataChange();
}

void TFeaturesFrame::NewItem()
{
    TOpenTypeFeatureSet *set = fTree->FeatureSet();
    if (!set)
        return;
    // A variation needs no input, so where the tree allows one it is added at once; all other
    // items go through the dialog, and leaving that without accepting skips the rebuild.
    if (fTree->CanAddVariation()) {
        TOpenTypeFeatureVariation *variation = set->Variations().AddVariation();
        // The arguments run script, language, variation, lookup, feature, with the lookup ahead of
        // the feature, unlike SetActiveObjects below. The suggestion has to be made before
        // AfterChange, since the rebuild is what applies it.
        fTree->SuggestFocus(nullptr, nullptr, variation, nullptr, nullptr);
    } else {
        auto wizard = MakeForm<TOpenTypeItemAddForm>(window());
        wizard->SetActiveObjects(GetActiveScript(), GetActiveLanguage(), GetActiveFeature(), GetActiveLookup());
        wizard->SetAddingUnlinkedFeature(fTree->CanAddUnlinkedFeature());
        wizard->SetCanAddUnlinkedLookup(fTree->CanAddUnlinkedLookup());
        wizard->Initialize(set);
        if (wizard->exec() != QDialog::Accepted)
            return;
        fTree->SuggestFocus(wizard->Script(), wizard->Language(), nullptr, wizard->Lookup(), wizard->Feature());
    }
    // Done for both branches and before the rebuild, so that the tree is built from a set whose
    // counters already include the new item.
    set->UpdateReferenceCounters();
    AfterChange(true);
}

void TFeaturesFrame::Rename()
{
    TOpenTypeFeatureSet *set = fTree->FeatureSet();
    TAbstractFeatureSetLookup *lookup = GetActiveLookup();
    // An active lookup wins over the feature, so the form gets exactly one object. With only a
    // script or language active both are null and the method returns.
    TOpenTypeFeature *feature = lookup ? nullptr : GetActiveFeature();
    if (!set || (!lookup && !feature))
        return;
    auto form = MakeForm<TOTLFRenameForm>(window());
    form->SetObject(set, feature, lookup);
    form->Initialize();
    if (form->exec() != QDialog::Accepted)
        return;
    AfterChange(false);
}

void TFeaturesFrame::ChangeTag()
{
    TOpenTypeFeatureSet *set = fTree->FeatureSet();
    if (!set || !fTree->CanChangeTag())
        return;
    auto form = MakeForm<TChangeTagForm>(window());
    // The form gets either the feature alone or the script and language: with a feature active,
    // the script and language above it are left out, so only the feature is offered for the
    // change.
    if (TOpenTypeFeature *feature = GetActiveFeature())
        form->SetObject(set, nullptr, nullptr, feature);
    else
        form->SetObject(set, GetActiveScript(), GetActiveLanguage(), nullptr);
    form->Initialize();
    if (form->exec() != QDialog::Accepted)
        return;
    AfterChange(false);
}

void TFeaturesFrame::Cleanup()
{
    // Only an explicit Yes goes on; any other result leaves the set as it is. Unlike the edits
    // around it, this calls no AfterChange, so whatever has to follow the deletion rests with the
    // tree's DoCleanup.
    if (MessageDlgLocalized(QStringLiteral("Are you sure you want to delete all unused lookups, features, languages and scripts?"),
                            TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes)
        fTree->DoCleanup();
}

void TFeaturesFrame::AutoNaming()
{
    TOpenTypeFeatureSet *set = fTree->FeatureSet();
    if (!set)
        return;
    // Asks for no confirmation. The AfterChange that follows is what brings the new names into the
    // tree, without a request to scroll.
    set->CreatePrettyNamesEx(true, true);
    AfterChange(false);
}

} // namespace vt::otdesigner
