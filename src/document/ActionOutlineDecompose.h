// TActionOutlineDecompose: turns components into contours. A layer's record
// is the whole layer (tag, outline, mask, metrics); a whole glyph's record is
// all its layers, because decomposing may also give the glyph the layers of
// masters its components have and it lacks. Undo swaps the stored and the
// current form. It removes no TrueType instructions: a decomposed glyph's
// composites keep theirs.
#pragma once

#include "document/FontActions.h"

namespace vt {

class TActionOutlineDecompose : public TActionBase {
public:
    using TActionBase::TActionBase;

    bool PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream) override;
    void PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;
    void UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;
};

} // namespace vt
