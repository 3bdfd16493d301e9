/*
 * Computes a positioning value at a location as the default layer's value plus the scaled deltas
 * of the other masters. Masters are added one after another, and each header stores only what the
 * earlier headers do not yet explain, so the order of adding affects the deltas. The layers are
 * held by reference and must outlive the interpolator.
 */
#include "layout/GPOSValueInterpolator.h"

#include "layout/GPOSValue.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

namespace vt {

namespace {

// Fields 0 to 3 are the placement and advance entries of ValueByFormat, and deltas are stored in
// that order.
constexpr int kFieldCount = 4;

} // namespace

TGPOSValueInterpolator::TGPOSValueInterpolator(const TVariationAxes &aVariationAxes, const TGPOSValueLayers &aLayers)
    : TGlyphLayerInterpolatorBase(aVariationAxes), fLayers(aLayers), fGPOSValueHeaders(aLayers.DefaultMaster())
{
}

TFontMaster *TGPOSValueInterpolator::GetDefaultMaster() const
{
    const TGPOSValueLayerMasterPrimary *layer = fLayers.DefaultMaster();
    return layer ? layer->Master() : nullptr;
}

void TGPOSValueInterpolator::CollectMasters()
{
    for (const auto &layer : fLayers)
        if (!layer->Ignore() && layer->Master()->Enabled())
            fMasters.append(layer->Master());
}

// If the default and earlier headers already give 14 at this master and its value is 30, the
// stored delta is 16.
void TGPOSValueInterpolator::AddMasterHeader(const TBaseLayer &aLayer, const TVarTuple &aStart,
                                             const TVarTuple &aEnd)
{
    const TGPOSValueLayerMasterPrimary *master = fLayers.FindByLayer(&aLayer);
    if (!master)
        return;
    TGPOSValueLayerInterpolated sofar(aLayer.Tuple());
    InterpolateFromDeltas(sofar, false);
    auto header = std::make_unique<TGPOSValueHeader>(aStart, aLayer.Tuple(), aEnd, fVariationAxes);
    for (int field = 0; field < kFieldCount; ++field)
        header->fDeltas.Add(master->Value().ValueByFormat(field) - sofar.Value().ValueByFormat(field));
    if (!header->Useless())
        fGPOSValueHeaders.Add(std::move(header));
}

std::vector<std::unique_ptr<TGPOSValueHeader>> TGPOSValueInterpolator::TakeHeaders()
{
    return fGPOSValueHeaders.TakeAll();
}

void TGPOSValueInterpolator::Generate(TGPOSValueLayerMaster &aLayer) const
{
    InterpolateFromDeltas(aLayer, true);
}

void TGPOSValueInterpolator::InterpolateFromDeltas(TGPOSValueLayerMaster &aTarget, bool aAllowExtrapolation) const
{
    const auto *def = static_cast<const TGPOSValueLayerMaster *>(fGPOSValueHeaders.fDefault);
    // Without a default layer the target keeps the value it came with.
    if (!def)
        return;
    QList<float> sums(kFieldCount, 0.0f);
    const TVarTuple &tuple = aTarget.BaseLayer().Tuple();
    for (const auto &header : fGPOSValueHeaders)
        header->Apply(sums, tuple, aAllowExtrapolation);
    // Rounding happens once, on the sum: two contributions of 0.4 give 1, where rounding each
    // would give 0.
    for (int field = 0; field < kFieldCount; ++field)
        aTarget.Value().SetValueByFormat(field, def->Value().ValueByFormat(field) + int(RoundToInt(sums[field])));
}

} // namespace vt
