#include "model/outlines/MathEx.h"

#include "model/outlines/Contour.h"
#include "model/outlines/Intersecting.crossings.h"
#include "model/outlines/Intersecting.curves.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vt {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool isZero(double x)
{
    return std::fabs(x) <= 1e-12;
}

} // namespace

int SolveQuadraticRaw(double A, double B, double C, double roots[2])
{
    if (isZero(A)) {
        if (isZero(B))
            return 0;
        roots[0] = -C / B;
        return 1;
    }
    const double h = B / 2;
    const double d = h * h - A * C;
    if (d < 0)
        return 0;
    const double q = h >= 0 ? -(h + std::sqrt(d)) : -(h - std::sqrt(d));
    roots[0] = q / A;
    if (isZero(q))
        return 1;
    roots[1] = C / q;
    return 2;
}

namespace {

// Real cube root keeping the sign; 0 for values that are zero within 1e-7.
double realCubeRoot(double x)
{
    if (SameValueFine(x, 0))
        return 0;
    return std::cbrt(x);
}

TCoordinatePoint lerp(const TCoordinatePoint &a, const TCoordinatePoint &b, double t)
{
    return CoordinatePoint(a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y));
}

double dist(const TCoordinatePoint &a, const TCoordinatePoint &b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    return std::sqrt(dx * dx + dy * dy);
}

// Cuts the cubic into n pieces of equal parameter width: the k-th remaining
// cut at 1/(n - k + 1) of the remainder. Calls f(piece) for each, in order;
// stops early when f returns false.
template <class F>
bool forEachEqualPiece(const TBezierCubic &aCubic, int n, F &&f)
{
    TBezierCubic remaining = aCubic;
    for (int k = 1; k <= n; ++k) {
        TBezierCubic piece;
        if (k == n) {
            piece = remaining;
        } else {
            TBezierCubic right;
            SplitCubic(remaining, 1.0 / double(n - k + 1), piece, right);
            remaining = right;
        }
        if (!f(piece))
            return false;
    }
    return true;
}

// The parameters at which a quadratic's deviation from a cubic is sampled:
// seven ranges, the middle of each third first (a bad fit shows there
// soonest), every 0.02 within a range; with the cubic's Bernstein weights.
// rankByT gives each sample's place in ascending parameter order.
struct TDeviationSample {
    double t, a, b, c, d;
};

struct TDeviationSamples {
    static constexpr int kCapacity = 64;
    TDeviationSample items[kCapacity];
    int rankByT[kCapacity];
    int count = 0;

    TDeviationSamples()
    {
        static constexpr double kRanges[7][2] = {{0.2, 0.3}, {0.7, 0.8}, {0.45, 0.55}, {0, 0.2},
                                                 {0.3, 0.45}, {0.55, 0.7}, {0.8, 1}};
        for (const auto &range : kRanges) {
            const int steps = int(std::floor((range[1] - range[0]) / 0.02 + 1e-9));
            for (int k = 0; k <= steps; ++k) {
                const double t = range[0] + k * 0.02;
                const double mt = 1 - t;
                items[count++] = {t, mt * mt * mt, 3 * t * mt * mt, 3 * t * t * mt, t * t * t};
            }
        }
        int byT[kCapacity];
        for (int i = 0; i < count; ++i)
            byT[i] = i;
        std::stable_sort(byT, byT + count, [&](int x, int y) { return items[x].t < items[y].t; });
        for (int k = 0; k < count; ++k)
            rankByT[byT[k]] = k;
    }
};

const TDeviationSamples &deviationSamples()
{
    static const TDeviationSamples samples;
    return samples;
}

// The deviation of a quadratic from a cubic, sampled until it reaches the
// tolerance. distanceWithin(p, t) gives the distance of the quadratic from
// the cubic's point p at t when it is within the tolerance, nothing
// otherwise; a sample without one makes the deviation kOutsideTolerance.
constexpr double kOutsideTolerance = 9999;

template <class DistanceWithin>
double sampledDeviation(const TBezierCubic &aCubic, double aTolerance, DistanceWithin &&distanceWithin)
{
    const TDeviationSamples &samples = deviationSamples();
    const TCoordinatePoint &A = aCubic.PointA, &B = aCubic.PointB, &C = aCubic.PointC, &D = aCubic.PointD;
    double deviation = 0;
    for (int i = 0; i < samples.count && deviation < aTolerance; ++i) {
        // The same point as CubicPointAt(aCubic, t).
        const TDeviationSample &w = samples.items[i];
        const TCoordinatePoint p = CoordinatePoint(w.a * A.X + w.b * B.X + w.c * C.X + w.d * D.X,
                                                   w.a * A.Y + w.b * B.Y + w.c * C.Y + w.d * D.Y);
        const std::optional<double> distance = distanceWithin(p, w.t);
        deviation = distance ? std::max(deviation, *distance) : kOutsideTolerance;
    }
    return deviation;
}

// The approximation of one cubic piece; deviationOf(quadratic) measures a
// candidate (accepted below 10).
template <class DeviationOf>
TCubicApproximation approximatePiece(const TBezierCubic &aCubic, DeviationOf &&deviationOf)
{
    const TCoordinatePoint &p0 = aCubic.PointA, &p1 = aCubic.PointB, &p2 = aCubic.PointC, &p3 = aCubic.PointD;
    TCubicApproximation r;
    TCoordinatePoint cross;
    if (TangentIntersection(aCubic, cross)) {
        const double dev = deviationOf(TBezierQuadratic{p0, cross, p3});
        if (dev < 10) {
            r.Accepted = true;
            r.Control = cross;
            r.Deviation = dev;
            return r;
        }
    }
    const double chord = dist(p0, p1) + dist(p1, p2) + dist(p2, p3);
    const TCoordinatePoint c1 = QuadraticControlFromStart(aCubic);
    const TCoordinatePoint c2 = QuadraticControlFromEnd(aCubic);
    TCoordinatePoint m = TIntersecting::PointBetween(c1, c2);
    if (chord < 0.1) {
        r.Accepted = true;
        r.Control = m;
        r.Deviation = 0;
        return r;
    }
    // A horizontal or vertical end tangent wins over a start tangent.
    if (TIntersecting::SameValueEx(p0.X, p1.X) || TIntersecting::SameValueEx(p0.Y, p1.Y))
        m = c1;
    if (TIntersecting::SameValueEx(p2.X, p3.X) || TIntersecting::SameValueEx(p2.Y, p3.Y))
        m = c2;
    r.Deviation = deviationOf(TBezierQuadratic{p0, m, p3});
    r.Accepted = r.Deviation < 10;
    r.Control = m;
    return r;
}

// A quadratic prepared for the question the conversion asks of every sample:
// how close does the curve come to the point? Most samples of a good fit lie
// well within the tolerance, and a few Newton steps towards the nearest curve
// point show it (any curve point within the tolerance settles the sample).
// The others get the exact distance. Either way a sample passes exactly when
// the curve comes within the tolerance of it; the distance reported for a
// passing sample may be that of a curve point near the nearest one. Each
// passing sample is kept, so that the stretches between samples can be
// checked afterwards (HoldsBetweenSamples).
class TSampleFit {
public:
    TSampleFit(const TBezierQuadratic &aQuadratic, double aTolerance)
        : fPoint0(aQuadratic.PointA), fTolerance(aTolerance),
          fBx(aQuadratic.PointB.X - aQuadratic.PointA.X), fBy(aQuadratic.PointB.Y - aQuadratic.PointA.Y),
          fAx(aQuadratic.PointA.X - 2 * aQuadratic.PointB.X + aQuadratic.PointC.X),
          fAy(aQuadratic.PointA.Y - 2 * aQuadratic.PointB.Y + aQuadratic.PointC.Y)
    {
    }

    // The distance of the curve from the cubic's point p at t, when within the
    // tolerance. The samples come in small parameter steps, so the search
    // starts where the last one ended, moved on by the same step.
    std::optional<double> operator()(const TCoordinatePoint &p, double t)
    {
        double s = std::clamp(fLastS + (t - fLastT), 0.0, 1.0);
        fLastT = t;
        const double limit = fTolerance * fTolerance;
        for (int step = 0;; ++step) {
            const double d2 = squaredDistance(p, s);
            if (d2 <= limit) {
                // A point near the tolerance gets one step more, so that the
                // stretches on both sides start from a near-exact distance.
                double nearer = s;
                if (d2 > kSettled * limit && newtonStep(p, nearer)) {
                    const double n2 = squaredDistance(p, nearer);
                    if (n2 < d2)
                        return found(nearer, n2);
                }
                return found(s, d2);
            }
            if (step == kNewtonSteps || !newtonStep(p, s))
                break;
        }
        s = nearestParameter(p);
        const double d2 = squaredDistance(p, s);
        if (d2 <= limit)
            return found(s, d2);
        fLastS = t;
        return std::nullopt;
    }

    // Whether the cubic also stays within the tolerance of the curve between
    // the samples, which all passed (an acceptance on samples alone let
    // curves bulge past the tolerance by a few ten-thousandths). Between two
    // neighbouring samples at t0 and t1 (h apart) that found the curve points
    // Q(s0) and Q(s1), the cubic's point C(t) is no farther from the curve
    // than from Q(s(t)), s(t) running linearly from s0 to s1. The difference
    // E(t) = C(t) - Q(s(t)) is a polynomial whose length exceeds the larger of
    // its end lengths by at most h^2/8 max|E''|, and E'' = C''(t) - 2 A s'^2,
    // where |C''| is at most 6 times the longer second difference of the
    // cubic's points. A stretch whose bound passes the tolerance is halved at
    // an exactly measured point, down to a depth at which the bound is about
    // a millionth of what it was; a stretch still undecided there counts as
    // straying.
    bool HoldsBetweenSamples(const TBezierCubic &aCubic)
    {
        const TDeviationSamples &samples = deviationSamples();
        if (fHitCount < samples.count)
            return false; // the sampling stopped at a point exactly at the tolerance
        const TCoordinatePoint &P0 = aCubic.PointA, &P1 = aCubic.PointB, &P2 = aCubic.PointC, &P3 = aCubic.PointD;
        const TStretchCheck check{aCubic,
                                  6 * std::sqrt(std::max(squaredLength(P0.X - 2 * P1.X + P2.X, P0.Y - 2 * P1.Y + P2.Y),
                                                         squaredLength(P1.X - 2 * P2.X + P3.X, P1.Y - 2 * P2.Y + P3.Y))),
                                  2 * std::sqrt(squaredLength(fAx, fAy))};
        // Most fits hold with room to spare on every stretch.
        double worst = 0;
        for (int k = 1; k < samples.count; ++k)
            worst = std::max(worst, check.Bound(fHits[k - 1], fHits[k]));
        if (worst <= fTolerance)
            return true;
        // A sample passes at the first curve point within the tolerance, which
        // may lie well away from the nearest; the hits of a stretch whose bound
        // fails are moved nearer before it is halved.
        bool isPolished[TDeviationSamples::kCapacity] = {};
        for (int k = 1; k < samples.count; ++k) {
            if (check.Bound(fHits[k - 1], fHits[k]) <= fTolerance)
                continue;
            for (int i : {k - 1, k})
                if (!isPolished[i]) {
                    fHits[i] = polished(fHits[i], aCubic);
                    isPolished[i] = true;
                }
            if (!holdsOn(check, fHits[k - 1], fHits[k], 0))
                return false;
        }
        return true;
    }

private:
    static constexpr int kNewtonSteps = 3;
    static constexpr double kSettled = 0.64; // (0.8 of the tolerance)^2
    static constexpr int kMaxHalvings = 10;

    // A cubic's point at t and the curve point Q(s) found for it, d apart.
    struct THit {
        double t, s, d;
    };

    struct TStretchCheck {
        const TBezierCubic &Cubic;
        double CubicBend;     // the bound of |C''|
        double QuadraticBend; // |Q''|

        // The bound of the distance on the stretch between two hits: |E|
        // rises above the larger of its end lengths by at most
        // h^2/8 |C''| + ds^2/8 |Q''| on a stretch h wide whose curve
        // parameters lie ds apart.
        double Bound(const THit &a, const THit &b) const
        {
            const double h = b.t - a.t, ds = b.s - a.s;
            return std::max(a.d, b.d) + (h * h * CubicBend + ds * ds * QuadraticBend) / 8;
        }
    };

    bool holdsOn(const TStretchCheck &aCheck, const THit &a, const THit &b, int depth) const
    {
        if (aCheck.Bound(a, b) <= fTolerance)
            return true;
        if (depth == kMaxHalvings)
            return false;
        const double t = (a.t + b.t) / 2;
        const TCoordinatePoint p = CubicPointAt(aCheck.Cubic, t);
        const double s = nearestParameter(p);
        const THit middle{t, s, std::sqrt(squaredDistance(p, s))};
        if (middle.d > fTolerance)
            return false;
        return holdsOn(aCheck, a, middle, depth + 1) && holdsOn(aCheck, middle, b, depth + 1);
    }

    // One Newton step of s towards the curve point nearest to p; false where
    // the squared distance does not curve upwards (no step to take).
    bool newtonStep(const TCoordinatePoint &p, double &s) const
    {
        const double ex = fPoint0.X - p.X + s * (2 * fBx + s * fAx);
        const double ey = fPoint0.Y - p.Y + s * (2 * fBy + s * fAy);
        const double dx = fBx + s * fAx, dy = fBy + s * fAy;
        const double slope = ex * dx + ey * dy;
        const double curvature = 2 * (dx * dx + dy * dy) + ex * fAx + ey * fAy;
        if (!(curvature > 0))
            return false;
        s = std::clamp(s - slope / curvature, 0.0, 1.0);
        return true;
    }

    // A sample's hit moved to a nearer curve point where Newton steps find one.
    THit polished(const THit &aHit, const TBezierCubic &aCubic) const
    {
        const TCoordinatePoint p = CubicPointAt(aCubic, aHit.t);
        double best = aHit.s, bestD2 = squaredDistance(p, best);
        double s = best;
        for (int step = 0; step < kNewtonSteps && newtonStep(p, s); ++step) {
            const double d2 = squaredDistance(p, s);
            if (d2 < bestD2) {
                best = s;
                bestD2 = d2;
            }
        }
        return {aHit.t, best, std::sqrt(bestD2)};
    }

    static double squaredLength(double x, double y) { return x * x + y * y; }

    // |Q(s) - p|^2 with Q(s) = P0 + 2 s B + s^2 A.
    double squaredDistance(const TCoordinatePoint &p, double s) const
    {
        const double ex = fPoint0.X - p.X + s * (2 * fBx + s * fAx);
        const double ey = fPoint0.Y - p.Y + s * (2 * fBy + s * fAy);
        return ex * ex + ey * ey;
    }

    double found(double s, double d2)
    {
        fLastS = s;
        const double d = std::sqrt(d2);
        const TDeviationSamples &samples = deviationSamples();
        if (fHitCount < samples.count)
            fHits[samples.rankByT[fHitCount++]] = {fLastT, s, d};
        return d;
    }

    // The root of f in [lo, hi], where f rises from negative to positive:
    // Newton steps, with a halving of the bracket whenever a step would leave it.
    template <class F, class DF>
    static double risingRoot(const F &f, const DF &df, double lo, double hi)
    {
        double s = (lo + hi) / 2;
        for (int k = 0; k < 100; ++k) {
            const double v = f(s);
            if (v == 0)
                return s;
            (v < 0 ? lo : hi) = s;
            const double slope = df(s);
            double next = slope > 0 ? s - v / slope : lo - 1;
            if (!(next > lo && next < hi))
                next = (lo + hi) / 2;
            if (std::fabs(next - s) <= 1e-14 || hi - lo <= 1e-14)
                return next;
            s = next;
        }
        return s;
    }

    // The parameter of the curve point nearest to p: the better of both ends
    // and the minima of the squared distance inside, where its derivative
    // f(s) = c3 s^3 + c2 s^2 + c1 s + c0 turns from negative to positive. The
    // roots of f' cut [0, 1] into pieces on which f is monotonic, so each
    // piece holds at most one such minimum.
    double nearestParameter(const TCoordinatePoint &p) const
    {
        const double ex = fPoint0.X - p.X, ey = fPoint0.Y - p.Y;
        const double c3 = fAx * fAx + fAy * fAy;
        const double c2 = 3 * (fAx * fBx + fAy * fBy);
        const double c1 = 2 * (fBx * fBx + fBy * fBy) + ex * fAx + ey * fAy;
        const double c0 = ex * fBx + ey * fBy;
        const auto f = [&](double s) { return ((c3 * s + c2) * s + c1) * s + c0; };
        const auto df = [&](double s) { return (3 * c3 * s + 2 * c2) * s + c1; };
        double cuts[4] = {0, 0, 0, 1};
        int count = 1;
        double turns[2];
        const int n = SolveQuadraticRaw(3 * c3, 2 * c2, c1, turns);
        if (n == 2 && turns[1] < turns[0])
            std::swap(turns[0], turns[1]);
        for (int i = 0; i < n; ++i)
            if (turns[i] > 0 && turns[i] < 1)
                cuts[count++] = turns[i];
        cuts[count++] = 1;
        double best = 0;
        double bestD2 = squaredDistance(p, 0);
        for (int i = 1; i < count; ++i) {
            double lo = cuts[i - 1], hi = cuts[i];
            if (f(lo) < 0 && f(hi) > 0)
                lo = risingRoot(f, df, lo, hi);
            for (double s : {lo, cuts[i]}) {
                const double d2 = squaredDistance(p, s);
                if (d2 < bestD2) {
                    bestD2 = d2;
                    best = s;
                }
            }
        }
        return best;
    }

    TCoordinatePoint fPoint0;
    double fTolerance;
    double fBx, fBy, fAx, fAy;
    double fLastS = 0, fLastT = 0;
    THit fHits[TDeviationSamples::kCapacity]; // in ascending parameter order
    int fHitCount = 0;
};

// How far the cubic can stray from the quadratic at the same parameter: with
// the quadratic raised to a cubic (same ends), the difference of the two is
// 3t(1-t)((1-t)D1 + tD2) for the differences D1, D2 of the inner points,
// never longer than 3/4 of the longer of them. Every point of the cubic then
// has a point of the quadratic at most that far.
double sameParameterBound(const TBezierQuadratic &aQuadratic, const TBezierCubic &aCubic)
{
    const TCoordinatePoint &p0 = aQuadratic.PointA, &p1 = aQuadratic.PointB, &p2 = aQuadratic.PointC;
    const TCoordinatePoint inner1 = CoordinatePoint(p0.X + 2.0 / 3.0 * (p1.X - p0.X), p0.Y + 2.0 / 3.0 * (p1.Y - p0.Y));
    const TCoordinatePoint inner2 = CoordinatePoint(p2.X + 2.0 / 3.0 * (p1.X - p2.X), p2.Y + 2.0 / 3.0 * (p1.Y - p2.Y));
    return 0.75 * std::max(dist(inner1, aCubic.PointB), dist(inner2, aCubic.PointC));
}

// ApproximateCubicPiece for the conversion: the same candidates in the same
// order, each passing when every sample lies within the tolerance of it. A
// candidate that stays within the tolerance at equal parameters needs no
// samples; the others are measured with TSampleFit, which (unlike the
// nearest-point search of QuadraticDeviation) never misses a curve point
// within the tolerance.
TCubicApproximation approximateForConversion(const TBezierCubic &aCubic, double aTolerance)
{
    return approximatePiece(aCubic, [&](const TBezierQuadratic &q) {
        const double bound = sameParameterBound(q, aCubic);
        if (bound <= aTolerance)
            return bound;
        TSampleFit fit(q, aTolerance);
        const double deviation = sampledDeviation(aCubic, aTolerance, fit);
        if (deviation <= aTolerance && !fit.HoldsBetweenSamples(aCubic))
            return kOutsideTolerance;
        return deviation;
    });
}

bool allPiecesAccepted(const TBezierCubic &aCubic, int n, double aTolerance)
{
    return forEachEqualPiece(aCubic, n, [&](const TBezierCubic &piece) {
        return approximateForConversion(piece, aTolerance).Accepted;
    });
}

void appendPieces(TContour &aContour, const TBezierCubic &aCubic, int n, double aTolerance)
{
    forEachEqualPiece(aCubic, n, [&](const TBezierCubic &piece) {
        aContour.AddNewCoordinatePoint(piece.PointA, true, {});
        aContour.AddNewCoordinatePoint(approximateForConversion(piece, aTolerance).Control, false, {});
        return true;
    });
}

// The piece count search has no natural end for non-finite or absurdly large
// input; beyond this many pieces the curve is emitted with this many anyway.
constexpr int kMaxPieceSearch = 1000;

bool finite(const TBezierCubic &c)
{
    return std::isfinite(c.PointA.X) && std::isfinite(c.PointA.Y) && std::isfinite(c.PointB.X) &&
           std::isfinite(c.PointB.Y) && std::isfinite(c.PointC.X) && std::isfinite(c.PointC.Y) &&
           std::isfinite(c.PointD.X) && std::isfinite(c.PointD.Y);
}

void cubicToQuadraticsStep(TContour &aContour, const TBezierCubic &aCubic, double aTolerance, int depth,
                           double tStart, double tEnd)
{
    ++depth;
    if (depth > 20 || !finite(aCubic) || TIntersecting::FlatCubic(aCubic, tEnd - tStart)) {
        aContour.AddNewCoordinatePoint(aCubic.PointA, true, {});
        return;
    }
    double inflections[2];
    const int found = [&] {
        TBezierCubic aligned = AlignCubic(aCubic);
        const double a = aligned.PointC.X * aligned.PointB.Y;
        const double b = aligned.PointD.X * aligned.PointB.Y;
        const double c = aligned.PointB.X * aligned.PointC.Y;
        const double d = aligned.PointD.X * aligned.PointC.Y;
        double roots[2];
        const int n = SolveQuadraticRaw(18 * (-3 * a + 2 * b + 3 * c - d), 18 * (3 * a - b - 3 * c), 18 * (c - a), roots);
        int k = 0;
        for (int i = 0; i < n; ++i)
            if (roots[i] >= 0.01 && roots[i] <= 0.99)
                inflections[k++] = roots[i];
        return k;
    }();
    if (found > 0) {
        const double t1 = inflections[0];
        TBezierCubic left, right;
        SplitCubic(aCubic, t1, left, right);
        const double tSplit = tStart + (tEnd - tStart) * t1;
        cubicToQuadraticsStep(aContour, left, aTolerance, depth, tStart, tSplit);
        cubicToQuadraticsStep(aContour, right, aTolerance, depth, tSplit, tEnd);
        return;
    }
    // The pieces of the accepted count are emitted from what the search
    // computed; only very fine splits are approximated a second time.
    constexpr int kKept = 32;
    TCoordinatePoint starts[kKept];
    TCoordinatePoint controls[kKept];
    int n = 1;
    for (; n < kMaxPieceSearch; ++n) {
        int k = 0;
        const bool accepted = forEachEqualPiece(aCubic, n, [&](const TBezierCubic &piece) {
            const TCubicApproximation a = approximateForConversion(piece, aTolerance);
            if (k < kKept) {
                starts[k] = piece.PointA;
                controls[k] = a.Control;
            }
            ++k;
            return a.Accepted;
        });
        if (accepted)
            break;
    }
    if (n > kKept) {
        appendPieces(aContour, aCubic, n, aTolerance);
        return;
    }
    for (int k = 0; k < n; ++k) {
        aContour.AddNewCoordinatePoint(starts[k], true, {});
        aContour.AddNewCoordinatePoint(controls[k], false, {});
    }
}

} // namespace

double TBezierQuadratic::Length() const
{
    return dist(PointA, PointB) + dist(PointB, PointC);
}

bool SolveQuadratic(TSolutions &aSolutions, double A, double B, double C)
{
    double roots[2];
    const int n = SolveQuadraticRaw(A, B, C, roots);
    for (int i = 0; i < n; ++i)
        aSolutions.append(roots[i]);
    return n > 0;
}

int SolveCubicRaw(double A, double B, double C, double D, double roots[3])
{
    int n = 0;
    if (GreaterValue(std::fabs(A), 0.0001)) {
        const double a = B / A;
        const double b = C / A;
        const double c = D / A;
        const double p = b - a * a / 3;
        const double q = a * (2 * a * a - 9 * b) / 27 + c;
        const double disc = 4 * p * p * p / 27 + q * q;
        const double shift = -a / 3;
        if (SameValueFine(disc, 0)) {
            double u = 0;
            if (!SameValueFine(q, 0))
                u = LessValue(q, 0) ? std::cbrt(-q / 2) : -std::cbrt(q / 2);
            roots[n++] = (2 * u + shift);
            roots[n++] = (shift - u);
        } else if (GreaterValue(disc, 0)) {
            const double s = std::sqrt(disc);
            const double u = realCubeRoot((s - q) / 2);
            const double v = realCubeRoot((-q - s) / 2);
            roots[n++] = (u + v + shift);
        } else {
            const double r = 2 * std::sqrt(-p / 3);
            // Rounding can push the cosine a hair outside [-1, 1].
            const double c0 = std::clamp(-std::sqrt(-27 / (p * p * p)) * q / 2, -1.0, 1.0);
            const double phi = std::acos(c0) / 3;
            roots[n++] = (r * std::cos(phi) + shift);
            roots[n++] = (r * std::cos(phi + 2 * kPi / 3) + shift);
            roots[n++] = (r * std::cos(phi + 4 * kPi / 3) + shift);
        }
    } else {
        const double a2 = B;
        const double a1 = C;
        const double a0 = D;
        if (SameValueFine(a2, 0)) {
            if (!SameValueFine(a1, 0))
                roots[n++] = (-a0 / a1);
        } else {
            // A negative quadratic term is a quadratic all the same.
            const double disc = a1 * a1 - 4 * a0 * a2;
            if (SameValueFine(disc, 0)) {
                roots[n++] = (-a1 / (2 * a2));
            } else if (GreaterValue(disc, 0)) {
                roots[n++] = ((-a1 - std::sqrt(disc)) / (2 * a2));
                roots[n++] = ((std::sqrt(disc) - a1) / (2 * a2));
            }
        }
    }
    return n;
}

bool SolveCubic(TSolutions &aSolutions, double A, double B, double C, double D)
{
    aSolutions.clear();
    double roots[3];
    const int n = SolveCubicRaw(A, B, C, D, roots);
    for (int i = 0; i < n; ++i)
        aSolutions.append(roots[i]);
    return n > 0;
}

TBezierCubic AlignCubic(const TBezierCubic &aCubic)
{
    const TCoordinatePoint c = CoordinatePoint(aCubic.PointD.X, aCubic.PointA.Y);
    const double angle = TurnAngleDeg(c, aCubic.PointA, aCubic.PointD) * kPi / 180.0;
    TCM m;
    MatrixRotate(m, angle);
    MatrixTranslate(m, -aCubic.PointA.X, -aCubic.PointA.Y);
    TBezierCubic r;
    r.PointA = MatrixTransformPoint(m, aCubic.PointA);
    r.PointB = MatrixTransformPoint(m, aCubic.PointB);
    r.PointC = MatrixTransformPoint(m, aCubic.PointC);
    r.PointD = MatrixTransformPoint(m, aCubic.PointD);
    return r;
}

bool CubicInflections(const TBezierCubic &aCubic, TExtremes &aExtremes)
{
    const TBezierCubic aligned = AlignCubic(aCubic);
    const double a = aligned.PointC.X * aligned.PointB.Y;
    const double b = aligned.PointD.X * aligned.PointB.Y;
    const double c = aligned.PointB.X * aligned.PointC.Y;
    const double d = aligned.PointD.X * aligned.PointC.Y;
    double roots[2];
    const int n = SolveQuadraticRaw(18 * (-3 * a + 2 * b + 3 * c - d), 18 * (3 * a - b - 3 * c), 18 * (c - a), roots);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (roots[i] >= 0.01 && roots[i] <= 0.99) {
            aExtremes.append(roots[i]);
            any = true;
        }
    }
    return any;
}

double PolynomialCurveLength(double x0, double x1, double x2, double x3, double y0, double y1, double y2, double y3)
{
    // 1000 steps of 0.001, the last one ending exactly at t = 1.
    double length = 0;
    double px = x0;
    double py = y0;
    for (int i = 1; i <= 1000; ++i) {
        const double t = double(i) / 1000.0;
        const double x = x0 + t * (x1 + t * (x2 + t * x3));
        const double y = y0 + t * (y1 + t * (y2 + t * y3));
        length += std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
        px = x;
        py = y;
    }
    return length;
}

double QuadraticLength(const TBezierQuadratic &aBezier)
{
    const TCoordinatePoint &p0 = aBezier.PointA, &p1 = aBezier.PointB, &p2 = aBezier.PointC;
    return PolynomialCurveLength(p0.X, 2 * (p1.X - p0.X), p0.X - 2 * p1.X + p2.X, 0, p0.Y, 2 * (p1.Y - p0.Y),
                                 p0.Y - 2 * p1.Y + p2.Y, 0);
}

double CubicLength(const TBezierCubic &aBezier)
{
    const TCoordinatePoint &p0 = aBezier.PointA, &p1 = aBezier.PointB, &p2 = aBezier.PointC, &p3 = aBezier.PointD;
    return PolynomialCurveLength(p0.X, 3 * (p1.X - p0.X), 3 * p0.X - 6 * p1.X + 3 * p2.X,
                                 -p0.X + 3 * p1.X - 3 * p2.X + p3.X, p0.Y, 3 * (p1.Y - p0.Y),
                                 3 * p0.Y - 6 * p1.Y + 3 * p2.Y, -p0.Y + 3 * p1.Y - 3 * p2.Y + p3.Y);
}

TBezierCubic QuadraticToCubic(const TCoordinatePoint &P0, const TCoordinatePoint &P1, const TCoordinatePoint &P2)
{
    TBezierCubic r;
    r.PointA = P0;
    r.PointB = CoordinatePoint((P0.X + 2 * P1.X) / 3, (P0.Y + 2 * P1.Y) / 3);
    r.PointC = CoordinatePoint((P2.X + 2 * P1.X) / 3, (P2.Y + 2 * P1.Y) / 3);
    r.PointD = P2;
    return r;
}

TCoordinatePoint QuadraticControlFromStart(const TBezierCubic &aCubic)
{
    return CoordinatePoint(1.5 * aCubic.PointB.X - 0.5 * aCubic.PointA.X, 1.5 * aCubic.PointB.Y - 0.5 * aCubic.PointA.Y);
}

TCoordinatePoint QuadraticControlFromEnd(const TBezierCubic &aCubic)
{
    return CoordinatePoint(1.5 * aCubic.PointC.X - 0.5 * aCubic.PointD.X, 1.5 * aCubic.PointC.Y - 0.5 * aCubic.PointD.Y);
}

bool TangentIntersection(const TBezierCubic &aCubic, TCoordinatePoint &aCross)
{
    if (TIntersecting::SamePointEx(aCubic.PointA, aCubic.PointB) ||
        TIntersecting::SamePointEx(aCubic.PointD, aCubic.PointC))
        return false;
    return TIntersecting::IntersectingFullLines(TLineDouble{aCubic.PointA, aCubic.PointB},
                                                TLineDouble{aCubic.PointD, aCubic.PointC}, aCross);
}

double QuadraticDeviation(const TBezierQuadratic &aQuadratic, const TBezierCubic &aCubic, double aTolerance)
{
    const TIntersecting::TQuadraticNearest nearestOn(aQuadratic);
    return sampledDeviation(aCubic, aTolerance, [&](const TCoordinatePoint &p, double) -> std::optional<double> {
        const TNearestPointOnBezierQuadraticResult nearest = nearestOn.Find(p, aTolerance, {});
        if (!nearest.Found)
            return std::nullopt;
        return nearest.Distance;
    });
}

TCubicApproximation ApproximateCubicPiece(const TBezierCubic &aCubic, double aTolerance)
{
    return approximatePiece(aCubic, [&](const TBezierQuadratic &q) { return QuadraticDeviation(q, aCubic, aTolerance); });
}

void CubicToQuadratics(TContour &aContour, const TBezierCubic &aCubic, double aTolerance)
{
    cubicToQuadraticsStep(aContour, aCubic, aTolerance, 0, 0, 1);
}

int CubicPieceCount(const TBezierCubic &aCubic, double aTolerance)
{
    for (int n = 1; n <= 20; ++n)
        if (allPiecesAccepted(aCubic, n, aTolerance))
            return n;
    return 21;
}

void CubicToQuadraticsFixed(TContour &aContour, const TBezierCubic &aCubic, int aCount, double aTolerance)
{
    appendPieces(aContour, aCubic, std::max(aCount, 1), aTolerance);
}

bool CubicControlsOnEnds(const TBezierCubic &aCubic)
{
    using TIntersecting::SamePointEx;
    return (SamePointEx(aCubic.PointB, aCubic.PointA) || SamePointEx(aCubic.PointB, aCubic.PointD)) &&
           (SamePointEx(aCubic.PointC, aCubic.PointA) || SamePointEx(aCubic.PointC, aCubic.PointD));
}

bool QuadraticControlOnEnd(const TBezierQuadratic &aQuadratic)
{
    using TIntersecting::SamePointEx;
    return SamePointEx(aQuadratic.PointB, aQuadratic.PointA) || SamePointEx(aQuadratic.PointB, aQuadratic.PointC);
}

TCoordinatePoint QuadraticPointAt(const TBezierQuadratic &aBezier, double t)
{
    const double mt = 1 - t;
    const double a = mt * mt, b = 2 * t * mt, c = t * t;
    return CoordinatePoint(a * aBezier.PointA.X + b * aBezier.PointB.X + c * aBezier.PointC.X,
                           a * aBezier.PointA.Y + b * aBezier.PointB.Y + c * aBezier.PointC.Y);
}

TCoordinatePoint CubicPointAt(const TBezierCubic &aBezier, double t)
{
    const double mt = 1 - t;
    const double a = mt * mt * mt, b = 3 * t * mt * mt, c = 3 * t * t * mt, d = t * t * t;
    return CoordinatePoint(a * aBezier.PointA.X + b * aBezier.PointB.X + c * aBezier.PointC.X + d * aBezier.PointD.X,
                           a * aBezier.PointA.Y + b * aBezier.PointB.Y + c * aBezier.PointC.Y + d * aBezier.PointD.Y);
}

void SplitQuadratic(const TBezierQuadratic &aBezier, double t, TBezierQuadratic &aLeft, TBezierQuadratic &aRight)
{
    const TCoordinatePoint a1 = lerp(aBezier.PointA, aBezier.PointB, t);
    const TCoordinatePoint b1 = lerp(aBezier.PointB, aBezier.PointC, t);
    const TCoordinatePoint m = lerp(a1, b1, t);
    aLeft = TBezierQuadratic{aBezier.PointA, a1, m};
    aRight = TBezierQuadratic{m, b1, aBezier.PointC};
}

void SplitCubic(const TBezierCubic &aBezier, double t, TBezierCubic &aLeft, TBezierCubic &aRight)
{
    const TCoordinatePoint ab = lerp(aBezier.PointA, aBezier.PointB, t);
    const TCoordinatePoint bc = lerp(aBezier.PointB, aBezier.PointC, t);
    const TCoordinatePoint cd = lerp(aBezier.PointC, aBezier.PointD, t);
    const TCoordinatePoint abc = lerp(ab, bc, t);
    const TCoordinatePoint bcd = lerp(bc, cd, t);
    const TCoordinatePoint m = lerp(abc, bcd, t);
    aLeft = TBezierCubic{aBezier.PointA, ab, abc, m};
    aRight = TBezierCubic{m, bcd, cd, aBezier.PointD};
}

namespace {

TCoordinatePoint blossom2(const TBezierQuadratic &q, double u, double v)
{
    const double a = (1 - u) * (1 - v), b = (1 - u) * v + u * (1 - v), c = u * v;
    return CoordinatePoint(a * q.PointA.X + b * q.PointB.X + c * q.PointC.X,
                           a * q.PointA.Y + b * q.PointB.Y + c * q.PointC.Y);
}

TCoordinatePoint blossom3(const TBezierCubic &q, double u, double v, double w)
{
    const double a = (1 - u) * (1 - v) * (1 - w);
    const double b = u * (1 - v) * (1 - w) + (1 - u) * v * (1 - w) + (1 - u) * (1 - v) * w;
    const double c = u * v * (1 - w) + u * (1 - v) * w + (1 - u) * v * w;
    const double d = u * v * w;
    return CoordinatePoint(a * q.PointA.X + b * q.PointB.X + c * q.PointC.X + d * q.PointD.X,
                           a * q.PointA.Y + b * q.PointB.Y + c * q.PointC.Y + d * q.PointD.Y);
}

template <class Curve, class PointAt>
TCoordinatePoint nearStart(const Curve &c, PointAt pointAt)
{
    for (double t = 0.5;; t /= 2) {
        if (t < 0.0001)
            return pointAt(c, t);
        const TCoordinatePoint p = pointAt(c, t);
        if (dist(p, c.PointA) < 0.02)
            return p;
    }
}

} // namespace

TBezierQuadratic QuadraticPiece(const TBezierQuadratic &aBezier, double t1, double t2)
{
    if (t1 > t2 || t1 < 0 || t1 == 1) {
        const TCoordinatePoint p = QuadraticPointAt(aBezier, t1);
        return TBezierQuadratic{p, p, p};
    }
    return TBezierQuadratic{blossom2(aBezier, t1, t1), blossom2(aBezier, t1, t2), blossom2(aBezier, t2, t2)};
}

TBezierCubic CubicPiece(const TBezierCubic &aBezier, double t1, double t2)
{
    return TBezierCubic{blossom3(aBezier, t1, t1, t1), blossom3(aBezier, t1, t1, t2), blossom3(aBezier, t1, t2, t2),
                        blossom3(aBezier, t2, t2, t2)};
}

TCoordinatePoint QuadraticNearStart(const TBezierQuadratic &aBezier)
{
    return nearStart(aBezier, QuadraticPointAt);
}

TCoordinatePoint QuadraticNearEnd(const TBezierQuadratic &aBezier)
{
    TBezierQuadratic r = aBezier;
    r.Swap();
    return nearStart(r, QuadraticPointAt);
}

TCoordinatePoint CubicNearStart(const TBezierCubic &aBezier)
{
    return nearStart(aBezier, CubicPointAt);
}

TCoordinatePoint CubicNearEnd(const TBezierCubic &aBezier)
{
    TBezierCubic r = aBezier;
    r.Swap();
    return nearStart(r, CubicPointAt);
}

TCoordinatePoint G1Position(const TCoordinatePoint &P, const TCoordinatePoint &Q, const TCoordinatePoint &R)
{
    const double pq = dist(P, Q);
    const double qr = dist(Q, R);
    if (pq <= 0.5 || qr <= 0.5)
        return P;
    return CoordinatePoint(Q.X - pq * (R.X - Q.X) / qr, Q.Y - pq * (R.Y - Q.Y) / qr);
}

TCoordinatePoint MirrorPoint(const TCoordinatePoint &R, const TCoordinatePoint &Q)
{
    return CoordinatePoint(2 * Q.X - R.X, 2 * Q.Y - R.Y);
}

int Smoothness(const TCoordinatePoint &P, const TCoordinatePoint &Q, const TCoordinatePoint &R)
{
    const double margin = dist(P, Q) / 40;
    if (TIntersecting::SamePoint(MirrorPoint(R, Q), P, margin))
        return 2;
    if (TIntersecting::SamePoint(G1Position(P, Q, R), P, margin))
        return 1;
    return 0;
}

bool Collinear(const TCoordinatePoint &A, const TCoordinatePoint &B, const TCoordinatePoint &C)
{
    return SameValueFine((B.X - A.X) * (C.Y - A.Y) - (C.X - A.X) * (B.Y - A.Y), 0);
}

bool Collinear(const TCoordinatePoint &A, const TCoordinatePoint &B, const TCoordinatePoint &C,
               const TCoordinatePoint &D)
{
    return Collinear(A, B, C) && Collinear(B, C, D);
}

} // namespace vt
