// TAnchorLayerInterpolator: the variation headers of one anchor set, built
// from the masters whose layers hold anchors, nearest master first. It fills
// anchor layers at any location and gives the per-coordinate deltas from
// which the anchor's item variation store entries are written.
#pragma once

#include "model/variations/LayerInterpolatorBase.h"
#include "model/variations/VarHeaderList.h"

#include <memory>
#include <vector>

namespace vt {

class TVarAnchorLayerMaster;
class TVarAnchorLayers;

class TAnchorLayerInterpolator : public TGlyphLayerInterpolatorBase {
public:
    TAnchorLayerInterpolator(const TVariationAxes &aVariationAxes, const TVarAnchorLayers &aLayers);

    // Extrapolating beyond the masters where the axes allow it.
    void Generate(TVarAnchorLayerMaster &aInstance) const;
    const TAnchorVariationHeadersEx &Headers() const { return fAnchorVariationHeaders; }
    // The headers handed over, in order; the interpolator is left without.
    std::vector<std::unique_ptr<TAnchorVariationHeaderEx>> TakeHeaders();

protected:
    TFontMaster *GetDefaultMaster() const override;
    void AddMasterHeader(const TBaseLayer &aLayer, const TVarTuple &aStart, const TVarTuple &aEnd) override;
    void CollectMasters() override;
    void HeadersBuilt() override { fAnchorVariationHeaders.DoCombineEx(); }

private:
    const TVarAnchorLayers &fLayers;
    TAnchorVariationHeadersEx fAnchorVariationHeaders;
};

// The default layer's anchors moved by the headers' deltas at the target's
// location; nothing without a default layer.
void InterpolateAnchorsFromDeltas(const TAnchorVariationHeadersEx &aHeaders, TVarAnchorLayerMaster &aTarget,
                                  bool aAllowExtrapolation);

} // namespace vt
