// TMetricsInstance: the font-wide metrics at one layer. For a primary master
// of the list it shares the master's own objects (changing them changes the
// master); anywhere else it owns metrics interpolated at the layer's tuple.
#pragma once

#include "model/variations/VariationMetrics.h"

#include <memory>

namespace vt {

class TFontMasters;

class TMetricsInstance : public TObjectEx {
public:
    TMetricsInstance(TFontMasters &aFontMasters, const TBaseLayer &aLayer);

    bool OwnsLayer() const { return fOwnsLayer; }
    TVariationMetrics &Metrics() const { return *fMetrics; }
    TMetricsExtended &MetricsEx() const { return *fMetricsEx; }

private:
    bool fOwnsLayer = false;
    TVariationMetrics *fMetrics = nullptr;
    TMetricsExtended *fMetricsEx = nullptr;
    std::unique_ptr<TVariationMetricsInterpolated> fOwnedMetrics;
    std::unique_ptr<TVariationMetricsExInterpolated> fOwnedMetricsEx;
};

} // namespace vt
