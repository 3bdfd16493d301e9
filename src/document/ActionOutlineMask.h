// The mask actions of a layer: TActionOutlineMaskGeneric clears the mask,
// adds the selected elements to it or makes them the mask (its record is the
// mask before; undo swaps the stored and the current mask), and
// TActionOutlineSwapWithMask exchanges outline and mask (no record; undo
// swaps again).
#pragma once

#include "document/ActionOutlineBase.h"

namespace vt {

class TActionOutlineMaskGeneric : public TActionOutlineBase {
public:
    using TActionOutlineBase::TActionOutlineBase;

    void PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;
};

class TActionOutlineSwapWithMask : public TActionOutlineBaseEx {
public:
    using TActionOutlineBaseEx::TActionOutlineBaseEx;

    void ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;
};

} // namespace vt
