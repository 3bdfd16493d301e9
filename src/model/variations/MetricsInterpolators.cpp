#include "model/variations/MetricsInterpolators.h"

#include "model/variations/FontMasters.h"

namespace vt {

TFontMetricsInterpolator::TFontMetricsInterpolator(TVariationAxes &, TFontMasters &aFontMasters)
    : fFontMasters(aFontMasters)
{
}

void TFontMetricsInterpolator::Prepare()
{
    fHasVariableMetrics = false;
    const TFontMaster *def = fFontMasters.DefaultMaster();
    if (!def)
        return;
    for (const auto &master : fFontMasters) {
        if (!master->IsPrimary())
            continue;
        for (int i = 0; i < kVariationMetricsCount; ++i) {
            if (master->Metrics().ValueAt(i) != def->Metrics().ValueAt(i))
                fHasVariableMetrics = true;
        }
    }
}

void TFontMetricsInterpolator::Generate(TVariationMetrics &aInstance) const
{
    if (const TFontMaster *def = fFontMasters.DefaultMaster())
        aInstance.Assign(def->Metrics());
}

TFontMetricsExInterpolator::TFontMetricsExInterpolator(TVariationAxes &, TFontMasters &aFontMasters)
    : fFontMasters(aFontMasters)
{
}

void TFontMetricsExInterpolator::Generate(TMetricsExtended &aInstance) const
{
    if (const TFontMaster *def = fFontMasters.DefaultMaster())
        aInstance.Assign(def->MetricsEx());
}

} // namespace vt
