#include "model/outlines/layers/GlyphLayerInterpolator.h"

#include "model/outlines/CompositeMember.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineVariations.h"
#include "model/variations/FontMaster.h"

namespace vt {

namespace {

// The values the deltas address, in delta order: points (or component
// offsets), then the four phantom values.
QList<TCoordinatePoint> ValuesOf(const TGlyphLayerNew &aLayer)
{
    QList<TCoordinatePoint> values;
    const TOutlineElements &elements = aLayer.Outline()->Elements();
    const bool composite = aLayer.Outline()->GlyphType() == gtComposite;
    for (int e = 0; e < elements.Count(); ++e) {
        const TOutlineElement *element = elements[e];
        if (element->ElementType() == etComponent) {
            if (composite) {
                const TCompositeMember &member = static_cast<const TOutlineComponent *>(element)->Component();
                values.append({member.offsetX, member.offsetY});
            }
            continue;
        }
        if (composite)
            continue;
        const TContour &contour = static_cast<const TOutlinePath *>(element)->Contour();
        for (int i = 0; i < contour.Count(); ++i)
            values.append(contour[i]->Coordinate);
    }
    const TOutlineMetrics &metrics = aLayer.Metrics();
    values.append({metrics.HorizontalOffset(), 0});
    values.append({double(RoundToInt(metrics.AdvanceWidth())), 0});
    values.append({0, metrics.VerticalOffset()});
    values.append({0, double(RoundToInt(metrics.AdvanceHeight()))});
    return values;
}

// The components of a composite layer in order; none for other glyphs.
QList<const TCompositeMember *> MembersOf(const TGlyphLayerNew &aLayer)
{
    QList<const TCompositeMember *> members;
    if (aLayer.Outline()->GlyphType() != gtComposite)
        return members;
    const TOutlineElements &elements = aLayer.Outline()->Elements();
    for (int e = 0; e < elements.Count(); ++e) {
        if (elements[e]->ElementType() == etComponent)
            members.append(&static_cast<const TOutlineComponent *>(elements[e])->Component());
    }
    return members;
}

// Per component, the master's scale terms minus those the headers built so
// far give (empty for a glyph that is not composite).
QList<TVarCompMatrix> ScaleDeltas(const TGlyphLayerNew &aMaster, const TGlyphLayerNew &aSoFar)
{
    const QList<const TCompositeMember *> target = MembersOf(aMaster), current = MembersOf(aSoFar);
    QList<TVarCompMatrix> deltas;
    for (qsizetype k = 0; k < target.size() && k < current.size(); ++k) {
        deltas.append({target[k]->xScale - current[k]->xScale, target[k]->yScale - current[k]->yScale,
                       target[k]->scale01 - current[k]->scale01, target[k]->scale10 - current[k]->scale10});
    }
    return deltas;
}

} // namespace

TGlyphLayerInterpolator::TGlyphLayerInterpolator(TVariationAxes &aVariationAxes, TGlyphLayers &aLayers)
    : TGlyphLayerInterpolatorBase(aVariationAxes), fLayers(aLayers)
{
    if (TGlyphLayerMaster *main = fLayers.DefaultMaster())
        fShape = VariationShapeOf(*main->Outline());
    fTupleVariationHeaders = std::make_unique<TTupleVariationHeaders>(fShape, -1);
}

TFontMaster *TGlyphLayerInterpolator::GetDefaultMaster() const
{
    TGlyphLayerMaster *main = fLayers.DefaultMaster();
    return main ? main->Master() : nullptr;
}

void TGlyphLayerInterpolator::CollectMasters()
{
    for (const auto &layer : fLayers) {
        if (!layer->Ignore() && layer->Master() && layer->Master()->Enabled())
            fMasters.append(layer->Master());
    }
}

void TGlyphLayerInterpolator::AddMasterHeader(const TBaseLayer &aLayer, const TVarTuple &aStart, const TVarTuple &aEnd)
{
    TGlyphLayerMaster *master = fLayers.FindByLayer(&aLayer);
    if (!master)
        return;
    auto header = std::make_unique<TTupleVariationHeader>(fShape, aStart, aLayer.Tuple(), aEnd, fVariationAxes);
    TGlyphLayerInterpolated sofar(&fLayers, aLayer.Tuple());
    const bool compatible = !master->CompatibilityIssues().Contains(lciOutlines)
        && InterpolateOutlines(sofar, false);
    const QList<TCoordinatePoint> target = compatible ? ValuesOf(*master) : QList<TCoordinatePoint>();
    const QList<TCoordinatePoint> current = compatible ? ValuesOf(sofar) : QList<TCoordinatePoint>();
    if (!compatible || target.size() != current.size() || target.size() != fShape.DeltaCount()) {
        header->fIncompatible = true;
        fTupleVariationHeaders->Add(std::move(header));
        return;
    }
    for (qsizetype i = 0; i < target.size(); ++i)
        header->fDeltas.AddDelta(target[i].X - current[i].X, target[i].Y - current[i].Y);
    header->fTransform = ScaleDeltas(*master, sofar);
    if (!header->Useless())
        fTupleVariationHeaders->Add(std::move(header));
}

bool TGlyphLayerInterpolator::InterpolateOutlines(TGlyphLayerNew &aLayer, bool aAllowExtrapolation)
{
    TGlyphLayerMaster *main = fLayers.DefaultMaster();
    if (!main)
        return true;
    return InterpolateFromDeltas(*fTupleVariationHeaders, *main, aLayer, aAllowExtrapolation);
}

void TGlyphLayerInterpolator::Generate(TGlyphLayerNew &aLayer)
{
    TGlyphLayerMaster *main = fLayers.DefaultMaster();
    if (!main || main == &aLayer)
        return;
    aLayer.DoStateChange({lsInterpolating}, {});
    try {
        InterpolateOutlines(aLayer, true);
    } catch (...) {
        aLayer.DoStateChange({}, {lsInterpolating});
        throw;
    }
    aLayer.DoStateChange({}, {lsInterpolating});
}

} // namespace vt
