/*
 * Picks the metrics for a layer once, at construction, so that callers use the same accessors
 * whether the objects are borrowed or owned.
 */
#include "model/variations/MetricsInstance.h"

#include "model/variations/FontMasters.h"

namespace vt {

TMetricsInstance::TMetricsInstance(TFontMasters &aFontMasters, const TBaseLayer &aLayer)
{
    const int index = aFontMasters.IndexOf(aLayer.FontMasterOf());
    if (index >= 0 && aFontMasters[index]->IsPrimary()) {
        fMetrics = &aFontMasters[index]->Metrics();
        fMetricsEx = &aFontMasters[index]->MetricsEx();
        return;
    }
    // The raw pointers must be set before interpolation, which receives the new objects through
    // them.
    fOwnsLayer = true;
    fOwnedMetrics = std::make_unique<TVariationMetricsInterpolated>(aLayer.Tuple());
    fOwnedMetricsEx = std::make_unique<TVariationMetricsExInterpolated>(aLayer.Tuple());
    fMetrics = fOwnedMetrics.get();
    fMetricsEx = fOwnedMetricsEx.get();
    aFontMasters.InterpolateMetrics(*fMetrics, *fMetricsEx);
}

} // namespace vt
