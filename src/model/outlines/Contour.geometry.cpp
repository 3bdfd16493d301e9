// The measuring operations of a contour: direction, boxes, length, centre,
// extremes, inside and on tests, crossings and distances. All of them walk
// the contour segment by segment; the inside and direction tests work on
// copies, so the caller's contour never changes.
#include "model/outlines/Contour.h"

#include "model/outlines/ContourIteration.h"
#include "model/outlines/CurveExtremes.h"
#include "model/outlines/Intersecting.crossings.h"
#include "model/outlines/Intersecting.curves.h"
#include "model/outlines/PolyPolygon.h"

#include <cmath>
#include <limits>
#include <vector>

namespace vt {

namespace {

using namespace TIntersecting;

// a - b + 180 taken into (-180, 180]: the turn from the backward bearing b to
// the forward bearing a.
double turn(double a, double b)
{
    // A straight passage has bearings 180 apart, so 180 - 0 + 180 = 360 folds to 0. A single
    // correction is enough as long as the two bearings lie less than 360 apart.
    double x = a - b + 180;
    if (x > 180)
        x -= 360;
    else if (x <= -180)
        x += 360;
    return x;
}

bool isCurve(const TContourSegment &s)
{
    return s.SegmentType == stQuadratic || s.SegmentType == stCubic;
}

TDoubleRect segmentBox(const TContourSegment &s)
{
    // The segment walk drops undefined segments before its callback, so the default branch is only
    // a fallback for other callers.
    switch (s.SegmentType) {
    case stPoint:
        return MakeBoundingBoxFromSinglePoint(s.fPoint1);
    case stLine:
        return MakeBoundingBox(s.fPoint1, s.fPoint2);
    case stQuadratic:
        return MakeBoundingBoxFromQuadratic(s.Quadratic());
    case stCubic:
        return MakeBoundingBoxFromCubic(s.fPoint1, s.fPoint2, s.fPoint3, s.fPoint4);
    default:
        return TDoubleRect{};
    }
}

double segmentLength(const TContourSegment &s)
{
    // A lone point has no length and falls into the default branch with 0.
    switch (s.SegmentType) {
    case stLine:
        return DistanceBetweenPoints(s.fPoint1, s.fPoint2);
    case stQuadratic:
        return QuadraticLength(s.Quadratic());
    case stCubic:
        return CubicLength(s.Cubic());
    default:
        return 0;
    }
}

std::vector<TContourSegment> collectSegments(const TContour &c, bool asClosed)
{
    // Copies let callers index segments freely and look ahead, which the walk itself does not
    // offer. A segment keeps a pointer to its contour in Source, so the contour must outlive the
    // list.
    std::vector<TContourSegment> segments;
    // Count() is an upper bound: GetSegment advances by at least one point per segment, so the
    // vector does not grow while it is filled.
    segments.reserve(std::size_t(c.Count()));
    auto add = [&](const TContourSegment &s, bool &) { segments.push_back(s); };
    if (asClosed)
        c.IterateSegmentsAsClosed(add);
    else
        c.IterateSegments(add);
    return segments;
}

// Twice the signed area of the outline (positive counter-clockwise, y up),
// curves flattened into 64 pieces each.
double doubledSignedArea(const TContour &c)
{
    // Shoelace sum. The unit square (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2, twice its
    // area. The walk is the closed one because the sum describes an area only when the last point
    // is joined to the first.
    double sum = 0;
    auto edge = [&](const TCoordinatePoint &a, const TCoordinatePoint &b) { sum += a.X * b.Y - b.X * a.Y; };
    c.IterateSegmentsAsClosed([&](const TContourSegment &s, bool &) {
        switch (s.SegmentType) {
        case stLine:
            edge(s.fPoint1, s.fPoint2);
            break;
        case stQuadratic:
        case stCubic: {
            // The chain starts at the exact first point and the last step uses t = 1, so
            // neighbouring segments join without a gap in the sum.
            TCoordinatePoint previous = s.fPoint1;
            for (int i = 1; i <= 64; ++i) {
                const double t = i / 64.0;
                const TCoordinatePoint p =
                    s.SegmentType == stQuadratic ? QuadraticPointAt(s.Quadratic(), t) : CubicPointAt(s.Cubic(), t);
                edge(previous, p);
                previous = p;
            }
            break;
        }
        default:
            break;
        }
    });
    return sum;
}

std::unique_ptr<TContour> copyWithExtremes(const TContour &c)
{
    auto copy = std::make_unique<TContour>(c.BezierCurve());
    copy->Assign(c);
    // Local is true, so the empty rectangle passed as the box is not consulted, and rounding is
    // off so that the shape is kept. A false result needs no handling: the copy then simply keeps
    // its points as assigned.
    copy->InsertOnCurveExtremePoints(true, nullptr, true, false, TDoubleRect{});
    return copy;
}

} // namespace

double TContour::CalcContourAngleInternal() const
{
    if (Count() < 3)
        return 0;
    // The sum collects the turn inside each curve and the turn at each joint. A square walked in
    // one direction adds four turns of 90 and ends at 360 or -360, depending on that direction.
    TContourIterationContourDirection state;
    state.Init();
    const int limit = Count();
    IterateSegments([&](const TContourSegment &s, bool &) {
        // A segment without length has no direction; it neither turns nor
        // serves as the neighbour that a turn is measured against.
        if (s.SameLocation())
            return;
        TContourSegment next = s.GetNextSegment();
        // Segments without length are stepped over here too, so the turn is measured against the
        // next one that has a direction. The guard ends the search after Count() steps even if no
        // such segment turns up.
        for (int guard = 0; next.SegmentType != stUndefined && next.SameLocation() && guard < limit; ++guard)
            next = next.GetNextSegment();
        if (next.SegmentType == stUndefined || next.SameLocation())
            return;
        const double endBearing = s.AngleAtEnd();
        // A line has the same direction at both ends, so only a curve adds a turn of its own. That
        // turn is folded to at most a half turn: a curve bending by 200 would read as -160, which
        // is why callers may want the curves split at their extremes first.
        if (isCurve(s))
            state.AddAngleComplete(turn(endBearing, s.AngleAtStart()));
        state.AddAngleComplete(turn(next.AngleAtStart(), endBearing));
    });
    return state.ContourAngle;
}

TContourDirection TContour::ContourDirection() const
{
    if (Count() < 3)
        return cdUnknown;
    // The angle is taken from a copy split at the extremes, so that no piece bends far enough for
    // its turn to be folded to the other sign. A simple loop sums to about 360 either way; the
    // limit of 180 leaves room for rounding and for a cusp.
    const double a = copyWithExtremes(*this)->CalcContourAngleInternal();
    if (a >= 180)
        return cdClockwise;
    if (a <= -180)
        return cdCounterClockwise;
    // A cusp sharper than a half turn reads as a turn the other way, so a
    // simple crescent can sum to 0. Only a contour that crosses itself has no
    // direction; for any other the sign of its area decides.
    if (SelfIntersecting(nullptr))
        return cdUnknown;
    // The area comes from the contour itself, as the added extremes do not alter the outline. An
    // area of exactly 0, such as a path that runs back over itself, leaves the direction unknown.
    const double area = doubledSignedArea(*this);
    if (area == 0)
        return cdUnknown;
    return area > 0 ? cdCounterClockwise : cdClockwise;
}

TContourDirection TContour::TryGetContourDirection() const
{
    // Unlike ContourDirection this settles on one of the two directions whatever the shape: there
    // is no crossing test and no unknown result. A sum of 0, as for an empty contour, gives
    // cdClockwise.
    return copyWithExtremes(*this)->CalcContourAngleInternal() >= 0 ? cdClockwise : cdCounterClockwise;
}

TContourDirection TContour::ContourDirectionSure() const
{
    // One simple contour: no crossing of its own outline, so splitting it at
    // its self-intersections leaves it whole.
    if (Count() < 3 || SelfIntersecting(nullptr))
        return cdNotCalculated;
    // The angle is measured on the points as they stand, without inserted extremes. Sums from -30
    // to 30 are too close to 0 to tell a direction and are reported as not calculated.
    const double a = CalcContourAngleInternal();
    if (std::fabs(a) <= 30)
        return cdNotCalculated;
    return a >= 0 ? cdClockwise : cdCounterClockwise;
}

bool TContour::CommonDirection() const
{
    // TrueType outlines run their outer contours clockwise, PostScript ones counter-clockwise. A
    // contour of unknown direction matches neither and gives false.
    return ContourDirection() == (fBezierCurve == bcQuadraticTTF ? cdClockwise : cdCounterClockwise);
}

TDoubleRect TContour::CalculateFullBoundingBox() const
{
    if (IsEmpty())
        return TDoubleRect{};
    // Starting from the first point instead of an empty rectangle keeps the origin out of the box.
    // Handles are included, and a Bezier curve stays within the hull of its control points, so the
    // box encloses the whole outline and can serve as a quick rejection in the inside, outline and
    // crossing tests.
    TDoubleRect box = MakeBoundingBoxFromSinglePoint(at(0)->Coordinate);
    for (const TTrueTypePoint *p : fItems) {
        const TCoordinatePoint &c = p->Coordinate;
        box.Left = std::min(box.Left, c.X);
        box.Right = std::max(box.Right, c.X);
        // Top holds the smallest Y and Bottom the largest, although y points up. Code that
        // computes a height must therefore take Bottom - Top.
        box.Top = std::min(box.Top, c.Y);
        box.Bottom = std::max(box.Bottom, c.Y);
    }
    return box;
}

TDoubleRect TContour::CalculateBoundingBoxOn() const
{
    // The flag makes the first point replace the default rectangle instead of being merged with
    // it, which would pull in the origin. Without any on-curve point, real or implied, the default
    // rectangle is returned.
    bool any = false;
    TDoubleRect box{};
    auto add = [&](const TCoordinatePoint &c) {
        box = any ? MergeBoundingBoxAndPoint(box, c) : MakeBoundingBoxFromSinglePoint(c);
        any = true;
    };
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        const TTrueTypePoint *p = at(i);
        if (p->OnCurve) {
            add(p->Coordinate);
            continue;
        }
        const TTrueTypePoint *next = at(i + 1 < n ? i + 1 : 0);
        // Two neighbouring off-curve points of a quadratic contour imply an on-curve point
        // halfway: (0,100) and (100,0) give (50,50). With a single point the neighbour would be
        // the point itself, hence the check of n.
        if (fBezierCurve == bcQuadraticTTF && n > 1 && !next->OnCurve)
            add(PointBetween(p->Coordinate, next->Coordinate));
    }
    return box;
}

TDoubleRect TContour::CalculateVisualBoundingBox() const
{
    TContourIterationBounding state;
    // Working from segments rather than points leaves out the closing segment of an open contour,
    // which is not drawn by the walk.
    IterateSegments([&](const TContourSegment &s, bool &) { state.Add(segmentBox(s)); });
    return state.BoundingBox;
}

TDoubleRect TContour::VisualBoundingBoxSkewed(const TSkewRecord &aSkewRecord) const
{
    TContourIterationBoundingSkewed state(aSkewRecord);
    IterateSegments([&](const TContourSegment &s, bool &) {
        // The segment is const, so a copy is skewed. Moving the control points is enough, since a
        // Bezier curve follows its control points under an affine map. The box has to be taken
        // after the skew: skewing a finished box would give a larger one than the outline needs.
        TContourSegment t = s;
        t.fPoint1 = MatrixTransformPoint(state.fMatrix, t.fPoint1);
        t.fPoint2 = MatrixTransformPoint(state.fMatrix, t.fPoint2);
        t.fPoint3 = MatrixTransformPoint(state.fMatrix, t.fPoint3);
        t.fPoint4 = MatrixTransformPoint(state.fMatrix, t.fPoint4);
        const TDoubleRect box = segmentBox(t);
        // The first box is taken as it is; a union with the initial rectangle could stretch the
        // result beyond the outline.
        state.BoundingBox = state.SegmentCount == 0 ? box : UnionDoubleRect(state.BoundingBox, box);
        ++state.SegmentCount;
    });
    return state.BoundingBox;
}

bool TContour::IsTiny() const
{
    const TDoubleRect box = CalculateFullBoundingBox();
    // Both sides must be below 0.1. A long hairline is not tiny, nor is a box exactly 0.1 wide.
    // Handles count as well, because the full box is used.
    return box.Right - box.Left < 0.1 && box.Bottom - box.Top < 0.1;
}

TCoordinatePoint TContour::CalcCenter() const
{
    if (IsEmpty())
        return TCoordinatePoint{};
    // This is the plain mean of all points, handles included, not the centre of the area: points
    // with X at 0, 0, 0 and 100 give 25. Returning early for an empty contour avoids a division by
    // zero.
    double x = 0;
    double y = 0;
    for (const TTrueTypePoint *p : fItems) {
        x += p->Coordinate.X;
        y += p->Coordinate.Y;
    }
    return CoordinatePoint(x / Count(), y / Count());
}

double TContour::CalcContourLength() const
{
    // Every segment once: the first one is not counted again.
    TContourIterationContourLength state;
    // A closed contour includes its closing segment, an open one does not.
    IterateSegments([&](const TContourSegment &s, bool &) { state.ContourLength += segmentLength(s); });
    return state.ContourLength;
}

int TContour::DiverseCount() const
{
    const int n = Count();
    if (n == 0)
        return 0;
    // A point counts when it differs from the one before it, the first being compared with the
    // last. A, A, B, B gives 2. Only neighbours are compared, so A, B, A, C gives 4 although A
    // appears twice. If all points coincide the loop counts 0, and the result is raised to 1.
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (!at(i)->Coordinate.IsEqual(at(i == 0 ? n - 1 : i - 1)->Coordinate))
            ++count;
    return std::max(count, 1);
}

TPointInfo TContour::GetPointInfo(int aIndex) const
{
    const TTrueTypePoint *p = RealPoint(aIndex);
    TPointInfo info;
    info.Coordinate = p->Coordinate;
    info.OnCurve = p->OnCurve;
    // With only two points the one before and the one after are the same, so there is no passage
    // to judge. RealPoint takes the neighbours because aIndex - 1 and aIndex + 1 may run past
    // either end of the list.
    info.IsSmooth = p->OnCurve && Count() > 2 &&
                    Smoothness(RealPoint(aIndex - 1)->Coordinate, p->Coordinate, RealPoint(aIndex + 1)->Coordinate) != 0;
    return info;
}

bool TContour::OutOfBounds() const
{
    for (const TTrueTypePoint *p : fItems) {
        // A coordinate within the range rounds into it; only the others
        // (and NaN) need rounding to decide.
        const TCoordinatePoint &c = p->Coordinate;
        if (c.X >= -32768 && c.X <= 32767 && c.Y >= -32768 && c.Y <= 32767)
            continue;
        const qint64 x = RoundToInt(c.X);
        const qint64 y = RoundToInt(c.Y);
        // The rounded value decides: 32767.3 becomes 32767 and still fits, 32767.6 becomes 32768
        // and does not.
        if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
            return true;
    }
    return false;
}

bool TContour::InsertOnCurveExtremePoints(bool PerformMethod, TCoordinateList *TheIntersectingPoints, bool Local,
                                          bool aRound, const TDoubleRect &TheVisualGlyphBoundingBox)
{
    // The outline is rebuilt in state.Contour while the walk goes on, and this contour takes over
    // those points only at the end. The walk thus reads unchanged points throughout. With
    // PerformMethod off the contour keeps its points and only the extremes are reported.
    TContourIterationExtremes state(fBezierCurve);
    state.PerformMethod = PerformMethod;
    state.ExtremePoints = TheIntersectingPoints;
    state.Local = Local;
    state.Round = aRound;
    state.BoundingBox = TheVisualGlyphBoundingBox;
    state.Contour->SetClosed(fClosed);
    // Consulted only when Local is off: then just the extremes lying outside the given box are
    // wanted, and the others leave the curve uncut.
    auto outside = [&](const TCoordinatePoint &p) { return !PointInRect(state.BoundingBox, p); };

    IterateSegments([&](const TContourSegment &s, bool &) {
        switch (s.SegmentType) {
        case stPoint:
        case stLine:
            // Each segment writes its start and its handles but leaves its end to the next
            // segment, which keeps shared points from being written twice.
            state.PerformAddToContour(s.fPoint1, true);
            return;
        case stQuadratic: {
            const TBezierQuadratic q = s.Quadratic();
            bool startIsExtreme = false;
            // An implied start can itself be an extreme, and it sits at the joint of two curves
            // rather than inside one. It is therefore tested against the previous segment.
            if (s.FirstPointVirtual() && (Local || outside(q.PointA))) {
                TContourSegment prev = s.GetPrevSegment();
                if (aRound)
                    prev.RoundAll();
                const TCoordinatePoint &a = q.PointA;
                const TCoordinatePoint prevHandle = prev.PointBeforeLast();
                const TCoordinatePoint prevStart = prev.fPoint1;
                auto sameSide = [](double u, double v, double at) { return (u - at) * (v - at) > 0; };
                // Both handles must share the rounded X of the joint, and both curves must leave
                // to the same side. At X 100 with far ends at 50 and 50 the product is (-50) *
                // (-50) > 0, an extreme; with 50 and 150 it is negative and the outline merely
                // passes through. The test in Y works alike.
                const bool xExtreme = RoundToInt(q.PointB.X) == RoundToInt(a.X) &&
                                      RoundToInt(prevHandle.X) == RoundToInt(a.X) &&
                                      sameSide(prevStart.X, q.PointC.X, a.X);
                const bool yExtreme = RoundToInt(q.PointB.Y) == RoundToInt(a.Y) &&
                                      RoundToInt(prevHandle.Y) == RoundToInt(a.Y) &&
                                      sameSide(prevStart.Y, q.PointC.Y, a.Y);
                if (prev.SegmentType == stQuadratic && (xExtreme || yExtreme)) {
                    startIsExtreme = true;
                    state.AddToExtremeList(a);
                }
            }
            double ts[2];
            const int n = QuadraticExtremesRaw(q, ts);
            // An uncut curve keeps its handle, so an implied start stays implied unless it was
            // found to be an extreme and has to become a real point.
            if (n == 0) {
                if (!s.FirstPointVirtual() || startIsExtreme)
                    state.PerformAddToContour(q.PointA, true);
                state.PerformAddToContour(q.PointB, false);
                return;
            }
            double previousT = 0;
            auto piece = [&](double t) {
                // Each piece runs from the last cut to t, so parameters must come in ascending
                // order. A skipped extreme leaves previousT alone: with extremes at 0.3 and 0.6
                // and the first skipped, the pieces are 0 to 0.6 and 0.6 to 1.
                const TBezierQuadratic p = QuadraticPiece(q, previousT, t);
                state.PerformAddToContour(p.PointA, true);
                // A handle lying on an end of its piece adds no shape, so it is dropped and the
                // piece becomes a line.
                if (!p.PointB.IsEqual(p.PointA) && !p.PointB.IsEqual(p.PointC))
                    state.PerformAddToContour(p.PointB, false);
                previousT = t;
            };
            for (int i = 0; i < n; ++i) {
                const TCoordinatePoint cut = QuadraticPointAt(q, ts[i]);
                if (!Local && !outside(cut))
                    continue;
                piece(ts[i]);
                // A cut that falls on an end of the curve adds no new place, so it is not listed
                // as an extreme.
                if (!cut.IsEqual(q.PointA) && !cut.IsEqual(q.PointC))
                    state.AddToExtremeList(cut);
            }
            piece(1);
            // Cutting shortens the last handle, so the implied end would move. For (0,0),
            // (50,100), (100,0) cut at (50,50) the last handle becomes (75,50); with a next handle
            // at (150,-100) the midpoint would shift from (100,0) to (112.5,-25). Writing the end
            // as a real point holds it in place.
            if (s.LastPointVirtual())
                state.PerformAddToContour(q.PointC, true);
            return;
        }
        case stCubic: {
            const TBezierCubic c = s.Cubic();
            double ts[4];
            const int n = CubicExtremesRaw(c.PointA, c.PointB, c.PointC, c.PointD, ts);
            double previousT = 0;
            auto piece = [&](double t) {
                const TBezierCubic p = CubicPiece(c, previousT, t);
                state.PerformAddToContour(p.PointA, true);
                // Cubic handles are stored in pairs, so they are left out together or not at all;
                // a single one would not form a valid cubic segment.
                if (!CubicControlsOnEnds(p)) {
                    state.PerformAddToContour(p.PointB, false);
                    state.PerformAddToContour(p.PointC, false);
                }
                previousT = t;
            };
            // Without an extreme the segment is passed on unchanged, including handles that lie on
            // its ends.
            if (n == 0) {
                state.PerformAddToContour(c.PointA, true);
                state.PerformAddToContour(c.PointB, false);
                state.PerformAddToContour(c.PointC, false);
                return;
            }
            for (int i = 0; i < n; ++i) {
                // Two equal parameters (an x and a y extreme at one place) cut once.
                if (i > 0 && ts[i] == ts[i - 1])
                    continue;
                const TCoordinatePoint cut = CubicPointAt(c, ts[i]);
                if (!Local && !outside(cut))
                    continue;
                piece(ts[i]);
                if (!cut.IsEqual(c.PointA) && !cut.IsEqual(c.PointD))
                    state.AddToExtremeList(cut);
            }
            piece(1);
            return;
        }
        default:
            return;
        }
    });
    // Nothing found means nothing replaced, even with PerformMethod set: the rebuilt points are
    // discarded.
    if (state.ExtremesCount <= 0)
        return false;
    if (PerformMethod) {
        // An open contour's last point is the end of its last segment, which
        // the walk hands over only as an end.
        if (!fClosed && !IsEmpty()) {
            const TTrueTypePoint *last = at(Count() - 1);
            state.PerformAddToContour(last->Coordinate, last->OnCurve);
        }
        // The closing segment may have written its implied end as a real point, at the same place
        // where the first segment wrote its start.
        state.Contour->DeleteLastPointIfEqualToFirst();
        // The closed state is kept across the takeover, so whatever happens to it while the points
        // are moved, an open contour stays open.
        const bool closed = fClosed;
        takePointsFrom(*state.Contour);
        fClosed = closed;
    }
    return true;
}

bool TContour::PointInContour(const TCoordinatePoint &aPoint, double aMargin) const
{
    // The margin only widens the outline test; the inside test ignores it. A point just outside
    // the contour is therefore accepted when it lies within aMargin of the outline.
    return PointInContourInternally(aPoint, aMargin) || PointOnOutline(aPoint, aMargin);
}

bool TContour::PointInContourInternally(const TCoordinatePoint &aPoint, double) const
{
    // The box includes the handles and so encloses the outline, which means a point beyond it
    // cannot be inside. This spares most callers the copy made below.
    if (Count() <= 2 || !PointInRect(CalculateFullBoundingBox(), aPoint))
        return false;
    const std::unique_ptr<TContour> copy = copyWithExtremes(*this);
    // Every curve piece of the copy is monotonic in y, so it meets the
    // horizontal test line at most once.
    std::vector<TContourSegment> segments = collectSegments(*copy, false);
    const double y = aPoint.Y;
    auto onLine = [&](const TCoordinatePoint &p) { return std::fabs(p.Y - y) <= 1e-7; };
    auto side = [&](const TCoordinatePoint &p) { return p.Y > y ? 1 : -1; };
    const int n = int(segments.size());
    // Even-odd rule: the crossings on the horizontal line through the point are counted up to the
    // point's own X. In a square from 0 to 100, the point (50,50) has one crossing at X 0 and is
    // inside, while (150,50) has two and is outside.
    int left = 0;
    for (int i = 0; i < n; ++i) {
        const TContourSegment &s = segments[std::size_t(i)];
        if (s.SegmentType == stPoint || s.SameLocation())
            continue;
        const TCoordinatePoint a = s.fPoint1;
        const TCoordinatePoint b = s.LastPoint();
        if (onLine(a))
            continue; // the start belongs to the previous segment's end
        double x = 0;
        if (onLine(b)) {
            // Through a vertex: it counts only when the outline passes to the other side.
            int sideAfter = 0;
            // Looks ahead for the first start off the test line, wrapping past the end of the
            // list. A run of horizontal segments on the line is crossed over in this way and
            // counted once or not at all; a peak that only touches the line returns to side(a) and
            // is not counted.
            for (int k = 1; k <= n && sideAfter == 0; ++k) {
                const TCoordinatePoint &start = segments[std::size_t((i + k) % n)].fPoint1;
                if (!onLine(start))
                    sideAfter = side(start);
            }
            if (sideAfter == 0 || sideAfter == side(a))
                continue;
            x = b.X;
        } else {
            if (side(a) == side(b))
                continue;
            if (s.SegmentType == stLine) {
                // The ends lie on different sides, so b.Y - a.Y is not zero. From (0,0) to (10,20)
                // with y = 5 this gives 0 + 5 * 10 / 20 = 2.5.
                x = a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
            } else {
                // Bisection on the monotonic piece.
                double lo = 0, hi = 1;
                const bool rising = b.Y > a.Y;
                TCoordinatePoint p = a;
                for (int k = 0; k < 60; ++k) {
                    const double t = (lo + hi) / 2;
                    p = s.SegmentType == stQuadratic ? QuadraticPointAt(s.Quadratic(), t) : CubicPointAt(s.Cubic(), t);
                    // On a rising piece a point still below the line means that the crossing comes
                    // later, so lo moves up. On a falling piece the same point is already past the
                    // crossing, so hi moves down. Sixty halvings exhaust the precision of a
                    // double.
                    if ((p.Y < y) == rising)
                        lo = t;
                    else
                        hi = t;
                }
                x = p.X;
            }
        }
        if (x <= aPoint.X)
            ++left;
    }
    return left % 2 == 1;
}

bool TContour::PointOnOutline(const TCoordinatePoint &aPoint, double aMargin) const
{
    // The box is widened by the margin, since a point slightly outside it can still be near enough
    // to the outline.
    if (Count() <= 1 || !PointInRectMargin(CalculateFullBoundingBox(), aPoint, aMargin))
        return false;
    bool found = false;
    IterateSegments([&](const TContourSegment &s, bool &abort) {
        switch (s.SegmentType) {
        case stPoint:
            found = DistanceBetweenPoints(s.fPoint1, aPoint) <= aMargin;
            break;
        case stLine:
            found = DistancePointToLineEx(aPoint, s.ToLine()) <= aMargin;
            break;
        case stQuadratic:
            found = FindNearestPointOnBezierMargin(s.Quadratic(), aPoint, 0, 1, aMargin, {}).Found;
            break;
        case stCubic:
            found = FindNearestPointOnBezierCubicMargin(s.Cubic(), aPoint, 0, 1, aMargin, {}).Found;
            break;
        default:
            break;
        }
        // The walk has to stop at the first hit, because the next segment would overwrite found.
        abort = found;
    });
    return found;
}

bool TContour::OverlapsWithContourInternaly(const TContour &aContour, bool aFindAllIntersections,
                                            TCoordinateList *aIntersectingPoints, TCoordinateList *aTouchingPoints) const
{
    if (IsEmpty() || aContour.IsEmpty() ||
        !OverlappingBoundingBoxesReal(CalculateFullBoundingBox(), aContour.CalculateFullBoundingBox()))
        return false;
    // Identity is decided by address: a separate contour with equal points is compared as another
    // contour, not as a self test.
    const bool self = &aContour == this;
    const std::vector<TContourSegment> mine = collectSegments(*this, false);
    const std::vector<TContourSegment> theirs = self ? mine : collectSegments(aContour, false);
    TContourIterationIntersecting state;
    state.Init();
    state.TheIntersectingPoints = aIntersectingPoints;
    state.TouchingPoints = aTouchingPoints;
    state.FindAllIntersections = aFindAllIntersections;
    state.Contour = &aContour;

    auto sameCurve = [](const TContourSegment &a, const TContourSegment &b) {
        if (a.SegmentType != b.SegmentType || a.SegmentType < stLine)
            return false;
        const TCoordinatePoint pa[4] = {a.fPoint1, a.fPoint2, a.fPoint3, a.fPoint4};
        const TCoordinatePoint pb[4] = {b.fPoint1, b.fPoint2, b.fPoint3, b.fPoint4};
        // Only the points that the segment type uses are compared. The backward test reads the
        // second list from its end, so the line (0,0)-(10,0) matches (10,0)-(0,0).
        const int k = a.SegmentType == stLine ? 2 : a.SegmentType == stQuadratic ? 3 : 4;
        bool forward = true, backward = true;
        for (int i = 0; i < k; ++i) {
            forward = forward && SamePointEx(pa[i], pb[i]);
            backward = backward && SamePointEx(pa[i], pb[k - 1 - i]);
        }
        return forward || backward;
    };

    TCoordinateList excludes;
    TIntersectingLineBezier lineMatches;
    TIntersectingBeziers curveMatches;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        const TContourSegment &s1 = mine[i];
        if (s1.SegmentType < stLine)
            continue;
        // In a self test each pair is visited once, and a segment is not paired with itself, which
        // sameCurve would report at once.
        for (std::size_t j = self ? i + 1 : 0; j < theirs.size(); ++j) {
            const TContourSegment &s2 = theirs[j];
            if (s2.SegmentType < stLine)
                continue;
            if (!OverlappingBoundingBoxesReal(segmentBox(s1), segmentBox(s2)))
                continue;
            // Coinciding segments have no single crossing place. They end the whole search, and
            // the result is what the earlier pairs have shown.
            if (sameCurve(s1, s2)) {
                state.SimilarCurve = true;
                return state.Intersecting;
            }
            // Real start points go on the exclusion list while ends do not, so a meeting at a
            // vertex is left to the segment that ends there.
            excludes.clear();
            if (!s1.FirstPointVirtual())
                excludes.append(s1.fPoint1);
            if (!s2.FirstPointVirtual())
                excludes.append(s2.fPoint1);
            if (self) {
                // Neighbours share a vertex, which is no crossing.
                if (s1.LastPoint().IsEqual(s2.fPoint1))
                    excludes.append(s2.fPoint1);
                if (s2.LastPoint().IsEqual(s1.fPoint1))
                    excludes.append(s1.fPoint1);
            }
            // The match lists are shared by all pairs; clearing them prevents matches of an
            // earlier pair from being processed again.
            lineMatches.Match.clear();
            curveMatches.Match.clear();
            const bool line1 = s1.SegmentType == stLine, line2 = s2.SegmentType == stLine;
            if (line1 && line2) {
                TCoordinatePoint cross;
                if (IntersectingLines(s1.ToLine(), s2.ToLine(), excludes, cross))
                    state.ProcessMatch(cross, s1, s2);
            } else if (line1 || line2) {
                // The routines expect the curve first and the line second. ProcessMatch still
                // receives s1 and s2 in their own order, so the segment of this contour comes
                // first.
                const TContourSegment &line = line1 ? s1 : s2;
                const TContourSegment &curve = line1 ? s2 : s1;
                if (curve.SegmentType == stQuadratic)
                    IntersectingBezierWithDoubleLine(curve.Quadratic(), line.ToLine(), excludes, nullptr, lineMatches);
                else
                    IntersectingBezierCubicWithDoubleLine(curve.Cubic(), line.ToLine(), excludes, nullptr, lineMatches);
                for (const TIntersectingMatchLineBezier &m : std::as_const(lineMatches.Match))
                    state.ProcessMatch(m.CrossPoint, s1, s2);
            } else {
                const bool q1 = s1.SegmentType == stQuadratic, q2 = s2.SegmentType == stQuadratic;
                if (q1 && q2)
                    IntersectingBeziers(s1.Quadratic(), s2.Quadratic(), excludes, nullptr, curveMatches);
                else if (!q1 && !q2)
                    IntersectingBeziersCubic(s1.Cubic(), s2.Cubic(), excludes, nullptr, curveMatches);
                else if (q1)
                    IntersectingBezierQuadraticCubic(s1.Quadratic(), s2.Cubic(), excludes, nullptr, curveMatches);
                else
                    IntersectingBezierQuadraticCubic(s2.Quadratic(), s1.Cubic(), excludes, nullptr, curveMatches);
                for (const TIntersectingMatchBeziers &m : std::as_const(curveMatches.Match))
                    state.ProcessMatch(m.CrossPoint, s1, s2);
            }
            if (state.Intersecting && !aFindAllIntersections)
                return true;
        }
    }
    return state.Intersecting;
}

bool TContour::SelfIntersecting(TCoordinateList *aIntersectingPoints) const
{
    // Passing the contour itself selects the self test. All crossings are searched for even when
    // no list is given.
    return OverlapsWithContourInternaly(*this, true, aIntersectingPoints, nullptr);
}

bool TContour::GetPointNotInList(const TCoordinateList &aPoints, TCoordinatePoint &aPoint) const
{
    const int n = Count();
    // Real on-curve points are tried first, then midpoints of two on-curve neighbours, then
    // midpoints of two off-curve neighbours, which in a quadratic contour are its implied points.
    // If all of them are in the list, the result is false and aPoint keeps its value.
    for (const TTrueTypePoint *p : fItems) {
        if (p->OnCurve && !aPoints.HasEqual(p->Coordinate)) {
            aPoint = p->Coordinate;
            return true;
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        const bool wantOn = pass == 0;
        for (int i = 0; i < n && n > 1; ++i) {
            const TTrueTypePoint *a = at(i);
            const TTrueTypePoint *b = at(i + 1 < n ? i + 1 : 0);
            if (a->OnCurve != wantOn || b->OnCurve != wantOn)
                continue;
            const TCoordinatePoint m = PointBetween(a->Coordinate, b->Coordinate);
            if (!aPoints.HasEqual(m)) {
                aPoint = m;
                return true;
            }
        }
    }
    return false;
}

bool TContour::InContour(const TContour &aContour) const
{
    TCoordinateList touching;
    // Contours that do not cross lie entirely inside or outside one another, so one sample point
    // decides. It must not be a touching point, because a place on the other outline says nothing
    // about either side.
    if (OverlapsWithContourInternaly(aContour, false, nullptr, &touching))
        return false;
    TCoordinatePoint sample;
    if (!GetPointNotInList(touching, sample))
        return false;
    return aContour.PointInContourInternally(sample);
}

double TContour::DistanceBetweenContours(const TContour &TheContour) const
{
    auto flatten = [](const TContour &c, TPolyPolyGon &poly) {
        // Unit scales, no offsets and zero cross terms keep the flattened points in the contour's
        // own units. The fields are set before AddOutlines, which does the flattening.
        poly.Origin = TPoint{0, 0};
        poly.Scale = 1;
        poly.OffsetX = 0;
        poly.OffsetY = 0;
        poly.xscale = 1;
        poly.yscale = 1;
        poly.scale01 = 0;
        poly.scale10 = 0;
        poly.MinScale = 0.1;
        poly.AddOutlines(c, 0.1);
    };
    TPolyPolyGon a, b;
    flatten(*this, a);
    flatten(TheContour, b);
    // The comparison is defined for one polygon on each side; any other number yields -1, which
    // callers must tell apart from a distance.
    if (a.NumberOfPolygons() != 1 || b.NumberOfPolygons() != 1)
        return -1;
    double best = std::numeric_limits<double>::max();
    // Every flattened vertex of one contour is measured against every vertex of the other, so the
    // cost grows with the product of the two counts. The result is a distance between vertices,
    // not between edges.
    for (int i = 0; i < a.NumberOfPoints; ++i) {
        const TPoint &p = a.PolysArray[std::size_t(i)];
        for (int j = 0; j < b.NumberOfPoints; ++j) {
            const TPoint &q = b.PolysArray[std::size_t(j)];
            best = std::min(best, std::hypot(double(p.X) - q.X, double(p.Y) - q.Y));
        }
    }
    return best;
}

bool TContour::CoordinateExists(const TCoordinatePoint &TheCoordinate, bool OnCurveOnly) const
{
    return std::any_of(fItems.begin(), fItems.end(), [&](const TTrueTypePoint *p) {
        // Positions are compared after rounding: 9.6 and 10.4 both count as 10.
        return (!OnCurveOnly || p->OnCurve) && SameRoundedPoint(p->Coordinate, TheCoordinate);
    });
}

bool TContour::EqualCoordinates(TCoordinateList *TheIntersectingPoints) const
{
    const int n = Count();
    // With three points or fewer all points are neighbours, and neighbours are not compared here.
    if (n < 4)
        return false;
    bool found = false;
    for (int i = 0; i < n; ++i) {
        if (!at(i)->OnCurve)
            continue;
        // Starting at i + 2 skips the next point, and the check below skips the first and last,
        // which are neighbours across the wrap. With four points only the pairs 0-2 and 1-3
        // remain.
        for (int j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;
            if (!at(j)->OnCurve || !SameRoundedPoint(at(i)->Coordinate, at(j)->Coordinate))
                continue;
            found = true;
            if (TheIntersectingPoints)
                TheIntersectingPoints->AddCoordinateUnique(RoundPoint(at(i)->Coordinate));
        }
    }
    return found;
}

} // namespace vt
