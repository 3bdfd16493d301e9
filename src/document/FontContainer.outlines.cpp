// Font-wide outline operations: most walk the glyphs in index order and
// apply the glyph's own operation; the component action, the auto-attach
// pass, the default .notdef outline and the removal of glyphs without a layer
// carry decisions of their own.
#include "document/FontContainer.h"

#include "document/FastGlyphNameSearch.h"
#include "document/FontSilentUpdate.h"
#include "framework/threading.parallel.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/variations/MetricsInstance.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <vector>

namespace vt {

namespace {

template <class F> void EachGlyph(TFontContainer &aFont, F aAction)
{
    for (int i = 0; i < aFont.Count(); ++i)
        aAction(*aFont.Items(i));
}

} // namespace

void TFontContainer::ForceCubicBezierCurves()
{
    EachGlyph(*this, [](TGlyphContainer &g) { g.ForceCubicBezierCurves(); });
}

void TFontContainer::ForceQuadraticBezierCurves()
{
    EachGlyph(*this, [](TGlyphContainer &g) { g.ForceQuadraticBezierCurves(); });
}

void TFontContainer::DecomposeHybrids()
{
    EachGlyph(*this, [](TGlyphContainer &g) { g.DecomposeHybrids(); });
}

void TFontContainer::ForceSupportedComponents()
{
    EachGlyph(*this, [](TGlyphContainer &g) {
        for (int l = 0; l < g.Layers().Count(); ++l)
            g.Layers()[l]->Outline()->ForceSupportedComponents();
    });
}

void TFontContainer::FlattenComponents()
{
    EachGlyph(*this, [](TGlyphContainer &g) { g.Layers().FlattenComponents(); });
}

QStringList TFontContainer::ConvertVariableComposites()
{
    QStringList decomposed;
    EachGlyph(*this, [&](TGlyphContainer &g) {
        if (g.ConvertVariableComposites())
            decomposed << g.Name();
    });
    return decomposed;
}

void TFontContainer::DeleteOpenContours()
{
    EachGlyph(*this, [](TGlyphContainer &g) { g.DeleteOpenContours(); });
}

void TFontContainer::PerformSingleStroke()
{
    EachGlyph(*this, [](TGlyphContainer &g) { g.PerformSingleStroke(); });
}

void TFontContainer::PerformDoubleStroke()
{
    EachGlyph(*this, [](TGlyphContainer &g) { g.PerformDoubleStroke(); });
}

void TFontContainer::ProcessElementsOutOfBounds()
{
    // Looking for an element out of bounds only reads, and hardly any glyph
    // has one: the glyphs are looked through on several threads, and those
    // with such an element are then mended one by one in glyph order.
    constexpr int kGlyphsPerRange = 1024;
    std::vector<char> outside(fItems.size(), 0);
    ParallelForRanges(Count(), kGlyphsPerRange, [&](int aFirst, int aEnd) {
        for (int i = aFirst; i < aEnd; ++i)
            outside[std::size_t(i)] = Items(i)->HasElementsOutOfBounds();
    });
    for (int i = 0; i < Count(); ++i)
        if (outside[std::size_t(i)])
            Items(i)->ProcessElementsOutOfBounds();
}

void TFontContainer::RemoveAllGlyphOutlines()
{
    EachGlyph(*this, [](TGlyphContainer &g) { g.RemoveAllOutlines(); });
}

void TFontContainer::SetUseMetricsExpressions()
{
    EachGlyph(*this, [](TGlyphContainer &g) { g.SetUseMetricsExpressions(); });
}

void TFontContainer::UpdateUseMyMetrics()
{
    EachGlyph(*this, [](TGlyphContainer &g) { g.UpdateUseMyMetrics(); });
}

void TFontContainer::FixLSB()
{
    EachGlyph(*this, [](TGlyphContainer &g) {
        if (TGlyphLayerMaster *layer = g.Layers().DefaultMaster())
            layer->Metrics().FixLSB();
    });
}

void TFontContainer::InvalidateValidationIssues()
{
    EachGlyph(*this, [](TGlyphContainer &g) { g.Layers().InvalidateValidationIssues(); });
}

void TFontContainer::DecomposeCompositesThatUseGlyph(int aGlyphIndex)
{
    // Only the default master: the other masters keep their components, so
    // their outlines are what they were.
    EachGlyph(*this, [aGlyphIndex](TGlyphContainer &g) {
        TGlyphLayerMaster *layer = g.Layers().DefaultMaster();
        if (layer && layer->Outline()->UsesGlyph(aGlyphIndex)) {
            layer->Decompose();
            g.Layers().InvalidateInstance();
        }
    });
}

void TFontContainer::ProcessComponentAction(TComponentAction aComponentAction)
{
    if (aComponentAction == comNoChange)
        return;
    const bool scaled = aComponentAction == comDecomposeScaled || aComponentAction == comDecomposeOverScal;
    const bool overlapping = aComponentAction == comDecomposeOverlapping || aComponentAction == comDecomposeOverScal;
    EachGlyph(*this, [&](TGlyphContainer &g) {
        TGlyphLayers &layers = g.Layers();
        const bool decompose = aComponentAction == comDecomposeAll || (scaled && layers.ContainsScaledComponent()) ||
                               (overlapping && layers.ContainsOverlappingComponents());
        if (decompose)
            layers.Decompose();
    });
}

void TFontContainer::InitCompositeConnections()
{
    std::vector<TGlyphContainer *> composites;
    EachGlyph(*this, [&](TGlyphContainer &g) {
        if (connectComponents(g))
            composites.push_back(&g);
    });
    finishCompositeConnections(composites);
}

bool TFontContainer::connectComponents(TGlyphContainer &aGlyph)
{
    bool components = false;
    for (int l = 0; l < aGlyph.Layers().Count(); ++l) {
        TOutlineBase *outline = aGlyph.Layers()[l]->Outline();
        outline->InitCompositeConnections();
        components = components || outline->HasComposites();
    }
    return components;
}

void TFontContainer::finishCompositeConnections(const std::vector<TGlyphContainer *> &aComposites)
{
    // Every glyph connects before any is checked for recursion, because a
    // recursion runs through components of other glyphs. Only a layer with
    // components can place itself: the check visits the glyphs that have
    // any (noted while their outlines were at hand), not the whole font
    // again, in the same order.
    for (TGlyphContainer *g : aComposites)
        for (int l = 0; l < g->Layers().Count(); ++l)
            g->Layers()[l]->FixCompositeRecursion();
    EachGlyph(*this, [](TGlyphContainer &g) { g.ChangeStates({}, {gsLoading}); });
    fCompositeUsers.Invalidate();
}

void TFontContainer::ProcessAutoAttach()
{
    fFeatureSet->Anchors().ClearInternalFlags();
    EachGlyph(*this, [](TGlyphContainer &g) { g.ChangeStates({gsChanging}, {gsAutoAttachProcessed, gsProcessedLinkedMetrics}); });
    TFastGlyphNameSearch search(*this);
    EachGlyph(*this, [](TGlyphContainer &g) {
        if (g.fAutoAttach)
            g.DoPositionGlyphMembers();
    });
    if (fAutoUpdateLinkedMetrics)
        ProcessLinkedMetrics();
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

void TFontContainer::RemoveGlyphsWithoutLayer(const TBaseLayer &aLayer)
{
    TFontSilentUpdate update(*this);
    // A kept glyph keeps the glyphs its components place, with or without a
    // layer of their own there.
    EachGlyph(*this, [&aLayer](TGlyphContainer &g) {
        if (g.Layers().FindByLayer(&aLayer))
            g.MarkGeneric(aLayer);
    });
    EachGlyph(*this, [](TGlyphContainer &g) {
        if (!g.fStates.Contains(gsGeneric))
            g.MarkForDeletion();
    });
    RemoveDeletedGlyphsFromColor();
    PrepareForGlyphDeletion();
    DataForUndoStored();
}

} // namespace vt
