// Point deletion that re-fits the neighbouring curves, and point moves that
// keep smooth joints smooth.
#include "model/outlines/Contour.h"

#include "model/outlines/CurveExtremes.h"
#include "model/outlines/Intersecting.crossings.h"

#include <cmath>
#include <limits>

namespace vt {

namespace {

using namespace TIntersecting;

// The factor f also takes negative values: JoinBezierCubic passes -t to step a control point
// backwards along its tangent.
TCoordinatePoint add(const TCoordinatePoint &a, const TCoordinatePoint &b, double f = 1)
{
    return CoordinatePoint(a.X + f * b.X, a.Y + f * b.Y);
}

TCoordinatePoint sub(const TCoordinatePoint &a, const TCoordinatePoint &b)
{
    return CoordinatePoint(a.X - b.X, a.Y - b.Y);
}

TCoordinatePoint scale(const TCoordinatePoint &a, double f)
{
    return CoordinatePoint(a.X * f, a.Y * f);
}

// The join functions divide by a ratio of handle lengths, so a very short handle can push a result
// to infinity or NaN. This check keeps such a point out of the contour.
bool finitePoint(const TCoordinatePoint &p)
{
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

// A miss is reported as infinity rather than as a flag, so it can go straight into std::min and
// std::max in JoinBezierCubic: one hit out of two still counts, while two misses make the
// candidate's error infinite.
double nearestOnCubic(const TBezierCubic &c, const TCoordinatePoint &p, double margin)
{
    const auto r = FindNearestPointOnBezierCubicMargin(c, p, 0, 1, margin, {});
    return r.Found ? r.Distance : std::numeric_limits<double>::infinity();
}

} // namespace

// Looks for one cubic S, C1, C2, E that replaces the two cubics meeting at M. It treats them as
// the halves of one split curve, undoes the split for a first guess, then slides both control
// points along the end tangents to lower the error. Found is set only when the final error is
// below aMargin, so a caller must check it before using C1 and C2.
TCubicJoin JoinBezierCubic(const TCoordinatePoint &S, const TCoordinatePoint &H1, const TCoordinatePoint &H2,
                           const TCoordinatePoint &M, const TCoordinatePoint &K1, const TCoordinatePoint &K2,
                           const TCoordinatePoint &E, double aMargin, bool aAllowExtremes)
{
    TCubicJoin result;
    const double d1 = DistanceBetweenPoints(H2, M), d2 = DistanceBetweenPoints(M, K1);
    // The split ratio comes from these two handle lengths, so a handle lying on M leaves nothing
    // to divide by and the join is refused.
    if (d1 == 0 || d2 == 0 || !std::isfinite(d1) || !std::isfinite(d2))
        return result;
    // Splitting a cubic at t leaves the handles around M with lengths in the ratio t to 1 - t, so
    // m = (1 - t) / t and 1 + m = 1 / t. With d1 = 10 and d2 = 30, m is 3 and t is 0.25: C1 lies
    // four times as far from S as H1, and C2 lies 4/3 as far from E as K2.
    const double m = d2 / d1;
    TCoordinatePoint c1 = sub(scale(H1, 1 + m), scale(S, m));
    TCoordinatePoint c2 = scale(sub(scale(K2, 1 + m), E), 1 / m);
    // The search moves control points only by multiples of u and v, so C1 stays on the line
    // through S and H1 and C2 on the line through E and K2. That preserves the tangent lines at
    // both ends, and with them the joints to the neighbouring segments.
    const TCoordinatePoint u = sub(H1, S), v = sub(K2, E);
    const TBezierCubic first{S, H1, H2, M}, second{M, K1, K2, E};
    const double infinity = std::numeric_limits<double>::infinity();
    double best = infinity;
    // The error of a candidate is the largest of three distances: from M to the candidate, and
    // from its points at 0.25 and 0.75 to the old curves. It reads best by reference, so the limit
    // tightens while the candidates are being tried.
    auto error = [&](const TCoordinatePoint &a, const TCoordinatePoint &b) {
        const TBezierCubic k{S, a, b, E};
        // With aAllowExtremes false, a candidate that has an extreme is thrown out whatever its
        // distance. The deletion code below passes true.
        if (!aAllowExtremes) {
            double ts[4];
            if (CubicExtremesRaw(S, a, b, E, ts) > 0)
                return infinity;
        }
        // The final error is at least dM, so a candidate whose dM already exceeds best cannot win,
        // and the four further searches are skipped.
        const double dM = nearestOnCubic(k, M, 2 * aMargin);
        if (dM > best)
            return infinity;
        // M need not correspond to the middle of the merged curve, so a sample may belong to
        // either old half. Both are searched and the nearer one counts.
        const double d25 = std::min(nearestOnCubic(first, CubicPointAt(k, 0.25), -1), nearestOnCubic(second, CubicPointAt(k, 0.25), -1));
        const double d75 = std::min(nearestOnCubic(first, CubicPointAt(k, 0.75), -1), nearestOnCubic(second, CubicPointAt(k, 0.75), -1));
        return std::max({dM, d25, d75});
    };
    bool kept = false;
    // While best is still infinite, dM cannot exceed it, so the first guess gets a full
    // measurement. If it fails, kept stays false and the loop starts from the same control points
    // without a limit.
    const double e0 = error(c1, c2);
    if (e0 < infinity) {
        best = e0;
        kept = true;
    }
    // The step is a fraction of the old handle vectors. Halving from 0.1 down to the 0.001 limit
    // gives seven step sizes, the last being 0.0015625. The search also ends once a kept error
    // drops below 0.1, and guard bounds the number of rounds.
    double t = 0.1;
    for (int guard = 0; guard < 1000 && t >= 0.001 && !(kept && best < 0.1); ++guard) {
        const double previous = best;
        TCoordinatePoint bestC1 = c1, bestC2 = c2;
        // The eight candidates move C1, C2 or both by one step either way. They all start from the
        // same c1 and c2, which is why the winner is stored in bestC1 and bestC2 and copied back
        // only after the round.
        const TCoordinatePoint candidates[8][2] = {
            {add(c1, u, t), c2},          {add(c1, u, -t), c2},          {c1, add(c2, v, t)},           {c1, add(c2, v, -t)},
            {add(c1, u, t), add(c2, v, t)}, {add(c1, u, t), add(c2, v, -t)}, {add(c1, u, -t), add(c2, v, t)},
            {add(c1, u, -t), add(c2, v, -t)},
        };
        for (const auto &c : candidates) {
            const double e = error(c[0], c[1]);
            if (e < infinity && e <= best) {
                best = e;
                bestC1 = c[0];
                bestC2 = c[1];
                kept = true;
            }
        }
        c1 = bestC1;
        c2 = bestC2;
        // The step is kept while a round improves the error by at least 1 percent, and halved
        // otherwise: going from 2.0 to 1.99 gives 0.995 and halves it. The division cannot hit
        // zero, because a finite best below 0.1 has already ended the loop.
        if (!(previous < infinity) || best / previous > 0.99)
            t /= 2;
    }
    if (kept && best < aMargin && finitePoint(c1) && finitePoint(c2)) {
        result.Found = true;
        result.Error = best;
        result.C1 = c1;
        result.C2 = c2;
    }
    return result;
}

// Undoes a split of one quadratic at M. Each half gives its own estimate of the lost control
// point, and their midpoint is returned. For S (0,0), H (5,10), M (10,10), K (15,10), E (20,0) the
// ratio is 1 and both estimates are (10,20). No distance to the old curves is measured, so Found
// only means that the result is finite.
TQuadraticJoin JoinBezierQuadratic(const TCoordinatePoint &S, const TCoordinatePoint &H, const TCoordinatePoint &M,
                                   const TCoordinatePoint &K, const TCoordinatePoint &E)
{
    TQuadraticJoin r;
    const double d1 = DistanceBetweenPoints(H, M), d2 = DistanceBetweenPoints(M, K);
    if (d1 == 0 || d2 == 0 || !std::isfinite(d1) || !std::isfinite(d2))
        return r;
    const double ratio = d2 / d1;
    const TCoordinatePoint x1 = sub(scale(H, 1 + ratio), scale(S, ratio));
    const TCoordinatePoint x2 = scale(sub(scale(K, 1 + ratio), E), 1 / ratio);
    r.C = PointBetween(x1, x2);
    r.Found = finitePoint(r.C);
    return r;
}

// A stricter variant of JoinBezierQuadratic that also reports how far the merged curve lies from
// the old ones. It first tries the split estimates and then, if aTryTangents is set, the crossing
// of the two end tangents. Found stays false until a control point has passed through measure.
TQuadraticJoin QuadraticJoinTest(const TCoordinatePoint &S, const TCoordinatePoint &H, const TCoordinatePoint &M,
                                 const TCoordinatePoint &K, const TCoordinatePoint &E, bool aTryTangents)
{
    TQuadraticJoin r;
    const double d1 = DistanceBetweenPoints(H, M), d2 = DistanceBetweenPoints(M, K);
    if (d1 == 0 || d2 == 0 || !std::isfinite(d1) || !std::isfinite(d2))
        return r;
    // A quadratic whose control point lies in the box of its end points runs monotonically in x
    // and y. Requiring C inside the box therefore keeps new extremes out, apart from the 0.1
    // tolerance.
    const TDoubleRect box = BoundingBoxAddMargin(MakeBoundingBox(S, E), 0.1);
    auto measure = [&](const TCoordinatePoint &C) {
        // The midpoint of C and the midpoint of S and E is the merged curve's own point at t =
        // 0.5. Its distance to the nearer old curve is used as the error.
        const TCoordinatePoint T = PointBetween(PointBetween(S, E), C);
        const auto a = FindNearestPointOnBezier(TBezierQuadratic{S, H, M}, T, 0, 1, {});
        const auto b = FindNearestPointOnBezier(TBezierQuadratic{M, K, E}, T, 0, 1, {});
        if (!a.Found && !b.Found)
            return false;
        r.Found = true;
        r.C = C;
        r.Distance = std::min(a.Found ? a.Distance : 1e300, b.Found ? b.Distance : 1e300);
        return true;
    };
    const double ratio = d2 / d1;
    const TCoordinatePoint x1 = sub(scale(H, 1 + ratio), scale(S, ratio));
    const TCoordinatePoint x2 = scale(sub(scale(K, 1 + ratio), E), 1 / ratio);
    // Two halves of a single curve give the same control point twice. Estimates one unit or more
    // apart mean the pieces do not belong to one parabola, so averaging them is not attempted.
    if (DistanceBetweenPoints(x1, x2) < 1) {
        const TCoordinatePoint C = PointBetween(x1, x2);
        if (PointInRect(box, C) && measure(C))
            return r;
    }
    if (!aTryTangents)
        return r;
    const double turn = SegmentAngleDeg(M, K) - SegmentAngleDeg(M, H);
    // Folds the turn into 0 to 180 so that the direction of rotation does not matter: -190 becomes
    // 190 and then 170. That is within 20 degrees of 180, so H and K count as lying on opposite
    // sides of M.
    double folded = std::fmod(std::fabs(turn), 360.0);
    if (folded > 180)
        folded = 360 - folded;
    if (std::fabs(folded - 180) > 20 || DistancePointToLine(M, TLineDouble{H, K}) > 2)
        return r;
    // Placing C where both end tangents cross keeps the directions at S and E. Parallel tangents
    // have no crossing and leave the join unfound.
    TCoordinatePoint C;
    if (!IntersectingFullLines(TLineDouble{S, H}, TLineDouble{E, K}, C) || !PointInRect(box, C))
        return r;
    measure(C);
    return r;
}

// Returns the angle between the incoming and outgoing segments, where 180 means the outline runs
// straight through the point. TransformSelectedPointsPrepare relies on that convention. An empty
// contour or an undefined segment gives 0, which its test reads as a sharp corner.
double TContour::AngleAtIndex(int aIndex) const
{
    if (IsEmpty())
        return 0;
    const TContourSegment s = SegmentAt(aIndex);
    if (s.SegmentType == stUndefined)
        return 0;
    double a = s.GetPrevSegment().AngleAtEnd() - s.AngleAtStart();
    // std::fmod keeps the sign of its argument, so a negative remainder needs one more turn: 10 -
    // 350 = -340 becomes 20.
    a = std::fmod(a, 360.0);
    if (a < 0)
        a += 360;
    return a;
}

bool TContour::AlmostHorizontalOrVerticalAtIndex(int aIndex) const
{
    if (IsEmpty())
        return false;
    const TContourSegment s = SegmentAt(aIndex);
    if (s.SegmentType == stUndefined)
        return false;
    // Folding to the range from -45 up to 315 keeps the bands around 0, 90, 180 and 270 in one
    // piece, so plain differences work: 355 becomes -5 and passes the test around 0.
    auto fold = [](double a) {
        while (a < -45)
            a += 360;
        while (a >= 315)
            a -= 360;
        return a;
    };
    // Adding 180 turns the outgoing direction round so that it is comparable with the incoming
    // one. On a straight run both values agree, and both must fall in bands of the same axis.
    const double a = fold(s.AngleAtStart() + 180), b = fold(s.GetPrevSegment().AngleAtEnd());
    auto vertical = [](double x) { return std::fabs(x) <= 10 || std::fabs(x - 180) <= 10; };
    auto horizontal = [](double x) { return std::fabs(x - 90) <= 10 || std::fabs(x - 270) <= 10; };
    return (vertical(a) && vertical(b)) || (horizontal(a) && horizontal(b));
}

TContourDeletionState TContour::ContourDeletionState() const
{
    int marked = 0;
    for (const TTrueTypePoint *p : fItems)
        if (p->Flags.Contains(ttpfMarkForDeletion))
            ++marked;
    // Testing for zero marks first makes an empty contour cdsNone; the comparison with Count()
    // would otherwise report it as cdsAll.
    if (marked == 0)
        return cdsNone;
    return marked == Count() ? cdsAll : cdsSome;
}

// TrueType implies an on-curve point midway between two neighbouring off-curve points. This makes
// those points explicit, so that afterwards on-curve points separate the handles and the joins can
// work on whole segments.
void TContour::FixOffOff()
{
    if (fBezierCurve != bcQuadraticTTF || Count() < 2)
        return;
    // Walking backwards keeps the indices still to be visited valid when a point is inserted at i
    // + 1. The first step pairs the last point with the first one and so covers the closing
    // segment.
    for (int i = Count() - 1; i >= 0; --i) {
        const TTrueTypePoint *a = at(i);
        const TTrueTypePoint *b = RealPoint(i + 1);
        if (a->OnCurve || b->OnCurve)
            continue;
        TTrueTypePoint *p = InsertNewCoordinatePoint(i + 1, PointBetween(a->Coordinate, b->Coordinate), true);
        // The new points start out marked for deletion, so those that no join has turned into a
        // handle vanish again in DeleteByFlag and the implied form returns.
        p->Flags = {ttpfMarkForDeletion, ttpfVirtual};
    }
}

// Extends the marks on a cubic contour so that deleting knots leaves a usable pair of handles.
// With knots 0, 3 and 6 and point 3 marked, its nearest unmarked neighbours are 2 and 4, each
// backed by another handle, so both are marked. Handles 1 and 5 remain, which is the pattern the
// merge in DeleteSelectedPointsPerform looks for.
void TContour::DeleteSelectedPointsPrepare()
{
    if (fBezierCurve != bcCubicCFF)
        return;
    auto marked = [](const TTrueTypePoint *p) { return p->Flags.Contains(ttpfMarkForDeletion); };
    for (int x = 0, guard = 0; x < Count() && guard < 4 * Count() + 4; ++guard) {
        if (!marked(at(x))) {
            ++x;
            continue;
        }
        int a = 0, b = 0, c = 0, d = 0;
        // The rules need two surviving points on either side. Where they cannot be found, the
        // marks stay as they are.
        if (!PreviousNotMarkedForDeletion(x, a) || !PreviousNotMarkedForDeletion(a, b) || !NextNotMarkedForDeletion(x, c) ||
            !NextNotMarkedForDeletion(c, d)) {
            ++x;
            continue;
        }
        TTrueTypePoint *A = RealPoint(a), *B = RealPoint(b), *C = RealPoint(c), *D = RealPoint(d);
        bool changed = false;
        if (A->OnCurve && !C->OnCurve && C->Coordinate.IsEqual(D->Coordinate)) {
            C->MarkForDeletion();
            changed = true;
        } else if (!A->OnCurve && !C->OnCurve) {
            if (!B->OnCurve) {
                A->MarkForDeletion();
                changed = true;
            }
            if (!D->OnCurve) {
                C->MarkForDeletion();
                changed = true;
            }
        } else if (!A->OnCurve && C->OnCurve && B->Coordinate.IsEqual(A->Coordinate)) {
            A->MarkForDeletion();
            changed = true;
        }
        // After a change x stays put, because A to D are now different points and another rule may
        // apply. guard bounds these repeats.
        if (!changed)
            ++x;
    }
}

// Re-fits curves around the marked points when aSmart is set, then removes whatever is still
// marked. A failed join is not an error: its points keep their marks and are deleted without a
// re-fit. aMargin limits only the cubic joins; the quadratic ones are not measured.
// DeleteSelectedPointsPrepare has to run first for the cubic merge to find the handles around a
// knot marked.
void TContour::DeleteSelectedPointsPerform(bool aSmart, double aMargin)
{
    auto marked = [](const TTrueTypePoint *p) { return p->Flags.Contains(ttpfMarkForDeletion); };
    auto deleteProcessed = [&] {
        // Deletes from the end so that the indices still to be checked do not shift.
        for (int k = Count() - 1; k >= 0; --k)
            if (at(k)->Flags.Contains(ttpfProcessed))
                Delete(k);
    };
    if (aSmart && fBezierCurve == bcCubicCFF) {
        // Two full cubics span seven points. In a closed contour of six, P[6] would be P[0] again,
        // so such contours are left to the plain deletion.
        for (int i = 0, guard = 0; i < Count() && Count() >= 7 && guard < 4 * Count() + 8; ++guard) {
            TTrueTypePoint *P[7];
            for (int k = 0; k < 7; ++k)
                P[k] = RealPoint(i + k);
            if (P[0]->OnCurve && !P[1]->OnCurve && !P[2]->OnCurve && marked(P[2]) && P[3]->OnCurve && marked(P[3]) &&
                !P[4]->OnCurve && marked(P[4]) && !P[5]->OnCurve && P[6]->OnCurve) {
                const TCubicJoin j = JoinBezierCubic(P[0]->Coordinate, P[1]->Coordinate, P[2]->Coordinate,
                                                     P[3]->Coordinate, P[4]->Coordinate, P[5]->Coordinate,
                                                     P[6]->Coordinate, aMargin, true);
                if (j.Found) {
                    P[1]->Coordinate = ClampPointCoordinates(j.C1);
                    P[5]->Coordinate = ClampPointCoordinates(j.C2);
                    P[2]->MarkProcessed();
                    P[3]->MarkProcessed();
                    P[4]->MarkProcessed();
                    deleteProcessed();
                    // i is not advanced, so the merged curve is tried against the next marked knot
                    // and a run of deleted knots collapses one by one. The array P is filled again
                    // first, since it still points at deleted points.
                    continue;
                }
            }
            // A straight edge runs into a curve and the knot between them goes. The edge is passed
            // as a cubic with both handles at its midpoint, so (0,0) to (10,0) uses (5,0) twice.
            // Only the curve's handles are rewritten; the knot itself falls to DeleteByFlag at the
            // end.
            if (P[0]->OnCurve && !marked(P[0]) && P[1]->OnCurve && marked(P[1]) && !P[2]->OnCurve && !marked(P[2]) &&
                !P[3]->OnCurve && !marked(P[3]) && P[4]->OnCurve && !marked(P[4])) {
                const TCoordinatePoint m = PointBetween(P[0]->Coordinate, P[1]->Coordinate);
                const TCubicJoin j = JoinBezierCubic(P[0]->Coordinate, m, m, P[1]->Coordinate, P[2]->Coordinate,
                                                     P[3]->Coordinate, P[4]->Coordinate, aMargin, true);
                if (j.Found) {
                    P[2]->Coordinate = ClampPointCoordinates(j.C1);
                    P[3]->Coordinate = ClampPointCoordinates(j.C2);
                }
            } else if (P[0]->OnCurve && !marked(P[0]) && !P[1]->OnCurve && !marked(P[1]) && !P[2]->OnCurve &&
                       !marked(P[2]) && P[3]->OnCurve && marked(P[3]) && P[4]->OnCurve && !marked(P[4])) {
                const TCoordinatePoint m = PointBetween(P[3]->Coordinate, P[4]->Coordinate);
                const TCubicJoin j = JoinBezierCubic(P[0]->Coordinate, P[1]->Coordinate, P[2]->Coordinate,
                                                     P[3]->Coordinate, m, m, P[4]->Coordinate, aMargin, true);
                if (j.Found) {
                    P[1]->Coordinate = ClampPointCoordinates(j.C1);
                    P[2]->Coordinate = ClampPointCoordinates(j.C2);
                }
            }
            ++i;
        }
    }
    if (aSmart && fBezierCurve == bcQuadraticTTF) {
        FixOffOff();
        for (int i = 0, guard = 0; i < Count() && Count() >= 3 && guard < 4 * Count() + 8; ++guard) {
            TTrueTypePoint *P[5];
            for (int k = 0; k < 5; ++k)
                P[k] = RealPoint(i + k);
            // A virtual point between two unmarked handles is left alone. Without that exception
            // the points added by FixOffOff would be merged away in curves where nothing was
            // selected. FixOffOff also ensures that P[0] and P[4] are on-curve here.
            if (!P[1]->OnCurve && P[2]->OnCurve && marked(P[2]) && !P[3]->OnCurve &&
                !(!marked(P[1]) && !marked(P[3]) && P[2]->IsVirtual()) && P[1] != P[3]) {
                const TQuadraticJoin j = JoinBezierQuadratic(P[0]->Coordinate, P[1]->Coordinate, P[2]->Coordinate,
                                                             P[3]->Coordinate, P[4]->Coordinate);
                if (j.Found) {
                    P[1]->MarkForDeletion();
                    P[1]->MarkProcessed();
                    P[3]->MarkForDeletion();
                    P[3]->MarkProcessed();
                    // The marked knot is reused as the handle of the merged curve. Clearing its
                    // flags matters, since its deletion mark would otherwise remove it in
                    // DeleteByFlag.
                    P[2]->Coordinate = ClampPointCoordinates(j.C);
                    P[2]->OnCurve = false;
                    P[2]->Flags = {};
                    deleteProcessed();
                    continue;
                }
            }
            // As in the cubic case, a straight edge takes part as a curve with its control point
            // at the midpoint. Only the surviving handle moves.
            if (P[0]->OnCurve && P[1]->OnCurve && marked(P[1]) && !P[2]->OnCurve) {
                const TCoordinatePoint m = PointBetween(P[0]->Coordinate, P[1]->Coordinate);
                const TQuadraticJoin j = JoinBezierQuadratic(P[0]->Coordinate, m, P[1]->Coordinate, P[2]->Coordinate,
                                                             P[3]->Coordinate);
                if (j.Found)
                    P[2]->Coordinate = ClampPointCoordinates(j.C);
            } else if (!P[1]->OnCurve && P[2]->OnCurve && marked(P[2]) && P[3]->OnCurve) {
                const TCoordinatePoint m = PointBetween(P[2]->Coordinate, P[3]->Coordinate);
                const TQuadraticJoin j = JoinBezierQuadratic(P[0]->Coordinate, P[1]->Coordinate, P[2]->Coordinate, m,
                                                             P[3]->Coordinate);
                if (j.Found)
                    P[1]->Coordinate = ClampPointCoordinates(j.C);
            }
            ++i;
        }
    }
    DeleteByFlag(ttpfMarkForDeletion);
    if (fBezierCurve != bcCubicCFF || Count() < 3)
        return;
    // A handle left alone between two knots gets its partner back.
    for (int i = Count() - 1; i >= 0; --i) {
        if (i >= Count())
            continue;
        TTrueTypePoint *P = RealPoint(i - 1), *Q = at(i), *R = RealPoint(i + 1);
        if (Q->OnCurve || !P->OnCurve || !R->OnCurve)
            continue;
        // The flags on the knots tell which end the surviving handle belongs to. The new partner
        // is placed on the opposite knot, as a handle of zero length, so the segment again has the
        // two off-curve points a cubic needs.
        if (P->Flags.Contains(ttpfNextIsOff))
            InsertNewCoordinatePoint(i + 1, R->Coordinate, false);
        else if (R->Flags.Contains(ttpfPrevIsOff))
            InsertNewCoordinatePoint(i, P->Coordinate, false);
    }
}

// Decides, before anything moves, which points have to follow or be corrected, and records that as
// flags for TransformSelectedPointsPerform. It must run first because smoothness and angles are
// judged on the old positions, which the move destroys.
void TContour::TransformSelectedPointsPrepare(TPointActions aActions)
{
    const int n = Count();
    if (n < 3)
        return;
    const bool cubic = fBezierCurve == bcCubicCFF;
    auto sel = [](const TTrueTypePoint *p) { return p->Flags.Contains(ttpfSelected); };
    for (int i = 0; i < n; ++i) {
        TTrueTypePoint *P = RealPoint(i - 1), *Q = at(i), *R = RealPoint(i + 1);
        if (Q->OnCurve && (sel(P) || sel(Q) || sel(R))) {
            // Remembers that the joint was smooth before the move; the paKeepOnInLine step reads
            // this later to choose its line.
            if (Smoothness(P->Coordinate, Q->Coordinate, R->Coordinate) != 0)
                Q->Flags.Include(ttpIsSmooth);
            // Only joints between 150 and 210 degrees are straightened, so real corners keep their
            // shape. Alignment to an axis takes precedence, and paForceAlign falls back to a G1
            // correction when the joint is not close to an axis.
            if (std::fabs(AngleAtIndex(i) - 180) <= 30) {
                const bool align = aActions.Contains(paForceAlign) && AlmostHorizontalOrVerticalAtIndex(i);
                if (align) {
                    if ((!P->OnCurve && (sel(P) || sel(Q))) || (!R->OnCurve && (sel(R) || sel(Q)))) {
                        P->Flags.Include(ttpfAlign);
                        Q->Flags.Include(ttpfAlign);
                        R->Flags.Include(ttpfAlign);
                    }
                } else if (aActions.Contains(paSetForceG1) || aActions.Contains(paForceAlign)) {
                    if (!cubic) {
                        Q->Flags.Include(ttpfG1);
                    } else if (!P->OnCurve && !R->OnCurve) {
                        // When the knot or both handles move, neither side can serve as the
                        // reference, so both get the two-sided flag. When a single handle moves,
                        // that handle is the one to be corrected.
                        if (sel(Q) || (sel(P) && sel(R))) {
                            P->Flags.Include(ttpfG1BS);
                            R->Flags.Include(ttpfG1BS);
                        } else if (sel(P)) {
                            P->Flags.Include(ttpfG1);
                        } else if (sel(R)) {
                            R->Flags.Include(ttpfG1);
                        }
                    } else {
                        if (!P->OnCurve && (sel(P) || sel(Q)))
                            P->Flags.Include(ttpfG1);
                        if (!R->OnCurve && (sel(R) || sel(Q)))
                            R->Flags.Include(ttpfG1);
                    }
                }
            }
        }
        if (!cubic || P->OnCurve || !Q->OnCurve || R->OnCurve)
            continue;
        // One handle moves and the knot stays, so the opposite handle receives the flag and will
        // follow. paMoveForceC1 is tested first and applies whatever the old smoothness was.
        if (!sel(Q) && sel(P) != sel(R)) {
            TTrueTypePoint *other = sel(P) ? R : P;
            const int smooth = Smoothness(P->Coordinate, Q->Coordinate, R->Coordinate);
            if (aActions.Contains(paMoveForceC1))
                other->Flags.Include(ttpfC1);
            else if (smooth == 1 && (aActions.Contains(paMoveForceG1) || aActions.Contains(paKeepG1)))
                other->Flags.Include(ttpfG1);
            else if (smooth == 2 && aActions.Contains(paKeepC1))
                other->Flags.Include(ttpfC1);
            else if (smooth == 2 && aActions.Contains(paMoveForceG1))
                other->Flags.Include(ttpfG1);
            else if (smooth == 0 && aActions.Contains(paMoveForceG1))
                other->Flags.Include(ttpfG1);
        } else if (sel(Q) && !aActions.Contains(paSet)) {
            if (aActions.Contains(paMoveForceC1)) {
                P->Flags.Include(ttpfC1BS);
                R->Flags.Include(ttpfC1BS);
            } else if (aActions.Contains(paMoveForceG1)) {
                P->Flags.Include(ttpfG1BS);
                // Selecting both handles makes them travel by the same offset as the knot, which
                // preserves the joint exactly. paKeepOnInLine is excluded because its step in
                // TransformSelectedPointsPerform requires exactly one of the three points to be
                // selected.
                R->Flags.Include(ttpfG1BS);
            } else if (!sel(P) && !sel(R) && !aActions.Contains(paForceAlign) && !aActions.Contains(paKeepOnInLine) &&
                       (aActions.Contains(paKeepG1) || aActions.Contains(paKeepC1))) {
                P->Flags.Include(ttpfSelected);
                R->Flags.Include(ttpfSelected);
            }
        }
    }
}

// Moves the selected points and then repairs their surroundings according to the flags from
// TransformSelectedPointsPrepare. The steps build on each other: move, change of point type,
// alignment, smooth joints and finally the in-line constraint. No point is inserted or deleted, so
// indices stay comparable with the copy taken at the start.
void TContour::TransformSelectedPointsPerform(double aOffsetX, double aOffsetY, TPointActions aActions)
{
    const int n = Count();
    if (n == 0)
        return;
    const bool cubic = fBezierCurve == bcCubicCFF;
    auto sel = [](const TTrueTypePoint *p) { return p->Flags.Contains(ttpfSelected); };
    auto has = [](const TTrueTypePoint *p, TTrueTypePointFlag f) { return p->Flags.Contains(f); };
    // The copy has to be made before the move, because the in-line step needs the directions the
    // handles had.
    TContour before(fBezierCurve);
    before.Assign(*this);
    const TCoordinatePoint offset = CoordinatePoint(aOffsetX, aOffsetY);
    for (TTrueTypePoint *p : fItems) {
        if (!sel(p))
            continue;
        // With paSetPosX or paSetPosY the arguments are absolute positions, and the axis not named
        // stays untouched: paSetPosX with (100, 7) sets X to 100 and leaves Y alone.
        if (aActions.Contains(paSetPosX)) {
            p->Coordinate.X = aOffsetX;
            if (aActions.Contains(paSetPosY))
                p->Coordinate.Y = aOffsetY;
        } else if (aActions.Contains(paSetPosY)) {
            p->Coordinate.Y = aOffsetY;
        } else {
            p->Coordinate = add(p->Coordinate, offset);
        }
        if (aActions.Contains(paSetForceRound))
            p->Coordinate = p->Coordinate.Round();
    }
    if (n < 3)
        return;
    for (int i = 0; i < n; ++i) {
        TTrueTypePoint *P = RealPoint(i - 1), *Q = at(i), *R = RealPoint(i + 1);
        // A cubic handle cannot simply become a knot without breaking the pairs of handles, so it
        // is collapsed on to the adjoining knot instead. A quadratic point just changes its type.
        if (aActions.Contains(paSetOnCurve) && sel(Q) && !Q->OnCurve) {
            if (!cubic)
                Q->OnCurve = true;
            else if (R->OnCurve)
                Q->Coordinate = R->Coordinate;
            else if (P->OnCurve)
                Q->Coordinate = P->Coordinate;
        } else if (aActions.Contains(paSetOffCurve) && sel(Q) && Q->OnCurve && !cubic) {
            Q->OnCurve = false;
        }
    }
    if (aActions.Contains(paForceAlign)) {
        // Straight edges are turned on to the nearer axis first, about their midpoint and at full
        // length: (0,0) to (6,8) has length 10 and becomes (3,-1) to (3,9). The handle pass below
        // depends on these knots being in place.
        for (int i = 0; i < n; ++i) {
            TTrueTypePoint *A = at(i), *B = RealPoint(i + 1);
            if (!A->OnCurve || !B->OnCurve || !has(A, ttpfAlign) || !has(B, ttpfAlign) || A == B)
                continue;
            const TCoordinatePoint mid = PointBetween(A->Coordinate, B->Coordinate);
            const double half = DistanceBetweenPoints(A->Coordinate, B->Coordinate) / 2;
            const double dx = B->Coordinate.X - A->Coordinate.X, dy = B->Coordinate.Y - A->Coordinate.Y;
            if (std::fabs(dy) > std::fabs(dx)) {
                const double s = dy >= 0 ? 1 : -1;
                A->Coordinate = CoordinatePoint(mid.X, mid.Y - s * half);
                B->Coordinate = CoordinatePoint(mid.X, mid.Y + s * half);
            } else {
                const double s = dx >= 0 ? 1 : -1;
                A->Coordinate = CoordinatePoint(mid.X - s * half, mid.Y);
                B->Coordinate = CoordinatePoint(mid.X + s * half, mid.Y);
            }
        }
        for (int i = 0; i < n; ++i) {
            TTrueTypePoint *P = RealPoint(i - 1), *Q = at(i), *R = RealPoint(i + 1);
            if (!Q->OnCurve || (P->OnCurve && R->OnCurve) || !has(P, ttpfAlign) || !has(Q, ttpfAlign) ||
                !has(R, ttpfAlign))
                continue;
            // In a quadratic contour all three points take the same rounded average, so a straight
            // edge among them stays aligned as well. Y values of 10, 10 and 13 all become 11.
            if (!cubic) {
                if (std::fabs(P->Coordinate.Y - R->Coordinate.Y) < std::fabs(P->Coordinate.X - R->Coordinate.X)) {
                    const double y = double(RoundToInt((P->Coordinate.Y + Q->Coordinate.Y + R->Coordinate.Y) / 3));
                    P->Coordinate.Y = Q->Coordinate.Y = R->Coordinate.Y = y;
                } else {
                    const double x = double(RoundToInt((P->Coordinate.X + Q->Coordinate.X + R->Coordinate.X) / 3));
                    P->Coordinate.X = Q->Coordinate.X = R->Coordinate.X = x;
                }
                continue;
            }
            bool vertical = false;
            // A straight neighbour dictates the axis, since the curve has to continue that edge.
            // Between two handles, the larger extent of their span decides.
            if (P->OnCurve || R->OnCurve) {
                const TCoordinatePoint &o = P->OnCurve ? P->Coordinate : R->Coordinate;
                vertical = std::fabs(o.Y - Q->Coordinate.Y) > std::fabs(o.X - Q->Coordinate.X);
            } else {
                vertical = std::fabs(R->Coordinate.Y - P->Coordinate.Y) > std::fabs(R->Coordinate.X - P->Coordinate.X);
            }
            for (TTrueTypePoint *h : {P, R}) {
                if (h->OnCurve)
                    continue;
                // Each handle is swung round the knot on to the axis. It keeps its length and the
                // side it was on, and the knot does not move.
                const double d = DistanceBetweenPoints(h->Coordinate, Q->Coordinate);
                if (vertical)
                    h->Coordinate = CoordinatePoint(Q->Coordinate.X, Q->Coordinate.Y + (h->Coordinate.Y >= Q->Coordinate.Y ? d : -d));
                else
                    h->Coordinate = CoordinatePoint(Q->Coordinate.X + (h->Coordinate.X >= Q->Coordinate.X ? d : -d), Q->Coordinate.Y);
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        TTrueTypePoint *P = RealPoint(i - 1), *Q = at(i), *R = RealPoint(i + 1);
        if (cubic && !P->OnCurve && Q->OnCurve && !R->OnCurve) {
            if (has(P, ttpfC1BS) && has(R, ttpfC1BS)) {
                // The knot has already moved in the first loop, so its handles take the same
                // offset before they are compared with it.
                P->Coordinate = add(P->Coordinate, offset);
                R->Coordinate = add(R->Coordinate, offset);
                P->Coordinate = PointBetween(P->Coordinate, MirrorPoint(R->Coordinate, Q->Coordinate));
                R->Coordinate = PointBetween(R->Coordinate, MirrorPoint(P->Coordinate, Q->Coordinate));
            } else if (has(P, ttpfG1BS) && has(R, ttpfG1BS)) {
                P->Coordinate = add(P->Coordinate, offset);
                R->Coordinate = add(R->Coordinate, offset);
                P->Coordinate = PointBetween(P->Coordinate, G1Position(P->Coordinate, Q->Coordinate, R->Coordinate));
                R->Coordinate = PointBetween(R->Coordinate, G1Position(R->Coordinate, Q->Coordinate, P->Coordinate));
            } else {
                if (has(P, ttpfC1))
                    P->Coordinate = MirrorPoint(R->Coordinate, Q->Coordinate);
                if (has(R, ttpfC1))
                    R->Coordinate = MirrorPoint(P->Coordinate, Q->Coordinate);
            }
        }
        // Unlike the block above, this also covers a knot with a straight edge on one side, where
        // the edge gives the direction and only the handle is adjusted.
        if (cubic && Q->OnCurve) {
            if (has(P, ttpfG1) && !P->OnCurve)
                P->Coordinate = G1Position(P->Coordinate, Q->Coordinate, R->Coordinate);
            if (has(R, ttpfG1) && !R->OnCurve)
                R->Coordinate = G1Position(R->Coordinate, Q->Coordinate, P->Coordinate);
        }
        if (!cubic && has(Q, ttpfG1)) {
            const TLineDouble line{P->Coordinate, R->Coordinate};
            // A point up to half a unit off the line is left where it is, so small deviations do
            // not cause further movement.
            if (DistancePointToLine(Q->Coordinate, line) > 0.5)
                Q->Coordinate = ClosestPointOnLine(line, Q->Coordinate);
        }
    }
    // This runs last so that its projection has the final word on the position of the moved point.
    if (cubic && aActions.Contains(paKeepOnInLine)) {
        for (int i = 0; i < n; ++i) {
            TTrueTypePoint *P = RealPoint(i - 1), *Q = at(i), *R = RealPoint(i + 1);
            if (P->OnCurve || !Q->OnCurve || R->OnCurve)
                continue;
            const int count = int(sel(P)) + int(sel(Q)) + int(sel(R));
            // With exactly one point selected, the other two can define the line. If more of them
            // were moved, there is no fixed reference.
            if (count != 1)
                continue;
            const TCoordinatePoint pBefore = before.RealPoint(i - 1)->Coordinate;
            const TCoordinatePoint rBefore = before.RealPoint(i + 1)->Coordinate;
            if (sel(P))
                P->Coordinate = has(Q, ttpIsSmooth) ? ClosestPointOnLine(TLineDouble{Q->Coordinate, R->Coordinate}, P->Coordinate)
                                                    : ClosestPointOnLine(TLineDouble{pBefore, Q->Coordinate}, P->Coordinate);
            else if (sel(Q))
                Q->Coordinate = ClosestPointOnLine(TLineDouble{P->Coordinate, R->Coordinate}, Q->Coordinate);
            else
                R->Coordinate = has(Q, ttpIsSmooth) ? ClosestPointOnLine(TLineDouble{P->Coordinate, Q->Coordinate}, R->Coordinate)
                                                    : ClosestPointOnLine(TLineDouble{rBefore, Q->Coordinate}, R->Coordinate);
        }
    }
}

} // namespace vt
