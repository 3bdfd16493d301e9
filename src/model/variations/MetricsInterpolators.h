// The two font-metrics interpolators a master list caches: one for the MVAR
// metrics, one for the extended metrics. Create, Prepare once, then Generate
// as often as needed while masters and axes stay unchanged.
//
// Until metrics are interpolated from deltas, these give every location the
// default master's metrics; HasVariableMetrics tells whether some primary
// master's metrics differ from the default master's.
#pragma once

#include "framework/utils.exceptions.h"

namespace vt {

class TFontMasters;
class TMetricsExtended;
class TVariationAxes;
class TVariationMetrics;

class TFontMetricsInterpolator : public TObjectEx {
public:
    TFontMetricsInterpolator(TVariationAxes &aVariationAxes, TFontMasters &aFontMasters);
    void Prepare();
    void Generate(TVariationMetrics &aInstance) const;
    bool HasVariableMetrics() const { return fHasVariableMetrics; }

private:
    TFontMasters &fFontMasters;
    bool fHasVariableMetrics = false;
};

class TFontMetricsExInterpolator : public TObjectEx {
public:
    TFontMetricsExInterpolator(TVariationAxes &aVariationAxes, TFontMasters &aFontMasters);
    void Prepare() {}
    void Generate(TMetricsExtended &aInstance) const;

private:
    TFontMasters &fFontMasters;
};

} // namespace vt
