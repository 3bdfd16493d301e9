// TActionFontAxesPropertyChange: a property of the selected variation axes
// (tag, name, ordering, hidden and discrete flags, value mapping).
#pragma once

#include "document/ActionFontItemsPropertyChange.h"

namespace vt {

class TVariationAxis;

class TActionFontAxesPropertyChange : public TActionFontItemsPropertyChange {
public:
    using TActionFontItemsPropertyChange::TActionFontItemsPropertyChange;

protected:
    void SyncSelection(TIntegerList &aSelection, bool aToList) override;
    void SaveValue(int aItem, QIODevice &aStream) override;
    void LoadValue(int aItem, QIODevice &aStream) override;
    void ChangeValue(int aItem) override;
    void Notify() override;

private:
    TVariationAxis &axis(int aItem) const;
    void apply(TVariationAxis &aAxis, const QString &aText, qint64 aInteger, bool aFlag);
};

} // namespace vt
