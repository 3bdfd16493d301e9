/*
 * Holds the plane geometry the outline code builds on: distances, comparisons with a tolerance,
 * bounding boxes and the crossing of infinite lines. The functions keep no state and answer by
 * value or through a reference parameter. IntersectingFullLines is the hub: the foot of a
 * perpendicular, the distance to a line given by an angle and the cut of a line with a rectangle
 * go through it. Tolerances differ between the comparisons, from 0.001 down to a relative 1e-12,
 * so swapping one for another changes results.
 */
#include "model/outlines/Intersecting.h"

#include <algorithm>
#include <cmath>

namespace vt::TIntersecting {

// sqrt(dx^2 + dy^2) rather than hypot: glyph coordinates cannot overflow the
// squares, and hypot's care costs a fifth of the curve conversion.
static double length(double dx, double dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

double DistanceBetweenPoints(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2)
{
    return length(aPoint2.X - aPoint1.X, aPoint2.Y - aPoint1.Y);
}

double DistanceBetweenPoints(const QPoint &aPoint1, const QPoint &aPoint2)
{
    return std::hypot(double(aPoint2.x()) - aPoint1.x(), double(aPoint2.y()) - aPoint1.y());
}

double MaxHorVerDistanceBetweenPoints(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2)
{
    return std::max(std::fabs(aPoint2.X - aPoint1.X), std::fabs(aPoint2.Y - aPoint1.Y));
}

double LineLength(const TLineDouble &TheLine)
{
    return DistanceBetweenPoints(TheLine[0], TheLine[1]);
}

// Measures to the infinite line, not to the stretch between its two points, as |mx - y + b| /
// sqrt(m^2 + 1). For the line y = x and the point (0, 2) that is 2 / sqrt(2), about 1.414. A
// vertical line has no slope, so the difference in x serves.
double DistancePointToLine(const TCoordinatePoint &ThePoint, const TLineDouble &TheLine)
{
    double m = 0;
    double b = 0;
    bool vertical = false;
    LineSlopeIntercept(TheLine[0], TheLine[1], m, b, vertical);
    if (vertical)
        return std::fabs(ThePoint.X - TheLine[0].X);
    return std::fabs(m * ThePoint.X - ThePoint.Y + b) / std::sqrt(m * m + 1);
}

double DistancePointToLine(const TCoordinatePoint &aLinePoint, double aLineAngle, const TCoordinatePoint &aPoint)
{
    return DistanceBetweenPoints(aPoint, ClosestPointOnLine(aLinePoint, aLineAngle, aPoint));
}

// Unlike DistancePointToLine, this stays on the segment: u is the place of the foot along it, and
// beyond 0 or 1 the nearer end is measured. For (0, 0)-(10, 0) and the point (13, 4), u is 130 /
// 100 = 1.3, so the distance goes to (10, 0) and is 5.
double DistancePointToLineEx(const TCoordinatePoint &aPoint, const TLineDouble &aLine)
{
    const TCoordinatePoint &a = aLine[0];
    const TCoordinatePoint &b = aLine[1];
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    // A segment without length would make the divisor of u zero, so it is measured as a single
    // point.
    if (SameValueFine(dx, 0) && SameValueFine(dy, 0))
        return length(aPoint.X - a.X, aPoint.Y - a.Y);
    const double u = ((aPoint.X - a.X) * dx + (aPoint.Y - a.Y) * dy) / (dx * dx + dy * dy);
    if (u <= 0)
        return length(aPoint.X - a.X, aPoint.Y - a.Y);
    if (u >= 1)
        return length(aPoint.X - b.X, aPoint.Y - b.Y);
    return length(aPoint.X - (a.X + u * dx), aPoint.Y - (a.Y + u * dy));
}

bool SameValueEx(double aValue1, double aValue2)
{
    return std::fabs(aValue1 - aValue2) <= 0.001;
}

bool SameRoundedValue(double aValue1, double aValue2)
{
    return RoundToInt(aValue1) == RoundToInt(aValue2);
}

bool SamePoint(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2, double aMargin)
{
    return std::fabs(aPoint1.X - aPoint2.X) < aMargin && std::fabs(aPoint1.Y - aPoint2.Y) < aMargin;
}

bool SamePointEx(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2)
{
    return SamePoint(aPoint1, aPoint2, 0.001);
}

bool SamePointIntersecting(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2)
{
    return aPoint1.IsEqual(aPoint2);
}

bool SameRoundedPoint(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2)
{
    return RoundToInt(aPoint1.X) == RoundToInt(aPoint2.X) && RoundToInt(aPoint1.Y) == RoundToInt(aPoint2.Y);
}

// Expects degrees between -180 and 180. Near the seam the negative angle is lifted by a full turn
// first: -179.9999 becomes 180.0001, which differs from 179.9999 by 0.0002 and so counts as the
// same.
bool SameAngle(double aDeg1, double aDeg2)
{
    if (aDeg1 < -179 && aDeg2 > 179)
        aDeg1 += 360;
    if (aDeg2 < -179 && aDeg1 > 179)
        aDeg2 += 360;
    return std::fabs(aDeg1 - aDeg2) <= 0.001;
}

// Equality with the relative tolerance the comparisons of ranges use.
static bool defaultSame(double a, double b)
{
    // The floor of 1e-12 keeps a usable tolerance near zero, where the relative part would shrink
    // to nothing; for values near 1000 the tolerance is about 1e-9.
    const double eps = std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
    return std::fabs(a - b) <= eps;
}

bool ValueBetween(double aValue, double aMin, double aMax, bool aIncludeMinAndMax)
{
    if (aIncludeMinAndMax)
        return (aMin <= aValue || defaultSame(aValue, aMin)) && (aValue <= aMax || defaultSame(aValue, aMax));
    return aMin < aValue && !defaultSame(aValue, aMin) && aValue < aMax && !defaultSame(aValue, aMax);
}

TCoordinatePoint PointBetween(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2)
{
    return CoordinatePoint((aPoint1.X + aPoint2.X) / 2, (aPoint1.Y + aPoint2.Y) / 2);
}

TCoordinatePoint PointBetweenEx(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2, double aT)
{
    return CoordinatePoint((1 - aT) * aPoint1.X + aT * aPoint2.X, (1 - aT) * aPoint1.Y + aT * aPoint2.Y);
}

TCoordinatePoint PointExtended(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2)
{
    return CoordinatePoint(2 * aPoint2.X - aPoint1.X, 2 * aPoint2.Y - aPoint1.Y);
}

TCoordinatePoint RoundPoint(const TCoordinatePoint &aPoint)
{
    return CoordinatePoint(double(RoundToInt(aPoint.X)), double(RoundToInt(aPoint.Y)));
}

TDoubleRect MakeBoundingBox(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2)
{
    return DoubleRect(std::min(aPoint1.X, aPoint2.X), std::min(aPoint1.Y, aPoint2.Y), std::max(aPoint1.X, aPoint2.X),
                      std::max(aPoint1.Y, aPoint2.Y));
}

TDoubleRect MakeBoundingBoxFromSinglePoint(const TCoordinatePoint &aPoint)
{
    return DoubleRect(aPoint.X, aPoint.Y, aPoint.X, aPoint.Y);
}

TDoubleRect MergeBoundingBoxes(const TDoubleRect &aBB1, const TDoubleRect &aBB2)
{
    return UnionDoubleRect(aBB1, aBB2);
}

TDoubleRect MergeBoundingBoxAndPoint(const TDoubleRect &aBB, const TCoordinatePoint &aPoint)
{
    return ExtendDoubleRectByPoint(aBB, aPoint);
}

TDoubleRect BoundingBoxAddMargin(const TDoubleRect &aRect, double aMargin)
{
    return DoubleRect(aRect.Left - aMargin, aRect.Top - aMargin, aRect.Right + aMargin, aRect.Bottom + aMargin);
}

bool PointInRect(const TDoubleRect &TheRect, const TCoordinatePoint &ThePoint)
{
    return TheRect.Left <= ThePoint.X && ThePoint.X <= TheRect.Right && TheRect.Top <= ThePoint.Y &&
           ThePoint.Y <= TheRect.Bottom;
}

bool PointInRectMargin(const TDoubleRect &TheRect, const TCoordinatePoint &ThePoint, double Margin)
{
    const TDoubleRect r = DoubleRect(std::min(TheRect.Left, TheRect.Right) - Margin,
                                     std::min(TheRect.Top, TheRect.Bottom) - Margin,
                                     std::max(TheRect.Left, TheRect.Right) + Margin,
                                     std::max(TheRect.Top, TheRect.Bottom) + Margin);
    return PointInRect(r, ThePoint);
}

bool PointOnBoundingRect(const TDoubleRect &aRect, const TCoordinatePoint &aPoint, double aMargin)
{
    return std::fabs(aPoint.X - aRect.Left) <= aMargin || std::fabs(aPoint.X - aRect.Right) <= aMargin ||
           std::fabs(aPoint.Y - aRect.Top) <= aMargin || std::fabs(aPoint.Y - aRect.Bottom) <= aMargin;
}

TCoordinatePoint ForcePointInBoundingBox(const TDoubleRect &aBB, const TCoordinatePoint &aPoint)
{
    TCoordinatePoint p = aPoint;
    p.X = std::min(std::max(p.X, aBB.Left), aBB.Right);
    p.Y = std::min(std::max(p.Y, aBB.Top), aBB.Bottom);
    return p;
}

// Boxes that merely share an edge or a corner overlap, as the comparisons are strict. aBB2 must
// have its sides in order, since each test asks whether both sides of aBB1 lie beyond one side of
// aBB2.
bool OverlappingBoundingBoxesReal(const TDoubleRect &aBB1, const TDoubleRect &aBB2)
{
    if (aBB1.Left < aBB2.Left && aBB1.Right < aBB2.Left)
        return false;
    if (aBB1.Left > aBB2.Right && aBB1.Right > aBB2.Right)
        return false;
    if (aBB1.Top < aBB2.Top && aBB1.Bottom < aBB2.Top)
        return false;
    if (aBB1.Top > aBB2.Bottom && aBB1.Bottom > aBB2.Bottom)
        return false;
    return true;
}

// The direction (dx, dy) of the line is turned into (dy, -dx), whose dot product with it is zero,
// and the crossing of the two lines is the foot. For a line whose two points coincide the result
// is aPoint itself.
TCoordinatePoint ClosestPointOnLine(const TLineDouble &aLine, const TCoordinatePoint &aPoint)
{
    const TCoordinatePoint &a = aLine[0];
    const TCoordinatePoint &b = aLine[1];
    const TLineDouble perpendicular{aPoint, CoordinatePoint(aPoint.X + (b.Y - a.Y), aPoint.Y + (a.X - b.X))};
    TCoordinatePoint cross = aPoint;
    if (IntersectingFullLines(aLine, perpendicular, cross))
        return cross;
    return aPoint;
}

TCoordinatePoint ClosestPointOnLine(const TCoordinatePoint &aLinePoint, double aLineAngle, const TCoordinatePoint &aPoint)
{
    const double a = aLineAngle * M_PI / 180.0;
    const TLineDouble line{aLinePoint, CoordinatePoint(aLinePoint.X + std::cos(a), aLinePoint.Y + std::sin(a))};
    return ClosestPointOnLine(line, aPoint);
}

bool IntersectingFullLines(const TLineDouble &line1, const TLineDouble &line2, TCoordinatePoint &TheCrossPoint)
{
    bool sameLine = false;
    return IntersectingFullLines(line1, line2, TheCrossPoint, sameLine);
}

// Both ends of line2 are tested against line1 with a cross product. Parallel lines that lie apart
// return false and leave TheCrossPoint untouched; lines on top of each other return true with the
// first point of line2, so a caller that must tell this from a real crossing has to read SameLine.
bool IntersectingFullLines(const TLineDouble &line1, const TLineDouble &line2, TCoordinatePoint &TheCrossPoint,
                           bool &SameLine)
{
    const double x1 = line1[0].X, y1 = line1[0].Y, x2 = line1[1].X, y2 = line1[1].Y;
    const double x3 = line2[0].X, y3 = line2[0].Y, x4 = line2[1].X, y4 = line2[1].Y;
    auto onLine1 = [&](double x, double y) { return SameValueFine((x2 - x1) * (y - y1) - (y2 - y1) * (x - x1), 0); };
    SameLine = onLine1(x3, y3) && onLine1(x4, y4);
    const double det = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    if (SameValueFine(det, 0)) {
        if (!SameLine)
            return false;
        TheCrossPoint = CoordinatePoint(x3, y3);
        return true;
    }
    // ua is the position along line1 in units of its length. For (0, 0)-(10, 0) and (4, -2)-(4,
    // 2), det is 40 and the numerator 16, so ua is 0.4 and the crossing (4, 0). It may fall
    // outside 0 to 1, since neither line ends at its points.
    const double ua = ((x4 - x3) * (y1 - y3) - (x1 - x3) * (y4 - y3)) / det;
    TheCrossPoint = CoordinatePoint(x1 + ua * (x2 - x1), y1 + ua * (y2 - y1));
    return true;
}

bool SegmentInRect(const TLineDouble &aLine, const TDoubleRect &aRect, TLineDouble &aSegment)
{
    const TLineDouble edges[4] = {
        {CoordinatePoint(aRect.Left, aRect.Top), CoordinatePoint(aRect.Left, aRect.Bottom)},
        {CoordinatePoint(aRect.Right, aRect.Top), CoordinatePoint(aRect.Right, aRect.Bottom)},
        {CoordinatePoint(aRect.Left, aRect.Top), CoordinatePoint(aRect.Right, aRect.Top)},
        {CoordinatePoint(aRect.Left, aRect.Bottom), CoordinatePoint(aRect.Right, aRect.Bottom)},
    };
    int found = 0;
    for (const TLineDouble &edge : edges) {
        TCoordinatePoint cross;
        if (!IntersectingFullLines(aLine, edge, cross))
            continue;
        aSegment[found++] = cross;
        if (found == 2)
            return true;
    }
    return false;
}

TLineDouble GetDiagonalGuidelineSegment(const TDoubleRect &vRect, const TLineDouble &TheLineD)
{
    double m = 0;
    double b = 0;
    bool vertical = false;
    LineSlopeIntercept(TheLineD[0], TheLineD[1], m, b, vertical);
    if (vertical)
        return {CoordinatePoint(TheLineD[0].X, vRect.Bottom), CoordinatePoint(TheLineD[0].X, vRect.Top)};
    // A steep line is cut at the top and bottom and a shallow one at the sides, so the division by
    // m happens only where |m| is above 1. For y = 2x with Top 0 and Bottom 10 the ends are (5,
    // 10) and (0, 0).
    if (std::fabs(m) > 1)
        return {CoordinatePoint((vRect.Bottom - b) / m, vRect.Bottom), CoordinatePoint((vRect.Top - b) / m, vRect.Top)};
    return {CoordinatePoint(vRect.Left, m * vRect.Left + b), CoordinatePoint(vRect.Right, m * vRect.Right + b)};
}

// Compares directions only, so both corners are expected to sit at the same place. They touch when
// both arms of the second lie on one side of the first: against arms at 0 and 90 degrees, 45 and
// 60 touch, while 45 and 180 cross. Only agreement of cInside and eInside counts, so it does not
// matter that the range ignores the wrap at 180. A shared arm direction returns false.
bool TouchingCrossAreas(const TCrossArea &aArea1, const TCrossArea &aArea2)
{
    const double a = SegmentAngleDeg(aArea1.Point2, aArea1.Point1);
    const double b = SegmentAngleDeg(aArea1.Point2, aArea1.Point3);
    const double c = SegmentAngleDeg(aArea2.Point2, aArea2.Point1);
    const double e = SegmentAngleDeg(aArea2.Point2, aArea2.Point3);
    if (SameAngle(c, a) || SameAngle(c, b) || SameAngle(e, a) || SameAngle(e, b))
        return false;
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    const bool cInside = lo <= c && c <= hi;
    const bool eInside = lo <= e && e <= hi;
    return cInside == eInside;
}

// Takes line2 as continuing from the end of line1. The product is negative when the height turns
// back there: line1 from 0 to 10 gives -10, line2 from 10 to 0 gives 10. A horizontal line makes
// it zero.
bool IsLocalTopOrBottomLL(const TLineDouble &line1, const TLineDouble &line2, const TCoordinatePoint &TheCrossPoint)
{
    if (!TheCrossPoint.IsEqual(line1[1]))
        return false;
    return (line1[0].Y - line1[1].Y) * (line2[0].Y - line2[1].Y) < 0;
}

} // namespace vt::TIntersecting
