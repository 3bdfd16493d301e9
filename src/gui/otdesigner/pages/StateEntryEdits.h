// What the editing states of the lookup pages share to change their
// entries: a value record's four fields written within 16 bits, a master's
// value layers dropped, the selected entries deleted from a list and the
// entry that becomes current when the current one is deleted.
#pragma once

#include <QList>

#include <algorithm>

namespace vt {

class TFontMaster;
class TGPOSValueLayers;
class TOTGPOSValue;
class TObjectEx;

namespace otdesigner {

// Writes the four fields, each held within 16 bits; returns whether any of
// them changed.
bool SetValueFields(TOTGPOSValue &aValue, int aXAdvance, int aYAdvance, int aXPlacement, int aYPlacement);

// Drops every value layer of aMaster.
void DeleteMasterLayers(TGPOSValueLayers &aLayers, const TFontMaster *aMaster);

// Deletes the entries of aList that stand in aSelection and empties it.
template <class TEntry, class TList>
void DeleteSelectedEntries(TList &aList, QList<TObjectEx *> &aSelection)
{
    for (TObjectEx *selected : aSelection) {
        const int index = aList.IndexOf(dynamic_cast<TEntry *>(selected));
        if (index >= 0)
            aList.Delete(index);
    }
    aSelection.clear();
}

// After the entry at aDeletedIndex was deleted: the entry that takes its
// place, else the last; none when the list is empty.
template <class TList>
auto *EntryAfterDelete(const TList &aList, int aDeletedIndex)
{
    return aList.IsEmpty() ? nullptr : aList.Items(std::min(aDeletedIndex, aList.Count() - 1));
}

} // namespace otdesigner
} // namespace vt
