/*
 * Builds, combines, inverts and decomposes 3x3 matrices held row by row, and does plane geometry
 * on points, angles and rectangles. The elementary transformations fill an identity matrix E and
 * go through MatrixMultiply as M x E, so the operation added last reaches a point first. Inversion
 * chains determinant, adjugate and entry scaling, while the caret-slope code turns an angle into a
 * ratio through BestFraction. Box handles are looked up in tables indexed by enum value, and
 * matrices are streamed entry by entry. The functions share no mutable state; results come back by
 * value or through reference parameters.
 */
#include "model/vocabulary/FontDataTypes.matrix.h"

#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.streamfields.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QStringList>
#include <cmath>
#include <numbers>
#include <algorithm>
#include <limits>

namespace vt {

namespace {

constexpr double kPi = std::numbers::pi;

double RadToDeg(double r)
{
    return r * 180.0 / kPi;
}

double DegToRad(double d)
{
    return d * kPi / 180.0;
}

// atan2(dx, dy) in degrees, with a horizontal direction (|dy| within zeroTest)
// reported as +-90.
double DirectionDeg(double dx, double dy, double zeroTest, bool inclusive)
{
    const bool zero = inclusive ? std::fabs(dy) <= zeroTest : std::fabs(dy) < zeroTest;
    if (zero)
        return dx >= 0 ? 90.0 : -90.0;
    return RadToDeg(std::atan2(dx, dy));
}

int ClampToInt(qint64 v)
{
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return int(v);
}

} // namespace

void MatrixIdentity(TCM &M)
{
    M = TCM();
}

// The parameters do not follow storage order: scale10 goes to entry 1, where it carries y into x,
// and scale01 to entry 3, where it carries x into y. Swapping them transposes the 2x2 part.
TCM MatrixFromValues(double offsetX, double offsetY, double xScale, double yScale, double scale01, double scale10)
{
    TCM M;
    M[0] = xScale;
    M[1] = scale10;
    M[2] = offsetX;
    M[3] = scale01;
    M[4] = yScale;
    M[5] = offsetY;
    M[6] = 0;
    M[7] = 0;
    M[8] = 1;
    return M;
}

TCM MatrixMultiply(const TCM &A, const TCM &B)
{
    // The product is gathered in a separate matrix, so callers can assign it back to one of the
    // operands.
    TCM R;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += A[i * 3 + k] * B[k * 3 + j];
            R[i * 3 + j] = sum;
        }
    }
    return R;
}

// The shift passes through the 2x2 part already in M: if M scales by 2, translating by dx = 5 adds
// 10 to entry 2.
void MatrixTranslate(TCM &M, double dx, double dy)
{
    TCM E;
    E[2] = dx;
    E[5] = dy;
    M = MatrixMultiply(M, E);
}

void MatrixTranslatePoint(TCM &M, const TCoordinatePoint &P)
{
    MatrixTranslate(M, P.X, P.Y);
}

void MatrixTranslateTPoint(TCM &M, const TPoint &P)
{
    MatrixTranslate(M, P.X, P.Y);
}

void MatrixInitTranslation(TCM &M, double dx, double dy)
{
    MatrixIdentity(M);
    MatrixTranslate(M, dx, dy);
}

void MatrixScale(TCM &M, double sx, double sy)
{
    TCM E;
    E[0] = sx;
    E[4] = sy;
    M = MatrixMultiply(M, E);
}

void MatrixScaleUniform(TCM &M, double s)
{
    MatrixScale(M, s, s);
}

// Builds M x T(P) x S x T(-P), which a point passes from right to left. With P.X = 10 and sx = 2
// on an identity M, x = 15 becomes 5, then 10, then 20, while P itself stays put.
void MatrixScaleAbout(TCM &M, const TCoordinatePoint &P, double sx, double sy)
{
    MatrixTranslate(M, P.X, P.Y);
    MatrixScale(M, sx, sy);
    MatrixTranslate(M, -P.X, -P.Y);
}

void MatrixRotate(TCM &M, double angle)
{
    TCM E;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    E[0] = c;
    E[1] = -s;
    E[3] = s;
    E[4] = c;
    M = MatrixMultiply(M, E);
}

void MatrixSkew(TCM &M, double ax, double ay)
{
    TCM E;
    E[1] = std::tan(ax);
    E[3] = std::tan(ay);
    M = MatrixMultiply(M, E);
}

// The bottom row is scaled too, so this is no geometric scaling. MatrixInvert uses it to divide
// the adjugate by the determinant.
void MatrixScaleEntries(TCM &M, double s)
{
    for (double &v : M.m)
        v *= s;
}

// Entries 6 to 8 are ignored and nothing is divided by a third coordinate, so the result is right
// only for matrices whose bottom row is 0, 0, 1.
TCoordinatePoint MatrixTransformPoint(const TCM &M, const TCoordinatePoint &P)
{
    return {M[0] * P.X + M[1] * P.Y + M[2], M[3] * P.X + M[4] * P.Y + M[5]};
}

TPoint MatrixTransformTPoint(const TCM &M, const TPoint &P)
{
    const TCoordinatePoint r = MatrixTransformPoint(M, TPointToCoordinatePoint(P));
    return {int(RoundToInt(r.X)), int(RoundToInt(r.Y))};
}

// Compares exactly, without tolerance. A rotation by 2 pi leaves a tiny sine behind and is not the
// identity here; MatrixEquals is the tolerant comparison.
bool MatrixIsIdentity(const TCM &M)
{
    return M == TCM();
}

bool MatrixIsDefaultFontMatrix(const TCM &M)
{
    return M[0] == 0.001 && M[1] == 0 && M[2] == 0 && M[3] == 0 && M[4] == 0.001 && M[5] == 0 && M[6] == 0 &&
           M[7] == 0 && M[8] == 1;
}

bool MatrixEquals(const TCM &A, const TCM &B)
{
    for (int i = 0; i < 9; ++i) {
        if (!SameValueFine(A[i], B[i]))
            return false;
    }
    return true;
}

// The threshold is absolute, yet small font matrices still pass: scales of -0.001 and 0.001 give a
// determinant of -1e-6, which lies below -1e-7.
bool MatrixIsMirrored(const TCM &M)
{
    return M[0] * M[4] - M[1] * M[3] < -kSameValueFine;
}

void MatrixRoundEntries(TCM &M)
{
    for (double &v : M.m)
        v = double(RoundToInt(v * 100000.0)) / 100000.0;
}

double MatrixDeterminant(const TCM &M)
{
    return M[0] * (M[4] * M[8] - M[5] * M[7]) - M[1] * (M[3] * M[8] - M[5] * M[6]) +
           M[2] * (M[3] * M[7] - M[4] * M[6]);
}

void MatrixAdjugate(TCM &M)
{
    // The copy is needed because every cofactor reads entries of the old matrix while M is being
    // overwritten.
    const TCM a = M;
    M[0] = a[4] * a[8] - a[5] * a[7];
    M[1] = -(a[1] * a[8] - a[2] * a[7]);
    M[2] = a[1] * a[5] - a[2] * a[4];
    M[3] = -(a[3] * a[8] - a[5] * a[6]);
    M[4] = a[0] * a[8] - a[2] * a[6];
    M[5] = -(a[0] * a[5] - a[2] * a[3]);
    M[6] = a[3] * a[7] - a[4] * a[6];
    M[7] = -(a[0] * a[7] - a[1] * a[6]);
    M[8] = a[0] * a[4] - a[1] * a[3];
}

bool MatrixInvert(TCM &M)
{
    // The determinant must be taken before MatrixAdjugate overwrites M.
    const double det = MatrixDeterminant(M);
    // The negated comparison also catches a NaN determinant, which would slip through a plain test
    // for <= 1e-12.
    if (!(std::fabs(det) > 1e-12)) {
        MatrixIdentity(M);
        return false;
    }
    MatrixAdjugate(M);
    MatrixScaleEntries(M, 1.0 / det);
    return true;
}

// Treats the first column as the image of the x axis: its direction is the rotation and its length
// ScaleX, which is therefore never negative here. A mirror shows up in the sign of ScaleY, the 2x2
// determinant divided by ScaleX.
TMatrixDecomposition DecomposeMatrix(const TCM &M)
{
    TMatrixDecomposition d;
    d.TranslateX = M[2];
    d.TranslateY = M[5];
    d.Rotation = std::atan2(M[3], M[0]);
    d.ScaleX = std::sqrt(M[0] * M[0] + M[3] * M[3]);
    // A collapsed first column would make the divisions below meaningless, so ScaleY falls back to
    // the length of the second column and the skew to 0.
    if (SameValueFine(d.ScaleX, 0)) {
        d.ScaleY = std::sqrt(M[1] * M[1] + M[4] * M[4]);
        d.Skew = 0;
    } else {
        d.ScaleY = (M[0] * M[4] - M[3] * M[1]) / d.ScaleX;
        // The dot product of the columns over the squared length of the first is the tangent of
        // the skew. Entries 1, 0.5 / 0, 1 give atan(0.5) with both scales 1.
        d.Skew = std::atan2(M[0] * M[1] + M[3] * M[4], M[0] * M[0] + M[3] * M[3]);
    }
    // Entries -1, 0 / 0, 1 first come out as rotation pi with scales 1 and -1; this turns them
    // into rotation 0 with scales -1 and 1, a plain horizontal mirror.
    if (SameValueFine(d.Rotation, kPi) && (d.ScaleX < 0 || d.ScaleY < 0)) {
        d.Rotation = 0;
        d.ScaleX = -d.ScaleX;
        d.ScaleY = -d.ScaleY;
    }
    return d;
}

TCoordinatePoint MidPoint(const TCoordinatePoint &A, const TCoordinatePoint &B)
{
    return {(A.X + B.X) / 2, (A.Y + B.Y) / 2};
}

double PointDistance(const TCoordinatePoint &A, const TCoordinatePoint &B)
{
    return std::hypot(B.X - A.X, B.Y - A.Y);
}

TCoordinatePoint ScalePoint(const TCoordinatePoint &P, double f)
{
    return {P.X * f, P.Y * f};
}

TCoordinatePoint ClampPointCoordinates(const TCoordinatePoint &P)
{
    return {std::clamp(P.X, -16384.0, 16383.0), std::clamp(P.Y, -16384.0, 16383.0)};
}

void LineSlopeIntercept(const TCoordinatePoint &P1, const TCoordinatePoint &P2, double &slope, double &intercept,
                        bool &vertical)
{
    if (std::fabs(P1.X - P2.X) > 1e-8) {
        slope = (P2.Y - P1.Y) / (P2.X - P1.X);
        intercept = P1.Y - P1.X * slope;
        vertical = false;
    } else {
        vertical = true;
    }
}

// atan alone covers only the upward half plane, so downward directions get pi added. For dx = -1,
// dy = -1 that is pi/4 + pi = 5 pi/4. Coinciding points give 0.
double AngleFromVertical(const TCoordinatePoint &A, const TCoordinatePoint &B)
{
    const double dx = B.X - A.X;
    const double dy = B.Y - A.Y;
    if (dx == 0 && dy == 0)
        return 0;
    if (dy == 0)
        return dx > 0 ? kPi / 2 : 3 * kPi / 2;
    if (dy > 0)
        return std::atan(dx / dy);
    return std::atan(dx / dy) + kPi;
}

double AngleBetweenTPoints(const TPoint &A, const TPoint &B)
{
    return AngleFromVertical(TPointToCoordinatePoint(A), TPointToCoordinatePoint(B));
}

double SegmentAngleDeg(const TCoordinatePoint &A, const TCoordinatePoint &B)
{
    return DirectionDeg(B.X - A.X, B.Y - A.Y, 1e-12, true);
}

double TurnAngleDeg(const TCoordinatePoint &A, const TCoordinatePoint &B, const TCoordinatePoint &C)
{
    const double first = DirectionDeg(B.X - A.X, B.Y - A.Y, 1e-8, false);
    const double second = DirectionDeg(C.X - B.X, C.Y - B.Y, 1e-8, false);
    // Both directions lie within -180 to 180, so their difference stays within -360 to 360 and one
    // correction is enough: from 170 to -170 the raw -340 becomes 20.
    return NormalizeAngleDeg(second - first);
}

double NormalizeAngleDeg(double a)
{
    if (a <= -180)
        return a + 360;
    if (a > 180)
        return a - 360;
    return a;
}

double RadToDegNormalized(double r)
{
    return NormalizeAngleDeg(RadToDeg(r));
}

double ItalicAngleFromCaretSlope(int rise, int run)
{
    if (run == 0)
        return 0;
    if (rise == 0)
        return 90;
    return -RadToDeg(std::atan(double(run) / double(rise)));
}

// The run stands before the slash, the reverse of the parameter order of
// ItalicAngleFromCaretSlope. Blanks around either number are accepted, and angle is left untouched
// on failure.
bool TryCaretSlopeTextToAngle(const QString &text, double &angle)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 2)
        return false;
    bool okRun = false;
    bool okRise = false;
    const int run = parts[0].trimmed().toInt(&okRun);
    const int rise = parts[1].trimmed().toInt(&okRise);
    if (!okRun || !okRise)
        return false;
    angle = ItalicAngleFromCaretSlope(rise, run);
    return true;
}

void ItalicAngleToCaretSlope(int unitsPerEm, int &rise, int &run, double angle)
{
    // NaN needs its own test because comparing it with 60 is false.
    if (SameValueCoarse(angle, 0) || std::fabs(angle) > 60 || std::isnan(angle)) {
        rise = 1;
        run = 0;
        return;
    }
    // The lower bound keeps the ratio precise for small em sizes, and the upper one is the largest
    // signed 16-bit value.
    const int limit = std::clamp(unitsPerEm, 1000, 32767);
    BestFraction(limit, limit, run, rise, std::tan(DegToRad(-angle)));
}

// Walks down between two neighbouring fractions, replacing one by their mediant each round. For x
// = 0.4 and limits of 5 it tries 1/2, 1/3 and 2/5, then stops because 3/8 exceeds the denominator
// limit, and returns 2/5. The sign is set aside first and restored on the numerator at the end.
void BestFraction(int maxDenominator, int maxNumerator, int &numerator, int &denominator, double x)
{
    if (!std::isfinite(x)) {
        numerator = 0;
        denominator = 1;
        return;
    }
    // Keep the search within what an int holds.
    const double c = std::min(std::fabs(x), 2147483646.0);
    const double whole = std::trunc(c);
    qint64 bestN = RoundToInt(c);
    qint64 bestD = 1;
    double bestError = std::fabs(c - double(bestN));
    qint64 lowN = qint64(whole);
    qint64 lowD = 1;
    qint64 highN = qint64(whole) + 1;
    qint64 highD = 1;
    for (;;) {
        const qint64 n = lowN + highN;
        const qint64 d = lowD + highD;
        // The denominator grows every round, so this test ends the loop even after an exact hit.
        if (d > maxDenominator || n > maxNumerator)
            break;
        const double mediant = double(n) / double(d);
        const double error = std::fabs(c - mediant);
        // The strict comparison keeps the earlier fraction, with the smaller denominator, when two
        // are equally close.
        if (error < bestError) {
            bestN = n;
            bestD = d;
            bestError = error;
        }
        if (c > mediant) {
            lowN = n;
            lowD = d;
        } else {
            highN = n;
            highD = d;
        }
    }
    numerator = ClampToInt(x < 0 ? -bestN : bestN);
    denominator = ClampToInt(bestD);
}

TDoubleRect UnionDoubleRect(const TDoubleRect &A, const TDoubleRect &B)
{
    return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
            std::max(A.Bottom, B.Bottom)};
}

TDoubleRect ExtendDoubleRectByPoint(const TDoubleRect &R, const TCoordinatePoint &P)
{
    return {std::min(R.Left, P.X), std::min(R.Top, P.Y), std::max(R.Right, P.X), std::max(R.Bottom, P.Y)};
}

// Starting from P1 rather than from a zero rectangle keeps the origin out of the box.
TDoubleRect BoundingRectOfPoints(const TCoordinatePoint &P1, const TCoordinatePoint &P2, const TCoordinatePoint &P3,
                                 const TCoordinatePoint &P4)
{
    TDoubleRect r = DoubleRectFromPoint(P1);
    r = ExtendDoubleRectByPoint(r, P2);
    r = ExtendDoubleRectByPoint(r, P3);
    return ExtendDoubleRectByPoint(r, P4);
}

// On each axis the larger start must not lie beyond the smaller end: 0..10 and 10..20 meet at 10,
// while 0..10 and 11..20 do not.
bool DoubleRectsIntersect(const TDoubleRect &A, const TDoubleRect &B)
{
    return LessOrSameValue(std::max(A.Left, B.Left), std::min(A.Right, B.Right)) &&
           LessOrSameValue(std::max(A.Top, B.Top), std::min(A.Bottom, B.Bottom));
}

// Each edge is rounded by itself, so the width can change: 0.4..1.6 becomes 0..2.
TRect DoubleRectToRect(const TDoubleRect &R)
{
    return {int(RoundToInt(R.Left)), int(RoundToInt(R.Top)), int(RoundToInt(R.Right)), int(RoundToInt(R.Bottom))};
}

TRect DoubleRectToRectOutward(const TDoubleRect &R)
{
    return {int(std::floor(R.Left)), int(std::floor(R.Top)), int(std::ceil(R.Right)), int(std::ceil(R.Bottom))};
}

namespace {

// A handle of a box as a column (0 first x, 1 middle, 2 last x) and a row
// (0 first y, 1 middle, 2 last y); which y counts as "top" is the caller's.
struct THandleCell {
    int column, row;
};

// TValue is deduced from all six coordinates, so a caller must pass them in one type. The y values
// come in row order, which lets callers flip the box by exchanging the first and last.
template <class TPointType, class TValue>
TPointType HandlePoint(TValue x0, TValue midX, TValue x1, TValue y0, TValue midY, TValue y1, THandleCell cell)
{
    const TValue xs[3] = {x0, midX, x1};
    const TValue ys[3] = {y0, midY, y1};
    return {xs[cell.column], ys[cell.row]};
}

// The working points in enumeration order from wpLeftTop to wpCenter, with the
// top in row 0.
constexpr THandleCell kWorkingPointCells[] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}};
// The corner kinds in enumeration order, with the top in row 0.
constexpr THandleCell kCornerCells[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};

// Guards the table lookup: kWorkingPointCells has entries only up to wpCenter. Both tables depend
// on the order of their enum, so a reordered enum needs a reordered table.
bool IsBoxHandle(TWorkingPoint wp)
{
    return wp <= wpCenter;
}

} // namespace

TCoordinatePoint WorkingPointOfDoubleRect(const TDoubleRect &R, TWorkingPoint wp)
{
    if (!IsBoxHandle(wp))
        return {0, 0};
    // Outline rectangles keep Top as the smaller y, which is the top handle here.
    return HandlePoint<TCoordinatePoint>(R.Left, (R.Left + R.Right) / 2, R.Right, R.Top, (R.Top + R.Bottom) / 2,
                                         R.Bottom, kWorkingPointCells[wp]);
}

TPoint WorkingPointOfRect(const TRect &R, TWorkingPoint wp)
{
    if (!IsBoxHandle(wp))
        return {0, 0};
    // Screen rectangles of font units: the top handle sits at Bottom.
    const int midX = int((qint64(R.Left) + R.Right) / 2);
    // The sums are formed in 64 bits so that large edges cannot overflow. Division truncates
    // towards zero: 3 and 8 give 5, -3 and 0 give -1.
    const int midY = int((qint64(R.Top) + R.Bottom) / 2);
    return HandlePoint<TPoint>(R.Left, midX, R.Right, R.Bottom, midY, R.Top, kWorkingPointCells[wp]);
}

TCoordinatePoint CornerPointOfDoubleRect(const TDoubleRect &R, TCornerKind corner)
{
    const double midX = (R.Left + R.Right) / 2;
    const double midY = (R.Top + R.Bottom) / 2;
    // Values past the last corner kind have no table entry and yield the centre, unlike the
    // working points, which yield (0, 0).
    if (corner > ckRightBottom)
        return {midX, midY};
    // Corner kinds count y upwards: the top corners sit at Bottom.
    return HandlePoint<TCoordinatePoint>(R.Left, midX, R.Right, R.Bottom, midY, R.Top, kCornerCells[corner]);
}

namespace fdt {

TCM ReadMatrix(QIODevice &stream)
{
    return TStreamReader(stream).ReadMatrix();
}

// Reads the entries in the storage order WriteMatrix uses; the two must change together or stored
// matrices come back scrambled.
TCM TStreamReader::ReadMatrix()
{
    TCM M;
    for (double &v : M.m)
        v = ReadDouble();
    return M;
}

void WriteMatrix(QIODevice &stream, const TCM &M)
{
    TStreamWriter(stream).WriteMatrix(M);
}

void TStreamWriter::WriteMatrix(const TCM &aMatrix)
{
    for (double v : aMatrix.m)
        WriteDouble(v);
}

} // namespace fdt

} // namespace vt
