// TGPOSValueInterpolator: the variation headers of one positioning value,
// built from the master layers that take part, nearest master first. It
// fills value layers at any location and gives per field the deltas from
// which the value's VariationIndex entries are written.
#pragma once

#include "model/variations/LayerInterpolatorBase.h"
#include "model/variations/VarHeaderList.h"

#include <memory>
#include <vector>

namespace vt {

class TGPOSValueLayerMaster;
class TGPOSValueLayers;

class TGPOSValueInterpolator : public TGlyphLayerInterpolatorBase {
public:
    TGPOSValueInterpolator(const TVariationAxes &aVariationAxes, const TGPOSValueLayers &aLayers);

    // Extrapolating beyond the masters where the axes allow it.
    void Generate(TGPOSValueLayerMaster &aLayer) const;
    const TGPOSValueHeaders &Headers() const { return fGPOSValueHeaders; }
    // The headers handed over, in order; the interpolator is left without.
    std::vector<std::unique_ptr<TGPOSValueHeader>> TakeHeaders();

protected:
    TFontMaster *GetDefaultMaster() const override;
    void AddMasterHeader(const TBaseLayer &aLayer, const TVarTuple &aStart, const TVarTuple &aEnd) override;
    void CollectMasters() override;
    void HeadersBuilt() override { fGPOSValueHeaders.DoCombineEx(); }

private:
    void InterpolateFromDeltas(TGPOSValueLayerMaster &aTarget, bool aAllowExtrapolation) const;

    const TGPOSValueLayers &fLayers;
    TGPOSValueHeaders fGPOSValueHeaders;
};

} // namespace vt
