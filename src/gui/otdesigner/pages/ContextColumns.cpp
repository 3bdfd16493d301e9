/*
 * Helpers for the contextual pages' lists: they set which commands are enabled, show and open
 * nested lookups, and run the lookup picker. They keep nothing between calls; the caller passes in
 * the lists and the selected row, with -1 for none.
 */
#include "gui/otdesigner/pages/ContextColumns.h"

#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/SelectLookupTableForm.h"
#include "layout/ContextRule.h"
#include "layout/FeatureSetLookup.h"

#include <QSignalBlocker>

namespace vt::otdesigner {

void EnableListCommands(const TContextColumn &aColumn, bool aCanAdd, int aRow)
{
    aColumn.Add->setEnabled(aCanAdd);
    aColumn.Delete->setEnabled(aRow >= 0);
    // Of three rows, row 0 can only move down and row 2 only up; -1 disables both moves.
    aColumn.MoveUp->setEnabled(aRow > 0);
    aColumn.MoveDown->setEnabled(aRow >= 0 && aRow < aColumn.List->count() - 1);
}

void FillSubstTableList(QListWidget &aList, const TContextSubstTableList *aTables, int aSelected)
{
    // Unblocked, clearing and refilling would emit currentRowChanged, and the page's handler would
    // store those passing rows as the selection.
    const QSignalBlocker blocker(&aList);
    aList.clear();
    if (aTables)
        for (int i = 0; i < aTables->Count(); ++i)
            aList.addItem(aTables->Items(i)->Table() ? aTables->Items(i)->Table()->DisplayName() : QString());
    SelectRow(aList, aSelected);
}

void GoToSubstTable(TOpenTypeDesignerForm &aDesigner, const TContextSubstTableList *aTables, int aSelected)
{
    if (aTables && aTables->ValidIndex(aSelected))
        aDesigner.GoToLookup(aTables->Items(aSelected)->Table());
}

bool OpenSubstTableInCodeEditor(TOpenTypeDesignerForm &aDesigner, const TContextSubstTableList *aTables,
                                int aSelected)
{
    if (!aTables || !aTables->ValidIndex(aSelected))
        return false;
    aDesigner.EditLookupInCodeEditor(aTables->Items(aSelected)->Table(), false);
    return true;
}

void PickNestedLookups(QWidget *aOwner, TOpenTypeDesignerForm &aDesigner,
                       const QList<const TAbstractFeatureSetLookup *> &aExcluded,
                       const std::function<void(TAbstractFeatureSetLookup *)> &aAdd)
{
    auto picker = MakeForm<TSelectLookupTableForm>(aOwner, aDesigner.FeatureSet(), aExcluded);
    picker->Initialize();
    if (picker->exec() != QDialog::Accepted)
        return;
    // The choice is copied out before the edit; the lambda refers to it, so it must outlive the
    // RunPageEdit call.
    const QList<TAbstractFeatureSetLookup *> chosen = picker->SelectedLookups();
    RunPageEdit(aDesigner, [&chosen, &aAdd] {
        for (TAbstractFeatureSetLookup *lookup : chosen)
            aAdd(lookup);
    });
    picker->Finalize();
}

} // namespace vt::otdesigner
