// Whole-glyph outline operations: the steps the font's font-wide operations
// run on each glyph, over its layers.
#include "document/GlyphContainer.h"

#include "model/outlines/CompositeMember.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"

namespace vt {

namespace {

// Curves are converted with the masters kept compatible, at this tolerance.
constexpr double kCurveTolerance = 0.5;

TGlyphLayerMaster *DefaultLayerOf(const TCompositeMember &aMember)
{
    const auto *glyph = dynamic_cast<const TLayeredGlyph *>(aMember.fGlyph);
    return glyph ? glyph->Layers().DefaultMaster() : nullptr;
}

int AdvanceOf(const TGlyphLayerMaster &aLayer)
{
    return aLayer.Metrics().IntValueAW();
}

// Runs aAction on the elements of every layer; the interpolated instance is
// then out of date.
template <class F> void EachLayerElements(TGlyphLayers &aLayers, F aAction)
{
    for (int i = 0; i < aLayers.Count(); ++i)
        aAction(aLayers[i]->Outline()->Elements());
    aLayers.InvalidateInstance();
}

} // namespace

void TGlyphContainer::ForceCubicBezierCurves()
{
    Layers().Decompose();
    Layers().ForceCompatibleCurves(bcCubicCFF, kCurveTolerance);
    Layers().DeleteSinglePointContours();
}

void TGlyphContainer::ForceQuadraticBezierCurves()
{
    Layers().ForceCompatibleCurves(bcQuadraticTTF, kCurveTolerance);
}

void TGlyphContainer::DecomposeHybrids()
{
    Layers().DecomposeHybrids();
}

bool TGlyphContainer::ConvertVariableComposites()
{
    if (!Layers().InterpolationIssues().Contains(lciOutlineGlyphMatrix))
        return false;
    Layers().Decompose();
    return true;
}

void TGlyphContainer::DeleteOpenContours()
{
    Layers().DeleteOpenContours();
}

void TGlyphContainer::PerformSingleStroke()
{
    EachLayerElements(Layers(), [](TOutlineElements &e) { e.PerformSingleStroke(); });
}

void TGlyphContainer::PerformDoubleStroke()
{
    EachLayerElements(Layers(), [](TOutlineElements &e) { e.PerformDoubleStroke(); });
}

bool TGlyphContainer::HasElementsOutOfBounds() const
{
    for (int i = 0; i < Layers().Count(); ++i)
        if (Layers()[i]->Outline()->Elements().HasElementsOutOfBounds())
            return true;
    return false;
}

void TGlyphContainer::ProcessElementsOutOfBounds()
{
    for (int i = 0; i < Layers().Count(); ++i)
        Layers()[i]->Outline()->ProcessElementsOutOfBounds();
}

void TGlyphContainer::RemoveAllOutlines()
{
    for (int i = 0; i < Layers().Count(); ++i)
        Layers()[i]->Outline()->Clear();
    Layers().InvalidateInstance();
}

void TGlyphContainer::UpdateUseMyMetrics()
{
    TGlyphLayerMaster *layer = Layers().DefaultMaster();
    if (!layer)
        return;
    TOutlineComponents components = layer->Outline()->Elements().OutlineComponents();
    components.ResetUseMyMetrics();
    const int advance = AdvanceOf(*layer);
    for (TCompositeMember *member : components) {
        const TGlyphLayerMaster *memberLayer = DefaultLayerOf(*member);
        if (memberLayer && member->IdentityMatrix() && AdvanceOf(*memberLayer) == advance) {
            member->UseMetrics = true;
            return;
        }
    }
}

void TGlyphContainer::SetUseMetricsExpressions()
{
    TGlyphLayerMaster *layer = Layers().DefaultMaster();
    if (!layer)
        return;
    // Only the first member counts: a font being read asks every glyph, and
    // most composites would otherwise build a members list for this alone.
    const TOutlineComponent *component = layer->Outline()->Elements().FirstComponent();
    if (!component)
        return;
    const TCompositeMember &first = component->Component();
    const TGlyphLayerMaster *memberLayer = DefaultLayerOf(first);
    if (!first.UseMetrics || !first.IdentityMatrix() || !memberLayer || AdvanceOf(*memberLayer) != AdvanceOf(*layer))
        return;
    static const QString kBase = QStringLiteral("base()");
    SetGlyphExpression(edLSB, kBase);
    SetGlyphExpression(edAW, kBase);
    layer->Metrics().SetTarget(edLSB, etGlyph);
    layer->Metrics().SetTarget(edAW, etGlyph);
}

void TGlyphContainer::MarkGeneric(const TBaseLayer &aLayer)
{
    ChangeStates({gsGeneric}, {});
    const TOutlineInstance instance = InstanceNeededEx(&aLayer);
    if (!instance.Outline())
        return;
    // The list is copied: marking a member may build that glyph's instance,
    // never this outline's, but the walk should not depend on it.
    const TOutlineComponents components = instance.Outline()->Elements().OutlineComponents();
    for (const TCompositeMember *member : components) {
        auto *glyph = dynamic_cast<TGlyphContainer *>(member->fGlyph);
        if (glyph && !glyph->fStates.Contains(gsGeneric))
            glyph->MarkGeneric(aLayer);
    }
}

} // namespace vt
