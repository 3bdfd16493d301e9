// The advance-width variations of one glyph, built from its master layers
// the way the outline variations are (nearest master first, each delta
// measured against the headers built before it), but carrying one integer
// advance-width delta per header. Its header list is what the HVAR writer
// reads; a layer filled from it keeps the default metrics and an empty
// outline, with only the advance moved.
#pragma once

#include "model/variations/LayerInterpolatorBase.h"
#include "model/variations/VarHeaderList.h"
#include "model/variations/VariationHeaders.h"

#include <memory>

namespace vt {

class TGlyphLayerNew;
class TGlyphLayers;
class TVariationAxes;

class TTupleVariationHeaderAdvanceWidth : public TVarBaseHeader {
public:
    using TVarBaseHeader::TVarBaseHeader;
    bool Useless() const override { return fDeltaAdvanceWidth == 0; }
    // Adds the delta times the scalar at aGlyphLayer's location to its advance.
    void Apply(TGlyphLayerNew &aGlyphLayer, bool aAllowExtrapolation) const;

    int fDeltaAdvanceWidth = 0;
};

class TTupleVariationHeadersAdvanceWidth : public TObjectVarHeaderList<TTupleVariationHeaderAdvanceWidth> {
public:
    explicit TTupleVariationHeadersAdvanceWidth(const TGlyphLayers &aLayers);

    double MaxDeviation(int aIndex1, int aIndex2, double aScalar) const override;
    // aTarget gets an empty outline, the default master layer's metrics, and
    // the advance of its location; a glyph without a default master layer
    // leaves aTarget as it is.
    void InterpolateFromDeltas(TGlyphLayerNew &aTarget, bool aAllowExtrapolation) const;

private:
    const TGlyphLayers &fLayers;
};

class TGlyphLayerInterpolatorAdvanceWidth : public TGlyphLayerInterpolatorBase {
public:
    TGlyphLayerInterpolatorAdvanceWidth(TVariationAxes &aVariationAxes, TGlyphLayers &aLayers);

    TTupleVariationHeadersAdvanceWidth &Headers() { return *fTupleVariationHeaders; }

protected:
    TFontMaster *GetDefaultMaster() const override;
    void AddMasterHeader(const TBaseLayer &aLayer, const TVarTuple &aStart, const TVarTuple &aEnd) override;
    void CollectMasters() override;
    void HeadersBuilt() override { fTupleVariationHeaders->DoCombineEx(); }

private:
    TGlyphLayers &fLayers;
    std::unique_ptr<TTupleVariationHeadersAdvanceWidth> fTupleVariationHeaders;
};

} // namespace vt
