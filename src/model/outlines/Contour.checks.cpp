// Contour checks (redundant and suspicious points, duplicate knots) and the
// matching of contours between masters and layers.
#include "model/outlines/Contour.h"

#include "model/outlines/Intersecting.curves.h"
#include "model/outlines/PointSelection.h"

#include <cmath>
#include <vector>

namespace vt {

namespace {

using namespace TIntersecting;

// Start and End are indexes in 0..n-1, or -1 when there is no such on-curve point. Found says only
// that the stretch between them passed the test; two neighbouring on-curve points pass with
// nothing in between, so a found run may hold no redundant point.
struct TRedundancyRun {
    bool Found = false;
    bool EndsCoincide = false;
    bool ReachedStop = false;
    int Start = -1;
    int End = -1;
};

// A distance counts only where its flag is set; otherwise a point has to lie within 0.01 of the
// line.
struct TRedundancyOptions {
    bool onDiagonals;
    bool offDiagonals;
    double onDistance;
    double offDistance;
};

// One run from index s: S the first on-curve point at or after s, E the first
// at or after s + 1, extended while the points between S and E lie on S-E.
// An open contour has no segment from its last point back to its first, so
// its runs never wrap. The run is never extended to a point an earlier run
// already found redundant (the last runs of a closed contour come round to
// where the first one dropped points): it looks past such points to the next
// one that stays, so that no point goes because of a neighbour that goes too.
TRedundancyRun findRun(const std::vector<TCoordinatePoint> &pts, const std::vector<bool> &on,
                       const std::vector<bool> &redundant, bool wrap, int s, int stop, const TRedundancyOptions &o)
{
    const int n = int(pts.size());
    TRedundancyRun run;
    auto nextOn = [&](int from) {
        // With wrap the result is left unreduced, so that S < E holds across index 0. With n = 6,
        // a search from 5 that ends at point 1 returns 7.
        for (int k = from; k < (wrap ? from + n : n); ++k)
            if (on[std::size_t(k % n)])
                return k;
        return -1;
    };
    const int S = nextOn(s);
    if (S < 0) {
        run.ReachedStop = true;
        return run;
    }
    run.Start = S % n;
    int E = nextOn(s + 1);
    if (E < 0) { // the end of an open contour
        run.ReachedStop = true;
        return run;
    }
    run.End = E % n;
    auto reaches = [&](int e) { return stop >= 0 && e % n == stop; };
    if (reaches(E))
        run.ReachedStop = true;
    // An off-curve s makes both searches land on the same point: s = 0 with the first on-curve
    // point at 3 gives S = E = 3. The run is not found, but End is set, so the caller goes on from
    // an on-curve point.
    if (E % n == S % n)
        return run;
    auto acceptable = [&](int from, int to) {
        const TLineDouble line{pts[std::size_t(from % n)], pts[std::size_t(to % n)]};
        for (int k = from + 1; k < to; ++k) {
            const std::size_t i = std::size_t(k % n);
            const double d = DistancePointToLineEx(pts[i], line);
            const bool ok = d < 0.01 || (on[i] && o.onDiagonals && d <= o.onDistance) ||
                            (!on[i] && o.offDiagonals && d <= o.offDistance);
            if (!ok)
                return false;
        }
        return true;
    };
    if (!acceptable(S, E))
        return run;
    run.Found = true;
    // Each step moves the end to a later on-curve point and retests the whole stretch, since a
    // point close to the old line can be too far from the new one. On-curve points 0 to 3 on one
    // line with a corner at 3 give End 1, 2, then 3, and 1 and 2 become redundant.
    while (!run.ReachedStop) {
        int next = nextOn(E + 1);
        while (next >= 0 && next < S + n && redundant[std::size_t(next % n)] && !reaches(next))
            next = nextOn(next + 1);
        if (next < 0 || next % n == S % n || next >= S + n || !acceptable(S, next))
            break;
        E = next;
        if (reaches(E))
            run.ReachedStop = true;
    }
    run.End = E % n;
    run.EndsCoincide = pts[std::size_t(run.Start)].IsEqual(pts[std::size_t(run.End)]);
    return run;
}

// Steps forward from Start to End, round the end of the list if need be: with n = 10, Start 8 and
// End 2 give 10 - 8 + 2 = 4.
int runLength(const TRedundancyRun &r, int n)
{
    return r.End >= r.Start ? r.End - r.Start : n - r.Start + r.End;
}

} // namespace

// Walks the contour run by run, each new run starting at the End of the last, then examines the
// segments for suspicious points. The result tells about redundant points alone; suspicious ones
// show up only in their selection. Either selection may be null. With fewer than three points both
// checks are skipped.
bool TContour::CheckRedundantPoints(int TheContourIndex, TPointSelection *aRedundantPoints,
                                    TPointSelection *aSuspiciousPoints, bool AllowOnCurveDiagonals,
                                    bool AllowOffCurveDiagonals, double TheMaximumRedundantOnCurvePointDistance,
                                    double TheMaximumRedundantOffCurvePointDistance) const
{
    const int n = Count();
    if (n < 3)
        return false;
    std::vector<TCoordinatePoint> exact, rounded;
    std::vector<bool> on;
    for (const TTrueTypePoint *p : fItems) {
        exact.push_back(p->Coordinate);
        rounded.push_back(p->Coordinate.Round());
        on.push_back(p->OnCurve);
    }
    const TRedundancyOptions options{AllowOnCurveDiagonals, AllowOffCurveDiagonals, TheMaximumRedundantOnCurvePointDistance,
                                     TheMaximumRedundantOffCurvePointDistance};
    const bool wrap = Closed();
    std::vector<bool> redundant(std::size_t(n), false);
    // Runs the same search on both coordinate sets. The exact result wins unless only the rounded
    // one was found, or the exact ends do not coincide and the rounded run has coinciding ends or
    // a different End at least as far away.
    auto best = [&](int s, int stop) {
        const TRedundancyRun a = findRun(exact, on, redundant, wrap, s, stop, options);
        const TRedundancyRun b = findRun(rounded, on, redundant, wrap, s, stop, options);
        if (!a.Found && b.Found)
            return b;
        if (a.Found && b.Found && !a.EndsCoincide &&
            (b.EndsCoincide || (b.End != a.End && runLength(b, n) >= runLength(a, n))))
            return b;
        return a;
    };
    bool found = false;
    auto collect = [&](const TRedundancyRun &r) {
        if (!r.Found)
            return;
        auto mark = [&](int index) {
            found = true;
            redundant[std::size_t(index)] = true;
            if (aRedundantPoints)
                aRedundantPoints->AddSelection(TheContourIndex, index);
        };
        // A found run has an End different from Start, so this loop stops. It takes the off-curve
        // points in between as well, which turns a flat curve into a line. With n = 10, Start 8
        // and End 2 it marks 9, 0 and 1.
        for (int k = r.Start + 1; k % n != r.End; ++k)
            mark(k % n);
        if (r.EndsCoincide)
            mark(r.Start);
    };
    TRedundancyRun run = best(0, -1);
    collect(run);
    // The first run starts from index 0, which may lie in the middle of a straight side. Its End
    // becomes the stop on a closed contour, so the walk goes on past index 0 and a run across the
    // start of the list is seen whole.
    const int stop = wrap ? run.End : -1;
    for (int guard = 0; run.End >= 0 && !(wrap && stop < 0) && guard <= n + 1; ++guard) {
        run = best(run.End, stop);
        collect(run);
        if (run.ReachedStop)
            break;
    }

    // Suspicious points, on coordinates rounded to whole units.
    IterateSegments([&](const TContourSegment &original, bool &) {
        TContourSegment s = original;
        s.RoundAllIncludingVirtual();
        auto report = [&](int index) {
            if (aSuspiciousPoints)
                aSuspiciousPoints->AddSelection(TheContourIndex, RealIndex(index));
        };
        const TCoordinatePoint start = s.fPoint1, end = s.LastPoint();
        const double chord = DistanceBetweenPoints(start, end);
        // True for a handle within 0.5 of the line through both ends that overshoots one of them.
        // With ends (0, 0) and (100, 0), a handle at (120, 0) is 120 from the start, more than
        // 100.5, and counts; one at (60, 0) does not.
        auto handleBeyondEnd = [&](const TCoordinatePoint &h) {
            return DistancePointToLine(h, TLineDouble{start, end}) <= 0.5 &&
                   std::max(DistanceBetweenPoints(h, start), DistanceBetweenPoints(h, end)) > chord + 0.5;
        };
        if (s.SegmentType == stQuadratic && handleBeyondEnd(s.fPoint2))
            report(s.FirstIndex + 1);
        if (s.SegmentType == stCubic) {
            if (handleBeyondEnd(s.fPoint2))
                report(s.FirstIndex + 1);
            if (handleBeyondEnd(s.fPoint3))
                report(s.FirstIndex + 2);
        }
        if (s.SegmentType != stLine || s.SameLocation())
            return;
        // A line meeting a curve whose handle points back along it.
        auto joint = [&](const TContourSegment &curve, bool curveBefore) {
            TContourSegment c = curve;
            c.RoundAllIncludingVirtual();
            if (c.SegmentType != stQuadratic && c.SegmentType != stCubic)
                return;
            // j is the point shared by line and curve, far the other end of the line, handle the
            // control point next to j.
            const TCoordinatePoint j = curveBefore ? s.fPoint1 : s.fPoint2;
            const TCoordinatePoint far = curveBefore ? s.fPoint2 : s.fPoint1;
            const TCoordinatePoint handle = curveBefore ? c.PointBeforeLast() : c.fPoint2;
            const TLineDouble tangent{j, handle};
            // Goes on only if far lies along the tangent between j and handle, so that the handle
            // reaches back over the full length of the line.
            if (DistancePointToLine(far, tangent) > 0.2 || !PointInRectMargin(MakeBoundingBox(j, handle), far, 0.5))
                return;
            // Samples 101 points of the curve and reports the joint if one comes within 2 units of
            // far. The 0.001 limits drop samples that merely sit on the tangent or at j.
            for (int i = 0; i <= 100; ++i) {
                const double t = i / 100.0;
                const TCoordinatePoint p =
                    c.SegmentType == stQuadratic ? QuadraticPointAt(c.Quadratic(), t) : CubicPointAt(c.Cubic(), t);
                if (DistanceBetweenPoints(p, far) <= 2 && DistancePointToLine(p, tangent) > 0.001 &&
                    DistanceBetweenPoints(p, j) > 0.001) {
                    report(curveBefore ? s.FirstIndex : s.LastIndex);
                    return;
                }
            }
        };
        joint(s.GetPrevSegment(), true);
        joint(s.GetNextSegment(), false);
    });
    return found;
}

// The contour index 0 is just a tag for the selection. Points go from the highest index down, so
// that the indexes still waiting keep pointing at the right points.
bool TContour::RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                                     double TheMaximumRedundantOnCurvePointDistance,
                                     double TheMaximumRedundantOffCurvePointDistance)
{
    TPointSelection found;
    if (!CheckRedundantPoints(0, &found, nullptr, AllowOnCurveDiagonals, AllowOffCurveDiagonals,
                              TheMaximumRedundantOnCurvePointDistance, TheMaximumRedundantOffCurvePointDistance))
        return false;
    found.SortByIndex();
    for (int i = found.Count() - 1; i >= 0; --i) {
        if (Count() <= 1)
            break; // the last remaining point stays
        const int index = found.Items(i).PointIndex;
        if (ValidIndex(index))
            Delete(index);
    }
    return true;
}

// Works like RemoveRedundantPoints with both kinds of diagonal allowed, so both distances apply.
bool TContour::DeleteRedundantPoints(double aMaximumRedundantOnCurvePointDistance,
                                     double aMaximumRedundantOffCurvePointDistance)
{
    TPointSelection found;
    if (!CheckRedundantPoints(-1, &found, nullptr, true, true, aMaximumRedundantOnCurvePointDistance,
                              aMaximumRedundantOffCurvePointDistance))
        return false;
    found.SortByIndex();
    for (int i = found.Count() - 1; i >= 0; --i) {
        if (Count() <= 1)
            break;
        const int index = found.Items(i).PointIndex;
        if (ValidIndex(index))
            Delete(index);
    }
    return true;
}

void TContour::DeleteRedundantOnBetweenOffs()
{
    // Going down, a deletion at i shifts only points already handled. RealPoint wraps, so the
    // first and last points are judged with their neighbours across the seam.
    for (int i = Count() - 1; i >= 0; --i) {
        if (Count() < 3)
            return;
        if (i >= Count())
            continue;
        if (IsRedundantOnBetweenOffs(*RealPoint(i - 2), *RealPoint(i - 1), *at(i), *RealPoint(i + 1), *RealPoint(i + 2)))
            Delete(i);
    }
}

// Collapses a tiny on-off-on curve into one on-curve point. For (0, 0), (3, 0), (5, 1) the legs
// are 3 and about 2.2, both under 6, and the handle is 0.59 from the chord, under 1; p moves to
// (2.5, 0.5) and the other two go.
void TContour::RemoveCloseOnOffOn()
{
    auto linesUp = [](const TCoordinatePoint &a, const TCoordinatePoint &b) {
        return std::fabs(a.X - b.X) <= 1 || std::fabs(a.Y - b.Y) <= 1;
    };
    int i = 0;
    for (int guard = 0; i < Count() && Count() >= 3 && guard < 4 * Count() + 4; ++guard) {
        TTrueTypePoint *p = at(i);
        TTrueTypePoint *q = RealPoint(i + 1);
        TTrueTypePoint *r = RealPoint(i + 2);
        const bool shape = p->OnCurve && !q->OnCurve && r->OnCurve && p != r &&
                           DistanceBetweenPoints(p->Coordinate, q->Coordinate) < 6 &&
                           DistanceBetweenPoints(q->Coordinate, r->Coordinate) < 6 &&
                           DistancePointToLine(q->Coordinate, TLineDouble{p->Coordinate, r->Coordinate}) < 1;
        if (!shape) {
            ++i;
            continue;
        }
        // Finds the nearest on-curve point on either side, going round once at most. If one lines
        // up horizontally or vertically with its end of the curve, the curve stays, since moving
        // that end would tilt the side.
        int before = i - 1;
        while (before > i - Count() && !RealPoint(before)->OnCurve)
            --before;
        int after = i + 3;
        while (after < i + Count() + 2 && !RealPoint(after)->OnCurve)
            ++after;
        if (linesUp(RealPoint(before)->Coordinate, p->Coordinate) || linesUp(RealPoint(after)->Coordinate, r->Coordinate)) {
            ++i;
            continue;
        }
        p->Coordinate = PointBetween(p->Coordinate, r->Coordinate);
        // Indexes are looked up by pointer, as a deletion shifts the list and q or r may sit in
        // front of p after a wrap. The same p is then examined again, because its neighbour has
        // changed.
        Delete(IndexOf(q));
        Delete(IndexOf(r));
        i = IndexOf(p);
    }
}

// P is the last point not reported, so each of a row of copies is compared with a point that
// stays. If off-curve points 3 and 4 coincide and differ from 2 and 5, point 3 is reported and P
// stays at 2; point 4 then passes, so only one of the pair is listed.
bool TContour::CheckDuplicateKnots(int aElementIndex, TPointSelection *aDuplicateKnots) const
{
    const int n = Count();
    if (fBezierCurve != bcQuadraticTTF || n < 3)
        return false;
    bool found = false;
    const TTrueTypePoint *P = at(n - 1);
    for (int c = 0; c < n; ++c) {
        const TTrueTypePoint *C = at(c);
        const TTrueTypePoint *N = at((c + 1) % n);
        const bool rule[4] = {
            !C->OnCurve && !N->OnCurve && SameRoundedPoint(C->Coordinate, N->Coordinate),
            !P->OnCurve && !C->OnCurve && SameRoundedPoint(P->Coordinate, C->Coordinate),
            !C->OnCurve && !N->OnCurve && SameRoundedPoint(P->Coordinate, C->Coordinate),
            !P->OnCurve && !C->OnCurve && SameRoundedPoint(C->Coordinate, N->Coordinate),
        };
        bool reported = false;
        for (bool r : rule) {
            if (!r)
                continue;
            reported = true;
            if (aDuplicateKnots)
                aDuplicateKnots->AddSelection(aElementIndex, c);
        }
        found = found || reported;
        if (!reported)
            P = C;
    }
    return found;
}

// Turns M, an off-curve point that coincides with a neighbour, into an on-curve point halfway
// between B and A. With all three off-curve, B (0, 0), M (10, 0) and A (10, 0) give an on-curve
// copy at (10, 0) before A, and M moves to (5, 0).
bool TContour::FixDuplicateKnots()
{
    if (fBezierCurve != bcQuadraticTTF || Count() < 3)
        return false;
    bool changed = false;
    for (int i = Count() - 1; i >= 0; --i) {
        if (i >= Count())
            continue;
        TTrueTypePoint *B = RealPoint(i - 2);
        TTrueTypePoint *M = RealPoint(i - 1);
        TTrueTypePoint *A = RealPoint(i);
        const bool bOff = !B->OnCurve, mOff = !M->OnCurve, aOff = !A->OnCurve;
        // Where the on-curve copy of M goes: before A (between M and A) or before M.
        enum { none, beforeA, beforeM } insert = none;
        bool apply = false;
        if (mOff && aOff && SameRoundedPoint(M->Coordinate, A->Coordinate)) {
            apply = true;
            insert = bOff ? beforeA : none;
        } else if (bOff && mOff && SameRoundedPoint(B->Coordinate, M->Coordinate)) {
            apply = true;
            insert = aOff ? beforeM : none;
        } else if (mOff && aOff && SameRoundedPoint(B->Coordinate, M->Coordinate)) {
            apply = true;
            insert = bOff ? beforeM : none;
        } else if (bOff && mOff && SameRoundedPoint(M->Coordinate, A->Coordinate)) {
            apply = true;
            insert = aOff ? beforeM : none;
        }
        if (!apply)
            continue;
        // Has to be taken before M moves below, as the copy marks the old position.
        const TCoordinatePoint copy = M->Coordinate;
        if (insert == beforeA)
            InsertNewCoordinatePoint(IndexOf(A), copy, true);
        else if (insert == beforeM)
            InsertNewCoordinatePoint(IndexOf(M), copy, true);
        M->Coordinate = PointBetween(B->Coordinate, A->Coordinate);
        M->OnCurve = true;
        changed = true;
    }
    return changed;
}

// Compares the count and the on-curve state index by index; coordinates play no part.
bool TContour::CompatibleNodes(const TContour &aContour) const
{
    if (Count() != aContour.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (at(i)->OnCurve != aContour.at(i)->OnCurve)
            return false;
    return true;
}

// The contours fit if fewer than a sixth of their segments differ in direction by about a right
// angle (75 to 105 degrees). With n = 12 one such segment passes and two do not. Two empty
// contours fail, as 0 < 0 is false.
bool TContour::CompatibleAngles(const TContour &aContour) const
{
    const int n = Count();
    if (n != aContour.Count())
        return false;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const TCoordinatePoint &a0 = RealPoint(i - 1)->Coordinate, &a1 = at(i)->Coordinate;
        const TCoordinatePoint &b0 = aContour.RealPoint(i - 1)->Coordinate, &b1 = aContour.at(i)->Coordinate;
        if (a0.IsEqual(a1) || b0.IsEqual(b1))
            continue;
        double d = std::fabs(SegmentAngleDeg(a0, a1) - SegmentAngleDeg(b0, b1));
        // Folds the difference into 0 to 180, so that 340 counts as 20.
        if (d > 180)
            d = 360 - d;
        if (std::fabs(d - 90) < 15)
            ++count;
    }
    return count < double(n) / 6;
}

// Tries each starting offset in both directions, so contours that differ only in first point or
// direction are equal. Coordinates are compared after rounding. An empty contour equals nothing,
// not even itself.
bool TContour::Equals(const TContour &OtherContour) const
{
    const int n = Count();
    if (fBezierCurve != OtherContour.fBezierCurve || n == 0 || n != OtherContour.Count())
        return false;
    for (int direction : {1, -1}) {
        for (int offset = 0; offset < n; ++offset) {
            bool all = true;
            for (int i = 0; i < n && all; ++i) {
                const TTrueTypePoint *a = at(i);
                const TTrueTypePoint *b = OtherContour.RealPoint(offset + direction * i);
                all = a->OnCurve == b->OnCurve && SameRoundedPoint(a->Coordinate, b->Coordinate);
            }
            if (all)
                return true;
        }
    }
    return false;
}

// Finds the starting point and direction in aContour that fit this contour best. Valid is false if
// the counts differ or a visual box is under 1.5 in width or height. Positions are taken relative
// to each centre, so a mere shift costs nothing.
TComparedContours TContour::CompareEx(const TContour &aContour) const
{
    TComparedContours result;
    result.Init();
    const int n = Count();
    const TDoubleRect boxA = CalculateVisualBoundingBox(), boxB = aContour.CalculateVisualBoundingBox();
    auto tooSmall = [](const TDoubleRect &r) { return r.Right - r.Left < 1.5 || r.Bottom - r.Top < 1.5; };
    if (n == 0 || n != aContour.Count() || tooSmall(boxA) || tooSmall(boxB)) {
        result.Valid = false;
        return result;
    }
    const TCoordinatePoint refA = CalcCenter(), refB = aContour.CalcCenter();
    auto relative = [](const TCoordinatePoint &p, const TCoordinatePoint &ref) {
        return CoordinatePoint(p.X - ref.X, p.Y - ref.Y);
    };
    auto fraction = [](const TCoordinatePoint &p, const TDoubleRect &box) {
        const double w = box.Right - box.Left, h = box.Bottom - box.Top;
        return CoordinatePoint(SameValueCoarse(w, 0) ? 0 : (p.X - box.Left) / w,
                               SameValueCoarse(h, 0) ? 0 : (p.Y - box.Top) / h);
    };
    // Lower is better. Each point adds the distance between the midpoints towards its predecessor,
    // plus its own distance weighted by how differently it sits in its box: 10 units apart with a
    // fraction distance of 0.5 gives 10 * 1.5 = 15. One on/off mismatch rejects the pairing.
    auto score = [&](int s, int direction, bool &valid) {
        double total = 0;
        valid = true;
        for (int i = 0; i < n; ++i) {
            const TTrueTypePoint *a = at(i), *aPrev = RealPoint(i - 1);
            const TTrueTypePoint *b = aContour.RealPoint(s + direction * i);
            const TTrueTypePoint *bPrev = aContour.RealPoint(s + direction * (i - 1));
            if (a->OnCurve != b->OnCurve) {
                valid = false;
                return 0.0;
            }
            total += DistanceBetweenPoints(relative(PointBetween(aPrev->Coordinate, a->Coordinate), refA),
                                           relative(PointBetween(bPrev->Coordinate, b->Coordinate), refB));
            total += DistanceBetweenPoints(relative(a->Coordinate, refA), relative(b->Coordinate, refB)) *
                     (1 + DistanceBetweenPoints(fraction(a->Coordinate, boxA), fraction(b->Coordinate, boxB)));
        }
        return total;
    };
    // With so few different points, pairing by index is tried first. If it is valid, only Score is
    // set and the other fields keep what Init gave them.
    if (DiverseCount() <= 2 || aContour.DiverseCount() <= 2) {
        bool valid = false;
        const double sc = score(0, 1, valid);
        if (valid) {
            result.Score = sc;
            return result;
        }
    }
    bool forwardValid = false, backwardValid = false;
    int forwardStart = 0, backwardStart = 0;
    double forwardScore = 0, backwardScore = 0;
    for (int s = 0; s < n; ++s) {
        bool valid = false;
        double sc = score(s, 1, valid);
        // The margin lets the lowest start win a tie, so rounding noise does not pick the start of
        // a symmetric shape.
        if (valid && (!forwardValid || sc < forwardScore - 1e-7)) {
            forwardValid = true;
            forwardStart = s;
            forwardScore = sc;
        }
        sc = score(s, -1, valid);
        if (valid && (!backwardValid || sc < backwardScore - 1e-7)) {
            backwardValid = true;
            backwardStart = s;
            backwardScore = sc;
        }
    }
    auto take = [&](bool forward) {
        result.Valid = true;
        result.SameDirection = forward;
        result.StartIndex = forward ? forwardStart : backwardStart;
        result.Score = forward ? forwardScore : backwardScore;
        return result;
    };
    if (!forwardValid && !backwardValid) {
        result.Valid = false;
        return result;
    }
    if (forwardValid != backwardValid)
        return take(forwardValid);
    // A better backward score is checked against the real directions: if both contours surely run
    // the same way, forward is taken all the same. When either is tiny this step is left out and
    // forward is taken.
    if (backwardScore < forwardScore - 1e-7 && !IsTiny() && !aContour.IsTiny()) {
        const TContourDirection a = ContourDirectionSure(), b = aContour.ContourDirectionSure();
        const bool same = (a == cdClockwise && b == cdClockwise) || (a == cdCounterClockwise && b == cdCounterClockwise);
        return take(same);
    }
    return take(true);
}

// Sums the point distances for a pairing such as CompareEx returns; -1 means no points or
// different counts. Valid is not looked at here.
double ComparedDistance(const TComparedContours &aCompared, const TContour &aContour, const TContour &aOtherContour,
                        const TCoordinatePoint &aReference, const TCoordinatePoint &aOtherReference)
{
    const int n = aContour.Count();
    if (n == 0 || n != aOtherContour.Count())
        return -1;
    double total = 0;
    for (int i = 0; i < n; ++i) {
        const TCoordinatePoint &a = aContour.Items(i)->Coordinate;
        // May be negative or past the end, which RealPoint wraps: with n = 4 and StartIndex 1,
        // backward gives 1, 0, -1, -2, that is points 1, 0, 3, 2.
        const int j = aCompared.SameDirection ? aCompared.StartIndex + i : aCompared.StartIndex - i;
        const TCoordinatePoint &b = aOtherContour.RealPoint(j)->Coordinate;
        total += std::hypot((a.X - aReference.X) - (b.X - aOtherReference.X), (a.Y - aReference.Y) - (b.Y - aOtherReference.Y));
    }
    return total;
}

} // namespace vt
