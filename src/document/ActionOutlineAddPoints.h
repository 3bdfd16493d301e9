// TActionOutlineAddPointsGeneric: adds on-curve points in the middle of the
// segments after the selected points (type atOutlineAddPoints), or extends
// the corners at the selected on-curve points (atOutlineExtendCorner). A
// layer's record is the elements that hold selected points, their stored
// forms, and the point selection before and after.
#pragma once

#include "document/ActionOutlineBase.h"

namespace vt {

class TOutlineElements;

class TActionOutlineAddPointsGeneric : public TActionOutlineBaseEx {
public:
    using TActionOutlineBaseEx::TActionOutlineBaseEx;

    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;

private:
    // Answers the new points.
    TPointSelection addPoints(TOutlineElements &aElements) const;
};

} // namespace vt
