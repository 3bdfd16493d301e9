// TActionLayerAutoMetrics: automatic side-bearings of a layer, scaled by the
// units per em (a = units per em / 200, whole above 5): 4a on both sides, or
// for a mark an advance of 0 with the ink left of the origin by 10a. The
// layer's record is its outline metrics before the change (universal form)
// and, as doubles, how far the change moved the outline and the exact advance
// width (the universal form rounds it): undo moves the outline back, so a
// composite returns to its place whatever its components did.
#pragma once

#include "document/ActionOutlineBase.h"

namespace vt {

class TActionLayerAutoMetrics : public TActionOutlineBase {
public:
    using TActionOutlineBase::TActionOutlineBase;

    bool GetAutoSelectAll() const override { return false; }
    void PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;

private:
    void changeLayer(TGlyphLayerMaster &aLayer) const;
};

} // namespace vt
