// Conversions between quadratic and cubic curves over all layers of a glyph,
// keeping layers that were compatible for interpolation compatible: the same
// points in the same order in every layer.
#include "model/outlines/layers/GlyphLayers.h"

#include "model/variations/BaseLayer.h"
#include "model/vocabulary/FontDataTypes.lists.h"

#include <algorithm>

namespace vt {

namespace {

// Splitting at an inflection removes it, but the split of one layer's
// inflection can give another layer new ones; bound the rounds.
constexpr int kMaxInflectionRounds = 256;

TContour *pathContour(TBaseGlyphLayer &aLayer, int aIndex)
{
    const TOutlineElements &elements = aLayer.Outline()->Elements();
    if (!elements.ValidIndex(aIndex))
        return nullptr;
    TOutlinePath *path = elements[aIndex]->AsPath();
    return path ? &path->Contour() : nullptr;
}

// The inflections of the first layer that has one split every contour at the
// same place, until no layer has any left.
void splitInflections(const QList<TContour *> &aContours)
{
    for (int round = 0; round < kMaxInflectionRounds; ++round) {
        TInflectionItem inflection;
        for (TContour *contour : aContours) {
            inflection = contour->FindFirstInflection();
            if (inflection.Found)
                break;
        }
        if (!inflection.Found)
            return;
        for (TContour *contour : aContours)
            contour->SplitCubicCurve(inflection);
    }
}

} // namespace

void TGlyphLayerList::SortLogical()
{
    std::stable_sort(begin(), end(), [](const TBaseGlyphLayer *a, const TBaseGlyphLayer *b) {
        return a->BaseLayer()->Compare(*b->BaseLayer()) < 0;
    });
}

void TGlyphLayers::ConvertElementCurves(const TGlyphLayerList &aLayers, int aIndex, double aTolerance,
                                        TBezierCurve aBezierCurve)
{
    TGlyphLayerMaster *main = DefaultMaster();
    const TContour *mainContour = main ? pathContour(*main, aIndex) : nullptr;
    if (!mainContour || mainContour->BezierCurve() == aBezierCurve)
        return;
    QList<TBaseGlyphLayer *> layers;
    QList<TContour *> contours;
    for (TBaseGlyphLayer *layer : aLayers)
        if (TContour *contour = pathContour(*layer, aIndex)) {
            layers.append(layer);
            contours.append(contour);
        }

    if (aBezierCurve == bcQuadraticTTF) {
        splitInflections(contours);
        TIntegerList maxSegments;
        for (const TContour *contour : std::as_const(contours))
            contour->CompatConvertToQuadraticInit(maxSegments, aTolerance);
        for (int i = 0; i < contours.size(); ++i)
            contours[i]->CompatConvertToQuadraticApply(maxSegments, aTolerance);
    } else {
        for (TContour *contour : std::as_const(contours))
            contour->SetBezierCurve(bcCubicCFF, 0.5);
    }
    // Both directions give the layers new points: their boxes and the
    // interpolator must not outlive them.
    for (TBaseGlyphLayer *layer : std::as_const(layers))
        layer->Outline()->Changed();
    InvalidateInstance();
}

void TGlyphLayers::KeepCompatibleCurves(const TElementSelection &aElementSelection, TBezierCurve aBezierCurve)
{
    TGlyphLayerList all;
    eachLayer([&](TGlyphLayerMaster &l) { all.append(&l); });
    for (int i = 0; i < aElementSelection.Count(); ++i)
        ConvertElementCurves(all, aElementSelection.Items(i), 0.5, aBezierCurve);
}

bool TGlyphLayers::ConvertCompatibleCurves(const TGlyphLayerList &aLayers, TBezierCurve aBezierCurve,
                                           double aTolerance)
{
    TOutlineBase *main = MainOutline();
    for (int i = 0; main && i < main->Elements().Count(); ++i)
        ConvertElementCurves(aLayers, i, aTolerance, aBezierCurve);
    return false;
}

bool TGlyphLayers::ConvertIncompatibleCurves(const TGlyphLayerList &aLayers, TBezierCurve aBezierCurve,
                                             double aTolerance)
{
    bool any = false;
    for (TBaseGlyphLayer *layer : aLayers) {
        const TOutlineElements &elements = layer->Outline()->Elements();
        for (int i = 0; i < elements.Count(); ++i) {
            TContour *contour = pathContour(*layer, i);
            if (!contour || contour->BezierCurve() == aBezierCurve)
                continue;
            contour->SetBezierCurve(aBezierCurve, aTolerance);
            contour->OptimizeContour(0.5, true);
            layer->Outline()->Changed();
            any = true;
        }
    }
    return any;
}

void TGlyphLayers::ForceCompatibleCurves(TBezierCurve aBezierCurve, double aTolerance)
{
    TGlyphLayerList compatible;
    TGlyphLayerList incompatible;
    eachLayer([&](TGlyphLayerMaster &l) { (l.CompatibleOutlines() ? compatible : incompatible).append(&l); });
    ConvertCompatibleCurves(compatible, aBezierCurve, aTolerance);
    if (ConvertIncompatibleCurves(incompatible, aBezierCurve, aTolerance)) {
        Changed();
        InterpolationIssues();
    }
}

} // namespace vt
