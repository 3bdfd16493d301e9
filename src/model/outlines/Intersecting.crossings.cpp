/*
 * Finds where lines, quadratic and cubic curves and circles meet, and which point of a line or
 * curve lies nearest to a given one. Crossings with lines and curves come from recursive halving:
 * pairs whose boxes lie apart are dropped, and pieces that have become flat are met as chords. The
 * raw hits gather in a match list, which Consolidate thins by merging neighbours before Exclude
 * drops the points the caller does not want. Overloads such as startOf and halve hide the degree
 * of the curve from the templates. The nearest-point searches hand back the incoming record when
 * nothing lies within the margin.
 */
#include "model/outlines/Intersecting.crossings.h"

#include "model/outlines/Intersecting.curves.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

using namespace TIntersecting;

// Subdivision ends when the pieces become flat, some fifteen halvings for
// glyph-sized curves. Degenerate input never becomes flat; past this depth a
// piece is treated as flat so that the recursion cannot run away.
constexpr int kMaxSubdivisionDepth = 48;
// Curves that run along each other keep every piece in play, and the four-way
// recursion would visit 4^15 pairs; the search gives up after this many steps.
constexpr int kSubdivisionBudget = 200000;

// A NaN coordinate never counts as beyond a side in segmentMeetsBox, so pruning would fail and a
// search could run until its budget is spent; such input is turned away before the recursion.
bool finitePoint(const TCoordinatePoint &p)
{
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

bool finiteCurve(const TBezierQuadratic &q)
{
    return finitePoint(q.PointA) && finitePoint(q.PointB) && finitePoint(q.PointC);
}

bool finiteCurve(const TBezierCubic &c)
{
    return finitePoint(c.PointA) && finitePoint(c.PointB) && finitePoint(c.PointC) && finitePoint(c.PointD);
}

bool approxZero(double t)
{
    return SameValueFine(t, 0);
}

bool approxOne(double t)
{
    return SameValueFine(t, 1);
}

bool pointOnSegment(const TCoordinatePoint &p, const TLineDouble &line)
{
    return LessOrSameValue(DistancePointToLineEx(p, line), 1e-7);
}

bool excluded(const TCoordinateList &aExcludes, const TCoordinatePoint &p)
{
    return aExcludes.HasEqual(p);
}

// A segment misses a box when both ends lie strictly beyond one of its sides.
bool segmentMeetsBox(const TDoubleRect &box, const TLineDouble &line)
{
    // Only a rejection is certain. For a box from 0 to 10 on both axes, the segment (-5, 8) to (2,
    // 15) passes outside a corner yet is kept; that costs more halving, not a false crossing.
    const TCoordinatePoint &a = line[0], &b = line[1];
    if (a.X > box.Right && b.X > box.Right)
        return false;
    if (a.X < box.Left && b.X < box.Left)
        return false;
    if (a.Y < box.Top && b.Y < box.Top)
        return false;
    if (a.Y > box.Bottom && b.Y > box.Bottom)
        return false;
    return true;
}

bool straight(const TBezierQuadratic &q)
{
    return Collinear(q.PointA, q.PointB, q.PointC);
}

// Both control points on the line through the ends. The four-point test
// passes for any cubic whose two control points coincide (each of its
// triples then holds a repeated point), and a curve taken for straight is
// only met at its ends.
bool straight(const TBezierCubic &c)
{
    if (c.PointA.IsEqual(c.PointD))
        return c.PointB.IsEqual(c.PointA) && c.PointC.IsEqual(c.PointA);
    return Collinear(c.PointA, c.PointB, c.PointD) && Collinear(c.PointA, c.PointC, c.PointD);
}

const TCoordinatePoint &startOf(const TBezierQuadratic &q) { return q.PointA; }
const TCoordinatePoint &endOf(const TBezierQuadratic &q) { return q.PointC; }
const TCoordinatePoint &startOf(const TBezierCubic &c) { return c.PointA; }
const TCoordinatePoint &endOf(const TBezierCubic &c) { return c.PointD; }

bool flat(const TBezierQuadratic &q, double tDiff) { return Flat(q, tDiff); }
bool flat(const TBezierCubic &c, double tDiff) { return FlatCubic(c, tDiff); }

void halve(const TBezierQuadratic &q, TBezierQuadratic &l, TBezierQuadratic &r) { SubDivideBezier(q, l, r); }
void halve(const TBezierCubic &c, TBezierCubic &l, TBezierCubic &r) { SubDivideBezierCubic(c, l, r); }

TDoubleRect controlBox(const TBezierQuadratic &q) { return BezierGlyfBoundingBox(q); }
TDoubleRect controlBox(const TBezierCubic &c) { return BezierCubicGlyfBoundingBox(c); }

bool lineBoxTest(const TBezierQuadratic &q, const TLineDouble &line) { return OverlappingBoundingBoxAndLine(q, line); }
bool lineBoxTest(const TBezierCubic &c, const TLineDouble &line)
{
    return OverlappingBoundingBoxBezierCubicAndLine(c, line);
}

bool curvesBoxTest(const TBezierQuadratic &a, const TBezierQuadratic &b) { return OverlappingBoundingBoxes(a, b); }
bool curvesBoxTest(const TBezierCubic &a, const TBezierCubic &b) { return OverlappingBoundingBoxesCubic(a, b); }
bool curvesBoxTest(const TBezierQuadratic &a, const TBezierCubic &b)
{
    return OverlappingBoundingBoxesQuadraticCubic(a, b);
}


// Works on the piece of the curve from tStart to tEnd and a piece of the line. Pairs that lie
// apart are dropped; the rest are halved until the curve piece is flat, and then its chord is
// used. depth counts along one branch, while budget is shared by reference with the whole search.
template <class Curve>
void lineCurveStep(const Curve &piece, const TLineDouble &segment, double tStart, double tEnd,
                   const TCoordinateList &aExcludes, TIntersectingLineBezier &matches, int depth, int &budget)
{
    if (--budget < 0 || !lineBoxTest(piece, segment))
        return;
    const double tMid = (tStart + tEnd) / 2;
    if (depth >= kMaxSubdivisionDepth || flat(piece, tEnd - tStart)) {
        // The ends of the whole curve are entered with their exact point and parameter 0 or 1.
        // Found through the chord alone they would carry tMid, half a piece off, and Consolidate
        // could not recognise them as head or tail.
        if (approxZero(tStart) && pointOnSegment(startOf(piece), segment))
            matches.AddMatch(0, startOf(piece));
        if (approxOne(tEnd) && pointOnSegment(endOf(piece), segment))
            matches.AddMatch(1, endOf(piece));
        TCoordinatePoint cross;
        // The parameter of an inner crossing is only the middle of the piece: a hit on the piece
        // from 0.25 to 0.5 is reported at 0.375.
        if (IntersectingLines(segment, TLineDouble{startOf(piece), endOf(piece)}, aExcludes, cross))
            matches.AddMatch(tMid, cross);
        return;
    }
    Curve left, right;
    halve(piece, left, right);
    const double dx = segment[1].X - segment[0].X;
    const double dy = segment[1].Y - segment[0].Y;
    if (dx * dx + dy * dy < 0.01) {
        lineCurveStep(left, segment, tStart, tMid, aExcludes, matches, depth + 1, budget);
        lineCurveStep(right, segment, tMid, tEnd, aExcludes, matches, depth + 1, budget);
        return;
    }
    // Either half of the curve may meet either half of the line, so all four pairs are tried. A
    // crossing at mid can turn up more than once; Consolidate merges such hits.
    const TCoordinatePoint mid = PointBetween(segment[0], segment[1]);
    const TLineDouble first{segment[0], mid};
    const TLineDouble second{mid, segment[1]};
    lineCurveStep(left, first, tStart, tMid, aExcludes, matches, depth + 1, budget);
    lineCurveStep(right, second, tMid, tEnd, aExcludes, matches, depth + 1, budget);
    lineCurveStep(right, first, tMid, tEnd, aExcludes, matches, depth + 1, budget);
    lineCurveStep(left, second, tStart, tMid, aExcludes, matches, depth + 1, budget);
}

// Nothing here clears matches. A straight curve is first tried by its two ends, and only if
// neither gives a usable match does the subdivision run, with Consolidate told to drop inner hits
// from a list of several.
template <class Curve>
void lineCurve(const Curve &aBezier, const TLineDouble &aLine, const TCoordinateList &aExcludes,
               TIntersectingLineBezier &matches)
{
    bool onlyHeadOrTail = false;
    if (straight(aBezier)) {
        onlyHeadOrTail = true;
        const TCoordinatePoint &s = startOf(aBezier), &e = endOf(aBezier);
        if ((s.IsEqual(aLine[0]) && e.IsEqual(aLine[1])) || (s.IsEqual(aLine[1]) && e.IsEqual(aLine[0])))
            return;
        if (pointOnSegment(s, aLine))
            matches.AddMatch(0, s);
        if (pointOnSegment(e, aLine))
            matches.AddMatch(1, e);
        // Excluding comes before the question whether anything was found: if the only end on the
        // line is an excluded point, the search has to go on to the subdivision.
        matches.Exclude(aExcludes);
        if (matches.FoundIt())
            return;
    }
    if (!finiteCurve(aBezier) || !finitePoint(aLine[0]) || !finitePoint(aLine[1]))
        return;
    int budget = kSubdivisionBudget;
    lineCurveStep(aBezier, aLine, 0, 1, aExcludes, matches, 0, budget);
    // The order matters. An excluded end may have a neighbouring hit less than 0.5 away;
    // Consolidate lets the end absorb it, and Exclude then removes the end. The other way round
    // the neighbour would survive, as Exclude only reaches 0.001.
    matches.Consolidate(onlyHeadOrTail);
    matches.Exclude(aExcludes);
}

// Each piece travels with its parameter range on its own curve, s1 to e1 and s2 to e2. Only a
// piece that is not yet flat is halved, giving two or four new pairs, until both are flat and
// their chords are compared.
template <class Curve1, class Curve2>
void curvesStep(const Curve1 &p1, double s1, double e1, const Curve2 &p2, double s2, double e2,
                const TCoordinateList &aExcludes, TIntersectingBeziers &matches, int depth, int &budget)
{
    if (--budget < 0 || !curvesBoxTest(p1, p2))
        return;
    const double m1 = (s1 + e1) / 2;
    const double m2 = (s2 + e2) / 2;
    const bool stop = depth >= kMaxSubdivisionDepth;
    const bool flat1 = stop || flat(p1, e1 - s1);
    const bool flat2 = stop || flat(p2, e2 - s2);
    if (!flat1 && flat2) {
        Curve1 l1, r1;
        halve(p1, l1, r1);
        curvesStep(l1, s1, m1, p2, s2, e2, aExcludes, matches, depth + 1, budget);
        curvesStep(r1, m1, e1, p2, s2, e2, aExcludes, matches, depth + 1, budget);
        return;
    }
    if (!flat1 && !flat2) {
        Curve1 l1, r1;
        Curve2 l2, r2;
        halve(p1, l1, r1);
        halve(p2, l2, r2);
        curvesStep(l1, s1, m1, l2, s2, m2, aExcludes, matches, depth + 1, budget);
        curvesStep(r1, m1, e1, l2, s2, m2, aExcludes, matches, depth + 1, budget);
        curvesStep(l1, s1, m1, r2, m2, e2, aExcludes, matches, depth + 1, budget);
        curvesStep(r1, m1, e1, r2, m2, e2, aExcludes, matches, depth + 1, budget);
        return;
    }
    if (flat1 && !flat2) {
        Curve2 l2, r2;
        halve(p2, l2, r2);
        curvesStep(p1, s1, e1, l2, s2, m2, aExcludes, matches, depth + 1, budget);
        curvesStep(p1, s1, e1, r2, m2, e2, aExcludes, matches, depth + 1, budget);
        return;
    }
    // From here both pieces are flat. The ends of the whole curves are looked at separately, so
    // that a meeting there gets parameter 0 or 1 instead of the middle of a piece. Repeated
    // entries are accepted and merged by Consolidate.
    const TLineDouble c1{startOf(p1), endOf(p1)};
    const TLineDouble c2{startOf(p2), endOf(p2)};
    // When piece 2 holds an end of its curve, an end of curve 1 is paired with it only if the two
    // points are equal. The looser test against the whole chord, reported at m2, is kept for
    // pieces from the inside of curve 2.
    const bool range2Inner = !approxZero(s2) && !approxOne(e2);
    auto endOfPiece1 = [&](const TCoordinatePoint &p, double t1) {
        if (approxZero(s2) && p.IsEqual(startOf(p2)))
            matches.AddMatch(t1, 0, p);
        if (approxOne(e2) && p.IsEqual(endOf(p2)))
            matches.AddMatch(t1, 1, p);
        if (range2Inner && pointOnSegment(p, c2))
            matches.AddMatch(t1, m2, p);
    };
    if (approxZero(s1))
        endOfPiece1(startOf(p1), 0);
    if (approxOne(e1))
        endOfPiece1(endOf(p1), 1);
    if (!approxZero(s1) && !approxOne(e1)) {
        if (approxZero(s2) && pointOnSegment(startOf(p2), c1))
            matches.AddMatch(m1, 0, startOf(p2));
        if (approxOne(e2) && pointOnSegment(endOf(p2), c1))
            matches.AddMatch(m1, 1, endOf(p2));
    }
    TCoordinatePoint cross;
    if (IntersectingLines(c1, c2, aExcludes, cross))
        matches.AddMatch(m1, m2, cross);
}

template <class Curve1, class Curve2>
void startCurves(const Curve1 &a, const Curve2 &b, const TCoordinateList &aExcludes, TIntersectingBeziers &matches)
{
    if (!finiteCurve(a) || !finiteCurve(b))
        return;
    int budget = kSubdivisionBudget;
    curvesStep(a, 0, 1, b, 0, 1, aExcludes, matches, 0, budget);
}

// Both curves straight with equal ends (in either order) meet nowhere that counts.
template <class Curve1, class Curve2>
bool straightPrelude(const Curve1 &a, const Curve2 &b, bool &onlyHeadOrTail)
{
    // Returning false tells the caller to stop without a match. onlyHeadOrTail is set only when
    // both curves are straight; one straight and one bent curve go through the ordinary search.
    onlyHeadOrTail = false;
    if (!straight(a) || !straight(b))
        return true;
    const TCoordinatePoint &sa = startOf(a), &ea = endOf(a), &sb = startOf(b), &eb = endOf(b);
    if ((sa.IsEqual(sb) && ea.IsEqual(eb)) || (sa.IsEqual(eb) && ea.IsEqual(sb)))
        return false;
    onlyHeadOrTail = true;
    return true;
}

// Samples the curve instead of solving for the circle: no branch is pruned, and halving goes on
// while half is at least 0.0001. From 0 to 1 that makes 13 halvings, pieces down to 1/8192 wide
// and 16383 calls. A piece offers the end that lies closer to the circle, if that is under 3 units
// away.
template <class Curve>
void circleStep(const Curve &piece, double tStart, double tEnd, const TCoordinatePoint &center, double radius,
                TIntersectingData &data)
{
    auto offer = [&](double t, double d, const TCoordinatePoint &p) {
        bool near = false;
        // Entries within 5 units count as the same crossing, so successive samples along the curve
        // improve one entry instead of filling the list. A new entry is added only while there are
        // fewer than four.
        for (int i = 0; i < data.NumberOfMatches; ++i) {
            TIntersectingData::TEntry &e = data.Match[i];
            if (DistanceBetweenPoints(e.point, p) <= 5) {
                near = true;
                if (d < e.distance)
                    e = TIntersectingData::TEntry{t, d, p};
            }
        }
        if (!near && data.NumberOfMatches < 4)
            data.Match[data.NumberOfMatches++] = TIntersectingData::TEntry{t, d, p};
        if (data.NumberOfMatches >= 2 && data.Match[0].t > data.Match[1].t)
            std::swap(data.Match[0], data.Match[1]);
    };
    const double half = (tEnd - tStart) / 2;
    const double d0 = std::fabs(DistanceBetweenPoints(center, startOf(piece)) - radius);
    const double d1 = std::fabs(DistanceBetweenPoints(center, endOf(piece)) - radius);
    if (d0 < d1 && d0 < 3)
        offer(tStart, d0, startOf(piece));
    if (d1 < d0 && d1 < 3)
        offer(tEnd, d1, endOf(piece));
    if (half >= 0.0001) {
        Curve left, right;
        halve(piece, left, right);
        circleStep(left, tStart, tEnd - half, center, radius, data);
        circleStep(right, tStart + half, tEnd, center, radius, data);
    }
}

void removeExcluded(auto &list, const TCoordinateList &aExcludes)
{
    // Runs from the back so that removeAt does not shift entries still to be visited.
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        const TCoordinatePoint &p = list[i].CrossPoint;
        if (std::any_of(aExcludes.cbegin(), aExcludes.cend(),
                        [&](const TCoordinatePoint &e) { return SamePointEx(e, p); }))
            list.removeAt(i);
    }
}

TCoordinatePoint curvePointSafe(const TBezierCubic &c, double t)
{
    return CubicPointAt(c, t);
}

// The best sample of the cubic on [TStart, TEnd], refined around it while the
// step is above 0.0001; the incoming record competes with it.
TNearestPointOnBezierCubicResult nearestOnCubic(const TBezierCubic &c, const TCoordinatePoint &q, double TStart,
                                                double TEnd, double aMargin,
                                                const TNearestPointOnBezierCubicResult &incoming)
{
    // Outside the box grown by aMargin no point of the curve can be near enough, which spares the
    // sampling. A negative margin means no limit and skips the test.
    if (aMargin >= 0 && !PointInRectMargin(BezierCubicGlyfBoundingBox(c), q, aMargin))
        return incoming;
    // The range 0 to 1 takes three rounds: steps of 0.025, then of 0.00125 across 0.05 around the
    // best sample, then of 0.0000625 across 0.0025, which is below 0.0001 and ends the refinement.
    // Close to either end the window is cut off at 0 or 1.
    const double step = (TEnd - TStart) / 40;
    TNearestPointOnBezierCubicResult best;
    best.Found = false;
    // A zero or negative step samples only TStart.
    const int samples = step > 0 ? 40 : 0;
    for (int k = 0; k <= samples; ++k) {
        const double t = TStart + k * step;
        if (t > TEnd && k > 0)
            break;
        const TCoordinatePoint p = curvePointSafe(c, t);
        const double d = DistanceBetweenPoints(p, q);
        if (!best.Found || d < best.Distance) {
            best.Found = true;
            best.PointOnCurve = p;
            best.T = t;
            best.Distance = d;
        }
    }
    // best is handed down as the incoming record, so a finer round returns it unless it finds
    // something strictly nearer, and the result can only improve.
    if (best.Found && step > 0.0001)
        best = nearestOnCubic(c, q, std::max(0.0, best.T - step), std::min(1.0, best.T + step), aMargin, best);
    // The limit is exclusive: a distance equal to aMargin is refused here, whereas lines and
    // quadratics accept it.
    const bool accepted = best.Found && (best.Distance < aMargin || aMargin < 0);
    if (accepted && (!incoming.Found || best.Distance < incoming.Distance))
        return best;
    return incoming;
}

} // namespace

bool TIntersectingMatchLineBezier::IsEqual(const TIntersectingMatchLineBezier &aOther) const
{
    return std::fabs(CrossT - aOther.CrossT) <= 0.01 && SamePoint(CrossPoint, aOther.CrossPoint, 0.01);
}

bool TIntersectingMatchBeziers::IsEqual(const TIntersectingMatchBeziers &aOther) const
{
    return std::fabs(CrossT1 - aOther.CrossT1) <= 0.01 && std::fabs(CrossT2 - aOther.CrossT2) <= 0.01 &&
           SamePoint(CrossPoint, aOther.CrossPoint, 0.01);
}

// Keeps the list sorted by CrossT and at most three long, as often as a line can cross a cubic. A
// full list changes only at its ends: with 0.1, 0.5 and 0.9, a new 0.95 takes the place of 0.9,
// while 0.6 is dropped. A repeated hit is recognised only while the list holds one entry; later
// ones are left to Consolidate.
void TIntersectingLineBezier::AddMatch(double aCrossT, const TCoordinatePoint &aCrossPoint)
{
    const TIntersectingMatchLineBezier m{aCrossPoint, aCrossT};
    switch (Match.size()) {
    case 0:
        Match.append(m);
        return;
    case 1:
        if (Exists(aCrossT, aCrossPoint)) {
            // Near the end of the curve the later parameter wins, near the start the earlier.
            const bool newWins = aCrossT > 0.5 ? aCrossT > Match[0].CrossT : aCrossT < Match[0].CrossT;
            if (newWins)
                Match[0] = m;
            return;
        }
        if (Match[0].CrossT > aCrossT)
            Match.prepend(m);
        else
            Match.append(m);
        return;
    case 2:
        if (Match[0].CrossT > aCrossT)
            Match.prepend(m);
        else if (aCrossT > Match[1].CrossT)
            Match.append(m);
        else
            Match.insert(1, m);
        return;
    default:
        if (aCrossT < Match.first().CrossT)
            Match.first() = m;
        else if (aCrossT > Match.last().CrossT)
            Match.last() = m;
        return;
    }
}

bool TIntersectingLineBezier::Exists(double aCrossT, const TCoordinatePoint &aCrossPoint) const
{
    return std::any_of(Match.cbegin(), Match.cend(), [&](const TIntersectingMatchLineBezier &m) {
        return std::fabs(m.CrossT - aCrossT) <= 0.01 && SamePointEx(m.CrossPoint, aCrossPoint);
    });
}

void TIntersectingLineBezier::Exclude(const TCoordinateList &aExcludes)
{
    removeExcluded(Match, aExcludes);
}

void TIntersectingLineBezier::Consolidate(bool aOnlyHeadOrTail)
{
    // A list of one is left alone, so a single inner hit survives even with aOnlyHeadOrTail set.
    if (Match.size() <= 1)
        return;
    if (aOnlyHeadOrTail) {
        Match.removeIf([](const TIntersectingMatchLineBezier &m) { return !approxZero(m.CrossT) && !approxOne(m.CrossT); });
    }
    if (Match.size() <= 1)
        return;
    std::sort(Match.begin(), Match.end(),
              [](const TIntersectingMatchLineBezier &a, const TIntersectingMatchLineBezier &b) { return a.CrossT < b.CrossT; });
    for (int i = int(Match.size()) - 2; i >= 0; --i) {
        if (i + 1 >= Match.size())
            continue;
        // Of two hits less than 0.5 apart, the one nearer the end of the curve stays. For 0 and
        // 0.002 the first is below 0.5, so the second goes; for 0.998 and 1 the first goes and the
        // true end remains.
        if (DistanceBetweenPoints(Match[i].CrossPoint, Match[i + 1].CrossPoint) < 0.5)
            Match.removeAt(Match[i].CrossT < 0.5 ? i + 1 : i);
    }
}

// Unlike the line version this neither sorts, limits nor merges. The product of both parameters
// becomes the Score that Consolidate sorts by.
void TIntersectingBeziers::AddMatch(double aCrossT1, double aCrossT2, const TCoordinatePoint &aCrossPoint)
{
    Match.append(TIntersectingMatchBeziers{aCrossPoint, aCrossT1, aCrossT2, aCrossT1 * aCrossT2});
}

bool TIntersectingBeziers::Exists(double aCrossT1, double aCrossT2, const TCoordinatePoint &aCrossPoint) const
{
    return std::any_of(Match.cbegin(), Match.cend(), [&](const TIntersectingMatchBeziers &m) {
        return std::fabs(m.CrossT1 - aCrossT1) <= 0.01 && std::fabs(m.CrossT2 - aCrossT2) <= 0.01 &&
               SamePointEx(m.CrossPoint, aCrossPoint);
    });
}

void TIntersectingBeziers::Exclude(const TCoordinateList &aExcludes)
{
    removeExcluded(Match, aExcludes);
}

void TIntersectingBeziers::Consolidate(bool aOnlyHeadOrTail)
{
    // Runs before the size check, so here even a single match is removed when both its parameters
    // are inner. An end of one curve meeting the inside of the other is enough to stay.
    if (aOnlyHeadOrTail) {
        Match.removeIf([](const TIntersectingMatchBeziers &m) {
            return !approxZero(m.CrossT1) && !approxOne(m.CrossT1) && !approxZero(m.CrossT2) && !approxOne(m.CrossT2);
        });
    }
    if (Match.size() <= 1)
        return;
    std::sort(Match.begin(), Match.end(),
              [](const TIntersectingMatchBeziers &a, const TIntersectingMatchBeziers &b) { return a.Score < b.Score; });
    for (int i = int(Match.size()) - 2; i >= 0; --i) {
        if (i + 1 >= Match.size())
            continue;
        // 0.25 is 0.5 * 0.5, the Score in the middle of both curves. Hits at (0.99, 0.99) and (1,
        // 1) score about 0.98 and 1; the lower one is not below 0.25, so it goes and the shared
        // end stays.
        if (DistanceBetweenPoints(Match[i].CrossPoint, Match[i + 1].CrossPoint) < 0.5)
            Match.removeAt(Match[i].Score < 0.25 ? i + 1 : i);
    }
}

namespace TIntersecting {

// Works on segments and writes aCrossPoint only when it returns true. Shared ends are tried first,
// then the boxes, then the crossing of the full lines, and last the overlap of collinear segments.
bool IntersectingLines(const TLineDouble &aLine1, const TLineDouble &aLine2, const TCoordinateList &aExcludes,
                       TCoordinatePoint &aCrossPoint)
{
    for (const TCoordinatePoint &a : aLine1) {
        if (excluded(aExcludes, a))
            continue;
        if (a.IsEqual(aLine2[0]) || a.IsEqual(aLine2[1])) {
            aCrossPoint = a;
            return true;
        }
    }
    if (!DoubleRectsIntersect(MakeBoundingBox(aLine1[0], aLine1[1]), MakeBoundingBox(aLine2[0], aLine2[1])))
        return false;
    TCoordinatePoint cross;
    bool sameLine = false;
    if (!IntersectingFullLines(aLine1, aLine2, cross, sameLine))
        return false;
    if (!sameLine) {
        // The margin absorbs rounding in the crossing; a horizontal or vertical segment has a box
        // without thickness, which the computed point could otherwise miss by a hair.
        if (PointInRectMargin(MakeBoundingBox(aLine1[0], aLine1[1]), cross, 0.0001) &&
            PointInRectMargin(MakeBoundingBox(aLine2[0], aLine2[1]), cross, 0.0001) && !excluded(aExcludes, cross)) {
            aCrossPoint = cross;
            return true;
        }
        return false;
    }
    // Collinear: the overlap of the two segments along x, or along y when the
    // first segment is vertical.
    const bool alongY = std::fabs(aLine1[0].X - aLine1[1].X) < 0.001;
    auto key = [alongY](const TCoordinatePoint &p) { return alongY ? p.Y : p.X; };
    auto ordered = [&](const TLineDouble &l) {
        return key(l[0]) <= key(l[1]) ? l : TLineDouble{l[1], l[0]};
    };
    const TLineDouble a = ordered(aLine1);
    const TLineDouble b = ordered(aLine2);
    // The overlap runs from the later start to the earlier end: 0 to 10 and 6 to 15 share 6 to 10.
    // Its start is reported, its end only when the start is excluded.
    const TCoordinatePoint &start = key(a[0]) >= key(b[0]) ? a[0] : b[0];
    const TCoordinatePoint &end = key(a[1]) <= key(b[1]) ? a[1] : b[1];
    if (!(key(end) > key(start)))
        return false;
    if (!excluded(aExcludes, start)) {
        aCrossPoint = start;
        return true;
    }
    if (!excluded(aExcludes, end)) {
        aCrossPoint = end;
        return true;
    }
    return false;
}

void IntersectingBezierWithDoubleLine(const TBezierQuadratic &aBezier, const TLineDouble &aLine,
                                      const TCoordinateList &aExcludes, const TCoordinateList *,
                                      TIntersectingLineBezier &aIntersectingLineBezier)
{
    lineCurve(aBezier, aLine, aExcludes, aIntersectingLineBezier);
}

void IntersectingBezierCubicWithDoubleLine(const TBezierCubic &aBezier, const TLineDouble &aLine,
                                           const TCoordinateList &aExcludes, const TCoordinateList *,
                                           TIntersectingLineBezier &aIntersectingLineBezier)
{
    lineCurve(aBezier, aLine, aExcludes, aIntersectingLineBezier);
}

void IntersectingBeziers(const TBezierQuadratic &aBezier1, const TBezierQuadratic &aBezier2,
                         const TCoordinateList &aExcludes, const TCoordinateList *,
                         TIntersectingBeziers &aIntersectingBeziers)
{
    bool onlyHeadOrTail = false;
    if (!straightPrelude(aBezier1, aBezier2, onlyHeadOrTail))
        return;
    // Curves that cover each other have no single crossing to search for, so they are settled
    // beforehand. Run in opposite directions they report nothing; in the same direction they
    // report their common end, with parameter 1 on both.
    const bool reversed = SamePointEx(aBezier1.PointA, aBezier2.PointC) && SamePointEx(aBezier1.PointB, aBezier2.PointB) &&
                          SamePointEx(aBezier1.PointC, aBezier2.PointA);
    if (reversed)
        return;
    const bool identical = SamePointEx(aBezier1.PointA, aBezier2.PointA) &&
                           SamePointEx(aBezier1.PointB, aBezier2.PointB) && SamePointEx(aBezier1.PointC, aBezier2.PointC);
    const bool shortAtSameEnd = SamePointEx(aBezier1.PointC, aBezier2.PointC) && aBezier1.Length() < 0.1 &&
                                aBezier2.Length() < 0.1;
    if (identical || shortAtSameEnd)
        aIntersectingBeziers.AddMatch(1, 1, aBezier1.PointC);
    else
        startCurves(aBezier1, aBezier2, aExcludes, aIntersectingBeziers);
    aIntersectingBeziers.Consolidate(onlyHeadOrTail);
    aIntersectingBeziers.Exclude(aExcludes);
}

void IntersectingBeziersCubic(const TBezierCubic &aBezier1, const TBezierCubic &aBezier2,
                              const TCoordinateList &aExcludes, const TCoordinateList *,
                              TIntersectingBeziers &aIntersectingBeziers)
{
    bool onlyHeadOrTail = false;
    if (!straightPrelude(aBezier1, aBezier2, onlyHeadOrTail))
        return;
    const bool reversed = SamePointEx(aBezier1.PointA, aBezier2.PointD) && SamePointEx(aBezier1.PointB, aBezier2.PointC) &&
                          SamePointEx(aBezier1.PointC, aBezier2.PointB) && SamePointEx(aBezier1.PointD, aBezier2.PointA);
    if (reversed)
        return;
    const bool identical = SamePointEx(aBezier1.PointA, aBezier2.PointA) &&
                           SamePointEx(aBezier1.PointB, aBezier2.PointB) &&
                           SamePointEx(aBezier1.PointC, aBezier2.PointC) && SamePointEx(aBezier1.PointD, aBezier2.PointD);
    if (identical)
        aIntersectingBeziers.AddMatch(1, 1, aBezier1.PointD);
    else
        startCurves(aBezier1, aBezier2, aExcludes, aIntersectingBeziers);
    aIntersectingBeziers.Consolidate(onlyHeadOrTail);
    aIntersectingBeziers.Exclude(aExcludes);
}

// The two degrees have different numbers of control points, so coinciding curves cannot be told by
// comparing points. A cubic that retraces the quadratic goes into the search, where depth and
// budget limit it.
void IntersectingBezierQuadraticCubic(const TBezierQuadratic &aBezier1, const TBezierCubic &aBezier2,
                                      const TCoordinateList &aExcludes, const TCoordinateList *,
                                      TIntersectingBeziers &aIntersectingBeziers)
{
    bool onlyHeadOrTail = false;
    if (!straightPrelude(aBezier1, aBezier2, onlyHeadOrTail))
        return;
    startCurves(aBezier1, aBezier2, aExcludes, aIntersectingBeziers);
    aIntersectingBeziers.Consolidate(onlyHeadOrTail);
    aIntersectingBeziers.Exclude(aExcludes);
}

// The entries are samples of the curve lying less than 3 units from the circle, at most four, so a
// curve that comes near without touching is reported too. The distance in an entry tells how near.
TIntersectingData IntersectingBezierWithCircle(const TBezierQuadratic &TheBezier, const TCoordinatePoint &aCircleMid,
                                               double aCircleRadius)
{
    TIntersectingData data;
    circleStep(TheBezier, 0, 1, aCircleMid, aCircleRadius, data);
    return data;
}

TIntersectingData IntersectingBezierCubicWithCircle(const TBezierCubic &TheBezier, const TCoordinatePoint &aCircleMid,
                                                    double aCircleRadius)
{
    TIntersectingData data;
    circleStep(TheBezier, 0, 1, aCircleMid, aCircleRadius, data);
    return data;
}

// The small margin gives the boxes of straight horizontal or vertical pieces some thickness, so
// curves that only touch are not lost to rounding before their chords are compared.
bool OverlappingBoundingBoxes(const TBezierQuadratic &TheBezier1, const TBezierQuadratic &TheBezier2)
{
    return OverlappingBoundingBoxesReal(BoundingBoxAddMargin(controlBox(TheBezier1), 0.00001),
                                        BoundingBoxAddMargin(controlBox(TheBezier2), 0.00001));
}

bool OverlappingBoundingBoxesCubic(const TBezierCubic &TheBezier1, const TBezierCubic &TheBezier2)
{
    return OverlappingBoundingBoxesReal(BoundingBoxAddMargin(controlBox(TheBezier1), 0.00001),
                                        BoundingBoxAddMargin(controlBox(TheBezier2), 0.00001));
}

bool OverlappingBoundingBoxesQuadraticCubic(const TBezierQuadratic &TheBezier1, const TBezierCubic &TheBezier2)
{
    return OverlappingBoundingBoxesReal(BoundingBoxAddMargin(controlBox(TheBezier1), 0.00001),
                                        BoundingBoxAddMargin(controlBox(TheBezier2), 0.00001));
}

bool OverlappingBoundingBoxAndLine(const TBezierQuadratic &TheBezier, const TLineDouble &TheLineDouble)
{
    return segmentMeetsBox(BoundingBoxAddMargin(controlBox(TheBezier), 0.00001), TheLineDouble);
}

bool OverlappingBoundingBoxBezierCubicAndLine(const TBezierCubic &TheBezier, const TLineDouble &TheLineDouble)
{
    return segmentMeetsBox(BoundingBoxAddMargin(controlBox(TheBezier), 0.001), TheLineDouble);
}

// Drops a perpendicular on the full line; aPoint must lie in the box of the segment grown by
// aMargin, and the foot no farther away than aMargin. For (0, 0)-(10, 0), the point (4, 2) and a
// margin of 3, the foot is (4, 0) at distance 2. A hit replaces the incoming record without
// comparing distances.
TNearestPointOnLineResult FindNearestPointOnLine(const TLineDouble &TheLineDouble, const TCoordinatePoint &aPoint,
                                                 double aMargin, const TNearestPointOnLineResult &aNearestPointOnLineResult)
{
    const TCoordinatePoint &a = TheLineDouble[0], &b = TheLineDouble[1];
    const TLineDouble perpendicular{aPoint, CoordinatePoint(aPoint.X + (a.Y - b.Y), aPoint.Y + (b.X - a.X))};
    TCoordinatePoint cross;
    if (!IntersectingFullLines(TheLineDouble, perpendicular, cross))
        return aNearestPointOnLineResult;
    if (aMargin >= 0 && !PointInRectMargin(MakeBoundingBox(a, b), aPoint, aMargin))
        return aNearestPointOnLineResult;
    const double d = DistanceBetweenPoints(aPoint, cross);
    if (d <= aMargin || aMargin < 0) {
        TNearestPointOnLineResult r;
        r.Found = true;
        r.PointOnCurve = cross;
        r.Distance = d;
        return r;
    }
    return aNearestPointOnLineResult;
}

TQuadraticNearest::TQuadraticNearest(const TBezierQuadratic &aBezier) : fBezier(aBezier)
{
    // Straight when the control point lies within 0.5 of the chord.
    fStraight = FindNearestPointOnLine(TLineDouble{aBezier.PointA, aBezier.PointC}, aBezier.PointB, 0.5,
                                       TNearestPointOnLineResult{})
                    .Found;
    const TCoordinatePoint &p0 = aBezier.PointA, &p1 = aBezier.PointB, &p2 = aBezier.PointC;
    // With A = P0 - 2 P1 + P2 and B = P1 - P0 the curve reads P0 + 2 B t + A t^2, the form the
    // equation in Find is built on.
    fAx = p0.X - 2 * p1.X + p2.X;
    fAy = p0.Y - 2 * p1.Y + p2.Y;
    fBx = p1.X - p0.X;
    fBy = p1.Y - p0.Y;
}

// aIncoming is returned only if no candidate passes; new candidates are compared with each other,
// not with the distance in aIncoming.
TNearestPointOnBezierQuadraticResult TQuadraticNearest::Find(const TCoordinatePoint &aPoint, double aMargin,
                                                             const TNearestPointOnBezierQuadraticResult &aIncoming) const
{
    TNearestPointOnBezierQuadraticResult result = aIncoming;
    double best = 9999;
    // A negative margin means no limit, as for lines and cubics.
    auto candidate = [&](const TCoordinatePoint &p, double d, double t) {
        if ((d <= aMargin || aMargin < 0) && d < best) {
            best = d;
            result.Found = true;
            result.PointOnCurve = p;
            result.TPossible = t;
            result.Distance = d;
        }
    };
    // The foot on the chord is reported with the fixed parameter 0.5. Without a foot inside the
    // margin the curve goes through the equation below as well.
    if (fStraight) {
        const TNearestPointOnLineResult foot =
            FindNearestPointOnLine(TLineDouble{fBezier.PointA, fBezier.PointC}, aPoint, aMargin, TNearestPointOnLineResult{});
        if (foot.Found) {
            candidate(foot.PointOnCurve, foot.Distance, 0.5);
            return result;
        }
    }
    const double dx = fBezier.PointA.X - aPoint.X, dy = fBezier.PointA.Y - aPoint.Y;
    double roots[3];
    // At the nearest inner point the line to aPoint is perpendicular to the curve: (A t^2 + 2 B t
    // + D) . (A t + B) = 0, with D leading from aPoint to PointA. Ends (0, 0) and (10, 0), control
    // point (5, 10) and aPoint (5, 0) give 400, -600, 250 and -25, with roots near 0.146, 0.5 and
    // 0.854; the outer two, about 4.33 away, beat the middle one at 5.
    const int n = SolveCubicRaw(fAx * fAx + fAy * fAy, 3 * (fAx * fBx + fAy * fBy),
                                2 * (fBx * fBx + fBy * fBy) + dx * fAx + dy * fAy, fBx * dx + fBy * dy, roots);
    for (int i = 0; i < n; ++i) {
        // A root outside 0 to 1 is moved to the nearer end. If an end is the nearest point, the
        // equation has a root at or beyond it, so the clamped roots cover the ends without a
        // separate test.
        const double t = std::clamp(roots[i], 0.0, 1.0);
        const TCoordinatePoint p = QuadraticPointAt(fBezier, t);
        candidate(p, DistanceBetweenPoints(p, aPoint), t);
    }
    return result;
}

TNearestPointOnBezierQuadraticResult
FindNearestPointOnBezierMargin(const TBezierQuadratic &TheBezier, const TCoordinatePoint &aPoint, double, double,
                               double aMargin, const TNearestPointOnBezierQuadraticResult &aNearestPointOnBezierQuadraticResult)
{
    return TQuadraticNearest(TheBezier).Find(aPoint, aMargin, aNearestPointOnBezierQuadraticResult);
}

TNearestPointOnBezierQuadraticResult
FindNearestPointOnBezier(const TBezierQuadratic &TheBezier, const TCoordinatePoint &aPoint, double TStart, double TEnd,
                         const TNearestPointOnBezierQuadraticResult &aNearestPointOnBezierQuadraticResult)
{
    return FindNearestPointOnBezierMargin(TheBezier, aPoint, TStart, TEnd, 3, aNearestPointOnBezierQuadraticResult);
}

TNearestPointOnBezierCubicResult
FindNearestPointOnBezierCubicMargin(const TBezierCubic &TheBezier, const TCoordinatePoint &aPoint, double TStart,
                                    double TEnd, double aMargin,
                                    const TNearestPointOnBezierCubicResult &aNearestPointOnBezierCubicResult)
{
    return nearestOnCubic(TheBezier, aPoint, TStart, TEnd, aMargin, aNearestPointOnBezierCubicResult);
}

TNearestPointOnBezierCubicResult
FindNearestPointOnBezierCubic(const TBezierCubic &TheBezier, const TCoordinatePoint &aPoint, double TStart, double TEnd,
                              const TNearestPointOnBezierCubicResult &aNearestPointOnBezierCubicResult)
{
    return nearestOnCubic(TheBezier, aPoint, TStart, TEnd, 3, aNearestPointOnBezierCubicResult);
}

} // namespace TIntersecting
} // namespace vt
