/*
 * Turns the master layers of a glyph into delta headers and fills other layers from them.
 * AddMasterHeader compares a master's values with what the headers already in the list give at its
 * tuple and stores the remainder, so the result depends on the order of the calls. The two value
 * lists are subtracted index by index, so ValuesOf and ValuesSoFar must keep the same layout with
 * the four phantom values last. The shape taken from the default master in the constructor sets
 * the delta count that a master has to match.
 */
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
// offsets), then the four phantom values. aExpected, the count of a
// compatible layer, is reserved so the list grows once.
QList<TCoordinatePoint> ValuesOf(const TGlyphLayerNew &aLayer, int aExpected)
{
    QList<TCoordinatePoint> values;
    values.reserve(aExpected);
    const TOutlineElements &elements = aLayer.Outline()->Elements();
    const bool composite = aLayer.Outline()->GlyphType() == gtComposite;
    for (int e = 0; e < elements.Count(); ++e) {
        const TOutlineElement *element = elements[e];
        // Only elements that fit the glyph type take a place in the list: component offsets in a
        // composite, contour points otherwise. An entry for a skipped element would shift the
        // index of every later delta.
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
    // Advances are rounded before they are compared, offsets keep their fraction. ValuesSoFar has
    // to round in the same places, or a master equal to the prediction would still give a small
    // delta.
    values.append({double(RoundToInt(metrics.AdvanceWidth())), 0});
    values.append({0, metrics.VerticalOffset()});
    values.append({0, double(RoundToInt(metrics.AdvanceHeight()))});
    return values;
}

// The components of a composite layer in order; none for other glyphs.
QList<const TCompositeMember *> MembersOf(const TGlyphLayerNew &aLayer)
{
    // The pointers lead into the layer's own elements, so the list must not outlive a change to
    // that outline.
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

// The values and component scales a layer at aTuple gets from the default
// layer (its values aDefaultValues) and the headers built so far, as
// InterpolateFromDeltas would leave them in it and ValuesOf and MembersOf
// would read them, without building that layer; false where an incompatible
// header applies.
bool ValuesSoFar(const TTupleVariationHeaders &aHeaders, const TGlyphLayerNew &aDefault,
                 const QList<TCoordinatePoint> &aDefaultValues, const TVarTuple &aTuple,
                 QList<TCoordinatePoint> &aValues, QList<TVarCompMatrix> &aScales)
{
    QList<TCoordinatePoint> sums;
    QList<TVarCompMatrix> transforms;
    // On this return aValues and aScales are left untouched, so the caller must not read them.
    if (!SumOutlineDeltas(aHeaders, aTuple, false, sums, &transforms))
        return false;
    // The origin's move shifts the points and changes the advance.
    const qsizetype phantom = sums.size() - 4;
    // Example: the origin moves by 10, a point by 15 and the advance by 30. The point then shifts
    // by 15 - 10 = 5, and an advance of 600 becomes 600 + (30 - 10) = 620.
    const double originX = sums[phantom].X;
    aValues = aDefaultValues;
    const qsizetype valuePhantom = aValues.size() - 4;
    // The phantom entries are counted from the end of each list, and the shorter list bounds the
    // loop, so differing point counts cannot run into them.
    for (qsizetype i = 0; i < std::min(phantom, valuePhantom); ++i) {
        aValues[i].X += sums[i].X - originX;
        aValues[i].Y += sums[i].Y;
    }
    const TOutlineMetrics &metrics = aDefault.Metrics();
    aValues[valuePhantom + 1].X = double(RoundToInt(metrics.AdvanceWidth() + (sums[phantom + 1].X - originX)));
    aValues[valuePhantom + 2].Y = metrics.VerticalOffset() + sums[phantom + 2].Y;
    aValues[valuePhantom + 3].Y = double(RoundToInt(metrics.AdvanceHeight() + sums[phantom + 3].Y));
    aScales.clear();
    const QList<const TCompositeMember *> members = MembersOf(aDefault);
    for (qsizetype k = 0; k < members.size(); ++k) {
        const TVarCompMatrix m = k < transforms.size() ? transforms[k] : TVarCompMatrix();
        // aScales holds full scale terms, not changes, whatever the field names say: an xScale of
        // 1 with a summed change of 0.25 is stored as 1.25. ScaleDeltas relies on this when it
        // subtracts them from the master's terms.
        aScales.append({members[k]->xScale + m.DeltaxScale, members[k]->yScale + m.DeltayScale,
                        members[k]->scale01 + m.Deltascale01, members[k]->scale10 + m.Deltascale10});
    }
    return true;
}

// Per component, the master's scale terms minus those the headers built so
// far give (aSoFar; empty for a glyph that is not composite).
QList<TVarCompMatrix> ScaleDeltas(const TGlyphLayerNew &aMaster, const QList<TVarCompMatrix> &aSoFar)
{
    const QList<const TCompositeMember *> target = MembersOf(aMaster);
    QList<TVarCompMatrix> deltas;
    for (qsizetype k = 0; k < target.size() && k < aSoFar.size(); ++k) {
        // Continuing that example, a master xScale of 1.5 against 1.25 so far leaves a delta of
        // 0.25.
        deltas.append({target[k]->xScale - aSoFar[k].DeltaxScale, target[k]->yScale - aSoFar[k].DeltayScale,
                       target[k]->scale01 - aSoFar[k].Deltascale01, target[k]->scale10 - aSoFar[k].Deltascale10});
    }
    return deltas;
}

} // namespace

TGlyphLayerInterpolator::TGlyphLayerInterpolator(TVariationAxes &aVariationAxes, TGlyphLayers &aLayers)
    : TGlyphLayerInterpolatorBase(aVariationAxes), fLayers(aLayers)
{
    if (TGlyphLayerMaster *main = fLayers.DefaultMaster())
        fShape = VariationShapeOf(*main->Outline());
    // The list is made even without a default master, because Headers() and InterpolateOutlines
    // dereference it unchecked. It takes fShape, which therefore has to be set first.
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
    // The headers are built only where a default master layer exists.
    const TGlyphLayerMaster &main = *fLayers.DefaultMaster();
    QList<TCoordinatePoint> current;
    QList<TVarCompMatrix> currentScales;
    // The order of the two tests matters: values are computed only for a master without outline
    // issues. ValuesSoFar can still refuse, when an incompatible header built earlier applies at
    // this tuple.
    const bool compatible = !master->CompatibilityIssues().Contains(lciOutlines)
        && ValuesSoFar(*fTupleVariationHeaders, main, ValuesOf(main, fShape.DeltaCount()), aLayer.Tuple(), current,
                       currentScales);
    const QList<TCoordinatePoint> target = compatible ? ValuesOf(*master, fShape.DeltaCount()) : QList<TCoordinatePoint>();
    if (!compatible || target.size() != current.size() || target.size() != fShape.DeltaCount()) {
        // The header is kept although it has no deltas: its presence marks the region, and later
        // masters inside it become incompatible too, through ValuesSoFar.
        header->fIncompatible = true;
        fTupleVariationHeaders->Add(std::move(header));
        return;
    }
    header->fDeltas.reserve(target.size());
    // Example: the default X is 100, the headers so far give 120 at this tuple and the master has
    // 150, so the delta is 30 and not 50.
    for (qsizetype i = 0; i < target.size(); ++i)
        header->fDeltas.AddDelta(target[i].X - current[i].X, target[i].Y - current[i].Y);
    header->fTransform = ScaleDeltas(*master, currentScales);
    if (!header->Useless())
        fTupleVariationHeaders->Add(std::move(header));
}

bool TGlyphLayerInterpolator::InterpolateOutlines(TGlyphLayerNew &aLayer, bool aAllowExtrapolation)
{
    TGlyphLayerMaster *main = fLayers.DefaultMaster();
    // Having no default master counts as success; false is left for incompatible headers.
    if (!main)
        return true;
    return InterpolateFromDeltas(*fTupleVariationHeaders, *main, aLayer, aAllowExtrapolation);
}

void TGlyphLayerInterpolator::Generate(TGlyphLayerNew &aLayer)
{
    TGlyphLayerMaster *main = fLayers.DefaultMaster();
    // The default master is the source of the values, so filling it from itself would overwrite
    // what every other location is computed from.
    if (!main || main == &aLayer)
        return;
    aLayer.DoStateChange({lsInterpolating}, {});
    try {
        InterpolateOutlines(aLayer, true);
    } catch (...) {
        // The flag has to come off on this path too, or a failed run would leave the layer marked
        // as interpolating.
        aLayer.DoStateChange({}, {lsInterpolating});
        throw;
    }
    aLayer.DoStateChange({}, {lsInterpolating});
}

} // namespace vt
