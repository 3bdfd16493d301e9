// The contour actions whose replay repeats the change: the first point of
// each selected contour (TActionOutlineChangeFirstPoint), the open state
// (TActionOutlineToggleOpenContours) and the direction
// (TActionOutlineContoursDirection). Each layer's record is the selection it
// worked on; undo runs the same change on it again.
#pragma once

#include "document/ActionOutlineBase.h"

namespace vt {

class TActionOutlineChangeFirstPoint : public TActionOutlineBase {
public:
    using TActionOutlineBase::TActionOutlineBase;

    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;

private:
    // One point per element; each path is rotated so that the point comes
    // first and its entry becomes the rotation that turns it back. Writes
    // that selection; the new first points become the layer's selection.
    static void rotate(TGlyphLayerMaster &aLayer, const TPointSelection &aSelection, QIODevice &aStream);
};

class TActionOutlineToggleOpenContours : public TActionOutlineBase {
public:
    using TActionOutlineBase::TActionOutlineBase;

    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;
};

class TActionOutlineContoursDirection : public TActionOutlineBase {
public:
    using TActionOutlineBase::TActionOutlineBase;

    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;
};

} // namespace vt
