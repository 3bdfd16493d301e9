// TActionFontItemsPropertyChange: the common part of the property actions on
// the selected items of one of the font's variation lists (axes, STAT values,
// masters, named instances). The record is the property (i32), the Index
// (i32), the selection (item numbers in list order) and per selected item its
// value before the change in the property's stored form. Undo selects exactly
// the recorded items again and swaps each stored value with the current one.
#pragma once

#include "document/FontActions.h"
#include "model/vocabulary/FontDataTypes.lists.h"
#include "model/vocabulary/FontDataTypes.records.h"

namespace vt {

class TActionFontItemsPropertyChange : public TActionBase {
public:
    using TActionBase::TActionBase;

    TChangedFontData &ChangedFontData() { return fChangedFontData; }

    void DescribeFields(TActionFields &aFields) override;
    QString GetName() const override;
    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;

protected:
    // aToList: the list's selected item numbers into aSelection; otherwise
    // exactly the items of aSelection become the selected ones.
    virtual void SyncSelection(TIntegerList &aSelection, bool aToList) = 0;
    // Item aItem's value of fChangedFontData's property and Index, written in
    // the stored form; read back from that form; changed to the new value.
    virtual void SaveValue(int aItem, QIODevice &aStream) = 0;
    virtual void LoadValue(int aItem, QIODevice &aStream) = 0;
    virtual void ChangeValue(int aItem) = 0;
    // After a change and after its undo, before the settings change.
    virtual void Notify() {}

    TChangedFontData fChangedFontData;
};

} // namespace vt
