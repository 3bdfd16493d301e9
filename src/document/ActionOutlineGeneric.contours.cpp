// Joining and splitting contours at selected points.
#include "document/ActionOutlineGeneric.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/FontDataTypes.matrix.h"

#include <utility>

namespace vt {

namespace {

// Two neighbouring points of one contour, the second following the first.
struct TCutPair {
    int First = 0;
    int Second = 0;
};

// Neighbours may be given in either order and may lie past an end, since RealIndex wraps them into
// range. On a contour of 6 points, 0 and 5 give {5, 0}, because the point after 5 is 0. Points
// that are not neighbours are not rejected but come back as given.
TCutPair orderedPair(const TContour &aContour, int aA, int aB)
{
    const int a = aContour.RealIndex(aA);
    const int b = aContour.RealIndex(aB);
    if (aContour.RealIndex(b + 1) == a)
        return {b, a};
    return {a, b};
}

// The distance of two on-curve points, -1 when one is off-curve.
double onCurveDistance(const TTrueTypePoint &aA, const TTrueTypePoint &aB)
{
    if (!aA.OnCurve || !aB.OnCurve)
        return -1;
    return PointDistance(aA.Coordinate, aB.Coordinate);
}

// Both ends are included, and nothing is copied when aFrom is greater than aTo. The points are
// copies, so the source contour can be deleted afterwards.
void copyRange(const TContour &aSource, int aFrom, int aTo, TContour &aDest)
{
    for (int i = aFrom; i <= aTo; ++i)
        aDest.AddCopy(*aSource[i]);
}

TContour &newPath(TOutlineElements &aElements, TBezierCurve aCurve)
{
    return aElements.AddPath(aCurve)->Contour();
}

// Both ends are included; a range with aFirst greater than aLast leaves nothing selected.
void selectOnly(TGlyphLayerMaster &aLayer, int aFirst, int aLast)
{
    TGlyphLayerSelection &selection = aLayer.Selection();
    selection.ClearSelections();
    for (int i = aFirst; i <= aLast; ++i)
        selection.AddElementSelection(i);
}

} // namespace

// Each contour is cut between two neighbouring points, and the loose ends are linked crosswise.
// Four selected points name both cuts directly; with two, one at each cut, the neighbour that
// completes each pair is chosen by distance. All checks come before the first new path, so an
// early return leaves the outline untouched.
void TActionOutlineGeneric::JoinContours(TGlyphLayerMaster &aLayer)
{
    TPointSelection points;
    points.Assign(fPointSelection);
    // Sorting puts points of one contour next to each other, which the fixed positions 0 to 3
    // below rely on.
    points.SortByIndex();
    const int count = points.Count();
    if (count != 2 && count != 4)
        return;
    TOutlineElements &elements = aLayer.Outline()->Elements();
    const int indexA = points.Items(0).ElementIndex;
    const int indexB = points.Items(count == 2 ? 1 : 2).ElementIndex;
    TOutlinePath *pathA = nullptr;
    TOutlinePath *pathB = nullptr;
    if (!elements.ElementAsPath(indexA, pathA) || !elements.ElementAsPath(indexB, pathB))
        return;
    const TContour &a = pathA->Contour();
    const TContour &b = pathB->Contour();
    if (!a.CompatibleFlavour(b) || a.Count() == 0 || b.Count() == 0)
        return;

    TCutPair cutA;
    TCutPair cutB;
    if (count == 2) {
        const int n = points.Items(0).PointIndex;
        const int m = points.Items(1).PointIndex;
        if (!a.ValidIndex(n) || !b.ValidIndex(m))
            return;
        // The selected points n and m will be linked to each other, so what is compared is the
        // other link: a's next point to b's previous one, or a's previous to b's next.
        const double d1 = onCurveDistance(*a.PointNear(n, 1), *b.PointNear(m, -1));
        const double d2 = onCurveDistance(*a.PointNear(n, -1), *b.PointNear(m, 1));
        if (d1 < 0 && d2 < 0)
            return;
        // The shorter link wins and a tie goes to the second. With d1 = 10 and d2 = 25, a is cut
        // after n and b before m; with d1 = -1 the second is taken whatever its length.
        if (d1 >= 0 && (d2 < 0 || d1 < d2)) {
            cutA = orderedPair(a, n, n + 1);
            cutB = orderedPair(b, m - 1, m);
        } else {
            cutA = orderedPair(a, n - 1, n);
            cutB = orderedPair(b, m, m + 1);
        }
    } else {
        // Each contour must have exactly two of the points, unless all four lie on one. Three on
        // one contour and one on the other fail here.
        if (points.Items(1).ElementIndex != indexA || points.Items(3).ElementIndex != indexB)
            return;
        cutA = orderedPair(a, points.Items(0).PointIndex, points.Items(1).PointIndex);
        cutB = orderedPair(b, points.Items(2).PointIndex, points.Items(3).PointIndex);
    }

    const TBezierCurve curve = a.BezierCurve();
    TElementSelection old;
    old.AddSelection(indexA);
    if (indexA == indexB) {
        // One contour cut twice becomes two.
        TContour &outer = newPath(elements, curve);
        // With 8 points and the cuts {1, 2} and {5, 6}, the outer contour gets 0, 1, 6, 7 and the
        // inner one 2, 3, 4, 5.
        copyRange(a, 0, cutA.First, outer);
        // When the second cut is {7, 0} nothing follows it; without this test the copy would start
        // at 0 again and repeat the whole contour.
        if (cutB.Second > cutA.First)
            copyRange(a, cutB.Second, a.Count() - 1, outer);
        TContour &inner = newPath(elements, curve);
        copyRange(a, cutA.Second, cutB.First, inner);
    } else {
        old.AddSelection(indexB);
        TContour &joined = newPath(elements, curve);
        copyRange(a, 0, cutA.First, joined);
        // First lies just before Second, so this comes to all of b's points. For 4 points and the
        // cut {1, 2}, RealIndex(-1) is 3 and around is 4, and the loop takes points 2, 3, 0, 1.
        // With a cut at {1, 2} as well, the result runs a0 a1 b2 b3 b0 b1 a2 a3.
        const int around = b.RealIndex(cutB.First - cutB.Second) + 1;
        for (int i = 0; i < around; ++i)
            joined.AddCopy(*b.RealPoint(cutB.Second + i));
        // A cut across the contour's end has nothing after it.
        if (cutA.Second > cutA.First)
            copyRange(a, cutA.Second, a.Count() - 1, joined);
    }
    // The old paths can go only now, since a and b refer to contours inside them. Deleting them
    // also shifts the new paths, so the index to select is taken from the count afterwards.
    elements.DeleteElements(old);
    selectOnly(aLayer, elements.Count() - 1, elements.Count() - 1);
}

// Cuts one contour along the line between two of its points. Both points end up in both pieces,
// because that line closes each of them: with 6 points and the cut from 1 to 4, the pieces are 0,
// 1, 4, 5 and 1, 2, 3, 4.
void TActionOutlineGeneric::SplitContours(TGlyphLayerMaster &aLayer)
{
    TPointSelection points;
    points.Assign(fPointSelection);
    points.SortByIndex();
    if (points.Count() != 2 || points.Items(0).ElementIndex != points.Items(1).ElementIndex)
        return;
    TOutlineElements &elements = aLayer.Outline()->Elements();
    const int index = points.Items(0).ElementIndex;
    TOutlinePath *path = nullptr;
    if (!elements.ElementAsPath(index, path))
        return;
    const TContour &source = path->Contour();
    const int p = points.Items(0).PointIndex;
    const int q = points.Items(1).PointIndex;
    if (p >= q || !source.ValidIndex(p) || !source.ValidIndex(q))
        return;

    // The pieces are built outside the element list, because source belongs to the path that is
    // deleted before they are added.
    auto first = std::make_unique<TContour>(source.BezierCurve());
    copyRange(source, 0, p, *first);
    copyRange(source, q, source.Count() - 1, *first);
    auto second = std::make_unique<TContour>(source.BezierCurve());
    copyRange(source, p, q, *second);
    TElementSelection old;
    old.AddSelection(index);
    elements.DeleteElements(old);
    // Counted after the deletion, this is the index the first new piece will get.
    const int start = elements.Count();
    for (auto *piece : {&first, &second}) {
        if ((*piece)->Count() == 0)
            continue;
        (*piece)->ForceValidCurve();
        elements.AddPath(std::move(*piece));
    }
    selectOnly(aLayer, start, elements.Count() - 1);
}

} // namespace vt
