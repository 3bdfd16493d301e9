/*
 * Edits the rules of one contextual subtable through a list whose row numbers serve directly as
 * rule indexes. Adding, renaming and moving change the subtable, rebuild the list with FillList
 * and select the affected row again. The subtable is held by reference and must outlive the
 * dialog.
 */
#include "gui/otdesigner/RuleMgr.h"

#include "layout/ContextLookup.h"
#include "layout/ContextRule.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace vt::otdesigner {

TRuleMgr::TRuleMgr(QWidget *aOwner, TAbstractContextBaseLookupSub &aLookupSub)
    : TEntryListMgr(aOwner, {"lbRules", {"btnNewLookup", "btnDelete", "btnRename", "btnMoveUp", "btnMovedown"}}),
      fLookupSub(aLookupSub)
{
    setObjectName(QStringLiteral("RuleMgr"));
    setWindowTitle(QStringLiteral("Rule Manager"));
    ConnectCommands([this] { AddRule(); }, [this] { DeleteRules(); }, [this] { RenameRule(); },
                    [this](int aDelta) { MoveRule(aDelta); });
}

void TRuleMgr::FillList()
{
    // Keeps the list from announcing row changes while it is only partly rebuilt.
    const QSignalBlocker blocker(fList);
    fList->clear();
    for (const auto &rule : fLookupSub.Rules())
        fList->addItem(rule->Name());
}

void TRuleMgr::AddRule()
{
    // Suggests the next position: with three rules present, "Rule 4".
    QString name = QStringLiteral("Rule %1").arg(fLookupSub.Rules().Count() + 1);
    if (!InputQuery(QStringLiteral("Enter rule name"), QStringLiteral("Rule name"), name))
        return;
    auto rule = std::make_unique<TContextRule>(fLookupSub.FeatureSet());
    rule->SetName(name);
    // The list takes ownership, so the local pointer is empty after this line.
    fLookupSub.Rules().Add(std::move(rule));
    // Has to come before the refill, which copies the rule names into the list.
    fLookupSub.CreatePrettyRuleNames(false);
    FillList();
    SelectOnly(fList->count() - 1);
}

void TRuleMgr::RenameRule()
{
    const int row = fList->currentRow();
    // The current row is -1 when nothing is chosen, and the index check rejects that too.
    if (!fLookupSub.Rules().ValidIndex(row))
        return;
    TContextRule *rule = fLookupSub.Rules().Items(row);
    QString name = rule->Name();
    if (!InputQuery(QStringLiteral("Enter new name"), QStringLiteral("New name"), name))
        return;
    rule->SetName(name);
    fLookupSub.CreatePrettyRuleNames(false);
    FillList();
    SelectOnly(row);
}

void TRuleMgr::DeleteRules()
{
    // The row is used as a rule index, so the two must still agree at the moment of each call.
    DeleteSelected([this](int aRow) { fLookupSub.Rules().Delete(aRow); });
}

void TRuleMgr::MoveRule(int aDelta)
{
    const int row = fList->currentRow();
    TContextRuleList &rules = fLookupSub.Rules();
    // Moving past either end does nothing: with three rules, row 2 moved by 1 would be 3, which is
    // not valid.
    if (!rules.ValidIndex(row) || !rules.ValidIndex(row + aDelta))
        return;
    rules.Move(row, row + aDelta);
    FillList();
    SelectOnly(row + aDelta);
}

} // namespace vt::otdesigner
