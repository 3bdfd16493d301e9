// TNameList: the name records a font's name table holds while it is read or
// written, and the routine through which axes, instances and axis values get
// their name IDs. Here it is a small in-memory list of records; the name-table
// reader and writer fill it from and write it to the table.
#pragma once

#include "model/vocabulary/FontDataTypes.namelists.h"

namespace vt {

// Which existing name IDs ForceNameString may reuse.
enum TValidNameIds : quint8 {
    vniAll,          // any ID
    vniFontSpecific, // IDs above 255
    vniSubfamily,    // IDs above 255, 2 and 17
    vniPostScript,   // IDs above 255 and 6
};

class TNameList {
public:
    TNameInfoList &Records() { return fRecords; }
    const TNameInfoList &Records() const { return fRecords; }

    // The first name ID, in the order the IDs first occur, that aValidNameIds
    // allows and whose records hold exactly the strings of aNames (the same
    // languages with the same texts); otherwise aNames is stored under the
    // lowest free ID from 256 on, which is answered.
    int ForceNameString(const TSingleNameList &aNames, TValidNameIds aValidNameIds);

private:
    bool HoldsExactly(qint32 aNameID, const TSingleNameList &aNames) const;

    TNameInfoList fRecords;
};

} // namespace vt
