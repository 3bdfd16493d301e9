/*
 * Keeps each glyph's shape and headers on the heap, so that both stay at their address while the
 * vectors grow.
 */
#include "sfnt/variations/GlyphVariations.h"

namespace vt {

TTupleVariationHeaders &TGlyphVariations::Add(const TGlyphVariationShape &aShape)
{
    fShapes.push_back(std::make_unique<TGlyphVariationShape>(aShape));
    // Count() is still the number before this push, so the headers get the new glyph's index.
    fHeaders.push_back(std::make_unique<TTupleVariationHeaders>(*fShapes.back(), Count()));
    return *fHeaders.back();
}

void TGlyphVariations::Clear()
{
    fHeaders.clear();
    fShapes.clear();
}

} // namespace vt
