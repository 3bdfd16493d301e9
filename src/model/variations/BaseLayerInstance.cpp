/*
 * Holds the current layer either as a borrowed pointer or as an interpolated location of its own.
 * Readers use fLayer in both cases; fOwnedLayer is set only while fLayer points to it, and the
 * axis edits depend on that to leave borrowed layers alone.
 */
#include "model/variations/BaseLayerInstance.h"

namespace vt {

void TBaseLayerInstance::SetLayer(TBaseLayer *aLayer)
{
    if (aLayer && aLayer->LayerType() == ltInterpolated) {
        SetInstance(aLayer->Tuple());
        return;
    }
    // A null layer also arrives here and leaves the instance empty.
    fOwnedLayer.reset();
    fLayer = aLayer;
}

void TBaseLayerInstance::SetInstance(const TVarTuple &aTuple)
{
    // The tuple may belong to the layer being replaced.
    auto layer = std::make_unique<TLayerInterpolated>(aTuple);
    fOwnedLayer = std::move(layer);
    fLayer = fOwnedLayer.get();
}

void TBaseLayerInstance::Assign(const TBaseLayerInstance &aSource)
{
    // The copy gets a location of its own, so two instances do not share one owned layer.
    if (aSource.OwnsLayer())
        SetInstance(aSource.fOwnedLayer->Tuple());
    else
        SetLayer(aSource.fLayer);
}

bool TBaseLayerInstance::Matches(const TBaseLayer *aLayer) const
{
    if (!fLayer || !aLayer)
        return fLayer == aLayer;
    if (fLayer->LayerType() != aLayer->LayerType())
        return false;
    if (fLayer->LayerType() == ltInterpolated)
        return fLayer->Tuple().Equals(aLayer->Tuple());
    return fLayer == aLayer;
}

void TBaseLayerInstance::AddVariationAxis(int aIndex)
{
    if (fOwnedLayer)
        fOwnedLayer->AddVariationAxis(aIndex);
}

void TBaseLayerInstance::DeleteVariationAxis(int aIndex)
{
    if (fOwnedLayer)
        fOwnedLayer->DeleteVariationAxis(aIndex);
}

void TBaseLayerInstance::MoveVariationAxis(int aIndexFrom, int aIndexTo)
{
    if (fOwnedLayer)
        fOwnedLayer->MoveVariationAxis(aIndexFrom, aIndexTo);
}

} // namespace vt
