#include "gui/otdesigner/pages/RevChainContextPage.h"

#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/SelectLookupTableForm.h"
#include "gui/otdesigner/pages/ActiveGSUBReverseData.h"
#include "gui/otdesigner/pages/ContextPageWidgets.h"
#include "gui/otdesigner/pages/PageEntryList.h"
#include "layout/ContextRule.h"
#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace vt::otdesigner {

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
    fSubst.List->insertActions(fSubst.Add, {acRevSubstSelect, acRevCodeEditor});
    fSubst.List->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(fBack.List, &QListWidget::currentRowChanged, this,
            [this](int aRow) { Edit([this, aRow] { State().SetSelectedBackTrackReversed(aRow); }); });
    connect(fAhead.List, &QListWidget::currentRowChanged, this,
            [this](int aRow) { Edit([this, aRow] { State().SetSelectedLookAhead(aRow); }); });
    connect(fSubst.List, &QListWidget::currentRowChanged, this,
            [this](int aRow) { Edit([this, aRow] { State().SetSelectedSubstTable(aRow); }); });
    connect(fBack.Add, &QAction::triggered, this, [this] {
        if (TGlyphClass *picked = PickContextClass(this, fDesigner, false, *fBack.List))
            Edit([this, picked] { State().AddBackTrack(picked); });
    });
    connect(fAhead.Add, &QAction::triggered, this, [this] {
        if (TGlyphClass *picked = PickContextClass(this, fDesigner, false, *fAhead.List))
            Edit([this, picked] { State().AddLookAhead(picked); });
    });
    connect(fSubst.Add, &QAction::triggered, this, [this] { AddSubstitutions(); });
    connect(fBack.Delete, &QAction::triggered, this, [this] { Edit([this] { State().DeleteBackTrack(); }); });
    connect(fAhead.Delete, &QAction::triggered, this, [this] { Edit([this] { State().DeleteLookAhead(); }); });
    connect(fSubst.Delete, &QAction::triggered, this, [this] { Edit([this] { State().DeleteSubstTable(); }); });
    connect(fBack.MoveUp, &QAction::triggered, this, [this] { Edit([this] { State().MoveSelectedBacktrack(true); }); });
    connect(fBack.MoveDown, &QAction::triggered, this,
            [this] { Edit([this] { State().MoveSelectedBacktrack(false); }); });
    connect(fAhead.MoveUp, &QAction::triggered, this,
            [this] { Edit([this] { State().MoveLookahead(fAhead.List->currentRow(), true); }); });
    connect(fAhead.MoveDown, &QAction::triggered, this,
            [this] { Edit([this] { State().MoveLookahead(fAhead.List->currentRow(), false); }); });
    connect(fSubst.MoveUp, &QAction::triggered, this,
            [this] { Edit([this] { State().MoveSubst(fSubst.List->currentRow(), true); }); });
    connect(fSubst.MoveDown, &QAction::triggered, this,
            [this] { Edit([this] { State().MoveSubst(fSubst.List->currentRow(), false); }); });
    connect(acRevSubstSelect, &QAction::triggered, this, [this] {
        const TContextSubstTableList *tables = State().SubstTables();
        if (tables && tables->ValidIndex(State().SelectedSubstTable()))
            fDesigner.GoToLookup(tables->Items(State().SelectedSubstTable())->Table());
    });
    connect(acRevCodeEditor, &QAction::triggered, this, [this] {
        const TContextSubstTableList *tables = State().SubstTables();
        if (!tables || !tables->ValidIndex(State().SelectedSubstTable()))
            return;
        fDesigner.EditLookupInCodeEditor(tables->Items(State().SelectedSubstTable())->Table(), false);
        Edit([this] { State().ForceRebuildListBoxes(); });
    });
}

QAction *TRevChainContextPage::SelectedLookupAction(const char *aName, const QString &aCaption)
{
    auto *action = new QAction(aCaption, this);
    action->setObjectName(QString::fromLatin1(aName));
    return action;
}

TActiveGSUBReverseData &TRevChainContextPage::State() const
{
    return static_cast<TActiveGSUBReverseData &>(fDesigner.EditingState(epRevChainContext));
}

void TRevChainContextPage::Edit(const std::function<void()> &aChange)
{
    RunPageEdit(fDesigner, aChange);
}

QWidget *TRevChainContextPage::CreateColumn(const QString &aCaption, const char *aListName, const char *aPrefix,
                                            TColumn &aColumn)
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
    auto picker = MakeForm<TSelectLookupTableForm>(this, set, excluded);
    picker->Initialize();
    if (picker->exec() != QDialog::Accepted)
        return;
    const QList<TAbstractFeatureSetLookup *> chosen = picker->SelectedLookups();
    Edit([this, &chosen] {
        for (TAbstractFeatureSetLookup *lookup : chosen)
            State().AddSubstTable(lookup);
    });
    picker->Finalize();
}

void TRevChainContextPage::Refresh()
{
    TActiveGSUBReverseData &state = State();
    const quint32 changes = state.RequiredAdditionalUpdatesUI();
    if (changes & rccdcRebuildListBoxes) {
        FillClassList(*fBack.List, state.BackTrack(), true, state.SelectedBackTrackReversed());
        FillClassList(*fAhead.List, state.LookAhead(), false, state.SelectedLookAhead());
        const QSignalBlocker blocker(fSubst.List);
        fSubst.List->clear();
        if (const TContextSubstTableList *tables = state.SubstTables())
            for (int i = 0; i < tables->Count(); ++i)
                fSubst.List->addItem(tables->Items(i)->Table() ? tables->Items(i)->Table()->DisplayName() : QString());
        SelectRow(*fSubst.List, state.SelectedSubstTable());
    }
    if (changes & rccdcUpdateRefCounters)
        fDesigner.UpdateReferenceCountersAndTree();
    const bool hasRule = state.SubstTables() != nullptr;
    for (TColumn *column : {&fBack, &fAhead, &fSubst}) {
        const int row = SelectedRow(*column->List);
        column->Add->setEnabled(hasRule);
        column->Delete->setEnabled(row >= 0);
        column->MoveUp->setEnabled(row > 0);
        column->MoveDown->setEnabled(row >= 0 && row < column->List->count() - 1);
    }
    acRevSubstSelect->setEnabled(SelectedRow(*fSubst.List) >= 0);
    acRevCodeEditor->setEnabled(SelectedRow(*fSubst.List) >= 0);
}

} // namespace vt::otdesigner
