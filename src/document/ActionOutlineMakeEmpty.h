// TActionOutlineMakeEmpty: clears outlines. A layer's record is its whole
// outline; a whole glyph also loses its colour, so its record adds the
// glyph's colour layers and colour SVG document after the layer records.
#pragma once

#include "document/ActionOutlineBase.h"

namespace vt {

class TActionOutlineMakeEmpty : public TActionOutlineBase {
public:
    using TActionOutlineBase::TActionOutlineBase;

    bool PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream) override;
    void PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;
    void RedoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;
    void UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;

private:
    static void swapColor(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut);
};

} // namespace vt
