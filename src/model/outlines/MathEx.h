// Curve arithmetic on values: the two Bezier records, polynomial roots,
// inflections, arc lengths, degree elevation and the approximation of cubic
// curves by quadratic pieces. Nothing here owns state.
#pragma once

#include "model/vocabulary/FontDataTypes.h"

#include <QList>

namespace vt {

class TContour;

struct TBezierQuadratic {
    TCoordinatePoint PointA{};
    TCoordinatePoint PointB{};
    TCoordinatePoint PointC{};

    // The length of the control polygon (not the arc length).
    double Length() const;
    // Reverses the curve.
    void Swap() { std::swap(PointA, PointC); }
};

struct TBezierCubic {
    TCoordinatePoint PointA{};
    TCoordinatePoint PointB{};
    TCoordinatePoint PointC{};
    TCoordinatePoint PointD{};

    void Swap()
    {
        std::swap(PointA, PointD);
        std::swap(PointB, PointC);
    }
};

// Parameter values and roots. The routines append in the order they find them.
using TExtremes = QList<double>;
using TSolutions = QList<double>;

// The approximation of one cubic piece by one quadratic.
struct TCubicApproximation {
    bool Accepted = false;
    TCoordinatePoint Control{};
    double Deviation = 0;
};

// Appends the real roots of A t^2 + B t + C = 0 (a double root twice).
bool SolveQuadratic(TSolutions &aSolutions, double A, double B, double C);
// The real roots of A t^3 + B t^2 + C t + D = 0; the list is cleared first.
bool SolveCubic(TSolutions &aSolutions, double A, double B, double C, double D);
// The same two solvers into fixed buffers, for the loops that must not
// allocate; they return the number of roots.
int SolveQuadraticRaw(double A, double B, double C, double roots[2]);
int SolveCubicRaw(double A, double B, double C, double D, double roots[3]);

// The cubic moved and turned so that P0 is at the origin and P3 on the x axis.
TBezierCubic AlignCubic(const TBezierCubic &aCubic);
// Appends the inflection parameters in [0.01, 0.99].
bool CubicInflections(const TBezierCubic &aCubic, TExtremes &aExtremes);

// Polyline length of a polynomial curve sampled at t = 0, 0.001, ..., 1.
double PolynomialCurveLength(double x0, double x1, double x2, double x3, double y0, double y1, double y2, double y3);
double QuadraticLength(const TBezierQuadratic &aBezier);
double CubicLength(const TBezierCubic &aBezier);

// Exact degree elevation.
TBezierCubic QuadraticToCubic(const TCoordinatePoint &P0, const TCoordinatePoint &P1, const TCoordinatePoint &P2);
TCoordinatePoint QuadraticControlFromStart(const TBezierCubic &aCubic);
TCoordinatePoint QuadraticControlFromEnd(const TBezierCubic &aCubic);
bool TangentIntersection(const TBezierCubic &aCubic, TCoordinatePoint &aCross);
double QuadraticDeviation(const TBezierQuadratic &aQuadratic, const TBezierCubic &aCubic, double aTolerance);
TCubicApproximation ApproximateCubicPiece(const TBezierCubic &aCubic, double aTolerance);
// Appends the quadratic points replacing one cubic segment (its end point is
// the start of the contour's next segment and is not appended).
void CubicToQuadratics(TContour &aContour, const TBezierCubic &aCubic, double aTolerance);
// The number of equal-parameter pieces needed, 1..21.
int CubicPieceCount(const TBezierCubic &aCubic, double aTolerance);
void CubicToQuadraticsFixed(TContour &aContour, const TBezierCubic &aCubic, int aCount, double aTolerance);

bool CubicControlsOnEnds(const TBezierCubic &aCubic);
bool QuadraticControlOnEnd(const TBezierQuadratic &aQuadratic);

// Points on curves, splits and pieces. All contour operations evaluate curves
// through these.
TCoordinatePoint QuadraticPointAt(const TBezierQuadratic &aBezier, double t);
TCoordinatePoint CubicPointAt(const TBezierCubic &aBezier, double t);
void SplitQuadratic(const TBezierQuadratic &aBezier, double t, TBezierQuadratic &aLeft, TBezierQuadratic &aRight);
void SplitCubic(const TBezierCubic &aBezier, double t, TBezierCubic &aLeft, TBezierCubic &aRight);
// The curve restricted to [t1, t2]. A quadratic piece with t1 > t2, t1 < 0 or
// t1 = 1 degenerates to the point at t1.
TBezierQuadratic QuadraticPiece(const TBezierQuadratic &aBezier, double t1, double t2);
TBezierCubic CubicPiece(const TBezierCubic &aBezier, double t1, double t2);
// A point on the curve close to its start (within 0.02 units, or at t below
// 0.0001), so that coinciding handles still give a tangent; the end variant
// works on the reversed curve.
TCoordinatePoint QuadraticNearStart(const TBezierQuadratic &aBezier);
TCoordinatePoint QuadraticNearEnd(const TBezierQuadratic &aBezier);
TCoordinatePoint CubicNearStart(const TBezierCubic &aBezier);
TCoordinatePoint CubicNearEnd(const TBezierCubic &aBezier);

// G1 position of P for the consecutive points P, Q, R: on the ray from Q away
// from R at P's distance from Q; P itself when |PQ| or |QR| is 0.5 or less.
TCoordinatePoint G1Position(const TCoordinatePoint &P, const TCoordinatePoint &Q, const TCoordinatePoint &R);
TCoordinatePoint MirrorPoint(const TCoordinatePoint &R, const TCoordinatePoint &Q);
// 2 symmetric, 1 smooth, 0 corner.
int Smoothness(const TCoordinatePoint &P, const TCoordinatePoint &Q, const TCoordinatePoint &R);
bool Collinear(const TCoordinatePoint &A, const TCoordinatePoint &B, const TCoordinatePoint &C);
bool Collinear(const TCoordinatePoint &A, const TCoordinatePoint &B, const TCoordinatePoint &C,
               const TCoordinatePoint &D);

} // namespace vt
