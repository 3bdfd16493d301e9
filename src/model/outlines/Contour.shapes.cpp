// Shape operations of a contour: SVG path text and ellipses.
#include "model/outlines/Contour.h"

#include <algorithm>
#include <cmath>

namespace vt {

// Writes one relative path: an absolute M for the first start point, then l, q or c with offsets.
// A line from (10,20) to (30,5) gives "M10 20l20-15". The flag passed in is not read.
QString TContour::ToPath(bool) const
{
    QString out;
    TSegmentType previous = stUndefined;
    bool first = true;
    // The number right after a letter has no blank; later ones have one
    // unless their minus sign separates them.
    auto number = [&](qint64 v, bool afterLetter) {
        if (!afterLetter && v >= 0)
            out += QLatin1Char(' ');
        out += QString::number(v);
    };
    // A coordinate that is no number is written as 0, and one beyond any
    // outline is held to a range whose differences cannot overflow.
    auto whole = [](double v) -> qint64 { return std::isnan(v) ? 0 : qint64(std::clamp(v, -1e12, 1e12)); };
    IterateSegments([&](const TContourSegment &segment, bool &) {
        TContourSegment s = segment;
        // Rounding comes before the differences are taken. Each offset is then a difference of
        // whole coordinates, so rounding errors do not add up along the path.
        s.RoundAllIncludingVirtual();
        const qint64 x0 = whole(s.fPoint1.X), y0 = whole(s.fPoint1.Y);
        // M is written before the type is looked at, so a contour whose only segment is a lone
        // point still yields its position.
        if (first) {
            out += QLatin1Char('M');
            number(x0, true);
            number(y0, false);
            first = false;
        }
        const TCoordinatePoint *points[3] = {&s.fPoint2, &s.fPoint3, &s.fPoint4};
        int k = 0;
        char letter = 0;
        switch (s.SegmentType) {
        case stLine:
            k = 1;
            letter = 'l';
            break;
        case stQuadratic:
            k = 2;
            letter = 'q';
            break;
        case stCubic:
            k = 3;
            letter = 'c';
            break;
        default:
            return;
        }
        // SVG repeats the last command when more numbers follow, so a run of equal segment types
        // writes its letter once. The first number of such a repeat then needs its own separator,
        // which is why the letter flag is passed on to number.
        const bool withLetter = previous != s.SegmentType;
        if (withLetter)
            out += QLatin1Char(letter);
        for (int i = 0; i < k; ++i) {
            // All the points of one segment are relative to that segment's start, not to the point
            // before them, as SVG defines for q and c.
            number(whole(points[i]->X) - x0, withLetter && i == 0);
            number(whole(points[i]->Y) - y0, false);
        }
        previous = s.SegmentType;
    });
    // An empty contour stays an empty string, since z without a preceding M is not a valid path.
    if (fClosed && !out.isEmpty())
        out += QStringLiteral(" z");
    return out;
}

// Replaces all points with an ellipse that starts at its leftmost point. The final entries of both
// tables are controls that lead back to the first point, so the last arc is only drawn when the
// contour is closed.
void TContour::AsEllipse(double aCX, double aCY, double aRX, double aRY)
{
    Clear();
    struct P {
        double x, y;
        bool on;
    };
    // The ellipse in a box of 100 by 100 units.
    static const P cubic[] = {
        {0, 50, true},   {0, 22.38576250846033, false},   {22.38576250846033, 0, false},   {50, 0, true},
        {77.61423749153967, 0, false}, {100, 22.38576250846033, false}, {100, 50, true},
        {100, 77.61423749153967, false}, {77.61423749153967, 100, false}, {50, 100, true},
        {22.38576250846033, 100, false}, {0, 77.61423749153967, false},
    };
    // Eight arcs are used here against four in the cubic table, because a quadratic follows a
    // circle less closely. The added on-curve points lie on the circle too: (14.64, 14.64) is
    // 35.36 from the centre on both axes, which is a distance of 50.
    static const P quadratic[] = {
        {0, 50, true},
        {0, 29.28932188134525, false},
        {14.644660940672624, 14.644660940672624, true},
        {29.28932188134525, 0, false},
        {50, 0, true},
        {70.71067811865476, 0, false},
        {85.35533905932738, 14.644660940672624, true},
        {100, 29.28932188134525, false},
        {100, 50, true},
        {100, 70.71067811865476, false},
        {85.35533905932738, 85.35533905932738, true},
        {70.71067811865476, 100, false},
        {50, 100, true},
        {29.28932188134525, 100, false},
        {14.644660940672624, 85.35533905932738, true},
        {0, 70.71067811865476, false},
    };
    // Scales the box to the full diameter and then shifts its corner to centre minus radius. With
    // aCX 200 and aRX 30 the factor is 0.6, so x values 0, 50 and 100 become 170, 200 and 230.
    const double sx = 2 * aRX / 100, sy = 2 * aRY / 100;
    auto add = [&](const P &p) {
        AddNewCoordinatePoint(CoordinatePoint(p.x * sx + aCX - aRX, p.y * sy + aCY - aRY), p.on, {});
    };
    if (fBezierCurve == bcCubicCFF)
        for (const P &p : cubic)
            add(p);
    else
        for (const P &p : quadratic)
            add(p);
}

} // namespace vt

#include "model/outlines/Intersecting.crossings.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// False for NaN as well as for both infinities. The methods below use it on computed points before
// these are stored, because their divisions and line crossings can yield such values.
bool finitePoint(const TCoordinatePoint &p)
{
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

// The parameter of p on the line a-b (p assumed on it).
double lineParameter(const TLineDouble &aLine, const TCoordinatePoint &p)
{
    const double dx = aLine[1].X - aLine[0].X, dy = aLine[1].Y - aLine[0].Y;
    const double length2 = dx * dx + dy * dy;
    // Projects p on the line and divides by the squared length: for (0,0)-(10,0) and p (4,0) this
    // is 40 / 100 = 0.4. A line without length gives 0 instead of dividing by zero, and the clamp
    // absorbs small overshoots at the ends.
    return length2 > 0 ? std::clamp(((p.X - aLine[0].X) * dx + (p.Y - aLine[0].Y) * dy) / length2, 0.0, 1.0) : 0;
}

// The first crossing (along aFirst) of two line or quadratic segments, their
// end points excluded: the point and its parameter on each segment.
bool crossSegments(const TContourSegment &aFirst, const TContourSegment &aSecond, TCoordinatePoint &aCross,
                   double &aT1, double &aT2)
{
    const bool line1 = aFirst.SegmentType == stLine, line2 = aSecond.SegmentType == stLine;
    if ((!line1 && aFirst.SegmentType != stQuadratic) || (!line2 && aSecond.SegmentType != stQuadratic))
        return false;
    // Neighbouring segments may share an end point, and that contact must not count as a crossing.
    const TCoordinateList excludes{aFirst.fPoint1, aFirst.LastPoint(), aSecond.fPoint1, aSecond.LastPoint()};
    bool found = false;
    // Keeps the match with the smallest parameter on aFirst, whatever order the matches arrive in.
    // The aT1 passed in by the caller is compared only once a match has been stored, and the
    // output values stay untouched when nothing is found.
    auto take = [&](const TCoordinatePoint &x, double t1, double t2) {
        if (!finitePoint(x) || (found && t1 >= aT1))
            return;
        found = true;
        aCross = x;
        aT1 = t1;
        aT2 = t2;
    };
    if (line1 && line2) {
        TCoordinatePoint x;
        if (TIntersecting::IntersectingLines(aFirst.ToLine(), aSecond.ToLine(), excludes, x))
            take(x, lineParameter(aFirst.ToLine(), x), lineParameter(aSecond.ToLine(), x));
    } else if (line1 || line2) {
        // The curve has to be the first argument of the search, so the two segments may trade
        // places here. The take call below puts each parameter back in the slot of the segment it
        // belongs to.
        const TContourSegment &line = line1 ? aFirst : aSecond, &curve = line1 ? aSecond : aFirst;
        TIntersectingLineBezier matches;
        TIntersecting::IntersectingBezierWithDoubleLine(curve.Quadratic(), line.ToLine(), excludes, nullptr, matches);
        for (const TIntersectingMatchLineBezier &m : matches.Match) {
            const double tl = lineParameter(line.ToLine(), m.CrossPoint);
            take(m.CrossPoint, line1 ? tl : m.CrossT, line1 ? m.CrossT : tl);
        }
    } else {
        TIntersectingBeziers matches;
        TIntersecting::IntersectingBeziers(aFirst.Quadratic(), aSecond.Quadratic(), excludes, nullptr, matches);
        for (const TIntersectingMatchBeziers &m : matches.Match)
            take(m.CrossPoint, m.CrossT1, m.CrossT2);
    }
    return found;
}

} // namespace

// Picks the first segment in contour order that has a hit within aMargin and stops there, so a
// later segment that lies closer is not considered. The output values are written only on a hit.
bool TContour::findNearestSegment(const TCoordinatePoint &aPos, double aMargin, TContourSegment &aSegment,
                                  TCoordinatePoint &aNearest, double &aT) const
{
    if (Count() < 2)
        return false;
    // A cheap rejection before the segments are searched. A negative margin skips it.
    if (aMargin >= 0 && !TIntersecting::PointInRectMargin(CalculateFullBoundingBox(), aPos, aMargin))
        return false;
    bool found = false;
    IterateSegments([&](const TContourSegment &s, bool &abort) {
        // A segment without extent has no usable parameter: for a line, the division by its length
        // below would be 0 / 0.
        if (s.SameLocation())
            return;
        switch (s.SegmentType) {
        case stLine: {
            const auto r = TIntersecting::FindNearestPointOnLine(s.ToLine(), aPos, aMargin, {});
            if (!r.Found)
                return;
            const double length = TIntersecting::DistanceBetweenPoints(s.fPoint1, s.fPoint2);
            aNearest = r.PointOnCurve;
            // On a line the parameter is the share of the length covered: a hit at (25,0) on
            // (0,0)-(100,0) gives 0.25.
            aT = TIntersecting::DistanceBetweenPoints(s.fPoint1, r.PointOnCurve) / length;
            break;
        }
        case stQuadratic: {
            const auto r = TIntersecting::FindNearestPointOnBezierMargin(s.Quadratic(), aPos, 0, 1, aMargin, {});
            if (!r.Found)
                return;
            aNearest = r.PointOnCurve;
            aT = r.TPossible;
            break;
        }
        case stCubic: {
            const auto r = TIntersecting::FindNearestPointOnBezierCubicMargin(s.Cubic(), aPos, 0, 1, aMargin, {});
            if (!r.Found)
                return;
            aNearest = r.PointOnCurve;
            aT = r.T;
            break;
        }
        default:
            return;
        }
        aSegment = s;
        found = true;
        abort = true;
    });
    return found;
}

// Adds an on-curve point at the hit and returns its index in aPointIndex, which is left alone on
// failure. A line just gains a point. A curve is cut in two, with new points inserted for both
// halves before the old ones are deleted, so flags of the replaced points are not carried over.
bool TContour::SplitContourSegmentAtPos(const TCoordinatePoint &aPos, double aMargin, int &aPointIndex)
{
    TContourSegment s;
    TCoordinatePoint nearest;
    double t = 0;
    if (!findNearestSegment(aPos, aMargin, s, nearest, t))
        return false;
    TTrueTypePoint *first = at(s.FirstIndex);
    if (s.SegmentType == stLine) {
        aPointIndex = s.FirstIndex + 1;
        InsertNewCoordinatePoint(aPointIndex, ClampPointCoordinates(nearest), true);
        return true;
    }
    // The old points the split replaces; implied start and end points are not in the list.
    std::vector<TTrueTypePoint *> old;
    if (!s.FirstPointVirtual())
        old.push_back(first);
    // The controls are fetched by pointer, since the inserts below shift the indices. RealPoint is
    // used because a segment that closes the contour runs past the end of the list.
    const int controls = s.SegmentType == stQuadratic ? 1 : 2;
    for (int k = 1; k <= controls; ++k)
        old.push_back(RealPoint(s.FirstIndex + k));
    if (!s.LastPointVirtual())
        old.push_back(at(s.LastIndex));
    struct P {
        TCoordinatePoint c;
        bool on;
    };
    std::vector<P> fresh;
    TCoordinatePoint middle;
    if (s.SegmentType == stQuadratic) {
        TBezierQuadratic left, right;
        SplitQuadratic(s.Quadratic(), t, left, right);
        middle = left.PointC;
        fresh.push_back({left.PointA, true});
        // A control that coincides with an end of its half makes that half a straight line, so it
        // is left out. This happens when the cut falls at or very near an end of the curve.
        if (!left.PointB.IsEqual(left.PointA) && !left.PointB.IsEqual(left.PointC))
            fresh.push_back({left.PointB, false});
        fresh.push_back({middle, true});
        if (!right.PointB.IsEqual(right.PointA) && !right.PointB.IsEqual(right.PointC))
            fresh.push_back({right.PointB, false});
        fresh.push_back({right.PointC, true});
    } else {
        TBezierCubic left, right;
        SplitCubic(s.Cubic(), t, left, right);
        middle = left.PointD;
        fresh.push_back({left.PointA, true});
        if (!CubicControlsOnEnds(left)) {
            fresh.push_back({left.PointB, false});
            fresh.push_back({left.PointC, false});
        }
        fresh.push_back({middle, true});
        if (!CubicControlsOnEnds(right)) {
            fresh.push_back({right.PointB, false});
            fresh.push_back({right.PointC, false});
        }
        fresh.push_back({right.PointD, true});
    }
    // New points go right behind the item at FirstIndex, which is still in the list because
    // deleting comes last. With an implied start that item belongs to the previous segment and is
    // kept.
    int position = IndexOf(first) + 1;
    TTrueTypePoint *newMiddle = nullptr;
    for (const P &p : fresh) {
        TTrueTypePoint *added = InsertNewCoordinatePoint(position++, ClampPointCoordinates(p.c), p.on);
        // If an end of the curve coincides with the cut, the last of the coinciding on-curve
        // points is the one reported.
        if (p.on && p.c.IsEqual(middle))
            newMiddle = added;
    }
    for (TTrueTypePoint *p : old)
        Delete(IndexOf(p));
    // Looked up only now, because deleting old points in front of it moves the new point down.
    aPointIndex = IndexOf(newMiddle);
    return true;
}

// Bends the segment hit at aPosStart towards aPosEnd while its ends stay in place. Cubic handles
// are shifted, a line gains the controls its contour kind needs, and a quadratic gets a new
// control. Results that are not finite are refused before anything is changed.
bool TContour::PerformSegmentMove(const TCoordinatePoint &aPosStart, const TCoordinatePoint &aPosEnd, double aMargin)
{
    TContourSegment s;
    TCoordinatePoint nearest;
    double t = 0;
    if (!findNearestSegment(aPosStart, aMargin, s, nearest, t))
        return false;
    // A drag at a segment's very end would divide by a parameter near zero.
    if (!std::isfinite(t))
        return false;
    t = std::clamp(t, 0.05, 0.95);
    const TCoordinatePoint D = CoordinatePoint(aPosEnd.X - aPosStart.X, aPosEnd.Y - aPosStart.Y);
    auto plus = [](const TCoordinatePoint &p, const TCoordinatePoint &d, double f) {
        return CoordinatePoint(p.X + d.X * f, p.Y + d.Y * f);
    };
    auto safe = [](const TCoordinatePoint &p) { return finitePoint(p) ? ClampPointCoordinates(p) : p; };
    if (s.SegmentType == stCubic) {
        TTrueTypePoint *h1 = RealPoint(s.FirstIndex + 1);
        TTrueTypePoint *h2 = RealPoint(s.FirstIndex + 2);
        // The handle nearer to the grabbed spot gets the larger share of the drag. At t = 0.5 both
        // move by 1.2 times the drag, and with a weight of 0.375 each the curve follows by 0.9 of
        // it.
        const TCoordinatePoint a = plus(h1->Coordinate, D, 0.6 / t), b = plus(h2->Coordinate, D, 0.6 / (1 - t));
        if (!finitePoint(a) || !finitePoint(b))
            return false;
        h1->Coordinate = safe(a);
        h2->Coordinate = safe(b);
        return true;
    }
    if (s.SegmentType == stLine && fBezierCurve == bcCubicCFF) {
        // The line becomes a cubic whose handles start halfway between the hit and either end,
        // then move like existing handles do. The first must be inserted before the second, as the
        // second index counts on it.
        const TCoordinatePoint a = plus(TIntersecting::PointBetween(s.fPoint1, nearest), D, 0.6 / t);
        const TCoordinatePoint b = plus(TIntersecting::PointBetween(nearest, s.fPoint2), D, 0.6 / (1 - t));
        if (!finitePoint(a) || !finitePoint(b))
            return false;
        InsertNewCoordinatePoint(s.FirstIndex + 1, safe(a), false);
        InsertNewCoordinatePoint(s.FirstIndex + 2, safe(b), false);
        return true;
    }
    const TCoordinatePoint start = s.fPoint1;
    const TCoordinatePoint end = s.LastPoint();
    // Solves for the control that makes the curve pass through aPosEnd at t. C is the point of the
    // chord that belongs to t, and ratio compares its distance to the curve with that from curve
    // to control. For (0,0), (100,0), t = 0.5 and target (50,30), C is (50,0), ratio is 1 and the
    // control is (50,60), which puts the curve at height 30. The clamp of t keeps ratio above
    // zero.
    const double sum = t * t + (1 - t) * (1 - t);
    const double u = (1 - t) * (1 - t) / sum;
    const double ratio = std::fabs((sum - 1) / sum);
    const TCoordinatePoint C = CoordinatePoint(u * start.X + (1 - u) * end.X, u * start.Y + (1 - u) * end.Y);
    const TCoordinatePoint control =
        CoordinatePoint(aPosEnd.X + (aPosEnd.X - C.X) / ratio, aPosEnd.Y + (aPosEnd.Y - C.Y) / ratio);
    if (!finitePoint(control))
        return false;
    if (s.SegmentType == stLine) {
        InsertNewCoordinatePoint(s.FirstIndex + 1, safe(control), false);
        return true;
    }
    if (s.SegmentType != stQuadratic)
        return false;
    // Held as a pointer because either insert below may shift its index.
    TTrueTypePoint *c = RealPoint(s.FirstIndex + 1);
    // Implied ends become explicit so that they stay where they are.
    if (s.LastPointVirtual())
        InsertNewCoordinatePoint(IndexOf(c) + 1, end, true);
    if (s.FirstPointVirtual())
        InsertNewCoordinatePoint(IndexOf(c), start, true);
    c->Coordinate = safe(control);
    return true;
}

// Moves each edge of the control polygon sideways and places each point where its two moved edges
// meet. Corners that would shoot out too far are bevelled, and bevels whose neighbouring edges
// cross are removed again while the contour is rebuilt from temp. The rebuilt points carry no
// flags.
void TContour::ChangeThickness(int SizeX, int SizeY)
{
    if (IsEmpty())
        return;
    InitFlags();
    if (fBezierCurve == bcQuadraticTTF)
        InsertVirtualOnCurvePoints();
    const int n = Count();
    const double a = std::sqrt(double(SizeX) * SizeX + double(SizeY) * SizeY);
    auto offset = [&](double bearingDeg) {
        // For the same bearing the cubic offset is the exact negative of the quadratic one. By
        // convention the two outline kinds run their outer contours in opposite directions, so
        // equal sizes act the same way on both.
        const double b = bearingDeg * M_PI / 180;
        return fBezierCurve == bcQuadraticTTF ? CoordinatePoint(-SizeX * std::cos(b), SizeY * std::sin(b))
                                              : CoordinatePoint(SizeX * std::cos(b), -SizeY * std::sin(b));
    };
    auto moved = [](const TCoordinatePoint &p, const TCoordinatePoint &o, double f = 1) {
        return CoordinatePoint(p.X + f * o.X, p.Y + f * o.Y);
    };
    TContour temp(bcQuadraticTTF);
    temp.SetClosed(fClosed);
    for (int i = 0; i < n; ++i) {
        const TTrueTypePoint *cur = at(i);
        const TCoordinatePoint &prev = RealPoint(i - 1)->Coordinate, &c = cur->Coordinate,
                               &next = RealPoint(i + 1)->Coordinate;
        const double b1 = SegmentAngleDeg(prev, c), b2 = SegmentAngleDeg(c, next);
        const TCoordinatePoint o1 = offset(b1), o2 = offset(b2);
        const TLineDouble e1{moved(prev, o1), moved(c, o1)};
        const TLineDouble e2{moved(c, o2), moved(next, o2)};
        // Edges that run on in nearly the same direction have no reliable crossing, so the shifted
        // point itself serves. It is set again after a failed search so that nothing left in X by
        // that call is used.
        TCoordinatePoint X = moved(c, o1);
        if (std::fabs(b1 - b2) > 0.01 && !TIntersecting::IntersectingFullLines(e1, e2, X))
            X = moved(c, o1);
        const double m = TIntersecting::DistanceBetweenPoints(c, X);
        const TCoordinatePoint foot1 = TIntersecting::ClosestPointOnLine(e1, c);
        const TCoordinatePoint foot2 = TIntersecting::ClosestPointOnLine(e2, c);
        // With both sizes 10, a is 14.14 and the first limit 28.28. A right angle puts X 14.14
        // away and keeps its corner. An angle of 30 degrees puts it 38.64 away, and with two times
        // 37.32 to the feet the sum of 113.28 exceeds 84.85, so it is bevelled.
        const bool tooSharp = m > 2 * a + 1e-7 && m + TIntersecting::DistanceBetweenPoints(X, foot1) +
                                                          TIntersecting::DistanceBetweenPoints(X, foot2) >
                                                      6 * a;
        auto add = [&](const TCoordinatePoint &p, TTrueTypePointFlags flags) {
            temp.AddNewCoordinatePoint(finitePoint(p) ? ClampPointCoordinates(p) : c, cur->OnCurve, flags);
        };
        if (!tooSharp) {
            add(X, cur->Flags);
        } else if (cur->OnCurve) {
            TTrueTypePointFlags flags = cur->Flags;
            // Marks both ends of the bevel. The rebuild below finds bevels by this flag alone.
            flags.Include(ttpfCustom);
            add(foot1, flags);
            add(foot2, flags);
        } else {
            // A control cannot be split in two without changing the curve's structure, so it gets
            // one shifted point. The shift is reversed when the bearings differ by 90 degrees or
            // more.
            add(moved(c, o1, std::fabs(b1 - b2) < 90 ? 1 : -1), cur->Flags);
        }
    }
    // Rebuild without the implied points made explicit above. Where a bevel
    // replaced a corner and the edges before and after it cross (an inward
    // move of a sharp corner), both edges are cut at the crossing and the
    // bevel goes.
    Clear();
    std::vector<TContourSegment> segments;
    temp.IterateSegments([&](const TContourSegment &s, bool &) { segments.push_back(s); });
    const std::size_t count = segments.size();
    auto endsInBevel = [&](std::size_t k) {
        return count >= 3 && segments[k % count].FlagsLast.Contains(ttpfCustom);
    };
    // A closed contour is walked from a segment that no fix-up before it
    // can swallow, so that a bevel at the first point is handled as well.
    std::size_t first = 0;
    // A cut at segment k uses up k, k + 1 and k + 2. A segment is therefore a good start only if
    // neither of the two before it ends in a bevel. If there is none, the walk starts at 0.
    if (fClosed && count >= 3)
        while (first < count && (endsInBevel(first + count - 1) || endsInBevel(first + count - 2)))
            ++first;
    if (first == count)
        first = 0;
    struct TOut {
        TCoordinatePoint point;
        bool onCurve;
        std::size_t source;
    };
    std::vector<TOut> out;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t k = (first + n) % count;
        const TContourSegment &s = segments[k];
        // The bound keeps a cut from reaching round to segments already written at the start of
        // the walk.
        if (endsInBevel(k) && n + 2 < count) {
            const TContourSegment &after = segments[(k + 2) % count];
            TCoordinatePoint cross;
            double t1 = 0, t2 = 0;
            if (crossSegments(s, after, cross, t1, t2)) {
                // Each segment writes its start and controls only, since its end is written as the
                // start of the next one. Here the order is start, left control, crossing, right
                // control, and the end of the later edge follows with the next segment.
                if (!s.FirstPointVirtual())
                    out.push_back({s.fPoint1, true, k});
                if (s.SegmentType == stQuadratic) {
                    TBezierQuadratic left, right;
                    SplitQuadratic(s.Quadratic(), t1, left, right);
                    out.push_back({left.PointB, false, k});
                }
                out.push_back({cross, true, k});
                if (after.SegmentType == stQuadratic) {
                    TBezierQuadratic left, right;
                    SplitQuadratic(after.Quadratic(), t2, left, right);
                    out.push_back({right.PointB, false, k});
                }
                // Together with the loop's own step this skips the bevel and the edge behind it,
                // both already dealt with.
                n += 2;
                continue;
            }
        }
        if (!s.FirstPointVirtual())
            out.push_back({s.fPoint1, true, k});
        if (s.SegmentType == stQuadratic)
            out.push_back({s.fPoint2, false, k});
        else if (s.SegmentType == stCubic) {
            out.push_back({s.fPoint2, false, k});
            out.push_back({s.fPoint3, false, k});
        }
    }
    // Back to the old start where the walk began elsewhere.
    std::size_t start = 0;
    // The lowest segment number marks the old beginning. With five segments walked from 2, the
    // sources run 2, 3, 4, 0, 1 and the output starts at the fourth group. On equal numbers the
    // first point wins, which keeps a segment's start ahead of its controls.
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i].source < out[start].source)
            start = i;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const TOut &o = out[(start + i) % out.size()];
        AddNewCoordinatePoint(finitePoint(o.point) ? ClampPointCoordinates(o.point) : o.point, o.onCurve, {});
    }
    // In an open contour no next segment supplies the final point, so it is added here. A closing
    // single-point segment has already written it.
    if (!fClosed && !temp.IsEmpty() && (count == 0 || segments.back().SegmentType != stPoint))
        AddNewCoordinatePoint(temp.Last()->Coordinate, temp.Last()->OnCurve, {});
}

// Makes the closing line explicit by repeating the first point: A B C becomes A B C A. Nothing is
// added if either end is a control, as the closing piece is then a curve.
void TContour::PerformSingleStroke()
{
    if (fClosed && Count() > 2 && at(0)->OnCurve && at(Count() - 1)->OnCurve)
        AddCopy(*at(0));
}

// Sends the contour back along itself. Open, A B C D becomes A B C D C B; closed, it becomes A B C
// D A D C B. In both cases closing the result leads back to A. The loops read only the n old
// points while copies are appended behind them.
void TContour::PerformDoubleStroke()
{
    const int n = Count();
    if (n <= 2)
        return;
    if (!fClosed) {
        // Cubic controls are read in pairs between on-curve points. Turning round at a control
        // would break up those pairs, so such a contour is left as it is.
        if (fBezierCurve == bcCubicCFF && (!at(0)->OnCurve || !at(n - 1)->OnCurve))
            return;
        for (int i = n - 2; i >= 1; --i)
            AddCopy(*at(i));
        return;
    }
    if (fBezierCurve == bcCubicCFF && !at(0)->OnCurve)
        return;
    AddCopy(*at(0));
    for (int i = n - 1; i >= 1; --i)
        AddCopy(*at(i));
}

void TContour::MarkAllOrg()
{
    // Assigns the whole set, so any other flag a point had, such as a pending corner extension, is
    // lost.
    for (TTrueTypePoint *p : fItems)
        p->Flags = {ttpfOriginal};
}

// Splits the first curve, which must be on-curve, control, on-curve, at TheT without changing its
// shape. The tangent at the split meets the two control legs at the new controls: (0,0), (50,100),
// (100,0) at 0.5 gives (25,50), (50,50), (75,50) between the old ends.
void TContour::AddPoint(double TheT)
{
    if (Count() < 3 || !at(0)->OnCurve || at(1)->OnCurve || !at(2)->OnCurve || TheT < 0.001 || TheT > 0.999)
        return;
    const TBezierQuadratic q{at(0)->Coordinate, at(1)->Coordinate, at(2)->Coordinate};
    // The tangent is approximated by a short chord around TheT, which is why values within 0.001
    // of either end are refused above.
    const TLineDouble tangent{QuadraticPointAt(q, TheT - 0.001), QuadraticPointAt(q, TheT + 0.001)};
    TCoordinatePoint before, after;
    if (!TIntersecting::IntersectingFullLines(tangent, TLineDouble{q.PointA, q.PointB}, before) ||
        !TIntersecting::IntersectingFullLines(tangent, TLineDouble{q.PointB, q.PointC}, after))
        return;
    if (!finitePoint(before) || !finitePoint(after) || !finitePoint(QuadraticPointAt(q, TheT)))
        return;
    at(1)->Coordinate = QuadraticPointAt(q, TheT);
    at(1)->OnCurve = true;
    // The higher index goes first, so that it is not shifted by the other insert. Both controls
    // were computed from the copy in q, as point 1 has been overwritten by now.
    InsertNewCoordinatePoint(2, after, false);
    InsertNewCoordinatePoint(1, before, false);
}

} // namespace vt

namespace vt {

namespace {

// The parameter in [0.5, 1] where the prolonged curve leaves the circle of
// radius 50 around the corner, or 0.75 when it never crosses it there.
template <class Curve, class PointAt>
double leaveCircle(const Curve &prolonged, const TCoordinatePoint &corner, PointAt pointAt)
{
    auto outside = [&](double t) { return TIntersecting::DistanceBetweenPoints(pointAt(prolonged, t), corner) > 50; };
    if (outside(0.5) || !outside(1))
        return 0.75;
    // Bisection with lo kept inside the circle and hi outside. Fifty halvings of 0.5 leave a gap
    // of about 4e-16, and hi is returned so that the result is on the outer side.
    double lo = 0.5, hi = 1;
    for (int k = 0; k < 50; ++k) {
        const double mid = (lo + hi) / 2;
        (outside(mid) ? hi : lo) = mid;
    }
    return hi;
}

} // namespace

// Turns each flagged on-curve corner into two points and lets both adjoining segments run on past
// it, so that they overlap there. Straight segments grow by 40 units, curves until they leave a
// circle of radius 50.
void TContour::ExtendCorners()
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (i >= Count() || !at(i)->Flags.Contains(ttpfExtendCorners))
            continue;
        TTrueTypePoint *corner = at(i);
        // Cleared before the flags are copied to the second point, so neither point is taken for a
        // corner to extend again.
        corner->Flags.Exclude(ttpfExtendCorners);
        if (!corner->OnCurve || Count() < 2)
            continue;
        // A corner next to a point that is no number has no direction to
        // extend in: it stays as it is.
        bool finite = true;
        // The extension looks at up to three points on either side, so all of these are checked
        // before the list is changed.
        for (int k = -3; k <= 3; ++k)
            finite = finite && finitePoint(RealPoint(i + k)->Coordinate);
        if (!finite)
            continue;
        // Implied points next to the corner become explicit first, so that
        // moving a control point does not move them.
        if (fBezierCurve == bcQuadraticTTF && Count() >= 3) {
            int c = IndexOf(corner);
            TTrueTypePoint *p1 = RealPoint(c - 1), *p2 = RealPoint(c - 2);
            if (!p1->OnCurve && !p2->OnCurve)
                InsertNewCoordinatePoint(IndexOf(p1), TIntersecting::PointBetween(p2->Coordinate, p1->Coordinate), true);
            c = IndexOf(corner);
            TTrueTypePoint *n1 = RealPoint(c + 1), *n2 = RealPoint(c + 2);
            if (!n1->OnCurve && !n2->OnCurve)
                InsertNewCoordinatePoint(IndexOf(n2), TIntersecting::PointBetween(n1->Coordinate, n2->Coordinate), true);
        }
        // The copy goes in front of the corner and belongs to the arriving segment, while the old
        // point keeps the leaving one. The corner position is saved in c because both points move
        // afterwards.
        TTrueTypePoint *first = InsertNewCoordinatePoint(IndexOf(corner), corner->Coordinate, true);
        first->Flags = corner->Flags;
        first->Flags.Include(ttpfCornerStart);
        corner->Flags.Include(ttpfCornerEnd);
        const TCoordinatePoint c = corner->Coordinate;
        // Each copy follows its own segment beyond the corner: the first the
        // one that arrives, the second the one that leaves (walked backwards).
        auto extend = [&](TTrueTypePoint *end, int direction) {
            const int e = IndexOf(end);
            std::vector<TTrueTypePoint *> pts{end};
            for (int k = 1; k <= 3; ++k) {
                TTrueTypePoint *p = RealPoint(e - direction * k);
                pts.push_back(p);
                if (p->OnCurve)
                    break;
            }
            // pts: the corner copy, the controls, then the far on-curve point.
            const int controls = int(pts.size()) - 2;
            // More than two controls in a row, or a walk that came back to its own start, leave no
            // segment that can be prolonged.
            if (!pts.back()->OnCurve || pts.back() == end)
                return;
            const TCoordinatePoint far = pts.back()->Coordinate;
            if (controls == 0) {
                const double length = TIntersecting::DistanceBetweenPoints(far, c);
                // Moves the end 40 units on in the direction far to corner: (0,0) and (100,0) give
                // (140,0). A segment without length has no direction and stays put.
                if (length > 0)
                    end->Coordinate = CoordinatePoint(c.X + 40 * (c.X - far.X) / length, c.Y + 40 * (c.Y - far.Y) / length);
                return;
            }
            if (controls == 1 && fBezierCurve == bcQuadraticTTF) {
                const TBezierQuadratic q{far, pts[1]->Coordinate, c};
                // Twice the parameter range puts the old corner at 0.5 of the prolonged curve,
                // which is where leaveCircle starts. The cut begins at 0, so the far point stays
                // the same and the curve keeps its course up to the corner.
                const TBezierQuadratic prolonged = QuadraticPiece(q, 0, 2);
                const TBezierQuadratic cut = QuadraticPiece(prolonged, 0, leaveCircle(prolonged, c, QuadraticPointAt));
                pts[1]->Coordinate = ClampPointCoordinates(cut.PointB);
                end->Coordinate = ClampPointCoordinates(cut.PointC);
                return;
            }
            if (controls == 2 && fBezierCurve == bcCubicCFF) {
                // The points were collected from the corner outwards while the curve runs towards
                // it, so the two controls go in, and come back out, in reverse order.
                const TBezierCubic q{far, pts[2]->Coordinate, pts[1]->Coordinate, c};
                const TBezierCubic prolonged = CubicPiece(q, 0, 2);
                const TBezierCubic cut = CubicPiece(prolonged, 0, leaveCircle(prolonged, c, CubicPointAt));
                pts[2]->Coordinate = ClampPointCoordinates(cut.PointB);
                pts[1]->Coordinate = ClampPointCoordinates(cut.PointC);
                end->Coordinate = ClampPointCoordinates(cut.PointD);
            }
        };
        extend(first, 1);
        extend(corner, -1);
    }
}

} // namespace vt
