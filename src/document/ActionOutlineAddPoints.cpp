/*
 * Inserts points into contours or extends corners at selected points, and takes either back by
 * exchanging whole elements. ChangeLayer stores the touched elements before editing them, then the
 * point selections before and after. RestoreLayer swaps each stored element with the current one
 * and writes the selections in reverse order, so what it writes has the layout it reads.
 */
#include "document/ActionOutlineAddPoints.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/FontDataTypes.matrix.h"

#include <QList>

namespace vt {

namespace {

// A point was inserted at aIndex of the element: later points there move up.
void shiftAfter(QList<TPointSelectionItem> &aItems, int aElement, int aIndex)
{
    // The inserted index itself counts as later: after an insertion at 3, noted points 3 and 5
    // become 4 and 6.
    for (TPointSelectionItem &item : aItems)
        if (item.ElementIndex == aElement && item.PointIndex >= aIndex)
            ++item.PointIndex;
}

} // namespace

bool TActionOutlineAddPointsGeneric::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    return aLayer.Outline()->HasContours();
}

TPointSelection TActionOutlineAddPointsGeneric::addPoints(TOutlineElements &aElements) const
{
    TPointSelection selected;
    selected.Assign(fPointSelection);
    selected.SortByIndex();
    QList<TPointSelectionItem> added;
    // Going from the last point to the first keeps the indexes still to be handled valid. With
    // points 1 and 3 selected, 3 comes first and adds point 4; then 1 adds point 2, and shiftAfter
    // turns the noted 4 into 5.
    for (int i = selected.Count() - 1; i >= 0; --i) {
        const TPointSelectionItem at = selected.Items(i);
        TOutlinePath *path = nullptr;
        if (!aElements.ElementAsPath(at.ElementIndex, path) || !path->Contour().ValidIndex(at.PointIndex))
            continue;
        TContour &contour = path->Contour();
        // The middle is that of the two coordinates, also when the next point is a control point:
        // (0,0) and (100,50) give (50,25).
        const TCoordinatePoint middle =
            MidPoint(contour[at.PointIndex]->Coordinate, contour.PointNear(at.PointIndex, 1)->Coordinate);
        contour.InsertNewCoordinatePoint(at.PointIndex + 1, middle, true);
        shiftAfter(added, at.ElementIndex, at.PointIndex + 1);
        added.append({at.ElementIndex, at.PointIndex + 1});
    }
    // A cubic curve needs two control points: a lone one gets a twin.
    for (int e = 0; e < aElements.Count(); ++e) {
        TOutlinePath *path = nullptr;
        if (!aElements.ElementAsPath(e, path) || path->Contour().BezierCurve() != bcCubicCFF)
            continue;
        TContour &contour = path->Contour();
        // Also runs backwards, so an insertion at p + 1 moves only points already visited. For on,
        // off, on the twin becomes point 2 and the last on-curve point moves to 3.
        for (int p = contour.Count() - 1; p >= 0 && contour.Count() > 2; --p) {
            if (contour[p]->OnCurve || !contour.PointNear(p, -1)->OnCurve || !contour.PointNear(p, 1)->OnCurve)
                continue;
            contour.InsertNewCoordinatePoint(p + 1, contour[p]->Coordinate, false);
            // Points noted by the first loop may lie behind the twin and have to move up too.
            shiftAfter(added, e, p + 1);
            added.append({e, p + 1});
        }
    }
    TPointSelection result;
    result.SetMode(fPointSelection.Mode());
    for (const TPointSelectionItem &item : added)
        result.AddSelection(item);
    return result;
}

void TActionOutlineAddPointsGeneric::ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    TElementSelection touched;
    touched.FromPoints(fPointSelection);
    // The stored forms must be taken before the edit, since undo puts them back unchanged.
    touched.SaveToStream(aStream);
    for (int i = 0; i < touched.Count(); ++i)
        elements.SaveElementToStream(aStream, touched.Items(i));
    fPointSelection.SaveToStream(aStream);
    TPointSelection after;
    after.SetMode(fPointSelection.Mode());
    if (fActionType == atOutlineAddPoints) {
        after.Assign(addPoints(elements));
    } else {
        // Only the flagged corners' points are marked here; ExtendCorners then works on the whole
        // list. The selection after stays empty in this branch, so the layer ends with no points
        // selected.
        for (int i = 0; i < fPointSelection.Count(); ++i) {
            TTrueTypePoint *node = nullptr;
            if (elements.GetNode(fPointSelection.Items(i), node) && node->OnCurve)
                node->Flags.Include(ttpfExtendCorners);
        }
        elements.ExtendCorners();
    }
    after.SaveToStream(aStream);
    elements.Changed();
    aLayer.Outline()->Changed();
    aLayer.Selection().PointSelection().Assign(after);
}

void TActionOutlineAddPointsGeneric::RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    TElementSelection touched;
    touched.LoadFromStream(aIn);
    touched.SaveToStream(aOut);
    for (int i = 0; i < touched.Count(); ++i) {
        const int index = touched.Items(i);
        // Save, delete and load happen at one index, so the element count and the indexes of the
        // other elements are the same after each round.
        elements.SaveElementToStream(aOut, index);
        elements.Delete(index);
        elements.LoadElementFromStream(aIn, index);
    }
    TPointSelection before;
    before.LoadFromStream(aIn);
    TPointSelection after;
    after.LoadFromStream(aIn);
    // Writing the later selection first makes it the "before" of the opposite record.
    after.SaveToStream(aOut);
    before.SaveToStream(aOut);
    elements.Changed();
    aLayer.Outline()->Changed();
    aLayer.Selection().PointSelection().Assign(before);
}

} // namespace vt
