// Distributing the selected elements (TActionOutlineElementsDistribute) or
// points (TActionOutlinePointsDistribute) at equal steps between the first
// and the last along an axis. A layer's record is the selection, a count of
// moved items and per item its element index (element and point index) and
// its move negated, in whole units (its old coordinate); the first and last
// items stay, and fewer than three items move nothing.
#pragma once

#include "document/ActionOutlineBase.h"

namespace vt {

class TActionOutlineDistributeBase : public TActionOutlineBase {
public:
    using TActionOutlineBase::TActionOutlineBase;

    TDistributeAction DistributeAction() const { return fDistributeAction; }
    void SetDistributeAction(TDistributeAction aValue) { fDistributeAction = aValue; }

    QString GetName() const override;
    void DescribeFields(TActionFields &aFields) override;

protected:
    // The coordinate along the axis.
    double Along(const TCoordinatePoint &aPoint) const;

    TDistributeAction fDistributeAction = daHorizontally;
};

class TActionOutlineElementsDistribute : public TActionOutlineDistributeBase {
public:
    using TActionOutlineDistributeBase::TActionOutlineDistributeBase;

    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;
};

class TActionOutlinePointsDistribute : public TActionOutlineDistributeBase {
public:
    using TActionOutlineDistributeBase::TActionOutlineDistributeBase;

    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;
};

} // namespace vt
