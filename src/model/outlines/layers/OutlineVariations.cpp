/*
 * Turns a glyph's tuple variation headers into an outline and metrics at a given location. The
 * headers' deltas are first summed, each weighted by its header's scalar, and the sums are then
 * added to a copy of the default layer. One index order ties the steps together: points contour by
 * contour, or components in element order, followed by four phantom points that carry metric
 * changes. The deltas are added in place, so the target has to hold the default outline before
 * they are applied.
 */
#include "model/outlines/layers/OutlineVariations.h"

#include "model/outlines/CompositeMember.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"

#include <algorithm>
#include <cmath>

namespace vt {

TGlyphVariationShape VariationShapeOf(const TOutlineBase &aOutline)
{
    TGlyphVariationShape shape;
    const TOutlineElements &elements = aOutline.Elements();
    shape.fComposite = aOutline.GlyphType() == gtComposite;
    for (int e = 0; e < elements.Count(); ++e) {
        const TOutlineElement *element = elements[e];
        // Components are counted but add no points; any other element is treated as a path.
        if (element->ElementType() == etComponent) {
            ++shape.fComponentCount;
            continue;
        }
        const TContour &contour = static_cast<const TOutlinePath *>(element)->Contour();
        // An empty contour has no last point, and its end would merely repeat the previous one, or
        // be -1 at the start.
        if (contour.Count() == 0)
            continue;
        for (int i = 0; i < contour.Count(); ++i)
            shape.fPoints.append(contour[i]->Coordinate);
        // Ends are inclusive indices into the whole point list: contours of 4 and 3 points give 3
        // and 6.
        shape.fContourEnds.append(int(shape.fPoints.size()) - 1);
    }
    return shape;
}

bool SumOutlineDeltas(const TTupleVariationHeaders &aHeaders, const TVarTuple &aTuple, bool aAllowExtrapolation,
                      QList<TCoordinatePoint> &aSums, QList<TVarCompMatrix> *aTransformSums)
{
    // Both lists are reset and sized here, so nothing the caller left in them enters the sums.
    aSums.fill(TCoordinatePoint{}, aHeaders.fShape->DeltaCount());
    if (aTransformSums)
        aTransformSums->fill(TVarCompMatrix{}, aHeaders.fShape->fComposite ? aHeaders.fShape->fComponentCount : 0);
    for (const auto &header : aHeaders) {
        const double scalar = header->CalcAxisScalar(aTuple, aAllowExtrapolation);
        // Tested before the compatibility flag, so an incompatible header matters only at
        // locations where it contributes. On failure the sums may already hold the share of
        // earlier headers and must not be used.
        if (std::abs(scalar) < 1e-4)
            continue;
        if (header->fIncompatible)
            return false;
        // Through the arrays themselves: the list's own index operator checks
        // for sharing on every step.
        TCoordinatePoint *sums = aSums.data();
        const TVarDelta *deltas = header->fDeltas.constData();
        // The smaller of the two sizes keeps a header with fewer or more deltas than the shape
        // within both lists.
        const qsizetype count = std::min(header->fDeltas.size(), aSums.size());
        for (qsizetype i = 0; i < count; ++i) {
            const TVarDelta &d = deltas[i];
            // An entry without an available delta adds nothing. Otherwise a scalar of 0.5 and a
            // delta of 40 add 20.
            if (d.available) {
                sums[i].X += scalar * d.delta.X;
                sums[i].Y += scalar * d.delta.Y;
            }
        }
        if (!aTransformSums)
            continue;
        for (qsizetype k = 0; k < header->fTransform.size() && k < aTransformSums->size(); ++k) {
            const TVarCompMatrix &m = header->fTransform[k];
            TVarCompMatrix &sum = (*aTransformSums)[k];
            sum.DeltaxScale += scalar * m.DeltaxScale;
            sum.DeltayScale += scalar * m.DeltayScale;
            sum.Deltascale01 += scalar * m.Deltascale01;
            sum.Deltascale10 += scalar * m.Deltascale10;
        }
    }
    return true;
}

void ApplyOutlineDeltas(TOutlineBase &aOutline, const QList<TCoordinatePoint> &aSums, double &aAdvanceWidthDelta,
                        const QList<TVarCompMatrix> *aTransformSums)
{
    // The last four sums are the phantom points, so a shorter list would make their index
    // negative.
    if (aSums.size() < 4)
        RaiseArgumentOutOfRange();
    const qsizetype phantom = aSums.size() - 4;
    // If the origin moves by 10 and the advance point by 30, the advance grows by 20, and a point
    // whose own sum is 15 moves by 15 - 10 = 5.
    const double originX = aSums[phantom].X;
    aAdvanceWidthDelta = aSums[phantom + 1].X - originX;
    const TOutlineElements &elements = aOutline.Elements();
    // The deltas address a composite glyph's components or another glyph's
    // points, never both.
    const bool composite = aOutline.GlyphType() == gtComposite;
    int index = 0;
    for (int e = 0; e < elements.Count(); ++e) {
        TOutlineElement *element = elements[e];
        // Elements of the other kind are skipped without using up an index, which would shift all
        // later deltas.
        if ((element->ElementType() == etComponent) != composite)
            continue;
        if (composite) {
            TCompositeMember &member = static_cast<TOutlineComponent *>(element)->Component();
            if (index < phantom) {
                member.offsetX += aSums[index].X - originX;
                member.offsetY += aSums[index].Y;
            }
            if (aTransformSums && index < aTransformSums->size()) {
                const TVarCompMatrix &m = (*aTransformSums)[index];
                member.xScale += m.DeltaxScale;
                member.yScale += m.DeltayScale;
                member.scale01 += m.Deltascale01;
                member.scale10 += m.Deltascale10;
            }
            ++index;
            continue;
        }
        const TContour &contour = static_cast<TOutlinePath *>(element)->Contour();
        // The index runs on across contours and stops before the phantom sums, which belong to no
        // outline point.
        for (int i = 0; i < contour.Count() && index < phantom; ++i, ++index) {
            contour[i]->Coordinate.X += aSums[index].X - originX;
            contour[i]->Coordinate.Y += aSums[index].Y;
        }
    }
    aOutline.Changed();
}

bool InterpolateFromDeltas(const TTupleVariationHeaders &aHeaders, const TGlyphLayerNew &aDefault,
                           TGlyphLayerNew &aLayer, bool aAllowExtrapolation)
{
    // The outline and metrics are replaced first, so repeated calls start from the default again
    // and do not accumulate deltas.
    aLayer.Outline()->AssignWithConnections(*aDefault.Outline());
    aLayer.Metrics().Assign(aDefault.Metrics());
    QList<TCoordinatePoint> sums;
    QList<TVarCompMatrix> transforms;
    if (!SumOutlineDeltas(aHeaders, aLayer.BaseLayer()->Tuple(), aAllowExtrapolation, sums, &transforms)) {
        aLayer.Outline()->Clear();
        return false;
    }
    double advanceDelta = 0;
    ApplyOutlineDeltas(*aLayer.Outline(), sums, advanceDelta, &transforms);
    const qsizetype phantom = sums.size() - 4;
    // The outline offset is 0 because ApplyOutlineDeltas has already subtracted the origin's move
    // from the points.
    aLayer.Metrics().VFInc(0, advanceDelta, sums[phantom + 2].Y, sums[phantom + 3].Y);
    return true;
}

TGlyphLayerMaster *GenerateLayer(const TTupleVariationHeaders &aHeaders, TGlyphLayers &aLayers, TFontMaster *aMaster)
{
    if (TGlyphLayerMaster *existing = aLayers.FindByMaster(aMaster))
        return existing;
    TGlyphLayerMaster *layer = aLayers.AddMaster(aMaster);
    // Looked up after the new layer is added, since that layer may itself be the default one; it
    // is then not interpolated from itself.
    TGlyphLayerMaster *main = aLayers.DefaultMaster();
    if (main && main != layer)
        InterpolateFromDeltas(aHeaders, *main, *layer, false);
    return layer;
}

} // namespace vt
