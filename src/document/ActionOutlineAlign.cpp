/*
 * Moves selected elements or points so that an edge or the centre of each meets that of their
 * common box. Both PerformLayer methods find the box of the whole selection before they move
 * anything, as a moving target would make the result depend on the order. The stored values carry
 * no index, so UndoLayer has to read them in the order of the stored selection. It writes the
 * opposite values in the same layout, so its output can be replayed by the same method.
 */
#include "document/ActionOutlineAlign.h"

#include "document/ActionFields.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/FontDataTypes.matrix.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <cmath>

namespace vt {

namespace {

void writePair(QIODevice &aStream, double aX, double aY)
{
    fdt::WriteDouble(aStream, aX);
    fdt::WriteDouble(aStream, aY);
}

} // namespace

TCoordinatePoint WholeUnitMove(const TCoordinatePoint &aMove)
{
    // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4, so an element may end up to
    // half a unit away from the target edge.
    return CoordinatePoint(std::nearbyint(aMove.X), std::nearbyint(aMove.Y));
}

void ReplayElementMove(TOutlineElement &aElement, QIODevice &aIn, QIODevice &aOut)
{
    const double x = fdt::ReadDouble(aIn);
    const double y = fdt::ReadDouble(aIn);
    // The stored pair is applied as it stands: after a move by 30 the record holds -30, which is
    // applied here, and 30 goes to the opposite record.
    aElement.MoveElement(x, y);
    writePair(aOut, -x, -y);
}

void ReplayPointCoordinate(TTrueTypePoint &aPoint, QIODevice &aIn, QIODevice &aOut)
{
    const double x = fdt::ReadDouble(aIn);
    const double y = fdt::ReadDouble(aIn);
    // The current coordinate has to be written before it is overwritten, or the opposite step
    // would have nothing to return to.
    writePair(aOut, aPoint.Coordinate.X, aPoint.Coordinate.Y);
    aPoint.Coordinate = CoordinatePoint(x, y);
}

// --- TActionOutlineAlignBase ---

QString TActionOutlineAlignBase::GetName() const
{
    return AlignActionCaption(fAlignAction);
}

void TActionOutlineAlignBase::DescribeFields(TActionFields &aFields)
{
    aFields.BindEnum(QStringLiteral("fAlignAction"), fAlignAction,
                     {QStringLiteral("aaAlignLeft"), QStringLiteral("aaAlignCenter"), QStringLiteral("aaAlignRight"),
                      QStringLiteral("aaAlignTop"), QStringLiteral("aaAlignMiddle"), QStringLiteral("aaAlignBottom")});
}

// y grows upwards: Top holds the smallest y, Bottom the largest.
TCoordinatePoint TActionOutlineAlignBase::Move(const TDoubleRect &aBox, const TDoubleRect &aTarget) const
{
    switch (fAlignAction) {
    case aaAlignLeft:
        return {aTarget.Left - aBox.Left, 0};
    case aaAlignCenter:
        // A box from 0 to 100 in a target from 0 to 300 moves by 150 - 50 = 100.
        return {DoubleRectCenterX(aTarget) - DoubleRectCenterX(aBox), 0};
    case aaAlignRight:
        return {aTarget.Right - aBox.Right, 0};
    case aaAlignTop:
        // Bottom is the upper edge here: a box reaching up to 500 in a target reaching up to 700
        // moves by 200.
        return {0, aTarget.Bottom - aBox.Bottom};
    case aaAlignMiddle:
        return {0, DoubleRectCenterY(aTarget) - DoubleRectCenterY(aBox)};
    case aaAlignBottom:
        return {0, aTarget.Top - aBox.Top};
    }
    // Reached only when fAlignAction holds none of the listed values; nothing moves then.
    return {0, 0};
}

// --- TActionOutlineElementsAlign ---

bool TActionOutlineElementsAlign::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    return aLayer.Outline()->Elements().Count() > 0;
}

void TActionOutlineElementsAlign::PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    fElementSelection.SaveToStream(aStream);
    TDoubleRect target{};
    for (int i = 0; i < fElementSelection.Count(); ++i) {
        const TDoubleRect box = elements.Items(fElementSelection.Items(i))->VisualBoundingBox();
        // The first box starts the union, because the zeroed rectangle would draw the origin into
        // it: a lone element from 100 to 200 would get a target starting at 0.
        target = i == 0 ? box : UnionDoubleRect(target, box);
    }
    for (int i = 0; i < fElementSelection.Count(); ++i) {
        TOutlineElement &element = *elements.Items(fElementSelection.Items(i));
        // The element that already touches the target edge gets a move of 0 but still a stored
        // pair, which keeps the pairs in step with the selection.
        const TCoordinatePoint move = WholeUnitMove(Move(element.VisualBoundingBox(), target));
        writePair(aStream, -move.X, -move.Y);
        element.MoveElement(move.X, move.Y);
    }
    elements.Changed();
    aLayer.Outline()->Changed();
    aLayer.SelectionBoundingBoxes().ResetControlPointContour();
}

void TActionOutlineElementsAlign::UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    TElementSelection stored;
    stored.LoadFromStream(aIn);
    stored.SaveToStream(aOut);
    // Each call consumes one pair, in the order in which PerformLayer wrote them.
    for (int i = 0; i < stored.Count(); ++i)
        ReplayElementMove(*elements.Items(stored.Items(i)), aIn, aOut);
    elements.Changed();
    aLayer.Outline()->Changed();
    aLayer.Selection().ElementSelection().Assign(stored);
}

// --- TActionOutlinePointsAlign ---

bool TActionOutlinePointsAlign::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    return aLayer.Outline()->HasContours();
}

void TActionOutlinePointsAlign::PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    fPointSelection.SaveToStream(aStream);
    QList<TTrueTypePoint *> nodes;
    TDoubleRect target{};
    for (int i = 0; i < fPointSelection.Count(); ++i) {
        TTrueTypePoint *node = nullptr;
        // A selected point that the layer lacks raises an error while the nodes are still being
        // collected, so no coordinate has changed by then.
        if (!elements.GetNode(fPointSelection.Items(i), node))
            RaiseArgumentOutOfRange();
        target = nodes.isEmpty() ? DoubleRectFromPoint(node->Coordinate)
                                 : ExtendDoubleRectByPoint(target, node->Coordinate);
        nodes.append(node);
    }
    for (TTrueTypePoint *node : nodes) {
        writePair(aStream, node->Coordinate.X, node->Coordinate.Y);
        // A point's box has no extent, so the move is the plain distance to the target: aligned
        // left, points at x 10 and 40 move by 0 and -30. No rounding is needed, as the old
        // coordinate is stored whole.
        const TCoordinatePoint move = Move(DoubleRectFromPoint(node->Coordinate), target);
        node->Coordinate = CoordinatePoint(node->Coordinate.X + move.X, node->Coordinate.Y + move.Y);
    }
    elements.Changed();
    aLayer.Outline()->Changed();
    aLayer.SelectionBoundingBoxes().ResetControlPointPoint();
}

void TActionOutlinePointsAlign::UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    TPointSelection stored;
    stored.LoadFromStream(aIn);
    stored.SaveToStream(aOut);
    for (int i = 0; i < stored.Count(); ++i) {
        TTrueTypePoint *node = nullptr;
        if (!elements.GetNode(stored.Items(i), node))
            RaiseArgumentOutOfRange();
        // Swapping the coordinate with the stored one lets the same code serve both directions.
        ReplayPointCoordinate(*node, aIn, aOut);
    }
    elements.Changed();
    aLayer.Outline()->Changed();
    aLayer.Selection().PointSelection().Assign(stored);
}

} // namespace vt
