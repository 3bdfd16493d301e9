// TSubLookupMgr ("Subtable Manager"): lists the subtables of one lookup of
// the designer's working copy and adds, renames, deletes and reorders them.
// Every command changes the lookup at once; the dialog has only Close, and
// the designer refreshes its pages and the tree afterwards whatever was done.
#pragma once

#include "gui/otdesigner/EntryListMgr.h"

namespace vt {

class TAbstractFeatureSetLookup;

namespace otdesigner {

class TSubLookupMgr : public TEntryListMgr {
    Q_OBJECT
public:
    TSubLookupMgr(QWidget *aOwner, TAbstractFeatureSetLookup *aLookup);

    void AddSubTable();
    void RenameSubTable();
    void DeleteSubTables();
    void MoveSubTable(int aDelta);

private:
    void FillList() override;

    TAbstractFeatureSetLookup *fLookup;
};

} // namespace otdesigner
} // namespace vt
