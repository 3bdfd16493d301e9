/*
 * Reduces the points of a contour while keeping it close to the outline it started from. The
 * optimizer keeps a copy of the contour and a measurable reference of its old outline, then runs a
 * quadratic or a cubic pass. A pass adds the points that give the contour a regular pattern, cuts
 * it into runs at extremes (the cubic pass also at corners), lets each run merge neighbouring
 * curves that stay near the reference, and writes the runs back in order. A result with more
 * points, or one that strays, is replaced by the copy. Segments point to the reference without
 * owning it, so they are dropped before it goes.
 */
#include "model/outlines/OutlineOptimizer.h"

#include "model/outlines/Intersecting.curves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt {

namespace {

using namespace TIntersecting;

// Strictly beyond both neighbours in x, or in y.
bool isExtreme(const TCoordinatePoint &p, const TCoordinatePoint &a, const TCoordinatePoint &b)
{
    // A tie does not count: between (0, 0) and (10, 10) the point (10, 5) is no extreme, because
    // its x equals that of one neighbour.
    return (p.X > a.X && p.X > b.X) || (p.X < a.X && p.X < b.X) || (p.Y > a.Y && p.Y > b.Y) || (p.Y < a.Y && p.Y < b.Y);
}

// A merged curve, and the optimized contour, are checked against the old
// outline at this many steps along each curve (ends included).
constexpr int kMergeSamples = 16;

// Zero inside the box, otherwise the distance to its nearest edge or corner: for a box from 0 to
// 10 both ways, the point (13, 14) gives hypot(3, 4) = 5. Top has to be the smaller y, as
// controlBox sets it.
double boxDistance(const TDoubleRect &aBox, const TCoordinatePoint &aPoint)
{
    const double dx = std::max({aBox.Left - aPoint.X, 0.0, aPoint.X - aBox.Right});
    const double dy = std::max({aBox.Top - aPoint.Y, 0.0, aPoint.Y - aBox.Bottom});
    return std::hypot(dx, dy);
}

// A Bezier curve stays within the hull of its control points, so this box surely contains the
// curve, though it may be larger than the curve needs. An empty list gives a zero rectangle.
TDoubleRect controlBox(std::initializer_list<TCoordinatePoint> aPoints)
{
    TDoubleRect r{};
    bool first = true;
    for (const TCoordinatePoint &p : aPoints) {
        if (first) {
            r.Left = r.Right = p.X;
            r.Top = r.Bottom = p.Y;
            first = false;
        } else {
            r.Left = std::min(r.Left, p.X);
            r.Right = std::max(r.Right, p.X);
            r.Top = std::min(r.Top, p.Y);
            r.Bottom = std::max(r.Bottom, p.Y);
        }
    }
    return r;
}

bool finiteCurve(std::initializer_list<TCoordinatePoint> aPoints)
{
    return std::all_of(aPoints.begin(), aPoints.end(),
                       [](const TCoordinatePoint &p) { return std::isfinite(p.X) && std::isfinite(p.Y); });
}

// The segment tolerance, in [0.25, 500] (a missing tolerance is the smallest).
double clampTolerance(double aTolerance)
{
    // The comparison is negated so that a tolerance that is not a number also becomes 0.25. A
    // value of 0.1 becomes 0.25 as well, and 800 becomes 500.
    if (!(aTolerance >= 0.25))
        return 0.25;
    return std::min(aTolerance, 500.0);
}

// The join point p is a corner at an extreme: neither neighbour goes beyond
// it in x (or in y), one of them turns back, and the tangents meet at an
// angle of more than 10 degrees. Merging across it would round the corner off.
bool isExtremeCorner(const TCoordinatePoint &aIn, const TCoordinatePoint &p, const TCoordinatePoint &aOut)
{
    // One neighbour may be level with the point but not both: 10, 10, 4 passes, while 10, 10, 10
    // does not.
    auto weak = [](double a, double v, double b) {
        return (a <= v && b <= v && (a < v || b < v)) || (a >= v && b >= v && (a > v || b > v));
    };
    if (!weak(aIn.X, p.X, aOut.X) && !weak(aIn.Y, p.Y, aOut.Y))
        return false;
    // A neighbour that coincides with the point gives no tangent direction, so no angle can be
    // measured.
    if (SamePoint(aIn, p, 1e-9) || SamePoint(p, aOut, 1e-9))
        return false;
    // The remainder folds the difference into half a turn either way. Directions of 170 and -170
    // degrees differ by 340 as numbers, but the turn comes out as 20.
    const double turn =
        std::fabs(std::remainder(std::atan2(aOut.Y - p.Y, aOut.X - p.X) - std::atan2(p.Y - aIn.Y, p.X - aIn.X), 2 * M_PI));
    return turn > 10 * M_PI / 180;
}

// The distance from p to a cubic: the nearest of 17 samples, refined by a
// golden-section search around it. A sample is a point of the curve, so the
// result is never below the true distance.
double distanceToCubic(const TBezierCubic &c, const TCoordinatePoint &p)
{
    // Squared distances are enough for comparing; the root is taken once, at the end.
    auto d2 = [&](double t) {
        const double u = 1 - t, a = u * u * u, b = 3 * u * u * t, e = 3 * u * t * t, f = t * t * t;
        const double x = a * c.PointA.X + b * c.PointB.X + e * c.PointC.X + f * c.PointD.X - p.X;
        const double y = a * c.PointA.Y + b * c.PointB.Y + e * c.PointC.Y + f * c.PointD.Y - p.Y;
        return x * x + y * y;
    };
    constexpr int coarse = 16;
    int best = 0;
    double bestValue = d2(0);
    for (int i = 1; i <= coarse; ++i) {
        const double v = d2(double(i) / coarse);
        if (v < bestValue) {
            best = i;
            bestValue = v;
        }
    }
    // The bracket reaches one coarse step to either side of the best sample and is clamped at the
    // curve's ends: sample 8 gives 7/16 to 9/16, sample 0 gives 0 to 1/16.
    double lo = std::max(0.0, double(best - 1) / coarse), hi = std::min(1.0, double(best + 1) / coarse);
    const double g = (std::sqrt(5.0) - 1) / 2;
    double a = hi - g * (hi - lo), b = lo + g * (hi - lo), fa = d2(a), fb = d2(b);
    // Each round keeps one inner point and evaluates one new one. The bracket shrinks by about
    // 0.618 a round, so 32 rounds bring it down to roughly two ten-millionths of its first width.
    for (int k = 0; k < 32; ++k) {
        if (fa < fb) {
            hi = b;
            b = a;
            fb = fa;
            a = hi - g * (hi - lo);
            fa = d2(a);
        } else {
            lo = a;
            a = b;
            fa = fb;
            b = lo + g * (hi - lo);
            fb = d2(b);
        }
    }
    // The coarse value stays in the comparison because the bracket can hold more than one dip, and
    // the search may settle in the shallower one.
    return std::sqrt(std::min({bestValue, fa, fb}));
}

} // namespace

TOutlineReference::TOutlineReference(const TContour &aContour)
{
    // Every curve is held as a cubic (quadratics raised exactly); lines and
    // single points are measured as segments.
    aContour.IterateSegments([&](const TContourSegment &s, bool &) {
        TCurve c;
        switch (s.SegmentType) {
        case stLine:
            c.Line = true;
            // The ends are doubled just to fill the cubic; Distance reads the first and last point
            // of a line and ignores the two between.
            c.Curve = TBezierCubic{s.fPoint1, s.fPoint1, s.fPoint2, s.fPoint2};
            break;
        case stQuadratic:
            c.Curve = QuadraticToCubic(s.fPoint1, s.fPoint2, s.fPoint3);
            break;
        case stCubic:
            c.Curve = s.Cubic();
            break;
        default:
            c.Line = true;
            // Anything else shrinks to its first point, a line of no length, which Distance
            // measures by its ends.
            c.Curve = TBezierCubic{s.fPoint1, s.fPoint1, s.fPoint1, s.fPoint1};
            break;
        }
        c.Box = controlBox({c.Curve.PointA, c.Curve.PointB, c.Curve.PointC, c.Curve.PointD});
        // A curve whose box is not finite is left out, since its distances could not be compared.
        if (finiteCurve({CoordinatePoint(c.Box.Left, c.Box.Top), CoordinatePoint(c.Box.Right, c.Box.Bottom)}))
            fCurves.push_back(c);
    });
}

// Stops at the first distance below aEnough, so the result is the true minimum only when it is not
// below that value. Callers must pass an aEnough no larger than the limit they test against.
double TOutlineReference::Distance(const TCoordinatePoint &aPoint, double aEnough) const
{
    // Stays infinite when no curve is held, so a finite limit then fails.
    double best = std::numeric_limits<double>::infinity();
    for (const TCurve &c : fCurves) {
        // The box is never farther away than the curve inside it, so a box at or beyond the best
        // distance cannot improve it, and the costly search is saved.
        if (boxDistance(c.Box, aPoint) >= best)
            continue;
        const TCoordinatePoint &a = c.Curve.PointA, &b = c.Curve.PointD;
        double d = std::min(DistanceBetweenPoints(aPoint, a), DistanceBetweenPoints(aPoint, b));
        if (c.Line) {
            // The foot on the segment itself, never on the line beyond its ends.
            const double dx = b.X - a.X, dy = b.Y - a.Y, length2 = dx * dx + dy * dy;
            if (length2 > 0) {
                // For the segment from (0, 0) to (10, 0) and the point (14, 3), t is 1.4 and is
                // clamped to 1. The foot is then the end (10, 0) and the distance 5.
                const double t = std::clamp(((aPoint.X - a.X) * dx + (aPoint.Y - a.Y) * dy) / length2, 0.0, 1.0);
                d = std::min(d, DistanceBetweenPoints(aPoint, CoordinatePoint(a.X + t * dx, a.Y + t * dy)));
            }
        } else {
            d = std::min(d, distanceToCubic(c.Curve, aPoint));
        }
        best = std::min(best, d);
        if (best < aEnough)
            break;
    }
    return best;
}

void TOutlineSegment::AddPoint(const TTrueTypePoint &aPoint)
{
    // The segment owns copies, which is why closeAndRebuild can empty the contour and fill it
    // again from the segments.
    auto p = std::make_unique<TTrueTypePoint>();
    p->Assign(aPoint);
    Points.push_back(std::move(p));
}

void TOutlineSegment::AddFirst()
{
    if (!Points.empty())
        AddPoint(*Points.front());
}

void TOutlineSegment::AddSegment(const TOutlineSegment &aSegment)
{
    // The argument must be another segment: appending to the list being walked would invalidate
    // the loop.
    for (const auto &p : aSegment.Points)
        AddPoint(*p);
}

void TOutlineSegment::Assign(const TOutlineSegment &aOutlineSegment)
{
    // Without this test, assigning a segment to itself would clear the points it is about to copy.
    if (&aOutlineSegment == this)
        return;
    Points.clear();
    AddSegment(aOutlineSegment);
}

void TOutlineSegment::AddToContour(TContour &aContour) const
{
    // The last point is left out because the next segment starts with it: A B C followed by C D A
    // gives A B C D. Writing the bound as i + 1 keeps an empty segment from underflowing.
    for (std::size_t i = 0; i + 1 < Points.size(); ++i)
        aContour.AddCopy(*Points[i]);
}

TTrueTypePoint &TOutlineSegment::point(int aIndex, int aOffset) const
{
    const int n = int(Points.size());
    // The second addition of n brings negative indexes into range: of 5 points, -2 gives index 3.
    // The segment must not be empty.
    return *Points[std::size_t(((aIndex + aOffset) % n + n) % n)];
}

void TOutlineSegment::reverse()
{
    std::reverse(Points.begin(), Points.end());
}

void TOutlineSegment::OptimizeSegment(double aTolerance)
{
    if (Points.size() <= 4)
        return;
    const double tolerance = clampTolerance(aTolerance);
    // The merging is tried on a copy that shares the reference, so this segment keeps its own
    // points until the copy proves shorter.
    TOutlineSegment t(fBezierCurve);
    t.fReference = fReference;
    t.Assign(*this);
    t.reverse();
    // The first fit runs from the far end of the segment. If it merged something, a second fit
    // runs in the original direction at half the tolerance.
    const bool merged = t.FitCurves(tolerance);
    t.reverse();
    if (merged)
        t.FitCurves(tolerance / 2);
    t.RemoveRedundantSegmentPoints();
    RemoveRedundantSegmentPoints();
    // On a tie the unmerged points win: merged curves are approximations and are taken just when
    // they save points.
    if (t.Points.size() < Points.size())
        Assign(t);
}

template <class PointAt>
bool TOutlineSegment::followsReference(PointAt aPointAt, double aTolerance, bool aInclusive) const
{
    // Seventeen samples, both ends included. Without a reference the finiteness test is the only
    // one made.
    for (int k = 0; k <= kMergeSamples; ++k) {
        const TCoordinatePoint p = aPointAt(double(k) / kMergeSamples);
        if (!std::isfinite(p.X) || !std::isfinite(p.Y))
            return false;
        if (!fReference)
            continue;
        // Half the tolerance is close enough to stop the search early; a larger result is the real
        // minimum, so the comparison below is right in both cases.
        const double d = fReference->Distance(p, aTolerance * 0.5);
        if (aInclusive ? d > aTolerance : !(d < aTolerance))
            return false;
    }
    return true;
}

bool TOutlineSegment::FitCurves(double aTolerance)
{
    bool result = false;
    // Points are found by identity, since each removal shifts the indexes behind it. The pointers
    // stay valid because every point is allocated by itself.
    auto removeAll = [&](std::initializer_list<TTrueTypePoint *> doomed) {
        for (TTrueTypePoint *d : doomed)
            Points.erase(std::find_if(Points.begin(), Points.end(), [&](const auto &p) { return p.get() == d; }));
    };
    if (fBezierCurve == bcQuadraticTTF) {
        if (Points.size() < 5)
            return false;
        // After a merge the loop still moves on by one, so the new curve is not tried again as the
        // first of a pair at this index.
        for (int i = 0; i < int(Points.size()) && Points.size() >= 5; ++i) {
            TTrueTypePoint *p[5];
            // The window wraps past the end of the segment. Where the last and the first point are
            // both on the curve, they stand side by side and fail the pattern below.
            for (int k = 0; k < 5; ++k)
                p[k] = &point(i, k);
            if (!(p[0]->OnCurve && !p[1]->OnCurve && p[2]->OnCurve && !p[3]->OnCurve && p[4]->OnCurve))
                continue;
            // Joints that give the outline its shape are kept: extremes, corners at extremes and
            // inflections. A single quadratic cannot bend both ways, so it could not stand in for
            // a pair with an inflection.
            if (p[0] == p[4] || isExtreme(p[2]->Coordinate, p[0]->Coordinate, p[4]->Coordinate) ||
                isExtremeCorner(p[1]->Coordinate, p[2]->Coordinate, p[3]->Coordinate) ||
                IsInflection(p[0]->Coordinate, p[1]->Coordinate, p[2]->Coordinate, p[3]->Coordinate, p[4]->Coordinate))
                continue;
            const TQuadraticJoin j = QuadraticJoinTest(p[0]->Coordinate, p[1]->Coordinate, p[2]->Coordinate,
                                                       p[3]->Coordinate, p[4]->Coordinate, true);
            // The negated comparison also turns down a distance that is not a number. The joined
            // curve must then keep close to the old outline at every sample, not just to the two
            // curves it replaces.
            if (!j.Found || !(j.Distance < aTolerance) ||
                !followsReference(
                    [&](double t) { return QuadraticPointAt(TBezierQuadratic{p[0]->Coordinate, j.C, p[4]->Coordinate}, t); },
                    aTolerance, false))
                continue;
            // Five points become three: the first control point takes the joined position, and the
            // old joint and second control point go.
            p[1]->Coordinate = j.C;
            removeAll({p[2], p[3]});
            result = true;
        }
        return result;
    }
    if (Points.size() < 7)
        return false;
    // The index moves on only when nothing merged, so a merged curve is tried at once with the
    // next: three curves of 10 points can shrink to 7 and then to 4. The guard bounds the rounds,
    // with 88 as the limit for 10 points.
    for (int i = 0, guard = 0; i < int(Points.size()) && Points.size() >= 7 && guard < 8 * int(Points.size()) + 8; ++guard) {
        TTrueTypePoint *p[7];
        for (int k = 0; k < 7; ++k)
            p[k] = &point(i, k);
        const bool pattern = p[0]->OnCurve && !p[1]->OnCurve && !p[2]->OnCurve && p[3]->OnCurve && !p[4]->OnCurve &&
                             !p[5]->OnCurve && p[6]->OnCurve && p[0] != p[6];
        if (pattern && !isExtreme(p[3]->Coordinate, p[0]->Coordinate, p[6]->Coordinate) &&
            !isExtremeCorner(p[2]->Coordinate, p[3]->Coordinate, p[4]->Coordinate)) {
            const TCubicJoin j = JoinBezierCubic(p[0]->Coordinate, p[1]->Coordinate, p[2]->Coordinate, p[3]->Coordinate,
                                                 p[4]->Coordinate, p[5]->Coordinate, p[6]->Coordinate, aTolerance, false);
            if (j.Found && j.Error <= aTolerance &&
                followsReference(
                    [&](double t) {
                        return CubicPointAt(TBezierCubic{p[0]->Coordinate, j.C1, j.C2, p[6]->Coordinate}, t);
                    },
                    aTolerance, true)) {
                // Seven points become four: the first two handles take the new positions, and the
                // old joint with the two handles behind it goes.
                p[1]->Coordinate = j.C1;
                p[2]->Coordinate = j.C2;
                p[1]->MarkReal();
                p[2]->MarkReal();
                removeAll({p[3], p[4], p[5]});
                result = true;
                continue;
            }
        }
        ++i;
    }
    return result;
}

void TOutlineSegment::RemoveRedundantSegmentPoints()
{
    if (fBezierCurve != bcQuadraticTTF)
        return;
    if (Points.size() > 2) {
        // Backwards, so that a removal shifts just the points already examined. The first and last
        // point are not candidates, because neighbouring segments join there.
        for (int a = int(Points.size()) - 2; a >= 1; --a) {
            if (a + 1 >= int(Points.size()))
                continue;
            const TTrueTypePoint &prev = *Points[std::size_t(a - 1)], &cur = *Points[std::size_t(a)],
                                 &next = *Points[std::size_t(a + 1)];
            // Dropping the control point makes the curve a straight line. The middle of a
            // quadratic lies half as far from the middle of its chord as the control point does,
            // so the outline moves there by less than 0.375. For (0, 0), (10, 0.6), (20, 0) the
            // control point goes.
            if (prev.OnCurve && !cur.OnCurve && next.OnCurve &&
                DistanceBetweenPoints(cur.Coordinate, PointBetween(prev.Coordinate, next.Coordinate)) < 0.75)
                Points.erase(Points.begin() + a);
        }
    }
    if (Points.size() >= 3) {
        for (int b = int(Points.size()) - 2; b >= 1; --b) {
            if (b + 1 >= int(Points.size()) || Points.size() < 3)
                continue;
            // The test looks two points to each side, so near the ends of the segment its
            // neighbours wrap round to the other end.
            if (IsRedundantOnBetweenOffs(point(b, -2), point(b, -1), point(b, 0), point(b, 1), point(b, 2)))
                Points.erase(Points.begin() + b);
        }
    }
}

void TOutlineOptimizer::OptimizeOutline(TContour &aContour)
{
    Segments.clear();
    // The passes insert points at extremes the outline may lack; a contour
    // that would come back with more points than it had stays as it was.
    TContour original(aContour.BezierCurve());
    original.Assign(aContour);
    // Has to be built before the passes run, because they change the contour in place and the
    // reference must describe the old outline.
    const TOutlineReference reference(aContour);
    fReference = &reference;
    if (aContour.BezierCurve() == bcQuadraticTTF)
        quadraticPass(aContour);
    else
        cubicPass(aContour);
    // The reference is a local object; neither the optimizer nor a segment may keep pointing to it
    // after this call.
    fReference = nullptr;
    Segments.clear();
    // Nor does a contour that strays from its old outline, or that has a
    // coordinate that is not a number.
    if (aContour.Count() > original.Count() || !followsOutline(aContour, reference, clampTolerance(Tolerance) + 0.25))
        aContour.Assign(original);
}

// The caller allows the clamped segment tolerance plus 0.25, so a tolerance of 1 gives a limit of
// 1.25. Coordinates are tested first, even when there is no reference curve to measure against.
bool TOutlineOptimizer::followsOutline(const TContour &aContour, const TOutlineReference &aReference, double aLimit)
{
    for (const TTrueTypePoint *p : aContour)
        if (!std::isfinite(p->Coordinate.X) || !std::isfinite(p->Coordinate.Y))
            return false;
    if (aReference.IsEmpty())
        return true;
    bool result = true;
    aContour.IterateSegments([&](const TContourSegment &s, bool &aStop) {
        for (int k = 0; k <= kMergeSamples && result; ++k) {
            const double t = double(k) / kMergeSamples;
            TCoordinatePoint p;
            switch (s.SegmentType) {
            case stLine:
                p = PointBetweenEx(s.fPoint1, s.fPoint2, t);
                break;
            case stQuadratic:
                p = QuadraticPointAt(s.Quadratic(), t);
                break;
            case stCubic:
                p = CubicPointAt(s.Cubic(), t);
                break;
            default:
                p = s.fPoint1;
                break;
            }
            // Passing the limit as the early stop is enough, as any distance below it settles the
            // sample. One failed sample ends both this loop and the walk over the segments.
            result = aReference.Distance(p, aLimit) <= aLimit;
        }
        aStop = !result;
    });
    return result;
}

void TOutlineOptimizer::newSegment(TBezierCurve aBezierCurve)
{
    Segments.push_back(std::make_unique<TOutlineSegment>(aBezierCurve));
    // Each segment receives the current reference, so this must run while OptimizeOutline has it
    // set.
    Segments.back()->fReference = fReference;
}

void TOutlineOptimizer::closeAndRebuild(TContour &c)
{
    // A single segment means that no break was found: the run goes all the way round, and
    // repeating its first point closes it. AddToContour leaves that repeated point out again.
    if (Segments.size() == 1) {
        Segments.front()->AddFirst();
    } else if (Segments.size() > 1 && !Segments.back()->IsEmpty() && c.Closed()) {
        // The contour's start usually falls inside a run, so the last segment is continued by the
        // first and moved to the front: S0, S1, S2 become S2 with S0, then S1. An empty last
        // segment means the start was a break already, and nothing is joined.
        Segments.back()->AddSegment(*Segments.front());
        Segments.erase(Segments.begin());
        std::rotate(Segments.begin(), Segments.end() - 1, Segments.end());
    }
    for (auto &s : Segments)
        s->OptimizeSegment(Tolerance);
    // Emptied only now, since Closed was asked of the old points above and the segments hold
    // copies of everything needed.
    c.Clear();
    for (const auto &s : Segments)
        s->AddToContour(c);
}

void TOutlineOptimizer::quadraticPass(TContour &c)
{
    if (c.Count() < 2)
        return;
    // The on-curve positions are noted before the pass inserts its own, so that the last loop can
    // tell original points from added ones.
    std::vector<TCoordinatePoint> originalOn;
    for (const TTrueTypePoint *p : c)
        if (p->OnCurve)
            originalOn.push_back(p->Coordinate);
    c.MarkAllOrg();
    c.InsertOnCurveExtremePoints(true, nullptr, true, false, TDoubleRect{});
    c.AddOnCurvesBetweenOffCurves();
    if (c.Count() > 4) {
        for (int i = 0; i < c.Count() && c.Count() > 4; ++i) {
            TTrueTypePoint *p[6];
            for (int k = 0; k < 6; ++k)
                p[k] = c.PointNear(i, k);
            // Matches two curves joined by a line, on-off-on and on-off-on. If the line hardly
            // matters, its two ends are drawn together into one joint.
            if (!(p[0]->OnCurve && !p[1]->OnCurve && p[2]->OnCurve && p[3]->OnCurve && !p[4]->OnCurve && p[5]->OnCurve))
                continue;
            // Measures how far one end of the line lies from the line between the other end and
            // the middle of the adjoining curve, with that curve redrawn to reach the other end.
            // The second measure mirrors this.
            const double cDist = DistancePointToLine(
                p[2]->Coordinate,
                TLineDouble{QuadraticPointAt(TBezierQuadratic{p[0]->Coordinate, p[1]->Coordinate, p[3]->Coordinate}, 0.5),
                            p[3]->Coordinate});
            const double eDist = DistancePointToLine(
                p[3]->Coordinate,
                TLineDouble{QuadraticPointAt(TBezierQuadratic{p[5]->Coordinate, p[4]->Coordinate, p[2]->Coordinate}, 0.5),
                            p[2]->Coordinate});
            // A joint that is an extreme of its own (a dent at the end of
            // a long, nearly straight line) stays.
            if (cDist < Tolerance && eDist < Tolerance &&
                !isExtreme(p[2]->Coordinate, p[1]->Coordinate, p[3]->Coordinate) &&
                !isExtreme(p[3]->Coordinate, p[2]->Coordinate, p[4]->Coordinate)) {
                // The joint goes halfway between the old ends: (10, 0) and (14, 0) become (12, 0).
                p[2]->Coordinate = PointBetween(p[2]->Coordinate, p[3]->Coordinate);
                c.Delete(c.IndexOf(p[3]));
            }
        }
    }
    // Moving joints can leave extremes without an on-curve point, so they are inserted again.
    // Afterwards on-curve and off-curve points alternate, which the steps of two below depend on.
    c.InsertOnCurveExtremePoints(true, nullptr, true, false, TDoubleRect{});
    c.AddOffCurvesBetweenOnCurves();
    // Runs are cut only from closed contours of enough points; others are
    // only cleaned.
    const bool startsOn = c.Count() > 0 && c.Items(0)->OnCurve;
    if (c.Count() >= 5 && c.Closed()) {
        newSegment(bcQuadraticTTF);
        for (int i = startsOn ? 0 : 1; i < c.Count(); i += 2) {
            const TTrueTypePoint *a0 = c.RealPoint(i), *a1 = c.RealPoint(i + 1), *a2 = c.RealPoint(i + 2),
                                 *a4 = c.RealPoint(i + 4);
            // Each step adds an on-curve point and its control point; the next on-curve point is
            // added by the next step. At a break it is added here too, so that it ends one segment
            // and starts the other.
            Segments.back()->AddPoint(*a0);
            Segments.back()->AddPoint(*a1);
            if (isExtreme(a2->Coordinate, a0->Coordinate, a4->Coordinate)) {
                Segments.back()->AddPoint(*a2);
                newSegment(bcQuadraticTTF);
            }
        }
        closeAndRebuild(c);
        // The rebuilt contour starts with the on-curve point of a segment. If the contour used to
        // start off the curve, its last point is put first instead.
        if (c.Closed() && !startsOn && c.Count() > 0)
            c.SetFirstPoint(c.Count() - 1);
    }
    c.DeleteRedundantPoints(0.25, 0.25);
    c.FixDuplicateKnots();
    // Points the pass made explicit that lie exactly between their two
    // handles go back to being implied: the pass adds no point of its own.
    for (int i = c.Count() - 1; i >= 0 && c.Count() >= 3; --i) {
        if (i >= c.Count())
            continue;
        // TrueType implies an on-curve point halfway between two control points: with handles at
        // (5, 5) and (15, 5), an explicit point at (10, 5) adds nothing.
        const TTrueTypePoint *p = c.Items(i), *prev = c.RealPoint(i - 1), *next = c.RealPoint(i + 1);
        if (!p->OnCurve || prev->OnCurve || next->OnCurve ||
            !p->Coordinate.IsEqual(PointBetween(prev->Coordinate, next->Coordinate)))
            continue;
        // A point at a position the outline had from the beginning stays explicit, even when it
        // lies exactly halfway.
        const bool original = std::any_of(originalOn.begin(), originalOn.end(),
                                          [&](const TCoordinatePoint &o) { return o.IsEqual(p->Coordinate); });
        if (!original)
            c.Delete(i);
    }
}

void TOutlineOptimizer::cubicPass(TContour &c)
{
    if (c.Count() < 2)
        return;
    // Extremes are inserted on request here, while the quadratic pass does it unasked.
    if (ForceOnCurveExtremePoints)
        c.InsertOnCurveExtremePoints(true, nullptr, true, false, TDoubleRect{});
    // Straight lines get handles too, so that the points run in threes, one on the curve and two
    // off it, as the steps of three below require.
    c.AddOffCurvesBetweenOnCurves();
    if (c.Count() >= 7 && c.Closed()) {
        int i = 0;
        // Cutting must begin on an on-curve point, which in this pattern is found among the first
        // three.
        while (i < 3 && !c.Items(i)->OnCurve)
            ++i;
        newSegment(bcCubicCFF);
        for (; i < c.Count(); i += 3) {
            const TTrueTypePoint *p0 = c.RealPoint(i), *p1 = c.RealPoint(i + 1), *p2 = c.RealPoint(i + 2),
                                 *p3 = c.RealPoint(i + 3), *p6 = c.RealPoint(i + 6);
            // A run ends at an extreme, beside a curve whose ends lie within 0.1 of each other, or
            // where the angle is more than 10 degrees from straight: 175 degrees continues the
            // run, 160 ends it. FitCurves then has no chance to merge across such a joint.
            const bool brk = isExtreme(p3->Coordinate, p0->Coordinate, p6->Coordinate) ||
                             SamePoint(p3->Coordinate, p0->Coordinate, 0.1) ||
                             SamePoint(p3->Coordinate, p6->Coordinate, 0.1) ||
                             std::fabs(std::fabs(c.AngleAtIndex(c.RealIndex(i + 3))) - 180) > 10;
            Segments.back()->AddPoint(*p0);
            Segments.back()->AddPoint(*p1);
            Segments.back()->AddPoint(*p2);
            if (brk) {
                // The break point closes this segment and is added again as the first point of the
                // next, in the following step.
                Segments.back()->AddPoint(*p3);
                newSegment(bcCubicCFF);
            }
        }
        closeAndRebuild(c);
    }
    // Runs for open and short contours as well, which were not cut into segments.
    c.DeleteRedundantPoints(0.25, 0.25);
}

void TContour::OptimizeContour(double aTolerance, bool aForceOnCurveExtremePoints)
{
    if (Count() < 2)
        return;
    // A new optimizer for each call, so no segments or reference carry over; the result replaces
    // this contour's points in place.
    TOutlineOptimizer optimizer;
    optimizer.Tolerance = aTolerance;
    optimizer.ForceOnCurveExtremePoints = aForceOnCurveExtremePoints;
    optimizer.OptimizeOutline(*this);
}

} // namespace vt
