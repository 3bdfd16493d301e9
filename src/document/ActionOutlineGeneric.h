// TActionOutlineGeneric: the outline operations whose undo record is simply
// the whole outline before the change: decomposing selected components,
// joining and splitting contours, splitting self-intersections, optimising,
// the validation repairs and adding overlap. The action's type picks the
// operation.
#pragma once

#include "document/ActionOutlineBase.h"

namespace vt {

class TActionOutlineGeneric : public TActionOutlineBaseEx {
public:
    using TActionOutlineBaseEx::TActionOutlineBaseEx;

    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;

    // Join and split on the action's point selection; each leaves the
    // outline as it was when the points do not suit.
    void JoinContours(TGlyphLayerMaster &aLayer);
    void SplitContours(TGlyphLayerMaster &aLayer);

private:
    void decomposeComponents(TGlyphLayerMaster &aLayer);
    void splitSelfIntersecting(TGlyphLayerMaster &aLayer);
    void correctDirections(TGlyphLayerMaster &aLayer);
    void addOverlap(TGlyphLayerMaster &aLayer);
};

} // namespace vt
