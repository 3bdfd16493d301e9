/*
 * Maps the rows of a list dialog onto the subtables of one lookup, so that row n stands for
 * SubTables().Items(n). The constructor hands the four commands to the base class. Adding,
 * renaming and moving each change the lookup first, then refill the list and select the affected
 * row, because clearing the list loses the selection.
 */
#include "gui/otdesigner/tree/SubLookupMgr.h"

#include "layout/FeatureSetLookup.h"

#include <QAction>
#include <QListWidget>

namespace vt::otdesigner {

TSubLookupMgr::TSubLookupMgr(QWidget *aOwner, TAbstractFeatureSetLookup *aLookup)
    : TEntryListMgr(aOwner, {"lbLookups", {"btnAdd", "btnDelete", "btnRename", "btnMoveUp", "btnMoveDown"}}),
      fLookup(aLookup)
{
    setObjectName(QStringLiteral("SubLookupMgr"));
    setWindowTitle(QStringLiteral("Subtable Manager"));
    acEditSelectAll->setToolTip(QStringLiteral("Select All"));
    acEditSelectAll->setStatusTip(QStringLiteral("Selects the entire document"));
    ConnectCommands([this] { AddSubTable(); }, [this] { DeleteSubTables(); }, [this] { RenameSubTable(); },
                    [this](int aDelta) { MoveSubTable(aDelta); });
}

void TSubLookupMgr::FillList()
{
    fList->clear();
    for (const auto &sub : fLookup->SubTables())
        fList->addItem(sub->DisplayName());
}

void TSubLookupMgr::AddSubTable()
{
    // The count only makes a proposal the user can edit: with two subtables present it reads
    // "Subtable 3".
    QString name = QStringLiteral("Subtable %1").arg(fLookup->SubTables().Count() + 1);
    if (!InputQuery(QStringLiteral("Enter subtable name"), QStringLiteral("Subtable name"), name))
        return;
    fLookup->AddSubTable(name);
    fLookup->CreatePrettySubTableNames(false);
    FillList();
    SelectOnly(fList->count() - 1);
}

void TSubLookupMgr::RenameSubTable()
{
    const int row = fList->currentRow();
    if (row < 0)
        return;
    TAbstractFeatureSetLookupSub *sub = fLookup->SubTables().Items(row);
    // The edit starts from Name(), while the list shows DisplayName().
    QString name = sub->Name();
    if (!InputQuery(QStringLiteral("Enter new name"), QStringLiteral("New name"), name))
        return;
    sub->SetName(name);
    fLookup->CreatePrettySubTableNames(false);
    FillList();
    SelectOnly(row);
}

void TSubLookupMgr::DeleteSubTables()
{
    DeleteSelected([this](int aRow) { fLookup->SubTables().Delete(aRow); });
}

void TSubLookupMgr::MoveSubTable(int aDelta)
{
    const int row = fList->currentRow();
    TFeatureSetLookupSubList &subs = fLookup->SubTables();
    // Both indexes need the test: with no current row, row is -1, and moving down would give -1 +
    // 1 = 0, a valid target.
    if (!subs.ValidIndex(row) || !subs.ValidIndex(row + aDelta))
        return;
    subs.Move(row, row + aDelta);
    FillList();
    SelectOnly(row + aDelta);
}

} // namespace vt::otdesigner
