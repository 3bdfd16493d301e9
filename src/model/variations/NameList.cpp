/*
 * Finds or creates the name ID for a set of strings by comparing it with the records already held,
 * so that equal names can share one ID.
 */
#include "model/variations/NameList.h"

#include <QList>

namespace vt {

namespace {

bool Allowed(qint32 aNameID, TValidNameIds aValidNameIds)
{
    // IDs above 255 may be reused in each mode; the switch decides only about the lower ones.
    if (aNameID > 255)
        return true;
    switch (aValidNameIds) {
    case vniAll: return true;
    case vniFontSpecific: return false;
    case vniSubfamily: return aNameID == 2 || aNameID == 17;
    case vniPostScript: return aNameID == 6;
    }
    return false;
}

} // namespace

bool TNameList::HoldsExactly(qint32 aNameID, const TSingleNameList &aNames) const
{
    int held = 0;
    for (int i = 0; i < fRecords.Count(); ++i) {
        const TNameInfo *record = fRecords.Item(i);
        if (record->NameID != aNameID)
            continue;
        ++held;
        const TSingleName *name = aNames.FindName(record->LanguageID);
        if (!name || name->Value != record->NameString)
            return false;
    }
    // Catches names that no record holds: one matching record against two wanted languages gives 1
    // and 2, so no match.
    return held == aNames.Count();
}

int TNameList::ForceNameString(const TSingleNameList &aNames, TValidNameIds aValidNameIds)
{
    QList<qint32> ids;
    for (int i = 0; i < fRecords.Count(); ++i) {
        if (!ids.contains(fRecords.Item(i)->NameID))
            ids.append(fRecords.Item(i)->NameID);
    }
    for (qint32 id : ids) {
        if (Allowed(id, aValidNameIds) && HoldsExactly(id, aNames))
            return id;
    }
    // With 256, 257 and 259 taken this stops at 258.
    qint32 id = 256;
    while (ids.contains(id))
        ++id;
    for (int i = 0; i < aNames.Count(); ++i)
        fRecords.ForceName(aNames.Item(i)->Language, id, aNames.Item(i)->Value);
    return id;
}

} // namespace vt
