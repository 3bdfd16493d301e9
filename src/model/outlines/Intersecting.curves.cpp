/*
 * Finds where quadratic and cubic curves turn in X or Y, builds bounding boxes from those turns,
 * and tests pieces for flatness and for how two adjoining quadratics meet. The two raw routines
 * solve the derivative for each coordinate into a buffer of the caller and return the count. The
 * list versions append that buffer to a TExtremes, while the boxes of the drawn curve evaluate the
 * curve at each value and grow to take the point in. No state is kept between calls.
 */
#include "model/outlines/Intersecting.curves.h"

#include "model/outlines/CurveExtremes.h"

#include <algorithm>
#include <cmath>

namespace vt {

// The extremes of one coordinate, into fixed buffers so that the bounding
// boxes of the hot paths allocate nothing.
int QuadraticExtremesRaw(const TBezierQuadratic &aBezier, double out[2])
{
    // Each coordinate adds at most one value, so X and Y together fit the two slots of out.
    int n = 0;
    auto one = [&](double p0, double p1, double p2) {
        if (SameValueCoarse(p1, p0) && SameValueCoarse(p2, p0))
            return;
        const double denominator = p0 - 2 * p1 + p2;
        // With the control value midway between the ends the derivative is constant, so there is
        // no turn and the division below would be by about zero.
        if (std::fabs(denominator) <= 1e-12)
            return;
        // The zero of the derivative: values 0, 10, 0 give -10 / -20 = 0.5.
        const double t = (p0 - p1) / denominator;
        if (TIntersecting::ValueBetween(t, 0, 1, false))
            out[n++] = t;
    };
    one(aBezier.PointA.X, aBezier.PointB.X, aBezier.PointC.X);
    one(aBezier.PointA.Y, aBezier.PointB.Y, aBezier.PointC.Y);
    std::sort(out, out + n);
    return n;
}

// Each coordinate has a quadratic derivative with at most two roots, hence four slots. Equal
// values are kept, as when X and Y turn at the same t.
int CubicExtremesRaw(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2, const TCoordinatePoint &aPoint3,
                     const TCoordinatePoint &aPoint4, double out[4])
{
    int n = 0;
    auto one = [&](double p0, double p1, double p2, double p3) {
        if (std::fabs(p1 - p0) <= 0.01 && std::fabs(p2 - p0) <= 0.01 && std::fabs(p3 - p0) <= 0.01)
            return;
        const double a = 3 * (-p0 + 3 * p1 - 3 * p2 + p3);
        const double b = 6 * (p0 - 2 * p1 + p2);
        const double c = 3 * (p1 - p0);
        // Same arithmetic as SolveQuadratic, without the list.
        if (std::fabs(a) <= 1e-12) {
            // The derivative is linear here; if b vanishes too it is constant and has no single
            // root.
            if (std::fabs(b) <= 1e-12)
                return;
            const double t = -c / b;
            if (TIntersecting::ValueBetween(t, 0, 1, false))
                out[n++] = t;
            return;
        }
        // Halving b turns the derivative into a*t*t + 2*h*t + c, so d needs no factor 4. A
        // negative d means the coordinate never turns.
        const double h = b / 2;
        const double d = h * h - a * c;
        if (d < 0)
            return;
        // The sign is chosen so that h and the root add up instead of cancelling, which would lose
        // digits. The other root follows from the product c / a. Values 0, 10, -10, 0 give a =
        // 180, h = -90, c = 30, q = about 141.96, and so t1 = 0.789 and t2 = 0.211.
        const double q = h >= 0 ? -(h + std::sqrt(d)) : -(h - std::sqrt(d));
        const double t1 = q / a;
        if (TIntersecting::ValueBetween(t1, 0, 1, false))
            out[n++] = t1;
        // A vanishing q would make c / q meaningless; t1 has already been handled.
        if (std::fabs(q) <= 1e-12)
            return;
        const double t2 = c / q;
        if (TIntersecting::ValueBetween(t2, 0, 1, false))
            out[n++] = t2;
    };
    one(aPoint1.X, aPoint2.X, aPoint3.X, aPoint4.X);
    one(aPoint1.Y, aPoint2.Y, aPoint3.Y, aPoint4.Y);
    std::sort(out, out + n);
    return n;
}

namespace TIntersecting {

bool Flat(const TBezierQuadratic &TheBezier, double aTDiff)
{
    if (aTDiff > 0.01)
        return false;
    // The distance is to the segment, so a control point in line with the ends but beyond one of
    // them does not count as flat.
    return DistancePointToLineEx(TheBezier.PointB, TLineDouble{TheBezier.PointA, TheBezier.PointC}) < 0.0001;
}

bool FlatCubic(const TBezierCubic &TheBezierCubic, double aTDiff)
{
    if (aTDiff > 0.01)
        return false;
    const TCoordinatePoint &p0 = TheBezierCubic.PointA, &p1 = TheBezierCubic.PointB, &p2 = TheBezierCubic.PointC,
                           &p3 = TheBezierCubic.PointD;
    // The length of the control polygon, not the straight distance between the ends, so a loop
    // whose ends meet is not taken for a point.
    const double chord = DistanceBetweenPoints(p0, p1) + DistanceBetweenPoints(p1, p2) + DistanceBetweenPoints(p2, p3);
    if (chord < 0.01)
        return true;
    if (aTDiff > 0.0001)
        return false;
    // These second differences are all zero only when the four points are evenly spaced on a line.
    // Straight but uneven X values 0, 1, 3, 4 give 1 + 1 = 2 and are not flat.
    return std::fabs(p0.X + p2.X - 2 * p1.X) + std::fabs(p1.X + p3.X - 2 * p2.X) + std::fabs(p0.Y + p2.Y - 2 * p1.Y) +
               std::fabs(p1.Y + p3.Y - 2 * p2.Y) <
           0.05;
}

void SubDivideBezier(const TBezierQuadratic &TheBezier, TBezierQuadratic &TheBezierLeft, TBezierQuadratic &TheBezierRight)
{
    SplitQuadratic(TheBezier, 0.5, TheBezierLeft, TheBezierRight);
}

void SubDivideBezierCubic(const TBezierCubic &TheBezier, TBezierCubic &TheBezierLeft, TBezierCubic &TheBezierRight)
{
    SplitCubic(TheBezier, 0.5, TheBezierLeft, TheBezierRight);
}

void CalcExtremesQuadratic(TExtremes &vExtremes, const TBezierQuadratic &aBezier)
{
    double t[2];
    const int n = QuadraticExtremesRaw(aBezier, t);
    for (int i = 0; i < n; ++i)
        vExtremes.append(t[i]);
    // The whole list is sorted, including values the caller had already put in it.
    std::sort(vExtremes.begin(), vExtremes.end());
}

void CalcExtremesCubic(TExtremes &vExtremes, const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2,
                       const TCoordinatePoint &aPoint3, const TCoordinatePoint &aPoint4)
{
    double t[4];
    const int n = CubicExtremesRaw(aPoint1, aPoint2, aPoint3, aPoint4, t);
    for (int i = 0; i < n; ++i)
        vExtremes.append(t[i]);
    std::sort(vExtremes.begin(), vExtremes.end());
}

TDoubleRect MakeBoundingBoxFromQuadratic(const TBezierQuadratic &aBezier)
{
    TDoubleRect box = MakeBoundingBox(aBezier.PointA, aBezier.PointC);
    // A curve stays within the hull of its points, so a control point inside the box of the ends
    // cannot push it out. Otherwise (0,0), (5,10), (10,0) turns at t = 0.5 and the box grows to y
    // = 5, not 10.
    if (PointInRect(box, aBezier.PointB))
        return box;
    double t[2];
    const int n = QuadraticExtremesRaw(aBezier, t);
    for (int i = 0; i < n; ++i)
        box = MergeBoundingBoxAndPoint(box, QuadraticPointAt(aBezier, t[i]));
    return box;
}

TDoubleRect MakeBoundingBoxFromCubic(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2,
                                     const TCoordinatePoint &aPoint3, const TCoordinatePoint &aPoint4)
{
    TDoubleRect box = MakeBoundingBox(aPoint1, aPoint4);
    if (PointInRect(box, aPoint2) && PointInRect(box, aPoint3))
        return box;
    double t[4];
    const int n = CubicExtremesRaw(aPoint1, aPoint2, aPoint3, aPoint4, t);
    const TBezierCubic cubic{aPoint1, aPoint2, aPoint3, aPoint4};
    for (int i = 0; i < n; ++i)
        box = MergeBoundingBoxAndPoint(box, CubicPointAt(cubic, t[i]));
    return box;
}

TDoubleRect BezierGlyfBoundingBox(const TBezierQuadratic &TheBezier)
{
    return MergeBoundingBoxAndPoint(MakeBoundingBox(TheBezier.PointA, TheBezier.PointB), TheBezier.PointC);
}

TDoubleRect BezierCubicGlyfBoundingBox(const TBezierCubic &TheBezier)
{
    return MergeBoundingBoxes(MakeBoundingBox(TheBezier.PointA, TheBezier.PointB),
                              MakeBoundingBox(TheBezier.PointC, TheBezier.PointD));
}

bool IsInflection(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2, const TCoordinatePoint &aPoint3,
                  const TCoordinatePoint &aPoint4, const TCoordinatePoint &aPoint5)
{
    const double a = TurnAngleDeg(aPoint1, QuadraticPointAt(TBezierQuadratic{aPoint1, aPoint2, aPoint3}, 0.5), aPoint3);
    const double b = TurnAngleDeg(aPoint3, QuadraticPointAt(TBezierQuadratic{aPoint3, aPoint4, aPoint5}, 0.5), aPoint5);
    // Both pieces must bend by more than 0.1, so a nearly straight one never counts; a negative
    // product means they bend opposite ways.
    return std::fabs(a) > 0.1 && std::fabs(b) > 0.1 && a * b < 0;
}

bool IsRedundantOnBetweenOffs(const TTrueTypePoint &aPoint1, const TTrueTypePoint &aPoint2,
                              const TTrueTypePoint &aPoint3, const TTrueTypePoint &aPoint4,
                              const TTrueTypePoint &aPoint5)
{
    if (aPoint2.OnCurve || !aPoint3.OnCurve || aPoint4.OnCurve)
        return false;
    const TCoordinatePoint &p1 = aPoint1.Coordinate, &p2 = aPoint2.Coordinate, &p3 = aPoint3.Coordinate,
                           &p4 = aPoint4.Coordinate, &p5 = aPoint5.Coordinate;
    const TDoubleRect box = MergeBoundingBoxes(MakeBoundingBox(p1, p2), MakeBoundingBox(p4, p5));
    // An extreme point stays.
    if (PointOnBoundingRect(box, p3, 0.1))
        return false;
    // Dropping aPoint3 leaves the implied point midway between the two off-curve points, so it
    // must first lie near their line. The negated form also rejects a NaN distance.
    if (!(DistancePointToLine(p3, TLineDouble{p2, p4}) < 1))
        return false;
    const TCoordinatePoint m = PointBetween(p2, p4);
    const TCoordinatePoint s = aPoint1.OnCurve ? p1 : PointBetween(p1, p2);
    // At t = 0.5 an end point weighs a quarter, so moving it from p3 to m shifts the curve by a
    // quarter of that distance: 1.6 apart gives 0.4 and passes, 2 apart gives 0.5 and fails.
    const double d1 = DistanceBetweenPoints(QuadraticPointAt(TBezierQuadratic{s, p2, p3}, 0.5),
                                            QuadraticPointAt(TBezierQuadratic{s, p2, m}, 0.5));
    const TCoordinatePoint e = aPoint5.OnCurve ? p5 : PointBetween(p4, p5);
    const double d2 = DistanceBetweenPoints(QuadraticPointAt(TBezierQuadratic{e, p4, p3}, 0.5),
                                            QuadraticPointAt(TBezierQuadratic{e, p4, m}, 0.5));
    return d1 < 0.5 && d2 < 0.5;
}

} // namespace TIntersecting
} // namespace vt
