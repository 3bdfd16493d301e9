/*
 * Answers geometric questions about one contour segment and moves or rounds its points.
 * SegmentType decides which of the four stored points count, so most methods branch on it. The
 * neighbour queries go back to Source by index, whereas Pull and the rounding methods change only
 * this copy and leave the contour as it was.
 */
#include "model/outlines/ContourSegment.h"

#include "model/outlines/Contour.h"

namespace vt {

// An undefined segment yields (0, 0), which a real point can equal too; SegmentType tells them
// apart.
TCoordinatePoint TContourSegment::LastPoint() const
{
    switch (SegmentType) {
    case stPoint:
        return fPoint1;
    case stLine:
        return fPoint2;
    case stQuadratic:
        return fPoint3;
    case stCubic:
        return fPoint4;
    default:
        return TCoordinatePoint{};
    }
}

TCoordinatePoint TContourSegment::PointBeforeLast() const
{
    switch (SegmentType) {
    case stPoint:
    case stLine:
        return fPoint1;
    case stQuadratic:
        return fPoint2;
    case stCubic:
        return fPoint3;
    default:
        return TCoordinatePoint{};
    }
}

TCoordinatePoint TContourSegment::PointCloseToStart() const
{
    switch (SegmentType) {
    case stLine:
        return fPoint2;
    case stQuadratic:
        return QuadraticNearStart(Quadratic());
    case stCubic:
        return CubicNearStart(Cubic());
    default:
        return fPoint1;
    }
}

TCoordinatePoint TContourSegment::PointCloseToEnd() const
{
    switch (SegmentType) {
    case stLine:
        return fPoint1;
    case stQuadratic:
        return QuadraticNearEnd(Quadratic());
    case stCubic:
        return CubicNearEnd(Cubic());
    default:
        return fPoint1;
    }
}

double TContourSegment::AngleAtStart() const
{
    if (SegmentType == stUndefined)
        return 0;
    return SegmentAngleDeg(PointCloseToStart(), fPoint1);
}

double TContourSegment::AngleAtEnd() const
{
    // For a line from A to B this measures A to B, while AngleAtStart measures B to A, so the two
    // bearings are opposite.
    return SegmentAngleDeg(PointCloseToEnd(), LastPoint());
}

bool TContourSegment::PointIsFirst(const TCoordinatePoint &aPoint) const
{
    return TIntersecting::SamePoint(fPoint1, aPoint, 0.001);
}

bool TContourSegment::PointIsLast(const TCoordinatePoint &aPoint) const
{
    return TIntersecting::SamePoint(LastPoint(), aPoint, 0.001);
}

bool TContourSegment::PointIsFirstOrLast(const TCoordinatePoint &aPoint) const
{
    return PointIsFirst(aPoint) || PointIsLast(aPoint);
}

bool TContourSegment::SameLocation() const
{
    switch (SegmentType) {
    case stPoint:
        return true;
    case stLine:
        return fPoint1.IsEqual(fPoint2);
    case stQuadratic:
        return fPoint1.IsEqual(fPoint2) && fPoint1.IsEqual(fPoint3) && fPoint2.IsEqual(fPoint3);
    case stCubic:
        // IsEqual has a tolerance of 1e-7, so equality does not carry over: X values 0, 0.8e-7 and
        // 1.6e-7 match their neighbours but not end to end. Hence every pair is compared.
        return fPoint1.IsEqual(fPoint2) && fPoint1.IsEqual(fPoint3) && fPoint1.IsEqual(fPoint4) &&
               fPoint2.IsEqual(fPoint3) && fPoint2.IsEqual(fPoint4) && fPoint3.IsEqual(fPoint4);
    default:
        return false;
    }
}

int TContourSegment::OffsetFromFirstIndex(int aOffset) const
{
    // Wraps past the end: with 10 points, FirstIndex 8 and offset 3 give 1. The contour must not
    // be empty, nor the sum negative, because % keeps the sign.
    return (FirstIndex + aOffset) % Source->Count();
}

TContourSegment TContourSegment::GetNextSegment() const
{
    // A cubic spans three indices. Otherwise the next index is tried, then the one after it if the
    // first answer is undefined: from a quadratic at 4, index 5 and then 6.
    const int next = FirstIndex + (SegmentType == stCubic ? 3 : 1);
    TContourSegment s = Source->SegmentAt(next);
    if (s.SegmentType == stUndefined)
        s = Source->SegmentAt(next + 1);
    return s;
}

TContourSegment TContourSegment::GetPrevSegment() const
{
    // The type of the previous segment is not known yet, so its start is sought one, two and three
    // indices back; from 6 that is 5, 4, 3. The result can still be undefined.
    TContourSegment s = Source->SegmentAt(FirstIndex - 1);
    if (s.SegmentType == stUndefined)
        s = Source->SegmentAt(FirstIndex - 2);
    if (s.SegmentType == stUndefined)
        s = Source->SegmentAt(FirstIndex - 3);
    return s;
}

TBezierQuadratic TContourSegment::ToBezierRecQuadratic() const
{
    if (SegmentType != stQuadratic)
        throw Exception(QStringLiteral("Wrong bezier curver type"));
    return Quadratic();
}

TBezierCubic TContourSegment::ToBezierRecCubic() const
{
    if (SegmentType != stCubic)
        throw Exception(QStringLiteral("Wrong bezier curver type"));
    return Cubic();
}

void TContourSegment::Pull()
{
    if (SegmentType == stQuadratic) {
        fPoint2 = TIntersecting::PointBetween(fPoint2, TIntersecting::PointBetween(fPoint1, fPoint3));
    } else if (SegmentType == stCubic) {
        // m comes from the end points alone, which stay put, so both control points are drawn
        // toward the same spot.
        const TCoordinatePoint m = TIntersecting::PointBetween(fPoint1, fPoint4);
        fPoint2 = TIntersecting::PointBetween(fPoint2, m);
        fPoint3 = TIntersecting::PointBetween(fPoint3, m);
    }
}

void TContourSegment::RoundAll()
{
    switch (SegmentType) {
    case stQuadratic:
        // Ends flagged virtual are left unrounded; the control point is rounded regardless.
        if (!FirstPointVirtual())
            fPoint1 = fPoint1.Round();
        fPoint2 = fPoint2.Round();
        if (!LastPointVirtual())
            fPoint3 = fPoint3.Round();
        return;
    default:
        RoundAllIncludingVirtual();
        return;
    }
}

void TContourSegment::RoundAllIncludingVirtual()
{
    // Enters at the highest point the type uses and falls through to fPoint1: a quadratic rounds
    // points 3, 2 and 1 and leaves fPoint4 alone.
    switch (SegmentType) {
    case stCubic:
        fPoint4 = fPoint4.Round();
        [[fallthrough]];
    case stQuadratic:
        fPoint3 = fPoint3.Round();
        [[fallthrough]];
    case stLine:
        fPoint2 = fPoint2.Round();
        [[fallthrough]];
    case stPoint:
        fPoint1 = fPoint1.Round();
        return;
    default:
        return;
    }
}

} // namespace vt
