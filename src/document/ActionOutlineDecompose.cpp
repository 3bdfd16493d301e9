#include "document/ActionOutlineDecompose.h"

#include "document/GlyphContainer.h"
#include "model/outlines/layers/GlyphLayers.h"

namespace vt {

namespace {

// The version the current layer forms are read back with.
constexpr int kLayerVersion = 10;

void clearSelections(TGlyphLayers &aLayers)
{
    for (int i = 0; i < aLayers.Count(); ++i)
        aLayers.Items(i)->Selection().ClearSelections();
}

} // namespace

bool TActionOutlineDecompose::PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream)
{
    TGlyphLayers &layers = aGlyph.Layers();
    layers.SaveToStreamVX14(aStream);
    // The masters whose forms the components need get layers of their own
    // before the glyph loses the components that would interpolate them.
    QList<TFontMaster *> masters;
    layers.NeedsSimplification(masters, true);
    layers.Decompose();
    layers.ForceDecomposedInstances(masters);
    layers.ClearInvalidExpressions();
    clearSelections(layers);
    return true;
}

void TActionOutlineDecompose::PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    aLayer.SaveToStreamVX14(aStream);
    aLayer.Decompose();
    aLayer.Metrics().ClearInvalidExpressions();
    aLayer.Selection().ClearSelections();
}

void TActionOutlineDecompose::UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    TGlyphLayers &layers = aGlyph.Layers();
    layers.SaveToStreamVX14(aOut);
    layers.LoadGlyphFromStreamVX14(aIn, kLayerVersion);
    clearSelections(layers);
}

void TActionOutlineDecompose::UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    aLayer.SaveToStreamVX14(aOut);
    aLayer.LoadFromStreamVX14(aIn, kLayerVersion);
    aLayer.Selection().ClearSelections();
}

} // namespace vt
