// TActionFontInstancesPropertyChange: a property of the selected named
// instances: inclusion, style name and the further names of a generated font,
// a coordinate, the OS/2 classes and the PANOSE (whole or one digit).
#pragma once

#include "document/ActionFontItemsPropertyChange.h"

namespace vt {

class TSingleNameList;
class TVarInstance;

class TActionFontInstancesPropertyChange : public TActionFontItemsPropertyChange {
public:
    using TActionFontItemsPropertyChange::TActionFontItemsPropertyChange;

protected:
    void SyncSelection(TIntegerList &aSelection, bool aToList) override;
    void SaveValue(int aItem, QIODevice &aStream) override;
    void LoadValue(int aItem, QIODevice &aStream) override;
    void ChangeValue(int aItem) override;
    void Notify() override;

private:
    TVarInstance &instance(int aItem) const;
    float &coordinate(TVarInstance &aInstance) const;
};

// The instance's name list a property edits (the style name and the twelve
// names of a generated font); nil for any other property.
TSingleNameList *InstanceNameListOf(TVarInstance &aInstance, TUniversalFontProperty aProperty);

} // namespace vt
