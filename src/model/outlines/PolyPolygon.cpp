/*
 * Flattens contours into integer polygons in device space, appended one after another to a shared
 * point array with a point count per contour. AddOutlines walks a contour and hands each piece to
 * lineTo or curveTo, which transform it and store points through addPoint. A piece stores its
 * start but not its end, which PreviousPoint carries to the next piece, so the pieces must come in
 * contour order. Bounds and counts accumulate over contours until Clear.
 */
#include "model/outlines/PolyPolygon.h"

#include "model/outlines/Contour.h"

#include <cmath>

namespace vt {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The direction of a line as an angle in (-pi/2, pi/2]: the two halves of a
// straight piece give the same value whichever way they point.
double slopeAngle(double dx, double dy)
{
    // For example, (-1, -1) gives -3pi/4, which is raised by pi to pi/4, the same as for (1, 1).
    double a = std::atan2(dy, dx);
    if (a > kPi / 2)
        a -= kPi;
    else if (a <= -kPi / 2)
        a += kPi;
    return a;
}

// Subdivision halves the parameter step each level; beyond this depth the
// step no longer changes the parameter of a double.
constexpr int kMaxDepth = 52;

} // namespace

void TPolyPolyGon::Clear()
{
    NumberOfPoints = 0;
    NumberOfContours = 0;
    PolysArray.clear();
    PolyCountsArray.clear();
    // Must be reset with the array, or addPoint would skip the resize and write past its end.
    FBufferSize = 0;
}

TPolyPolyGon::TDPoint TPolyPolyGon::transform(const TCoordinatePoint &p) const
{
    double x = p.X;
    double y = p.Y;
    if (!CalculateExactBounding) {
        x = double(RoundToInt(x));
        y = double(RoundToInt(y));
    }
    // Both off-diagonal factors must be nonzero for the axes to swap; xscale and yscale then act
    // on the swapped values.
    if (scale01 != 0 && scale10 != 0) {
        const double nx = scale10 * y;
        const double ny = scale01 * x;
        x = nx;
        y = ny;
    }
    x *= xscale;
    y *= yscale;
    x += OffsetX;
    y += OffsetY;
    // Y is subtracted because it grows downwards in the target: with Origin.Y 100 and Scale 0.5, a
    // y of 40 lands at 80.
    return TDPoint{Origin.X + Scale * x, Origin.Y - Scale * y};
}

void TPolyPolyGon::addPoint(const TDPoint &p)
{
    ++NumberOfPoints;
    ++tmpNumberOfPoints;
    // The array grows in blocks, so its size exceeds the points in use; NumberOfPoints is the
    // valid length.
    if (NumberOfPoints > FBufferSize) {
        FBufferSize += 5000;
        PolysArray.resize(std::size_t(FBufferSize));
    }
    const TPoint q{int(RoundToInt(p.X)), int(RoundToInt(p.Y))};
    PolysArray[std::size_t(NumberOfPoints - 1)] = q;
    // The bounds use the unrounded position, unlike the stored point.
    if (NumberOfPoints == 1) {
        MinX = MaxX = p.X;
        MinY = MaxY = p.Y;
    } else {
        MinX = std::min(MinX, p.X);
        MaxX = std::max(MaxX, p.X);
        MinY = std::min(MinY, p.Y);
        MaxY = std::max(MaxY, p.Y);
    }
}

void TPolyPolyGon::lineTo(const TCoordinatePoint &t)
{
    addPoint(transform(PreviousPoint));
    PreviousPoint = t;
}

void TPolyPolyGon::curveTo(const TCoordinatePoint &c, const TCoordinatePoint &t, double s)
{
    const TDPoint curve[3] = {transform(PreviousPoint), transform(c), transform(t)};
    addPoint(curve[0]);
    if (std::hypot(curve[2].X - curve[0].X, curve[2].Y - curve[0].Y) * s > 1)
        subdivide(curve, 0.5, 0.25, curve[0], curve[2], s, 0);
    PreviousPoint = t;
}

void TPolyPolyGon::subdivide(const TDPoint (&curve)[3], double m, double h, const TDPoint &L, const TDPoint &R, double s,
                             int depth)
{
    if (depth > kMaxDepth)
        return;
    const double mt = 1 - m;
    // M is evaluated on the whole curve at parameter m, while L and R are only the neighbours
    // already found. From m 0.5 and h 0.25 the next level takes 0.25 and 0.75 with h 0.125.
    const TDPoint M{mt * mt * curve[0].X + 2 * m * mt * curve[1].X + m * m * curve[2].X,
                    mt * mt * curve[0].Y + 2 * m * mt * curve[1].Y + m * m * curve[2].Y};
    double diff = std::fabs(slopeAngle(L.X - M.X, L.Y - M.Y) - slopeAngle(M.X - R.X, M.Y - R.Y));
    // Slopes wrap at the vertical: 1.57 and -1.57 differ by 3.14 but are really about 0.0016
    // apart, which counts as straight.
    diff = std::min(diff, kPi - diff);
    if (diff < 0.003)
        return;
    if (std::hypot(M.X - L.X, M.Y - L.Y) * s > 1)
        subdivide(curve, m - h, h / 2, L, M, s, depth + 1);
    // Stored between the two recursions so that the points stay in curve order.
    addPoint(M);
    if (std::hypot(R.X - M.X, R.Y - M.Y) * s > 1)
        subdivide(curve, m + h, h / 2, M, R, s, depth + 1);
}

void TPolyPolyGon::AddOutlines(const TContour &TheContour, double aScale)
{
    const int n = TheContour.Count();
    if (n < 2)
        return;
    tmpNumberOfPoints = 0;
    const double s = std::max(aScale, MinScale);
    auto point = [&](int i) -> const TTrueTypePoint & { return *TheContour.Items(i % n); };
    int i = 0;
    if (point(0).OnCurve) {
        PreviousPoint = point(0).Coordinate;
        i = 1;
    } else if (!point(n - 1).OnCurve) {
        const TCoordinatePoint &a = point(0).Coordinate, &b = point(n - 1).Coordinate;
        // Between two off-curve points the implied on-curve midpoint is the start; the last curve
        // ends there again.
        PreviousPoint = CoordinatePoint((a.X + b.X) / 2, (a.Y + b.Y) / 2);
    } else {
        PreviousPoint = point(n - 1).Coordinate;
    }
    // The contour is read as a quadratic outline whatever its curve kind.
    for (; i < n; ++i) {
        const TTrueTypePoint &p = point(i);
        if (p.OnCurve) {
            lineTo(p.Coordinate);
            // The last on-curve point is stored only as the start of a further piece, hence this
            // closing line.
            if (i == n - 1)
                lineTo(point(0).Coordinate);
            continue;
        }
        const TTrueTypePoint &q = point(i + 1);
        if (q.OnCurve) {
            curveTo(p.Coordinate, q.Coordinate, s);
            ++i;
            if (i == n - 1)
                lineTo(point(0).Coordinate);
            continue;
        }
        curveTo(p.Coordinate,
                CoordinatePoint((p.Coordinate.X + q.Coordinate.X) / 2, (p.Coordinate.Y + q.Coordinate.Y) / 2), s);
    }
    // An on-curve point followed by one off-curve point yields a curve back to its own start, thus
    // a single point; lowering the count lets the next contour overwrite it.
    if (tmpNumberOfPoints < 2) {
        NumberOfPoints -= tmpNumberOfPoints;
        return;
    }
    PolyCountsArray.push_back(tmpNumberOfPoints);
    ++NumberOfContours;
}

} // namespace vt
