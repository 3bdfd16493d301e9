// TActionFontMastersPropertyChange: a property of the selected masters: the
// name and note, whether the master carries metrics of its own, its
// coordinate on one axis, and the font metrics it keeps (named by their MVAR
// value tags, plus the extended ascender, descender, line gap and italic
// angle). Caret slopes are given as an angle and stored as rise and run.
#pragma once

#include "document/ActionFontItemsPropertyChange.h"

namespace vt {

class TFontMaster;

class TActionFontMastersPropertyChange : public TActionFontItemsPropertyChange {
public:
    using TActionFontItemsPropertyChange::TActionFontItemsPropertyChange;

protected:
    void SyncSelection(TIntegerList &aSelection, bool aToList) override;
    void SaveValue(int aItem, QIODevice &aStream) override;
    void LoadValue(int aItem, QIODevice &aStream) override;
    void ChangeValue(int aItem) override;
    void Notify() override;

private:
    TFontMaster &master(int aItem) const;
    void setCoordinate(TFontMaster &aMaster, double aValue) const;
};

} // namespace vt
