// Font-wide outline operations: each walks the glyphs in index order and
// applies the glyph's own operation; the component action and the default
// .notdef outline carry decisions of their own.
#include "document/FontContainer.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/variations/MetricsInstance.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <cmath>

namespace vt {

namespace {

// Converted with the layers kept compatible, at the usual tolerance.
constexpr double kCurveTolerance = 0.5;

template <class F> void EachLayerOutline(TGlyphContainer &aGlyph, F aAction)
{
    TGlyphLayers &layers = aGlyph.Layers();
    for (int i = 0; i < layers.Count(); ++i)
        aAction(*layers[i]->Outline());
}

} // namespace

void TFontContainer::ForceQuadraticBezierCurves()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->Layers().ForceCompatibleCurves(bcQuadraticTTF, kCurveTolerance);
}

void TFontContainer::DecomposeHybrids()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->Layers().DecomposeHybrids();
}

void TFontContainer::ForceSupportedComponents()
{
    for (int i = 0; i < Count(); ++i)
        EachLayerOutline(*Items(i), [](TOutlineBase &aOutline) { aOutline.ForceSupportedComponents(); });
}

void TFontContainer::FlattenComponents()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->Layers().FlattenComponents();
}

void TFontContainer::ProcessElementsOutOfBounds()
{
    for (int i = 0; i < Count(); ++i)
        EachLayerOutline(*Items(i), [](TOutlineBase &aOutline) { aOutline.ProcessElementsOutOfBounds(); });
}

void TFontContainer::DeleteOpenContours()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->Layers().DeleteOpenContours();
}

void TFontContainer::ProcessComponentAction(TComponentAction aComponentAction)
{
    if (aComponentAction == comNoChange)
        return;
    const bool scaled = aComponentAction == comDecomposeScaled || aComponentAction == comDecomposeOverScal;
    const bool overlapping = aComponentAction == comDecomposeOverlapping || aComponentAction == comDecomposeOverScal;
    for (int i = 0; i < Count(); ++i) {
        TGlyphLayers &layers = Items(i)->Layers();
        const bool decompose = aComponentAction == comDecomposeAll || (scaled && layers.ContainsScaledComponent()) ||
                               (overlapping && layers.ContainsOverlappingComponents());
        if (decompose)
            layers.Decompose();
    }
}

void TFontContainer::ForceNotdefOutline(TGlyphContainer *aGlyph)
{
    const TOutlineBase *main = aGlyph->Layers().MainOutline();
    if (main && !main->IsEmpty())
        return;
    aGlyph->Layers().Clear();
    const int unitsPerEm = fGlobalMetrics.UnitsPerEm();
    for (int m = 0; m < fFontMasters->Count(); ++m) {
        TFontMaster *master = fFontMasters->Items(m);
        const std::unique_ptr<TMetricsInstance> metrics = fFontMasters->MetricsNeeded(*master);
        int height = metrics->Metrics().CapHeight();
        if (height < unitsPerEm / 4.0)
            height = RoundToInt(unitsPerEm * 0.7);
        const int bearings = 10 * RoundToInt(height * 0.0125);
        TGlyphLayerMaster *layer = aGlyph->Layers().ForceMaster(master, false);
        layer->AddMissingGlyphOutlines(height * 3 / 4, height, bearings, bearings);
    }
}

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
