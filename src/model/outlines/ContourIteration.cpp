/*
 * Collects the results of two contour walks: the search for extremes, which can also rebuild the
 * contour, and the crossing test, which sorts crossings into touches and true crossings. Results
 * build up in the state object across calls, and the lists are filled only when the caller
 * supplied them.
 */
#include "model/outlines/ContourIteration.h"

namespace vt {

void TContourIterationExtremes::AddToExtremeList(const TCoordinatePoint &aPoint)
{
    ++ExtremesCount;
    if (ExtremePoints)
        ExtremePoints->AddCoordinateUnique(aPoint);
}

// Off-curve points are appended even when they repeat the last point; only an on-curve point
// following an equal on-curve point is dropped.
void TContourIterationExtremes::PerformAddToContour(const TCoordinatePoint &aPoint, bool OnCurve)
{
    if (!PerformMethod)
        return;
    if (OnCurve && Contour->Count() > 0) {
        const TTrueTypePoint *last = Contour->Last();
        if (last->OnCurve && last->Coordinate.IsEqual(aPoint))
            return;
    }
    Contour->AddNewCoordinatePoint(aPoint, OnCurve, {});
}

// Each corner runs from a point before the crossing (Point1) through the crossing (Point2) to a
// point after it (Point3).
void TContourIterationIntersecting::ProcessMatch(const TCoordinatePoint &aCrossPoint, const TContourSegment &aSegment1,
                                                 const TContourSegment &aSegment2)
{
    // The corner an outline forms at the crossing; false when the crossing
    // lies inside a curve (a true crossing).
    auto corner = [&](const TContourSegment &s, TCrossArea &area) {
        area.Point2 = aCrossPoint;
        if (s.PointIsFirst(aCrossPoint)) {
            area.Point1 = s.GetPrevSegment().PointCloseToEnd();
            area.Point3 = s.SegmentType == stLine ? s.fPoint2 : s.PointCloseToStart();
            return true;
        }
        if (s.PointIsLast(aCrossPoint)) {
            area.Point1 = s.PointCloseToEnd();
            area.Point3 = s.GetNextSegment().PointCloseToStart();
            return true;
        }
        // A line crossed in its middle counts as a straight corner, so a vertex resting on it can
        // still be a touch.
        if (s.SegmentType == stLine) {
            area.Point1 = s.fPoint1;
            area.Point3 = s.fPoint2;
            return true;
        }
        return false;
    };
    TCrossArea a1, a2;
    if (corner(aSegment1, a1) && corner(aSegment2, a2) && TIntersecting::TouchingCrossAreas(a1, a2)) {
        if (TouchingPoints)
            TouchingPoints->AddCoordinateUnique(aCrossPoint);
        return;
    }
    Intersecting = true;
    if (TheIntersectingPoints)
        TheIntersectingPoints->AddCoordinateUnique(aCrossPoint);
}

} // namespace vt
