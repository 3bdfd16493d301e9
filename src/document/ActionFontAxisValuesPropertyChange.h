// TActionFontAxisValuesPropertyChange: a property of the selected STAT axis
// values (format, name, axis and value of the first item, range, linked
// value, flags).
#pragma once

#include "document/ActionFontItemsPropertyChange.h"

namespace vt {

class TStatAxisValue;

class TActionFontAxisValuesPropertyChange : public TActionFontItemsPropertyChange {
public:
    using TActionFontItemsPropertyChange::TActionFontItemsPropertyChange;

protected:
    void SyncSelection(TIntegerList &aSelection, bool aToList) override;
    void SaveValue(int aItem, QIODevice &aStream) override;
    void LoadValue(int aItem, QIODevice &aStream) override;
    void ChangeValue(int aItem) override;

private:
    TStatAxisValue &value(int aItem) const;
    // The first item's axis: an axis number of the font, -1 for none (a
    // value without items gains one at 0, and loses it again on -1).
    void setAxis(TStatAxisValue &aValue, int aAxis);
};

} // namespace vt
