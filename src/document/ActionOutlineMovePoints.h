// TActionOutlineMovePoints: moves the selected points of a layer by an
// offset rounded to whole units, with the point rules of its actions. The
// layer record holds the point selection, then every point the move touched
// (a 32-bit count; per point its element index, point index and stored
// point); undo restores the selection and swaps each stored point with the
// current one.
#pragma once

#include "document/ActionOutlineBase.h"
#include "model/outlines/Contour.h"

namespace vt {

class TActionOutlineMovePoints : public TActionOutlineBaseEx {
public:
    using TActionOutlineBaseEx::TActionOutlineBaseEx;

    TPointActions Actions() const { return fActions; }
    void SetActions(TPointActions aActions) { fActions = aActions; }
    const TCoordinatePoint &Offset() const { return fOffset; }
    void SetOffset(const TCoordinatePoint &aOffset) { fOffset = aOffset; }

    // Its own caption: "Move Points", "Smooth and Align Curves", "Smooth
    // Curves", "On-Curve Points" or "Off-Curve Points" by the actions.
    QString GetName() const override;
    void DescribeFields(TActionFields &aFields) override;
    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;

private:
    TPointActions fActions;
    TCoordinatePoint fOffset{};
};

} // namespace vt
