// TBaseLayerInstance: the layer that views and exporters currently work at.
// It references a master (not owned) or owns an interpolated location.
#pragma once

#include "model/variations/BaseLayer.h"

#include <memory>

namespace vt {

class TBaseLayerInstance : public TObjectEx {
public:
    TBaseLayer *Layer() const { return fLayer; }
    bool OwnsLayer() const { return fOwnedLayer != nullptr; }

    // An interpolated layer is copied, any other layer referenced.
    void SetLayer(TBaseLayer *aLayer);
    // Owns a new interpolated layer at a copy of the tuple.
    void SetInstance(const TVarTuple &aTuple);
    void Assign(const TBaseLayerInstance &aSource);
    // Same type, and for an interpolated layer the same tuple, otherwise the
    // very same object.
    bool Matches(const TBaseLayer *aLayer) const;

    // Applied to an owned interpolated layer only.
    void AddVariationAxis(int aIndex);
    void DeleteVariationAxis(int aIndex);
    void MoveVariationAxis(int aIndexFrom, int aIndexTo);

private:
    TBaseLayer *fLayer = nullptr;
    std::unique_ptr<TLayerInterpolated> fOwnedLayer;
};

} // namespace vt
