// The two font-metrics interpolators a master list caches: one for the MVAR
// metrics, one for the extended metrics (ascender, descender, line gap,
// italic angle). Create, Prepare once, then Generate as often as needed while
// masters and axes stay unchanged; Generate extrapolates beyond the masters.
#pragma once

#include "model/variations/LayerInterpolatorBase.h"
#include "model/variations/VarHeaderList.h"

namespace vt {

class TFontMasters;
class TMetricsExtended;
class TVariationAxes;
class TVariationMetrics;

class TFontMetricsInterpolator : public TGlyphLayerInterpolatorBase {
public:
    TFontMetricsInterpolator(TVariationAxes &aVariationAxes, TFontMasters &aFontMasters);
    void Generate(TVariationMetrics &aInstance) const;
    // Some header changes a metric.
    bool HasVariableMetrics() const { return !fFontMetricsHeaders.Useless(); }

    TFontMetricsHeaders fFontMetricsHeaders;

protected:
    TFontMaster *GetDefaultMaster() const override;
    void AddMasterHeader(const TBaseLayer &aLayer, const TVarTuple &aStart, const TVarTuple &aEnd) override;
    void CollectMasters() override;
    void HeadersBuilt() override { fFontMetricsHeaders.DoCombineEx(); }

private:
    TFontMasters &fFontMasters;
};

class TFontMetricsExInterpolator : public TGlyphLayerInterpolatorBase {
public:
    TFontMetricsExInterpolator(TVariationAxes &aVariationAxes, TFontMasters &aFontMasters);
    void Generate(TMetricsExtended &aInstance) const;

    TFontMetricsExHeaders fFontMetricsExHeaders;

protected:
    TFontMaster *GetDefaultMaster() const override;
    void AddMasterHeader(const TBaseLayer &aLayer, const TVarTuple &aStart, const TVarTuple &aEnd) override;
    void CollectMasters() override;
    void HeadersBuilt() override { fFontMetricsExHeaders.DoCombineEx(); }

private:
    TFontMasters &fFontMasters;
};

} // namespace vt
