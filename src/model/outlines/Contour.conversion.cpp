// Curve-kind conversion: quadratic to cubic exactly, cubic to quadratic
// within a tolerance, the compatible conversion of several masters, and the
// preparation and repair of cubic contours.
#include "model/outlines/Contour.h"

#include "model/outlines/ContourIteration.h"

namespace vt {

namespace {

// A quadratic segment as the cubic of the same shape, appended without its end.
void appendElevated(TContour &c, const TContourSegment &s)
{
    // Each handle lies two thirds of the way from its end to the quadratic control point. For (0,
    // 0), (30, 30), (60, 0) the handles become (20, 20) and (40, 20).
    const TCoordinatePoint &a = s.fPoint1, &b = s.fPoint2, &e = s.fPoint3;
    c.AddNewCoordinatePoint(a, true, {});
    c.AddNewCoordinatePoint(CoordinatePoint(a.X + 2.0 / 3.0 * (b.X - a.X), a.Y + 2.0 / 3.0 * (b.Y - a.Y)), false, {});
    c.AddNewCoordinatePoint(CoordinatePoint(e.X + 2.0 / 3.0 * (b.X - e.X), e.Y + 2.0 / 3.0 * (b.Y - e.Y)), false, {});
}

} // namespace

// Rebuilds the points in a separate contour and then takes them over. If the kind is already
// right, nothing happens and the direction stays too. The tolerance matters only from cubic to
// quadratic.
void TContour::SetBezierCurve(TBezierCurve aBezierCurve, double aTolerance)
{
    if (aBezierCurve == fBezierCurve)
        return;
    const bool closed = fClosed;
    TContourIterationConvertBezier state(aBezierCurve);
    state.Tolerance = aTolerance;
    TContour &work = *state.Contour;
    // Converted as closed, so that the segment that closes the contour is converted too.
    IterateSegmentsAsClosed([&](const TContourSegment &s, bool &) {
        // A segment writes its start and its handles but not its end, which the next segment
        // writes as its own start; writing it here too would double the knot.
        switch (s.SegmentType) {
        case stPoint:
        case stLine:
            work.AddNewCoordinatePoint(s.fPoint1, true, {});
            break;
        case stQuadratic:
            if (aBezierCurve == bcCubicCFF) {
                appendElevated(work, s);
            } else {
                work.AddNewCoordinatePoint(s.fPoint1, true, {});
                work.AddNewCoordinatePoint(s.fPoint2, false, {});
            }
            break;
        case stCubic:
            if (aBezierCurve == bcQuadraticTTF)
                CubicToQuadratics(work, s.Cubic(), state.Tolerance);
            else
                work.AddCubicABC(s.Cubic());
            break;
        default:
            break;
        }
    });
    // The direction flips with the kind: each follows its own convention.
    takePointsFrom(work);
    Reverse();
    fClosed = closed;
}

// First of two passes over a set of masters. Call it on each with the same list, which keeps the
// largest piece count per segment: if one master needs 2 pieces and another 3, the entry ends as
// 3. Only then run CompatConvertToQuadraticApply, with that list, on each master.
void TContour::CompatConvertToQuadraticInit(TIntegerList &aMaxSegments, double aTolerance) const
{
    TContourIterationCompatConvertInit state;
    state.Tolerance = aTolerance;
    state.MaxSegments = &aMaxSegments;
    state.Index = 0;
    IterateSegmentsAsClosed([&](const TContourSegment &s, bool &) {
        // Segments that are not cubic count as 1, so that list positions stay in step with segment
        // numbers.
        const int needed = s.SegmentType == stCubic ? CubicPieceCount(s.Cubic(), state.Tolerance) : 1;
        if (state.Index < state.MaxSegments->Count())
            state.MaxSegments->SetItems(state.Index, std::max(state.MaxSegments->Items(state.Index), needed));
        else
            state.MaxSegments->Add(needed);
        ++state.Index;
    });
}

void TContour::CompatConvertToQuadraticApply(const TIntegerList &aMaxSegments, double aTolerance)
{
    if (fBezierCurve != bcCubicCFF)
        return;
    const bool closed = fClosed;
    TContourIterationCompatConvertApply state(bcQuadraticTTF);
    state.Tolerance = aTolerance;
    state.MaxSegments = &aMaxSegments;
    state.Index = 0;
    TContour &work = *state.Contour;
    IterateSegmentsAsClosed([&](const TContourSegment &s, bool &) {
        switch (s.SegmentType) {
        case stCubic:
            // A segment beyond the end of the list gets one piece.
            CubicToQuadraticsFixed(work, s.Cubic(), (state.Index < state.MaxSegments->Count() ? state.MaxSegments->Items(state.Index) : 1), state.Tolerance);
            break;
        case stQuadratic:
            work.AddNewCoordinatePoint(s.fPoint1, true, {});
            work.AddNewCoordinatePoint(s.fPoint2, false, {});
            break;
        default:
            work.AddNewCoordinatePoint(s.fPoint1, true, {});
            break;
        }
        // Counts lines as well, just as the first pass does; otherwise later cubics would read the
        // entry of another segment.
        ++state.Index;
    });
    takePointsFrom(work);
    Reverse();
    fClosed = closed;
}

// Stops at the first cubic segment that has an inflection. Index is that segment's first point, as
// SplitCubicCurve expects it, and holds only until points are inserted or deleted.
TInflectionItem TContour::FindFirstInflection() const
{
    TContourIterationFirstInflection state;
    state.Inflection.Init();
    IterateSegments([&](const TContourSegment &s, bool &abort) {
        if (s.SegmentType != stCubic)
            return;
        TExtremes found;
        if (!CubicInflections(s.Cubic(), found))
            return;
        state.Inflection.Found = true;
        state.Inflection.Index = s.FirstIndex;
        state.Inflection.T = found.first();
        abort = true;
    });
    return state.Inflection;
}

// Replaces the four points of the segment by seven, as the two halves share the split point. With
// fewer than four points RealPoint would return the same point twice, and it would be deleted
// twice.
void TContour::SplitCubicCurve(const TInflectionItem &aInflectionItem)
{
    if (!aInflectionItem.Found || Count() < 4)
        return;
    TTrueTypePoint *old[4];
    for (int k = 0; k < 4; ++k)
        old[k] = RealPoint(aInflectionItem.Index + k);
    const TBezierCubic cubic{old[0]->Coordinate, old[1]->Coordinate, old[2]->Coordinate, old[3]->Coordinate};
    TBezierCubic left, right;
    SplitCubic(cubic, aInflectionItem.T, left, right);
    const TCoordinatePoint points[7] = {left.PointA, left.PointB, left.PointC, left.PointD,
                                        right.PointB, right.PointC, right.PointD};
    const bool onCurve[7] = {true, false, false, true, false, false, true};
    // The new points go in one row behind the old start, even if the segment wraps. With 6 points
    // and Index 3 the old ones are 3, 4, 5 and 0; once they are gone the list begins with old
    // point 1, and the cyclic order is kept.
    int at = IndexOf(old[0]) + 1;
    for (int k = 0; k < 7; ++k)
        InsertNewCoordinatePoint(at++, ClampPointCoordinates(points[k]), onCurve[k]);
    for (TTrueTypePoint *p : old)
        Delete(IndexOf(p));
}

// Leaves no off-curve point alone between two on-curve ones and breaks up longer off-curve runs.
// Going down, on, a, b, c, on first gets an on-curve copy of b before b; that leaves a alone, so a
// is doubled: on, a, a, b on-curve, b, c, on.
void TContour::ForceValidCurve()
{
    if (fBezierCurve != bcCubicCFF || Count() < 2)
        return;
    for (int i = Count() - 1; i >= 0; --i) {
        const TTrueTypePoint *prev = RealPoint(i - 1);
        const TTrueTypePoint *cur = at(i);
        const TTrueTypePoint *next = RealPoint(i + 1);
        if (cur->OnCurve)
            continue;
        if (prev->OnCurve && next->OnCurve)
            InsertNewCoordinatePoint(i, cur->Coordinate, false);
        else if (!prev->OnCurve && !next->OnCurve)
            InsertNewCoordinatePoint(i, cur->Coordinate, true);
    }
}

} // namespace vt
