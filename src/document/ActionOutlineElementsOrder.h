// TActionOutlineElementsOrder: moves the selected elements to the front or
// the back of the drawing order, or one step. A layer's record is the
// element order (the outline model's index stream), the selection before and
// the selection after; undo restores the order and the selection before.
#pragma once

#include "document/ActionOutlineBase.h"

namespace vt {

class TActionOutlineOrderBase : public TActionOutlineBase {
public:
    using TActionOutlineBase::TActionOutlineBase;

    TOrderAction OrderAction() const { return fOrderAction; }
    void SetOrderAction(TOrderAction aValue) { fOrderAction = aValue; }

    QString GetName() const override;
    void DescribeFields(TActionFields &aFields) override;

protected:
    TOrderAction fOrderAction = oaBringToFront;
};

class TActionOutlineElementsOrder : public TActionOutlineOrderBase {
public:
    using TActionOutlineOrderBase::TActionOutlineOrderBase;

    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;
};

} // namespace vt
