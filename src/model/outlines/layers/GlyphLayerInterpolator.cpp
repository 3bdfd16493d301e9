#include "model/outlines/layers/GlyphLayerInterpolator.h"

#include "model/outlines/layers/GlyphLayers.h"

namespace vt {

TGlyphLayerInterpolator::TGlyphLayerInterpolator(TVariationAxes &aVariationAxes, TGlyphLayers &aLayers)
    : fVariationAxes(aVariationAxes), fLayers(aLayers)
{
}

void TGlyphLayerInterpolator::Generate(TGlyphLayerNew &aLayer)
{
    TGlyphLayerMaster *main = fLayers.DefaultMaster();
    if (!main || main == &aLayer)
        return;
    aLayer.DoStateChange({lsInterpolating}, {});
    aLayer.Outline()->AssignWithConnections(*main->Outline());
    aLayer.Metrics().Assign(main->Metrics());
    aLayer.DoStateChange({}, {lsInterpolating});
}

} // namespace vt
