/*
 * Builds three list columns, two of glyph classes and one of lookups, and keeps them in step with
 * the editing state that the designer holds. Commands change that state, directly or through the
 * shared column wiring; Refresh then reads the state's change flags and refills the lists. The
 * page stores no rule data itself, so its handlers ask State() at the time of use.
 */
#include "gui/otdesigner/pages/RevChainContextPage.h"

#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/pages/ActiveGSUBReverseData.h"
#include "gui/otdesigner/pages/ContextColumns.h"
#include "layout/ContextRule.h"
#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt::otdesigner {

// The columns come first because the painters, the extra lookup actions and the wiring use the
// widgets and actions that CreateColumn stores in fBack, fAhead and fSubst.
TRevChainContextPage::TRevChainContextPage(TOpenTypeDesignerForm &aDesigner, QWidget *aParent)
    : QWidget(aParent), fDesigner(aDesigner)
{
    setObjectName(QStringLiteral("pnlRevChainContext"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *classes = new QHBoxLayout;
    classes->addWidget(CreateColumn(QStringLiteral("Backtrack"), "lbRevChainedBackTrack", "acRevBackTrack", fBack));
    classes->addWidget(CreateColumn(QStringLiteral("Lookahead"), "lbRevChainedLookahead", "acRevLookAhead", fAhead));
    InstallClassPainter(*fBack.List, fDesigner);
    InstallClassPainter(*fAhead.List, fDesigner);
    layout->addLayout(classes, 1);
    layout->addWidget(CreateColumn(QStringLiteral("Substitution Tables"), "lbRevChainSubst", "acRevSubst", fSubst));
    acRevSubstSelect = SelectedLookupAction("acRevSubstSelect", QStringLiteral("Go to"));
    acRevCodeEditor = SelectedLookupAction("acRevCodeEditor", QStringLiteral("Open in Code Editor"));
    // CreateColumn has already put Add on the list, so inserting before it places the two lookup
    // actions at the top of the context menu, which Qt builds from the list's actions in order.
    fSubst.List->insertActions(fSubst.Add, {acRevSubstSelect, acRevCodeEditor});
    fSubst.List->setContextMenuPolicy(Qt::ActionsContextMenu);

    // The wiring gets a callback rather than a reference, so the state is looked up when needed
    // and not fixed at construction.
    const TContextColumnWiring<TActiveGSUBReverseData> wiring(*this, fDesigner,
                                                               [this]() -> TActiveGSUBReverseData & { return State(); });
    wiring.BackTrackAndLookAhead(fBack, fAhead, false);
    wiring.SubstTables(fSubst, acRevSubstSelect, acRevCodeEditor);
    connect(fSubst.Add, &QAction::triggered, this, [this] { AddSubstitutions(); });
}

QAction *TRevChainContextPage::SelectedLookupAction(const char *aName, const QString &aCaption)
{
    auto *action = new QAction(aCaption, this);
    action->setObjectName(QString::fromLatin1(aName));
    return action;
}

// The cast is unchecked: the designer must hold a TActiveGSUBReverseData under epRevChainContext.
TActiveGSUBReverseData &TRevChainContextPage::State() const
{
    return static_cast<TActiveGSUBReverseData &>(fDesigner.EditingState(epRevChainContext));
}

// Fills aColumn with the list and its four actions and returns the widget for the caller to lay
// out. Object names are prefix plus suffix, so acRevSubst gives acRevSubstAdd. The tool buttons
// and the list share the same actions, so disabling one affects both places.
QWidget *TRevChainContextPage::CreateColumn(const QString &aCaption, const char *aListName, const char *aPrefix,
                                            TContextColumn &aColumn)
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString prefix = QString::fromLatin1(aPrefix);
    auto make = [this, &prefix](const char *aSuffix, const QString &aCaption) {
        auto *action = new QAction(aCaption, this);
        action->setObjectName(prefix + QString::fromLatin1(aSuffix));
        return action;
    };
    aColumn.Add = make("Add", QStringLiteral("Add..."));
    aColumn.Delete = make("Delete", QStringLiteral("Delete"));
    aColumn.MoveUp = make("MoveUp", QStringLiteral("Move Up"));
    aColumn.MoveDown = make("MoveDown", QStringLiteral("Move Down"));
    aColumn.List = new QListWidget(column);
    aColumn.List->setObjectName(QString::fromLatin1(aListName));
    auto *label = new QLabel(aCaption, column);
    label->setBuddy(aColumn.List);
    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(label);
    for (QAction *action : {aColumn.Add, aColumn.Delete, aColumn.MoveUp, aColumn.MoveDown})
        toolbar->addWidget(ContextToolButton(column, action));
    toolbar->addStretch();
    aColumn.List->addActions({aColumn.Add, aColumn.Delete, aColumn.MoveUp, aColumn.MoveDown});
    layout->addLayout(toolbar);
    layout->addWidget(aColumn.List, 1);
    return column;
}

// Builds the list of what the picker must not offer: lookups whose kind differs from
// kReverseSubstitutionKind, and tables the rule already uses, so that none is added twice. Without
// a rule there is nothing to add to.
void TRevChainContextPage::AddSubstitutions()
{
    const TContextSubstTableList *tables = State().SubstTables();
    if (!tables)
        return;
    TOpenTypeFeatureSet &set = fDesigner.FeatureSet();
    QList<const TAbstractFeatureSetLookup *> excluded;
    for (int i = 0; i < set.Lookups().Count(); ++i)
        if (set.Lookups().Items(i)->LookupKind() != kReverseSubstitutionKind)
            excluded << set.Lookups().Items(i);
    for (int i = 0; i < tables->Count(); ++i)
        excluded << tables->Items(i)->Table();
    PickNestedLookups(this, fDesigner, excluded,
                      [this](TAbstractFeatureSetLookup *aLookup) { State().AddSubstTable(aLookup); });
}

// The lists are refilled before the commands are enabled, because SelectedRow reads the lists as
// they then stand. Command states are set on each call, whatever the flags say.
void TRevChainContextPage::Refresh()
{
    TActiveGSUBReverseData &state = State();
    const quint32 changes = state.RequiredAdditionalUpdatesUI();
    if (changes & rccdcRebuildListBoxes) {
        FillClassList(*fBack.List, state.BackTrack(), true, state.SelectedBackTrackReversed());
        FillClassList(*fAhead.List, state.LookAhead(), false, state.SelectedLookAhead());
        FillSubstTableList(*fSubst.List, state.SubstTables(), state.SelectedSubstTable());
    }
    if (changes & rccdcUpdateRefCounters)
        fDesigner.UpdateReferenceCountersAndTree();
    const bool hasRule = state.SubstTables() != nullptr;
    for (const TContextColumn *column : {&fBack, &fAhead, &fSubst})
        EnableListCommands(*column, hasRule, SelectedRow(*column->List));
    acRevSubstSelect->setEnabled(SelectedRow(*fSubst.List) >= 0);
    acRevCodeEditor->setEnabled(SelectedRow(*fSubst.List) >= 0);
}

} // namespace vt::otdesigner
