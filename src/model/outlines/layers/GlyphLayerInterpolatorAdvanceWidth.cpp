/*
 * Carries glyph variation as a single advance delta per header and applies the deltas to a layer's
 * metrics. AddMasterHeader fills a temporary layer through InterpolateFromDeltas, using the
 * headers added so far, and stores what the master's advance still lacks; the order in which
 * masters arrive therefore shapes the deltas.
 */
#include "model/outlines/layers/GlyphLayerInterpolatorAdvanceWidth.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"

#include <cmath>

namespace vt {

void TTupleVariationHeaderAdvanceWidth::Apply(TGlyphLayerNew &aGlyphLayer, bool aAllowExtrapolation) const
{
    const double scalar = CalcAxisScalar(aGlyphLayer.BaseLayer()->Tuple(), aAllowExtrapolation);
    // The absolute value lets negative scalars through. A delta of 40 at a scalar of 0.5 adds 20
    // to the advance.
    if (std::abs(scalar) < 1e-4)
        return;
    aGlyphLayer.Metrics().VFInc(0, fDeltaAdvanceWidth * scalar, 0, 0);
}

TTupleVariationHeadersAdvanceWidth::TTupleVariationHeadersAdvanceWidth(const TGlyphLayers &aLayers)
    : TObjectVarHeaderList(aLayers.DefaultMaster()), fLayers(aLayers)
{
}

double TTupleVariationHeadersAdvanceWidth::MaxDeviation(int aIndex1, int aIndex2, double aScalar) const
{
    // Zero means the first delta is exactly the scaled second one, as with 30 and 0.5 * 60.
    return std::abs(Items(aIndex1)->fDeltaAdvanceWidth - aScalar * Items(aIndex2)->fDeltaAdvanceWidth);
}

void TTupleVariationHeadersAdvanceWidth::InterpolateFromDeltas(TGlyphLayerNew &aTarget, bool aAllowExtrapolation) const
{
    const TGlyphLayerMaster *main = fLayers.DefaultMaster();
    if (!main)
        return;
    // Apply adds to the metrics it finds, so they must start from the default ones; this also
    // keeps a repeated call from adding the deltas twice.
    aTarget.Outline()->Clear();
    aTarget.Metrics().Assign(main->Metrics());
    for (const auto &header : *this)
        header->Apply(aTarget, aAllowExtrapolation);
}

TGlyphLayerInterpolatorAdvanceWidth::TGlyphLayerInterpolatorAdvanceWidth(TVariationAxes &aVariationAxes,
                                                                         TGlyphLayers &aLayers)
    : TGlyphLayerInterpolatorBase(aVariationAxes), fLayers(aLayers),
      fTupleVariationHeaders(std::make_unique<TTupleVariationHeadersAdvanceWidth>(aLayers))
{
}

TFontMaster *TGlyphLayerInterpolatorAdvanceWidth::GetDefaultMaster() const
{
    TGlyphLayerMaster *main = fLayers.DefaultMaster();
    return main ? main->Master() : nullptr;
}

void TGlyphLayerInterpolatorAdvanceWidth::CollectMasters()
{
    for (const auto &layer : fLayers) {
        if (!layer->Ignore() && layer->Master() && layer->Master()->Enabled())
            fMasters.append(layer->Master());
    }
}

void TGlyphLayerInterpolatorAdvanceWidth::AddMasterHeader(const TBaseLayer &aLayer, const TVarTuple &aStart,
                                                          const TVarTuple &aEnd)
{
    const TGlyphLayerMaster *master = fLayers.FindByLayer(&aLayer);
    if (!master)
        return;
    TGlyphLayerInterpolated sofar(&fLayers, aLayer.Tuple());
    fTupleVariationHeaders->InterpolateFromDeltas(sofar, false);
    auto header = std::make_unique<TTupleVariationHeaderAdvanceWidth>(aStart, aLayer.Tuple(), aEnd, fVariationAxes);
    // Both sides are whole numbers: with a master advance of 650 and 620 reached so far, the
    // header gets 30. A difference of 0 makes it useless, and it is dropped below.
    header->fDeltaAdvanceWidth = master->Metrics().IntValueAW() - sofar.Metrics().IntValueAW();
    if (!header->Useless())
        fTupleVariationHeaders->Add(std::move(header));
}

} // namespace vt
