/*
 * Builds a two-tab page that edits one contextual subtable and keeps its widgets in step with an
 * editing state reached through the designer. A click or row change runs a handler that alters the
 * state inside RunPageEdit, either through Edit or through the shared column wiring. Refresh then
 * reads the state back, refills the lists when the flags ask for it and sets which commands are
 * enabled. Both tabs are built in the constructor, since Refresh uses their lists and actions
 * without null checks.
 */
#include "gui/otdesigner/pages/ChainedContextPage.h"

#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/pages/ActiveChainedContextData.h"
#include "gui/otdesigner/pages/ContextColumns.h"
#include "layout/ContextLookup.h"
#include "layout/ContextRule.h"
#include "layout/FeatureSetLookup.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt::otdesigner {

namespace {
// OpenType stores a sequence index as an unsigned 16-bit number, so the spin box stops at 65535.
constexpr int kMaxSequenceIndex = 65535;
}

TChainedContextPage::TChainedContextPage(TOpenTypeDesignerForm &aDesigner, QWidget *aParent)
    : QWidget(aParent), fDesigner(aDesigner)
{
    setObjectName(QStringLiteral("pnlChainedContext"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pcChainedContext = new QTabWidget(this);
    pcChainedContext->setObjectName(QStringLiteral("pcChainedContext"));
    // Both tabs are created without a parent; addTab gives them one, so Qt deletes them together
    // with the page.
    pcChainedContext->addTab(CreateRulesTab(), QStringLiteral("Rules"));
    pcChainedContext->addTab(CreateIncludesTab(), QStringLiteral("Includes"));
    layout->addWidget(pcChainedContext);
}

// Asks the designer afresh on every call instead of keeping a pointer. The cast is unchecked: the
// state registered under epChainedContext has to be a TActiveChainedContextData.
TActiveChainedContextData &TChainedContextPage::State() const
{
    return static_cast<TActiveChainedContextData &>(fDesigner.EditingState(epChainedContext));
}

// Handlers change the state through here rather than directly, so that each change takes the same
// RunPageEdit route as the edits made by TContextColumnWiring.
void TChainedContextPage::Edit(const std::function<void()> &aChange)
{
    RunPageEdit(fDesigner, aChange);
}

// The page is the action's parent and owns it; the tool buttons and list menus only refer to it.
QAction *TChainedContextPage::MakeAction(const QString &aName, const QString &aCaption)
{
    auto *action = new QAction(aCaption, this);
    action->setObjectName(aName);
    return action;
}

// Builds one labelled list with its commands and hands the pointers back in aColumn. With
// aSequence false, MoveUp, MoveDown and EditClass stay null, so such a column must not be passed
// to EnableListCommands, which dereferences the moves.
QWidget *TChainedContextPage::CreateClassColumn(QWidget *aParent, const QString &aCaption, const char *aListName,
                                                const char *aActionPrefix, bool aSequence, TContextColumn &aColumn)
{
    auto *column = new QWidget(aParent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString prefix = QString::fromLatin1(aActionPrefix);
    // The Excl infix keeps object names apart where both tabs use the same prefix: acInput gives
    // acInputAdd on the rules tab and acInputExclAdd on the includes tab.
    aColumn.Add = MakeAction(prefix + (aSequence ? QStringLiteral("Add") : QStringLiteral("ExclAdd")),
                             QStringLiteral("Add..."));
    aColumn.Delete = MakeAction(prefix + (aSequence ? QStringLiteral("Delete") : QStringLiteral("ExclDel")),
                                QStringLiteral("Delete"));
    auto *label = new QLabel(aCaption, column);
    auto *toolbar = new QHBoxLayout;
    QList<QAction *> menu;
    if (aSequence) {
        aColumn.MoveUp = MakeAction(prefix + QStringLiteral("MoveUp"), QStringLiteral("Move Up"));
        aColumn.MoveDown = MakeAction(prefix + QStringLiteral("MoveDown"), QStringLiteral("Move Down"));
        aColumn.EditClass = MakeAction(prefix + QStringLiteral("ClassEdit"), QStringLiteral("Edit Class"));
        for (QAction *action : {aColumn.Add, aColumn.Delete, aColumn.MoveUp, aColumn.MoveDown})
            toolbar->addWidget(ContextToolButton(column, action));
        // Edit Class is offered only in the context menu; the toolbar above has no button for it.
        menu = {aColumn.EditClass, aColumn.Add, aColumn.Delete, aColumn.MoveUp, aColumn.MoveDown};
    } else {
        for (QAction *action : {aColumn.Add, aColumn.Delete})
            toolbar->addWidget(ContextToolButton(column, action));
        menu = {aColumn.Add, aColumn.Delete};
    }
    toolbar->addStretch();
    aColumn.List = new QListWidget(column);
    aColumn.List->setObjectName(QString::fromLatin1(aListName));
    // With this policy Qt builds the context menu from the list's own actions, so enabling or
    // disabling an action affects the menu and the tool button alike.
    aColumn.List->setContextMenuPolicy(Qt::ActionsContextMenu);
    aColumn.List->addActions(menu);
    label->setBuddy(aColumn.List);
    InstallClassPainter(*aColumn.List, fDesigner);
    layout->addWidget(label);
    layout->addLayout(toolbar);
    layout->addWidget(aColumn.List, 1);
    return column;
}

// Creates the widgets and actions first and connects them last: the wiring and SubstColumn copy
// the pointers as they are at that moment, so a connection made earlier would receive null.
QWidget *TChainedContextPage::CreateRulesTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tsChainedContextRules"));
    auto *layout = new QVBoxLayout(tab);
    auto *ruleRow = new QHBoxLayout;
    cbChainRules = new QComboBox(tab);
    cbChainRules->setObjectName(QStringLiteral("cbChainRules"));
    lblRules = new QLabel(QStringLiteral("Rule"), tab);
    lblRules->setObjectName(QStringLiteral("lblRules"));
    lblRules->setBuddy(cbChainRules);
    spbManageChainRules = new QToolButton(tab);
    spbManageChainRules->setObjectName(QStringLiteral("spbManageChainRules"));
    spbManageChainRules->setText(QStringLiteral("..."));
    spbManageChainRules->setToolTip(QStringLiteral("Manage Rules"));
    ruleRow->addWidget(lblRules);
    ruleRow->addWidget(cbChainRules, 1);
    ruleRow->addWidget(spbManageChainRules);
    layout->addLayout(ruleRow);

    auto *columns = new QHBoxLayout;
    columns->addWidget(CreateClassColumn(tab, QStringLiteral("Backtrack"), "lbChainBack", "acBacktrack", true, fBack));
    columns->addWidget(CreateClassColumn(tab, QStringLiteral("Input"), "lbChainInput", "acInput", true, fInput));
    columns->addWidget(
        CreateClassColumn(tab, QStringLiteral("Lookahead"), "lbChainAhead", "acLookahead", true, fAhead));
    layout->addLayout(columns, 1);

    lblChainTables = new QLabel(QStringLiteral("Tables"), tab);
    lblChainTables->setObjectName(QStringLiteral("lblChainTables"));
    acSubstAdd = MakeAction(QStringLiteral("acSubstAdd"), QStringLiteral("Add..."));
    acSubstDelete = MakeAction(QStringLiteral("acSubstDelete"), QStringLiteral("Delete"));
    acSubstMoveUp = MakeAction(QStringLiteral("acSubstMoveUp"), QStringLiteral("Move Up"));
    acSubstMoveDown = MakeAction(QStringLiteral("acSubstMoveDown"), QStringLiteral("Move Down"));
    acSubstSelect = MakeAction(QStringLiteral("acSubstSelect"), QStringLiteral("Go to"));
    acSubstCodeEditor = MakeAction(QStringLiteral("acSubstCodeEditor"), QStringLiteral("Open in Code Editor"));
    auto *substBar = new QHBoxLayout;
    substBar->addWidget(lblChainTables);
    for (QAction *action : {acSubstAdd, acSubstDelete, acSubstMoveUp, acSubstMoveDown})
        substBar->addWidget(ContextToolButton(tab, action));
    substBar->addStretch();
    lbChainSubst = new QListWidget(tab);
    lbChainSubst->setObjectName(QStringLiteral("lbChainSubst"));
    lbChainSubst->setContextMenuPolicy(Qt::ActionsContextMenu);
    lbChainSubst->addActions(
        {acSubstSelect, acSubstCodeEditor, acSubstAdd, acSubstDelete, acSubstMoveUp, acSubstMoveDown});
    lblChainTables->setBuddy(lbChainSubst);
    seSequenceIndex = new QSpinBox(tab);
    seSequenceIndex->setObjectName(QStringLiteral("seSequenceIndex"));
    seSequenceIndex->setRange(0, kMaxSequenceIndex);
    lblSequenceIndex = new QLabel(QStringLiteral("Sequence Index"), tab);
    lblSequenceIndex->setObjectName(QStringLiteral("lblSequenceIndex"));
    lblSequenceIndex->setBuddy(seSequenceIndex);
    auto *sequenceRow = new QHBoxLayout;
    sequenceRow->addWidget(lblSequenceIndex);
    sequenceRow->addWidget(seSequenceIndex);
    sequenceRow->addStretch();
    layout->addLayout(substBar);
    layout->addWidget(lbChainSubst);
    layout->addLayout(sequenceRow);

    // currentIndexChanged also fires when code changes the index, which is why RebuildListBoxes
    // blocks this combo box while refilling it.
    connect(cbChainRules, &QComboBox::currentIndexChanged, this,
            [this](int aIndex) { Edit([this, aIndex] { State().SetSelectedRuleIndex(aIndex); }); });
    connect(spbManageChainRules, &QToolButton::clicked, this, [this] { ManageRules(); });
    connect(seSequenceIndex, &QSpinBox::valueChanged, this,
            [this](int aValue) { Edit([this, aValue] { State().SetSequence(aValue); }); });

    // Selections follow the clicked rows.
    const TContextColumnWiring<TActiveChainedContextData> wiring(
        *this, fDesigner, [this]() -> TActiveChainedContextData & { return State(); });
    // Connects row changes, Add, Delete and the moves for both columns, with class 0 offered in
    // the picker. The wiring object may go out of scope afterwards, because its handlers hold
    // their own copies of what they need.
    wiring.BackTrackAndLookAhead(fBack, fAhead, true);
    // Add is left out by the wiring and connected to AddNestedLookups below.
    wiring.SubstTables(SubstColumn(), acSubstSelect, acSubstCodeEditor);
    // The input column is connected by hand, as the shared wiring covers only backtrack, lookahead
    // and nested lookups.
    connect(fInput.List, &QListWidget::currentRowChanged, this,
            [this](int aRow) { Edit([this, aRow] { State().SetSelectedInput(aRow); }); });
    // The picker runs before the edit starts, so Cancel, which yields null, leaves the state
    // untouched and opens no edit.
    connect(fInput.Add, &QAction::triggered, this, [this] {
        if (TGlyphClass *picked = PickClass(true, fInput.List))
            Edit([this, picked] { State().AddInput(picked); });
    });
    // Delete passes no row and so rests on the selection stored by the row handler above, while
    // the two moves pass the list's current row.
    connect(fInput.Delete, &QAction::triggered, this, [this] { Edit([this] { State().DeleteInput(); }); });
    connect(fInput.MoveUp, &QAction::triggered, this,
            [this] { Edit([this] { State().MoveInput(fInput.List->currentRow(), true); }); });
    connect(fInput.MoveDown, &QAction::triggered, this,
            [this] { Edit([this] { State().MoveInput(fInput.List->currentRow(), false); }); });
    // Only the three sequence columns have an EditClass action. The captured pointer refers to a
    // member of the page, so it stays valid for as long as the connection does.
    for (TContextColumn *column : {&fBack, &fInput, &fAhead})
        connect(column->EditClass, &QAction::triggered, this, [this, column] {
            // Without a class in the selected row nothing opens.
            if (TGlyphClass *glyphClass = ClassOfRow(*column->List, SelectedRow(*column->List)))
                fDesigner.OpenClassManager(glyphClass);
        });

    connect(acSubstAdd, &QAction::triggered, this, [this] { AddNestedLookups(); });
    return tab;
}

// Connects its three lists by hand, since they have neither moves nor a reversed backtrack. Their
// rows go to the state unchanged, and their pickers do not offer class 0.
QWidget *TChainedContextPage::CreateIncludesTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tsChainedContextIncludes"));
    auto *layout = new QHBoxLayout(tab);
    layout->addWidget(
        CreateClassColumn(tab, QStringLiteral("Backtrack"), "lbChainBackExcl", "acBackTrack", false, fBackExcl));
    layout->addWidget(
        CreateClassColumn(tab, QStringLiteral("Input"), "lbChainInputExcl", "acInput", false, fInputExcl));
    layout->addWidget(
        CreateClassColumn(tab, QStringLiteral("Lookahead"), "lbChainAheadExcl", "acLookahead", false, fAheadExcl));
    connect(fBackExcl.List, &QListWidget::currentRowChanged, this,
            [this](int aRow) { Edit([this, aRow] { State().SetSelectedBackTrackExcl(aRow); }); });
    connect(fInputExcl.List, &QListWidget::currentRowChanged, this,
            [this](int aRow) { Edit([this, aRow] { State().SetSelectedInputExcl(aRow); }); });
    connect(fAheadExcl.List, &QListWidget::currentRowChanged, this,
            [this](int aRow) { Edit([this, aRow] { State().SetSelectedLookAheadExcl(aRow); }); });
    connect(fBackExcl.Add, &QAction::triggered, this, [this] {
        if (TGlyphClass *picked = PickClass(false, fBackExcl.List))
            Edit([this, picked] { State().AddBackTrackExcl(picked); });
    });
    connect(fInputExcl.Add, &QAction::triggered, this, [this] {
        if (TGlyphClass *picked = PickClass(false, fInputExcl.List))
            Edit([this, picked] { State().AddInputExcl(picked); });
    });
    connect(fAheadExcl.Add, &QAction::triggered, this, [this] {
        if (TGlyphClass *picked = PickClass(false, fAheadExcl.List))
            Edit([this, picked] { State().AddLookAheadExcl(picked); });
    });
    connect(fBackExcl.Delete, &QAction::triggered, this, [this] { Edit([this] { State().DeleteBackTrackExcl(); }); });
    connect(fInputExcl.Delete, &QAction::triggered, this, [this] { Edit([this] { State().DeleteInputExcl(); }); });
    connect(fAheadExcl.Delete, &QAction::triggered, this, [this] { Edit([this] { State().DeleteLookAheadExcl(); }); });
    return tab;
}

// Puts the nested lookup widgets into the form the shared helpers take, leaving EditClass null. It
// is usable only once CreateRulesTab has created the list and its actions.
TContextColumn TChainedContextPage::SubstColumn() const
{
    return {lbChainSubst, acSubstAdd, acSubstDelete, acSubstMoveUp, acSubstMoveDown};
}

TGlyphClass *TChainedContextPage::PickClass(bool aAllowClass0, const QListWidget *aList)
{
    return PickContextClass(this, fDesigner, aAllowClass0, *aList);
}

// Collects the lookups that must not be nested here and lets the picker offer the rest. It needs
// both an active lookup and a selected rule to receive the choice.
void TChainedContextPage::AddNestedLookups()
{
    TAbstractFeatureSetLookup *current = fDesigner.ActiveLookup();
    if (!current || !State().SelectedRule())
        return;
    TOpenTypeFeatureSet &set = fDesigner.FeatureSet();
    // The active lookup comes first in the list, so that it cannot be nested in itself.
    QList<const TAbstractFeatureSetLookup *> excluded{current};
    for (int i = 0; i < set.Lookups().Count(); ++i) {
        const TAbstractFeatureSetLookup *lookup = set.Lookups().Items(i);
        const int kind = lookup->LookupKind();
        // A nested lookup has to belong to the same table as the lookup that calls it. With a GSUB
        // lookup active, kind 4 falls in 1 to 8 and is excluded while kind 12 stays; with any
        // other lookup active it is the reverse. Kind 0 is excluded in both cases.
        const bool otherTable = current->IsGSUB() ? (kind >= 1 && kind <= 8) : (kind >= 11 && kind <= 17);
        if (kind == 0 || otherTable)
            excluded << lookup;
    }
    // No Edit is needed around AddSubstTable: PickNestedLookups already calls this for every
    // chosen lookup inside a single page edit.
    PickNestedLookups(this, fDesigner, excluded,
                      [this](TAbstractFeatureSetLookup *aLookup) { State().AddSubstTable(aLookup); });
}

// Does nothing without a subtable, as the rules to manage belong to it.
void TChainedContextPage::ManageRules()
{
    if (TAbstractContextBaseLookupSub *sub = State().SubTable())
        fDesigner.ManageRules(*sub);
}

void TChainedContextPage::Refresh()
{
    TActiveChainedContextData &state = State();
    // The flags are read once into a local, so both tests below judge the same set.
    const quint32 changes = state.RequiredAdditionalUpdatesUI();
    if (changes & ccdcRebuildListBoxes)
        RebuildListBoxes();
    if (changes & ccdcUpdateRefCounters)
        fDesigner.UpdateReferenceCountersAndTree();
    // A negative sequence means there is none to edit: label and box are disabled and the box
    // shows 0, the lowest value in its range.
    const int sequence = state.Sequence();
    lblSequenceIndex->setEnabled(sequence >= 0);
    seSequenceIndex->setEnabled(sequence >= 0);
    seSequenceIndex->setValue(std::max(sequence, 0));
    // Runs whatever the flags say, because a changed selection alone can alter the commands. It
    // comes after the rebuild since it looks up classes and row counts in the refilled lists.
    UpdateEnabling();
}

// Refills the rule box and every list from the state, then restores each selection from it.
// Without a subtable the rule box is left empty and its label reads "0 rules".
void TChainedContextPage::RebuildListBoxes()
{
    TActiveChainedContextData &state = State();
    const TAbstractContextBaseLookupSub *sub = state.SubTable();
    {
        // clear and the first addItem change the current index to -1 and then 0. Unblocked, the
        // handler would store these as the selected rule and lose the one restored below. The
        // braces end the blocking once the box is filled.
        const QSignalBlocker blocker(cbChainRules);
        cbChainRules->clear();
        const int count = sub ? sub->Rules().Count() : 0;
        lblRules->setText(QStringLiteral("%1 rules").arg(count));
        for (int i = 0; i < count; ++i)
            cbChainRules->addItem(sub->Rules().Items(i)->DisplayName());
        cbChainRules->setCurrentIndex(state.SelectedRuleIndex());
    }
    // Only this list is filled reversed, with its selection given as a shown row. Of three stored
    // classes, the one at position 0 is nearest the input and appears in row 2.
    FillClassList(*fBack.List, state.BackTrack(), true, state.SelectedBackTrackReversed());
    FillClassList(*fInput.List, state.Input(), false, state.SelectedInput());
    FillClassList(*fAhead.List, state.LookAhead(), false, state.SelectedLookAhead());
    FillClassList(*fBackExcl.List, state.BackTrackExcl(), false, state.SelectedBackTrackExcl());
    FillClassList(*fInputExcl.List, state.InputExcl(), false, state.SelectedInputExcl());
    FillClassList(*fAheadExcl.List, state.LookAheadExcl(), false, state.SelectedLookAheadExcl());
    const TAbstractFeatureSetLookup *lookup = state.Lookup();
    // The null test comes first, so IsGSUB and IsGPOS are called only on an existing lookup.
    lblChainTables->setText(!lookup              ? QStringLiteral("Tables")
                            : lookup->IsGSUB()   ? QStringLiteral("Substitution Tables")
                            : lookup->IsGPOS()   ? QStringLiteral("Positioning Tables")
                                                 : QStringLiteral("Tables"));
    FillSubstTableList(*lbChainSubst, state.SubstTables(), state.SelectedSubstTable());
}

// Derives every command's enabling from the state's selections and the rows now shown, so the
// lists must already match the state.
void TChainedContextPage::UpdateEnabling()
{
    const TActiveChainedContextData &state = State();
    const bool hasRule = state.SelectedRule() != nullptr;
    // Pairs each column with its selected row as shown, which for the backtrack is the reversed
    // one, so that one loop can serve all three.
    const struct {
        TContextColumn &Column;
        int Selected;
    } sequences[] = {{fBack, state.SelectedBackTrackReversed()},
                     {fInput, state.SelectedInput()},
                     {fAhead, state.SelectedLookAhead()}};
    for (const auto &sequence : sequences) {
        const TGlyphClass *selected = ClassOfRow(*sequence.Column.List, sequence.Selected);
        // Edit Class needs a class in the row that is neither a single class nor the feature set's
        // class 0.
        sequence.Column.EditClass->setEnabled(selected && !selected->IsSingleClass() &&
                                              selected != fDesigner.FeatureSet().GlyphClasses().Class0());
        EnableListCommands(sequence.Column, hasRule, sequence.Selected);
    }
    // These columns have no move actions, so their commands are set singly instead of through
    // EnableListCommands.
    fBackExcl.Delete->setEnabled(state.SelectedBackTrackExcl() >= 0);
    fInputExcl.Delete->setEnabled(state.SelectedInputExcl() >= 0);
    fAheadExcl.Delete->setEnabled(state.SelectedLookAheadExcl() >= 0);
    // The included classes belong to the subtable, not to a rule, so adding one needs only a
    // subtable.
    const bool hasSub = state.SubTable() != nullptr;
    for (TContextColumn *column : {&fBackExcl, &fInputExcl, &fAheadExcl})
        column->Add->setEnabled(hasSub);
    const int subst = state.SelectedSubstTable();
    EnableListCommands(SubstColumn(), hasRule, subst);
    // These two are not part of TContextColumn, so EnableListCommands does not reach them.
    acSubstSelect->setEnabled(subst >= 0);
    acSubstCodeEditor->setEnabled(subst >= 0);
}

} // namespace vt::otdesigner
