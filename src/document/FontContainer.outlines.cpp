// Font-wide outline operations: loops over the glyphs in index order that
// run each glyph's own operation on its layers.
#include "document/FontContainer.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"

namespace vt {

void TFontContainer::InitCompositeConnections()
{
    // Every glyph connects before any is checked for recursion, because a
    // recursion runs through components of other glyphs.
    for (int i = 0; i < Count(); ++i) {
        const TGlyphLayers &layers = Items(i)->Layers();
        for (int l = 0; l < layers.Count(); ++l)
            layers.Items(l)->Outline()->InitCompositeConnections();
    }
    for (int i = 0; i < Count(); ++i) {
        const TGlyphLayers &layers = Items(i)->Layers();
        for (int l = 0; l < layers.Count(); ++l)
            layers.Items(l)->FixCompositeRecursion();
    }
    for (int i = 0; i < Count(); ++i)
        Items(i)->ChangeStates({}, {gsLoading});
}

void TFontContainer::FixLSB()
{
    for (int i = 0; i < Count(); ++i)
        if (TGlyphLayerMaster *layer = Items(i)->Layers().DefaultMaster())
            layer->Metrics().FixLSB();
}

} // namespace vt
