/*
 * Walks the glyphs in index order and stops at the first one without the layer; a font with no
 * glyphs gives true.
 */
#include "document/EveryGlyphHoldsMaster.h"

#include "document/FontContainer.h"
#include "model/outlines/layers/GlyphLayers.h"

namespace vt {

bool EveryGlyphHoldsMaster(const TFontContainer &aFont, const TBaseLayer &aLayer)
{
    if (!aLayer.IsMaster() || !aLayer.Enabled())
        return false;
    for (int i = 0; i < aFont.Count(); ++i)
        if (!aFont.Items(i)->Layers().FindByLayer(&aLayer))
            return false;
    return true;
}

} // namespace vt
