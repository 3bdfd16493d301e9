/*
 * Spaces elements or points evenly along one axis. The items are sorted by their position on that
 * axis, the first and last stay where they are, and those between move to equally spaced targets.
 * Elements are placed by the centre of their visual bounding box and recorded as the move that
 * takes them back, while points are recorded by their old coordinates. Both records hold the
 * selection, a count and then one entry per moved item, and undo walks through these while writing
 * the record for the opposite direction.
 */
#include "document/ActionOutlineDistribute.h"

#include "document/ActionFields.h"
#include "document/ActionOutlineAlign.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.matrix.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <algorithm>
#include <vector>

namespace vt {

namespace {

// The stable sort leaves items at equal positions in selection order, so the result does not
// depend on the sort's internals.
template <class Item>
void sortAlong(std::vector<Item> &aItems)
{
    std::stable_sort(aItems.begin(), aItems.end(), [](const Item &a, const Item &b) { return a.along < b.along; });
}

// The targets of the items between the first and the last.
template <class Item>
bool stepTargets(const std::vector<Item> &aItems, std::vector<double> &aTargets)
{
    // For positions 0, 10, 20 and 90 the step is 90 / 3 = 30 and the targets are 30 and 60. With
    // fewer than three items nothing lies between the ends, and false tells the caller to move
    // nothing.
    const std::size_t n = aItems.size();
    if (n < 3)
        return false;
    const double step = (aItems.back().along - aItems.front().along) / double(n - 1);
    double target = aItems.front().along;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        target += step;
        aTargets.push_back(target);
    }
    return true;
}

// Reads an entry count and refuses one that is negative or needs more bytes than the stream has
// left. The product is formed in 64 bits so that a large count cannot overflow it.
qint32 readCount(QIODevice &aIn, qint64 aRecordSize)
{
    const qint32 count = fdt::ReadInteger(aIn);
    const qint64 remaining = fdt::StreamRemaining(aIn);
    if (count < 0 || (remaining >= 0 && qint64(count) * aRecordSize > remaining))
        throw EStreamReadError(QStringLiteral("Stream read error"));
    return count;
}

} // namespace

// --- TActionOutlineDistributeBase ---

QString TActionOutlineDistributeBase::GetName() const
{
    return DistributeActionCaption(fDistributeAction);
}

void TActionOutlineDistributeBase::DescribeFields(TActionFields &aFields)
{
    aFields.BindEnum(QStringLiteral("fDistributeAction"), fDistributeAction,
                     {QStringLiteral("daHorizontally"), QStringLiteral("daVertically")});
}

double TActionOutlineDistributeBase::Along(const TCoordinatePoint &aPoint) const
{
    // Any action other than daHorizontally is measured on the Y axis.
    return fDistributeAction == daHorizontally ? aPoint.X : aPoint.Y;
}

// --- TActionOutlineElementsDistribute ---

bool TActionOutlineElementsDistribute::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    return aLayer.Outline()->Elements().Count() > 0;
}

void TActionOutlineElementsDistribute::PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    fElementSelection.SaveToStream(aStream);
    struct TItem {
        int index;
        double along;
    };
    std::vector<TItem> items;
    for (int i = 0; i < fElementSelection.Count(); ++i) {
        const int index = fElementSelection.Items(i);
        items.push_back({index, Along(DoubleRectCenter(elements.Items(index)->VisualBoundingBox()))});
    }
    sortAlong(items);
    std::vector<double> targets;
    // The zero count is still written, because undo reads a count after every selection.
    if (!stepTargets(items, targets)) {
        fdt::WriteInteger(aStream, 0);
        return;
    }
    fdt::WriteInteger(aStream, qint32(targets.size()));
    for (std::size_t k = 0; k < targets.size(); ++k) {
        // Targets leave out the first item, so target k belongs to sorted item k + 1.
        const TItem &item = items[k + 1];
        const double shift = targets[k] - item.along;
        // The other axis gets a shift of 0. The record takes the move that WholeUnitMove returns
        // and not the raw shift, so undo takes back exactly the distance that was applied.
        const TCoordinatePoint move = WholeUnitMove(
            fDistributeAction == daHorizontally ? CoordinatePoint(shift, 0) : CoordinatePoint(0, shift));
        const double dx = move.X;
        const double dy = move.Y;
        fdt::WriteInteger(aStream, item.index);
        // The signs are turned because the record holds the way back: a move of 12 to the right is
        // stored as -12.
        fdt::WriteDouble(aStream, -dx);
        fdt::WriteDouble(aStream, -dy);
        elements.Items(item.index)->MoveElement(dx, dy);
    }
    elements.Changed();
    aLayer.Outline()->Changed();
}

void TActionOutlineElementsDistribute::UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    TElementSelection stored;
    stored.LoadFromStream(aIn);
    stored.SaveToStream(aOut);
    // An entry is a 4-byte index and two 8-byte doubles, 20 bytes in all.
    const qint32 count = readCount(aIn, 4 + 16);
    fdt::WriteInteger(aOut, count);
    for (qint32 i = 0; i < count; ++i) {
        const qint32 index = fdt::ReadInteger(aIn);
        fdt::WriteInteger(aOut, index);
        ReplayElementMove(*elements.Items(index), aIn, aOut);
    }
    elements.Changed();
    aLayer.Outline()->Changed();
    aLayer.Selection().ElementSelection().Assign(stored);
}

// --- TActionOutlinePointsDistribute ---

bool TActionOutlinePointsDistribute::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    return aLayer.Outline()->HasContours();
}

void TActionOutlinePointsDistribute::PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    fPointSelection.SaveToStream(aStream);
    // The node pointers are kept from here to the end of the method. That holds because the loops
    // below change coordinates and neither add nor remove points.
    struct TItem {
        TPointSelectionItem at;
        TTrueTypePoint *node;
        double along;
    };
    std::vector<TItem> items;
    for (int i = 0; i < fPointSelection.Count(); ++i) {
        TTrueTypePoint *node = nullptr;
        if (!elements.GetNode(fPointSelection.Items(i), node))
            RaiseArgumentOutOfRange();
        items.push_back({fPointSelection.Items(i), node, Along(node->Coordinate)});
    }
    sortAlong(items);
    std::vector<double> targets;
    if (!stepTargets(items, targets)) {
        fdt::WriteInteger(aStream, 0);
        return;
    }
    fdt::WriteInteger(aStream, qint32(targets.size()));
    for (std::size_t k = 0; k < targets.size(); ++k) {
        const TItem &item = items[k + 1];
        fdt::WriteInteger(aStream, item.at.ElementIndex);
        fdt::WriteInteger(aStream, item.at.PointIndex);
        // Both coordinates are stored although one changes, so an entry has the same form for
        // either direction. The target is assigned without rounding: between ends at 0 and 25, a
        // single middle point lands on 12.5.
        fdt::WriteDouble(aStream, item.node->Coordinate.X);
        fdt::WriteDouble(aStream, item.node->Coordinate.Y);
        if (fDistributeAction == daHorizontally)
            item.node->Coordinate.X = targets[k];
        else
            item.node->Coordinate.Y = targets[k];
    }
    elements.Changed();
    aLayer.Outline()->Changed();
}

void TActionOutlinePointsDistribute::UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    TPointSelection stored;
    stored.LoadFromStream(aIn);
    stored.SaveToStream(aOut);
    // An entry is two 4-byte indexes and two 8-byte doubles, 24 bytes in all.
    const qint32 count = readCount(aIn, 8 + 16);
    fdt::WriteInteger(aOut, count);
    for (qint32 i = 0; i < count; ++i) {
        const qint32 element = fdt::ReadInteger(aIn);
        const qint32 point = fdt::ReadInteger(aIn);
        TTrueTypePoint *node = nullptr;
        // An entry naming a point that is not there stops the undo with an exception before the
        // entry is copied to the new record.
        if (!elements.GetNode(element, point, node))
            RaiseArgumentOutOfRange();
        fdt::WriteInteger(aOut, element);
        fdt::WriteInteger(aOut, point);
        ReplayPointCoordinate(*node, aIn, aOut);
    }
    elements.Changed();
    aLayer.Outline()->Changed();
    // The points keep their indexes when they move, so the stored selection still names the same
    // ones.
    aLayer.Selection().PointSelection().Assign(stored);
}

} // namespace vt
