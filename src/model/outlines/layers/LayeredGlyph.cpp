/*
 * Answers outline, metric and master queries for a glyph from its layers, and leaves colour data
 * and glyph states to virtual methods. Outline requests take two paths: without a base layer they
 * get the main outline, with one they go to fLayers. The selections are created when first asked
 * for, and the linked-metrics pass is guarded by a glyph state that must be left before the pass
 * can run again.
 */
#include "model/outlines/layers/LayeredGlyph.h"

namespace vt {

TLayeredGlyph::TLayeredGlyph() = default;

TLayeredGlyph::~TLayeredGlyph() = default;

TAnchorSelection &TLayeredGlyph::AnchorSelection()
{
    if (!fAnchorSelection)
        fAnchorSelection = std::make_unique<TAnchorSelection>();
    return *fAnchorSelection;
}

void TLayeredGlyph::ClearAnchorSelection()
{
    if (fAnchorSelection)
        fAnchorSelection->Clear();
}

TElementSelection &TLayeredGlyph::ColorGlyphSelection()
{
    if (!fColorGlyphSelection) {
        fColorGlyphSelection = std::make_unique<TElementSelection>();
        // The callback holds this, which stays valid because the glyph can be neither copied nor
        // moved.
        fColorGlyphSelection->OnItemChange = [this] { fLayers.ColorSelectionChanged(); };
    }
    return *fColorGlyphSelection;
}

void TLayeredGlyph::ClearColorGlyphSelection()
{
    if (fColorGlyphSelection)
        fColorGlyphSelection->Clear();
}

TGlyphDrawMode TLayeredGlyph::ModeNormalized(TGlyphDrawMode aMode) const
{
    if (aMode != gdmColorIfAvailable)
        return aMode;
    if (ColorGlyphCount() > 0)
        return gdmColorCOLR;
    if (!ColorSVGBytes().isEmpty())
        return gdmColorSVG;
    return gdmMonochrome;
}

bool TLayeredGlyph::HasColorMetricsIssues() const
{
    for (int i = 0; i < fLayers.Count(); ++i)
        if (fLayers.Items(i)->HasColorMetricsIssues())
            return true;
    return false;
}

// Only stores the text: the result of Set is dropped and no layer is notified. Layers whose target
// is etGlyph pick it up when they next ask for the expression in effect.
void TLayeredGlyph::SetGlyphExpression(TExpressionDestination aDestination, const QString &aExpression)
{
    fExpressions.Set(aDestination, aExpression.trimmed());
}

void TLayeredGlyph::UpdateLinkedMetrics(bool aInvalidateBoxes)
{
    if (GlyphStates().Contains(gsProcessedLinkedMetrics))
        return;
    // Entered before the loop, so that a call coming back to this glyph while its layers evaluate
    // finds the state and returns.
    ChangeStates({gsProcessedLinkedMetrics}, {});
    for (int i = 0; i < fLayers.Count(); ++i) {
        TGlyphLayerMaster *layer = fLayers.Items(i);
        if (aInvalidateBoxes)
            layer->Outline()->Changed();
        layer->Metrics().UpdateLinkedMetrics();
    }
}

TOutlineInstance TLayeredGlyph::InstanceNeededEx(const TBaseLayer *aBaseLayer) const
{
    if (!aBaseLayer)
        return TOutlineInstance(MainOutline());
    std::unique_ptr<TLayerInstance> instance = fLayers.InstanceNeededEx(*aBaseLayer);
    TOutlineBase *outline = instance->Layer()->Outline();
    if (!instance->OwnsLayer())
        return TOutlineInstance(outline);
    // The instance owns its layer here, so it travels with the outline; dropping it would destroy
    // the layer the outline pointer leads into.
    return TOutlineInstance(outline, std::move(instance));
}

// Unlike InstanceNeededEx this makes nothing: a base layer without a matching glyph layer gives
// null.
TOutlineBase *TLayeredGlyph::FindByLayer(const TBaseLayer *aBaseLayer) const
{
    if (!aBaseLayer)
        return MainOutline();
    TGlyphLayerMaster *layer = fLayers.FindByLayer(aBaseLayer);
    return layer ? layer->Outline() : nullptr;
}

double TLayeredGlyph::MainHorDiff() const
{
    const TGlyphLayerMaster *main = fLayers.DefaultMaster();
    return main ? main->Metrics().HorDiff() : 0;
}

// Appends to what the caller passes in, so one list can gather the masters of several glyphs
// without duplicates. Layers without a master are skipped.
void TLayeredGlyph::CollectMasters(QList<TFontMaster *> &aList) const
{
    for (int i = 0; i < fLayers.Count(); ++i)
        if (TFontMaster *master = fLayers.Items(i)->Master(); master && !aList.contains(master))
            aList.append(master);
}

} // namespace vt
