// TGlyphLayerInterpolator: the outline variations of one glyph built from its
// master layers (one tuple variation header per non-default master, nearest
// first), and the layer at any location filled from the default master layer
// plus those headers, extrapolating beyond the outermost masters. A master
// whose outline does not match the default one gets an incompatible header:
// layers inside its region come out empty with the default metrics.
#pragma once

#include "model/variations/LayerInterpolatorBase.h"
#include "model/variations/TupleVariations.h"

#include <memory>

namespace vt {

class TGlyphLayerNew;
class TGlyphLayers;
class TVariationAxes;

class TGlyphLayerInterpolator : public TGlyphLayerInterpolatorBase {
public:
    TGlyphLayerInterpolator(TVariationAxes &aVariationAxes, TGlyphLayers &aLayers);

    // aLayer's outline and metrics at its location; a glyph without a default
    // master layer leaves aLayer as it is.
    void Generate(TGlyphLayerNew &aLayer);
    // False (and an empty outline with the default metrics) where an
    // incompatible header applies.
    bool InterpolateOutlines(TGlyphLayerNew &aLayer, bool aAllowExtrapolation = true);

    TTupleVariationHeaders &Headers() { return *fTupleVariationHeaders; }

protected:
    TFontMaster *GetDefaultMaster() const override;
    void AddMasterHeader(const TBaseLayer &aLayer, const TVarTuple &aStart, const TVarTuple &aEnd) override;
    void CollectMasters() override;
    void HeadersBuilt() override { fTupleVariationHeaders->DoCombineEx(); }

private:
    TGlyphLayers &fLayers;
    TGlyphVariationShape fShape;
    std::unique_ptr<TTupleVariationHeaders> fTupleVariationHeaders;
};

} // namespace vt
