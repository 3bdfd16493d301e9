// 3x3 transformation matrices (component transforms, the transformation tools,
// CFF font matrices, drawing) and the small plane-geometry routines on points,
// rectangles, angles and caret slopes that outline, editor and table code
// share. Coordinates are doubles in font units with y pointing up; angles are
// radians unless the name says degrees.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"

#include <QIODevice>
#include <QString>

namespace vt {

// A 3x3 matrix stored row by row (m0 m1 m2 / m3 m4 m5 / m6 m7 m8). It maps
// (x, y) to (m0 x + m1 y + m2, m3 x + m4 y + m5); every matrix the program
// builds has m6 = m7 = 0 and m8 = 1. A component transform fills it as
// (xScale, scale10, offsetX / scale01, yScale, offsetY / 0, 0, 1).
struct TCM {
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    double &operator[](int i) { return m[i]; }
    double operator[](int i) const { return m[i]; }
    bool operator==(const TCM &) const = default;
};

void MatrixIdentity(TCM &M);
TCM MatrixFromValues(double offsetX, double offsetY, double xScale, double yScale, double scale01, double scale10);
// The ordinary product A x B.
TCM MatrixMultiply(const TCM &A, const TCM &B);

// These change M in place to M x E, so the elementary transformation E acts on
// a point before what M already held: translate(P), operation, translate(-P)
// applies the operation about P.
void MatrixTranslate(TCM &M, double dx, double dy);
void MatrixTranslatePoint(TCM &M, const TCoordinatePoint &P);
void MatrixTranslateTPoint(TCM &M, const TPoint &P);
void MatrixInitTranslation(TCM &M, double dx, double dy);
void MatrixScale(TCM &M, double sx, double sy);
void MatrixScaleUniform(TCM &M, double s);
void MatrixScaleAbout(TCM &M, const TCoordinatePoint &P, double sx, double sy);
// Counter-clockwise with y up.
void MatrixRotate(TCM &M, double angle);
// x moves by tan(ax) times y and y by tan(ay) times x.
void MatrixSkew(TCM &M, double ax, double ay);
// Multiplies all nine entries by s.
void MatrixScaleEntries(TCM &M, double s);

TCoordinatePoint MatrixTransformPoint(const TCM &M, const TCoordinatePoint &P);
// The mapped point rounded (ties to even).
TPoint MatrixTransformTPoint(const TCM &M, const TPoint &P);

bool MatrixIsIdentity(const TCM &M);
// Exactly (0.001, 0, 0 / 0, 0.001, 0 / 0, 0, 1), the default CFF FontMatrix.
bool MatrixIsDefaultFontMatrix(const TCM &M);
// All nine entries within 1e-7.
bool MatrixEquals(const TCM &A, const TCM &B);
// The 2x2 part flips orientation (determinant below -1e-7).
bool MatrixIsMirrored(const TCM &M);
// Every entry rounded to five decimals.
void MatrixRoundEntries(TCM &M);
double MatrixDeterminant(const TCM &M);
// Replaces M by its adjugate (transposed cofactors).
void MatrixAdjugate(TCM &M);
// A singular matrix (|det| <= 1e-12) becomes the identity and gives false.
bool MatrixInvert(TCM &M);

struct TMatrixDecomposition {
    double TranslateX = 0;
    double TranslateY = 0;
    double Rotation = 0;
    double ScaleX = 1;
    double ScaleY = 1;
    double Skew = 0;
};
// A half turn combined with a mirror is reported as a double mirror: rotation 0
// and both scales negated.
TMatrixDecomposition DecomposeMatrix(const TCM &M);

// Points.
inline TCoordinatePoint CoordinatePoint(double x, double y) { return {x, y}; }
inline TCoordinatePoint TPointToCoordinatePoint(const TPoint &p) { return {double(p.X), double(p.Y)}; }
TCoordinatePoint MidPoint(const TCoordinatePoint &A, const TCoordinatePoint &B);
double PointDistance(const TCoordinatePoint &A, const TCoordinatePoint &B);
TCoordinatePoint ScalePoint(const TCoordinatePoint &P, double f);
// Each coordinate clamped to -16384..16383, the range outline code accepts.
TCoordinatePoint ClampPointCoordinates(const TCoordinatePoint &P);
// vertical is true (and slope, intercept untouched) when |x1 - x2| <= 1e-8.
void LineSlopeIntercept(const TCoordinatePoint &P1, const TCoordinatePoint &P2, double &slope, double &intercept,
                        bool &vertical);

// Angles measured from the positive y axis turning towards positive x, the way
// italic angles are measured.
// In radians, within (-pi/2, 3 pi/2).
double AngleFromVertical(const TCoordinatePoint &A, const TCoordinatePoint &B);
double AngleBetweenTPoints(const TPoint &A, const TPoint &B);
// In degrees: atan2(dx, dy), or +-90 for a horizontal direction.
double SegmentAngleDeg(const TCoordinatePoint &A, const TCoordinatePoint &B);
// The turn at B from A->B to B->C in degrees, within (-180, 180].
double TurnAngleDeg(const TCoordinatePoint &A, const TCoordinatePoint &B, const TCoordinatePoint &C);
// One correction by 360 into (-180, 180].
double NormalizeAngleDeg(double a);
double RadToDegNormalized(double r);

// Caret slope and italic angle (caretSlopeRise, caretSlopeRun of hhea/vhea).
double ItalicAngleFromCaretSlope(int rise, int run);
// "run/rise" with integers; anything else gives false.
bool TryCaretSlopeTextToAngle(const QString &text, double &angle);
// angle in degrees; 0 and angles beyond 60 degrees give rise 1, run 0.
void ItalicAngleToCaretSlope(int unitsPerEm, int &rise, int &run, double angle);
// The closest fraction to x whose numerator and denominator stay within the
// limits (a Stern-Brocot search).
void BestFraction(int maxDenominator, int maxNumerator, int &numerator, int &denominator, double x);

// Rectangles.
inline TDoubleRect DoubleRect(double left, double top, double right, double bottom)
{
    return {left, top, right, bottom};
}
inline TDoubleRect DoubleRectFromPoint(const TCoordinatePoint &p) { return {p.X, p.Y, p.X, p.Y}; }
inline double DoubleRectWidth(const TDoubleRect &r) { return r.Right - r.Left; }
inline double DoubleRectHeight(const TDoubleRect &r) { return r.Bottom - r.Top; }
inline int RectWidth(const TRect &r) { return r.Right - r.Left; }
inline int RectHeight(const TRect &r) { return r.Bottom - r.Top; }
inline TCoordinatePoint DoubleRectCenter(const TDoubleRect &r) { return r.CenterPoint(); }
inline double DoubleRectCenterX(const TDoubleRect &r) { return (r.Left + r.Right) / 2; }
inline double DoubleRectCenterY(const TDoubleRect &r) { return (r.Top + r.Bottom) / 2; }
TDoubleRect UnionDoubleRect(const TDoubleRect &A, const TDoubleRect &B);
TDoubleRect ExtendDoubleRectByPoint(const TDoubleRect &R, const TCoordinatePoint &P);
TDoubleRect BoundingRectOfPoints(const TCoordinatePoint &P1, const TCoordinatePoint &P2, const TCoordinatePoint &P3,
                                 const TCoordinatePoint &P4);
// Touching rectangles intersect (1e-7 tolerance).
bool DoubleRectsIntersect(const TDoubleRect &A, const TDoubleRect &B);
TRect DoubleRectToRect(const TDoubleRect &R);
// Left and Top floored, Right and Bottom ceiled.
TRect DoubleRectToRectOutward(const TDoubleRect &R);
// Handle positions of a selection box; values after wpCenter give (0, 0).
TCoordinatePoint WorkingPointOfDoubleRect(const TDoubleRect &R, TWorkingPoint wp);
// The same on an integer rectangle with Top and Bottom exchanged (screen y
// down); middles by integer division.
TPoint WorkingPointOfRect(const TRect &R, TWorkingPoint wp);
// y up: the top corners take the larger y value, stored in Bottom.
TCoordinatePoint CornerPointOfDoubleRect(const TDoubleRect &R, TCornerKind corner);

namespace fdt {
// 72 bytes: the nine entries as raw doubles, row by row.
TCM ReadMatrix(QIODevice &stream);
void WriteMatrix(QIODevice &stream, const TCM &M);
} // namespace fdt

} // namespace vt
