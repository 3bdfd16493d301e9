// TAnchorLayerInterpolator: the variation headers of one anchor set, built
// from the masters whose layers hold anchors, nearest master first. It fills
// anchor layers at any location and gives the per-coordinate deltas from
// which the anchor's item variation store entries are written.
#pragma once

#include "model/variations/LayerInterpolatorBase.h"
#include "model/variations/VarHeaderList.h"

#include <memory>

namespace vt {

class TItemVariationStore;
class TVarAnchorLayerMaster;
class TVarAnchorLayers;
class TVarValueRecord;

class TAnchorLayerInterpolator : public TGlyphLayerInterpolatorBase {
public:
    TAnchorLayerInterpolator(const TVariationAxes &aVariationAxes, const TVarAnchorLayers &aLayers);

    // Extrapolating beyond the masters where the axes allow it.
    void Generate(TVarAnchorLayerMaster &aInstance) const;
    const TAnchorVariationHeadersEx &Headers() const { return fAnchorVariationHeaders; }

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

// The item variation store entry of one anchor coordinate: nil when the
// coordinate does not vary over the masters.
std::unique_ptr<TVarValueRecord> StoreAnchorVar(TItemVariationStore &aStore,
                                                const TAnchorLayerInterpolator &aInterpolator, int aComponentIndex,
                                                bool aX);

} // namespace vt
