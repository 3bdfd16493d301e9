// TIntersecting: the plane geometry of the outline model. Everything here is a
// pure function on values; the namespace is reopened by Intersecting.curves.h
// (curve arithmetic) and Intersecting.crossings.h (crossings, nearest points).
//
// The tolerances are behaviour, not taste: the boolean operations, the contour
// checks and the editor's snapping all depend on these exact values.
#pragma once

#include "model/vocabulary/FontDataTypes.h"

#include <QPoint>
#include <array>

namespace vt {

// A line as two points; whether it is a segment or an infinite line depends on
// the operation that receives it.
using TLineDouble = std::array<TCoordinatePoint, 2>;

inline TLineDouble LineDouble(const TCoordinatePoint &a, const TCoordinatePoint &b)
{
    return TLineDouble{a, b};
}

namespace TIntersecting {

// Distances and lengths.
double DistanceBetweenPoints(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2);
double DistanceBetweenPoints(const QPoint &aPoint1, const QPoint &aPoint2);
double MaxHorVerDistanceBetweenPoints(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2);
double LineLength(const TLineDouble &TheLine);
// Distance from the infinite line through the two points.
double DistancePointToLine(const TCoordinatePoint &ThePoint, const TLineDouble &TheLine);
// Distance from the infinite line through aLinePoint with direction aLineAngle (degrees).
double DistancePointToLine(const TCoordinatePoint &aLinePoint, double aLineAngle, const TCoordinatePoint &aPoint);
// Distance from the segment.
double DistancePointToLineEx(const TCoordinatePoint &aPoint, const TLineDouble &aLine);

// Comparisons. SameValueEx is inclusive, SamePoint exclusive: (0, 0) and
// (0.001, 0) are not the same point with margin 0.001.
bool SameValueEx(double aValue1, double aValue2);
bool SameRoundedValue(double aValue1, double aValue2);
bool SamePoint(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2, double aMargin);
bool SamePointEx(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2);
bool SamePointIntersecting(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2);
bool SameRoundedPoint(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2);
bool SameAngle(double aDeg1, double aDeg2);
bool ValueBetween(double aValue, double aMin, double aMax, bool aIncludeMinAndMax);

// Points.
TCoordinatePoint PointBetween(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2);
TCoordinatePoint PointBetweenEx(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2, double aT);
TCoordinatePoint PointExtended(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2);
TCoordinatePoint RoundPoint(const TCoordinatePoint &aPoint);

// Boxes (Top is the smaller y).
TDoubleRect MakeBoundingBox(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2);
TDoubleRect MakeBoundingBoxFromSinglePoint(const TCoordinatePoint &aPoint);
TDoubleRect MergeBoundingBoxes(const TDoubleRect &aBB1, const TDoubleRect &aBB2);
TDoubleRect MergeBoundingBoxAndPoint(const TDoubleRect &aBB, const TCoordinatePoint &aPoint);
TDoubleRect BoundingBoxAddMargin(const TDoubleRect &aRect, double aMargin);
bool PointInRect(const TDoubleRect &TheRect, const TCoordinatePoint &ThePoint);
bool PointInRectMargin(const TDoubleRect &TheRect, const TCoordinatePoint &ThePoint, double Margin);
bool PointOnBoundingRect(const TDoubleRect &aRect, const TCoordinatePoint &aPoint, double aMargin);
TCoordinatePoint ForcePointInBoundingBox(const TDoubleRect &aBB, const TCoordinatePoint &aPoint);
bool OverlappingBoundingBoxesReal(const TDoubleRect &aBB1, const TDoubleRect &aBB2);

// Lines.
TCoordinatePoint ClosestPointOnLine(const TLineDouble &aLine, const TCoordinatePoint &aPoint);
TCoordinatePoint ClosestPointOnLine(const TCoordinatePoint &aLinePoint, double aLineAngle, const TCoordinatePoint &aPoint);
bool IntersectingFullLines(const TLineDouble &line1, const TLineDouble &line2, TCoordinatePoint &TheCrossPoint);
bool IntersectingFullLines(const TLineDouble &line1, const TLineDouble &line2, TCoordinatePoint &TheCrossPoint,
                           bool &SameLine);
bool SegmentInRect(const TLineDouble &aLine, const TDoubleRect &aRect, TLineDouble &aSegment);
TLineDouble GetDiagonalGuidelineSegment(const TDoubleRect &vRect, const TLineDouble &TheLineD);
bool TouchingCrossAreas(const TCrossArea &aArea1, const TCrossArea &aArea2);
bool IsLocalTopOrBottomLL(const TLineDouble &line1, const TLineDouble &line2, const TCoordinatePoint &TheCrossPoint);

} // namespace TIntersecting
} // namespace vt
