#include "model/outlines/layers/OutlineVariations.h"

#include "model/outlines/CompositeMember.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"

#include <cmath>

namespace vt {

TGlyphVariationShape VariationShapeOf(const TOutlineBase &aOutline)
{
    TGlyphVariationShape shape;
    const TOutlineElements &elements = aOutline.Elements();
    shape.fComposite = aOutline.GlyphType() == gtComposite;
    for (int e = 0; e < elements.Count(); ++e) {
        const TOutlineElement *element = elements[e];
        if (element->ElementType() == etComponent) {
            ++shape.fComponentCount;
            continue;
        }
        const TContour &contour = static_cast<const TOutlinePath *>(element)->Contour();
        if (contour.Count() == 0)
            continue;
        for (int i = 0; i < contour.Count(); ++i)
            shape.fPoints.append(contour[i]->Coordinate);
        shape.fContourEnds.append(int(shape.fPoints.size()) - 1);
    }
    return shape;
}

bool SumOutlineDeltas(const TTupleVariationHeaders &aHeaders, const TVarTuple &aTuple, bool aAllowExtrapolation,
                      QList<TCoordinatePoint> &aSums)
{
    aSums.fill(TCoordinatePoint{}, aHeaders.fShape->DeltaCount());
    for (const auto &header : aHeaders) {
        const double scalar = header->CalcAxisScalar(aTuple, aAllowExtrapolation);
        if (std::abs(scalar) < 1e-4)
            continue;
        if (header->fIncompatible)
            return false;
        for (qsizetype i = 0; i < header->fDeltas.size() && i < aSums.size(); ++i) {
            const TVarDelta &d = header->fDeltas[i];
            if (d.available) {
                aSums[i].X += scalar * d.delta.X;
                aSums[i].Y += scalar * d.delta.Y;
            }
        }
    }
    return true;
}

void ApplyOutlineDeltas(TOutlineBase &aOutline, const QList<TCoordinatePoint> &aSums, double &aAdvanceWidthDelta)
{
    if (aSums.size() < 4)
        RaiseArgumentOutOfRange();
    const qsizetype phantom = aSums.size() - 4;
    const double originX = aSums[phantom].X;
    aAdvanceWidthDelta = aSums[phantom + 1].X - originX;
    const TOutlineElements &elements = aOutline.Elements();
    // The deltas address a composite glyph's components or another glyph's
    // points, never both.
    const bool composite = aOutline.GlyphType() == gtComposite;
    int index = 0;
    for (int e = 0; e < elements.Count(); ++e) {
        TOutlineElement *element = elements[e];
        if ((element->ElementType() == etComponent) != composite)
            continue;
        if (composite) {
            TCompositeMember &member = static_cast<TOutlineComponent *>(element)->Component();
            if (index < phantom) {
                member.offsetX += aSums[index].X - originX;
                member.offsetY += aSums[index].Y;
            }
            ++index;
            continue;
        }
        const TContour &contour = static_cast<TOutlinePath *>(element)->Contour();
        for (int i = 0; i < contour.Count() && index < phantom; ++i, ++index) {
            contour[i]->Coordinate.X += aSums[index].X - originX;
            contour[i]->Coordinate.Y += aSums[index].Y;
        }
    }
    aOutline.Changed();
}

} // namespace vt
