// TRuleMgr ("Rule Manager"): adds, renames, deletes and reorders the rules of
// one contextual subtable of the designer's working copy. Every command
// changes the subtable at once; the dialog has only Close, and the designer
// refreshes its views afterwards whatever was done. A rule left without a
// name gets the name of its position.
#pragma once

#include "gui/otdesigner/EntryListMgr.h"

namespace vt {

class TAbstractContextBaseLookupSub;

namespace otdesigner {

class TRuleMgr : public TEntryListMgr {
    Q_OBJECT
public:
    TRuleMgr(QWidget *aOwner, TAbstractContextBaseLookupSub &aLookupSub);

    void AddRule();
    void RenameRule();
    void DeleteRules();
    void MoveRule(int aDelta);

private:
    void FillList() override;

    TAbstractContextBaseLookupSub &fLookupSub;
};

} // namespace otdesigner
} // namespace vt
