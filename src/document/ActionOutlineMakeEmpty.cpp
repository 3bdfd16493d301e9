/*
 * Empties outlines and records enough in the stream to bring them back. The glyph-level methods
 * let the base class run first and then handle the colour data, so the base's part comes first in
 * the stream on perform, undo and redo alike. Each replay writes the state it is about to replace
 * to aOut, in the order in which it reads aIn.
 */
#include "document/ActionOutlineMakeEmpty.h"

#include "document/GlyphContainer.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"

namespace vt {

bool TActionOutlineMakeEmpty::PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream)
{
    const bool goOn = TActionOutlineBase::PerformGlyph(aGlyph, aStream);
    // Both colour parts must be written before ClearColor, because the glyph no longer holds them
    // afterwards.
    aGlyph.SaveColorDataToStream(aStream);
    aGlyph.ColorSVGDocumentToStreamEx(aStream);
    aGlyph.ClearColor();
    aGlyph.ClearColorGlyphSelection();
    return goOn;
}

void TActionOutlineMakeEmpty::PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    SaveSnapshot(aLayer, aStream);
    aLayer.Outline()->Clear();
    aLayer.Selection().ClearSelections();
    aLayer.Outline()->Changed();
}

void TActionOutlineMakeEmpty::swapColor(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    // The current colours go out before the load replaces them, in the same order as in
    // PerformGlyph.
    aGlyph.SaveColorDataToStream(aOut);
    aGlyph.ColorSVGDocumentToStreamEx(aOut);
    aGlyph.LoadColorDataFromStream(aIn);
    aGlyph.ColorSVGDocumentFromStreamEx(aIn);
    aGlyph.ClearColorGlyphSelection();
}

void TActionOutlineMakeEmpty::UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    TActionOutlineBase::UndoGlyph(aGlyph, aIn, aOut);
    swapColor(aGlyph, aIn, aOut);
}

void TActionOutlineMakeEmpty::RedoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    TActionOutlineBase::RedoGlyph(aGlyph, aIn, aOut);
    swapColor(aGlyph, aIn, aOut);
}

void TActionOutlineMakeEmpty::UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    RestoreSnapshot(aLayer, aIn, aOut);
}

} // namespace vt
