// TGlyphLayerInterpolator: fills a glyph layer at a variation location from
// the glyph's master layers. Until outline deltas are computed, every location
// receives a copy of the default master layer (outline and metrics), which is
// what a font without variations gives everywhere.
#pragma once

#include "framework/utils.exceptions.h"

namespace vt {

class TGlyphLayerNew;
class TGlyphLayers;
class TVariationAxes;

class TGlyphLayerInterpolator : public TObjectEx {
public:
    TGlyphLayerInterpolator(TVariationAxes &aVariationAxes, TGlyphLayers &aLayers);

    void Prepare() {}
    // aLayer's outline and metrics become those of the default master layer;
    // a glyph without one leaves aLayer as it is.
    void Generate(TGlyphLayerNew &aLayer);

private:
    TVariationAxes &fVariationAxes;
    TGlyphLayers &fLayers;
};

} // namespace vt
