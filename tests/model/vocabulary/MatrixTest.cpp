/*
 * Checks the matrix helpers and the plane geometry on numbers that can be worked out by hand. A
 * default TCM is the identity; the translate, scale, rotate and skew helpers change it in place,
 * and a point is then pushed through the result. Because each new step is applied to the point
 * before the earlier ones, the order of the calls matters. The geometry tests fix angle
 * conventions, rounding and edge cases that differ between similar helpers.
 */
#include "model/vocabulary/FontDataTypes.matrix.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

using namespace vt;

namespace {

constexpr double kPi = std::numbers::pi;

// Results are compared with a tolerance because sines and cosines of kPi fractions leave tiny
// remainders where the exact answer is 0.
void ExpectPoint(const TCoordinatePoint &p, double x, double y, double eps = 1e-9)
{
    EXPECT_NEAR(p.X, x, eps);
    EXPECT_NEAR(p.Y, y, eps);
}

} // namespace

TEST(Matrix, CompositionActsRightToLeft)
{
    TCM M;
    MatrixRotate(M, kPi / 2);
    ExpectPoint(MatrixTransformPoint(M, {1, 0}), 0, 1);

    // Translate, then scale: the scale acts on the point first.
    TCM T;
    MatrixTranslate(T, 10, 0);
    // (1, 1) is scaled to (2, 2) and then moved to (12, 2). The other order would give (22, 2).
    MatrixScale(T, 2, 2);
    ExpectPoint(MatrixTransformPoint(T, {1, 1}), 12, 2);

    TCM S;
    // The given centre must stay where it is; a point one unit away on both axes ends 2 and 3
    // units away.
    MatrixScaleAbout(S, {100, 50}, 2, 3);
    ExpectPoint(MatrixTransformPoint(S, {100, 50}), 100, 50);
    ExpectPoint(MatrixTransformPoint(S, {101, 51}), 102, 53);

    TCM K;
    // The first angle shifts x by y times its tangent: 10 * tan 45 degrees = 10.
    MatrixSkew(K, kPi / 4, 0);
    ExpectPoint(MatrixTransformPoint(K, {0, 10}), 10, 10);

    // The arguments are the x and y translation, the x and y scale, then two cross terms: 0.5
    // feeds x into y and 0.25 feeds y into x.
    const TCM C = MatrixFromValues(5, 6, 2, 3, 0.5, 0.25);
    ExpectPoint(MatrixTransformPoint(C, {1, 1}), 2 + 0.25 + 5, 0.5 + 3 + 6);
    EXPECT_EQ(MatrixTransformTPoint(C, TPoint{1, 1}), (TPoint{7, 10})); // 7.25 -> 7, 9.5 -> 10
}

TEST(Matrix, ToolRecordsApplyAboutTheirPoint)
{
    TRotateRecord r{{10, 10}, kPi};
    // Seen from the centre (10, 10) the point is at (1, 0); a half turn makes that (-1, 0), hence
    // (9, 10).
    ExpectPoint(MatrixTransformPoint(r.Matrix(), {11, 10}), 9, 10);
    TSkewRecord s{{0, 100}, kPi / 4, 0};
    ExpectPoint(MatrixTransformPoint(s.Matrix(), {0, 110}), 10, 110);
    TResizeRecord z;
    z.ScaleX = 2;
    z.ScaleY = 0.5;
    z.V2PointOrgFrom = {10, 10};
    // The offset (10, 10) from the fixed point becomes (20, 5), which lands on (30, 15).
    ExpectPoint(MatrixTransformPoint(z.Matrix(), {20, 20}), 30, 15);
    s.AngleX = 0.2; // 11.459 degrees
    // The angle is rounded to whole degrees but is still stored in radians.
    s.RoundToDegrees();
    EXPECT_NEAR(s.AngleX, 11 * kPi / 180, 1e-12);
}

TEST(Matrix, InversionAndDeterminant)
{
    TCM M = MatrixFromValues(30, -7, 2, 4, 0.5, 1.5);
    // MatrixInvert overwrites its argument, so the product check needs a copy taken first.
    const TCM original = M;
    ASSERT_TRUE(MatrixInvert(M));
    EXPECT_TRUE(MatrixEquals(MatrixMultiply(original, M), TCM()));
    const TCoordinatePoint p = MatrixTransformPoint(original, {3, 9});
    ExpectPoint(MatrixTransformPoint(M, p), 3, 9);

    TCM singular;
    MatrixScale(singular, 0, 1);
    // With a zero determinant the call returns false and leaves the identity in the argument, not
    // the old matrix; a caller that still needs the old values must keep them.
    EXPECT_FALSE(MatrixInvert(singular));
    EXPECT_TRUE(MatrixIsIdentity(singular));
    EXPECT_DOUBLE_EQ(MatrixDeterminant(original), 2 * 4 - 1.5 * 0.5);
}

TEST(Matrix, Decomposition)
{
    // A mirror has a negative determinant and is reported as a negative ScaleX. Scales of -1 and
    // -1 have a positive determinant and come back as a half turn with positive scales, so the
    // same matrix is never described by two negative factors here.
    const struct {
        TCM m;
        double rotation, sx, sy, skew;
    } cases[] = {
        {MatrixFromValues(0, 0, -1, 1, 0, 0), 0, -1, 1, 0},    // horizontal mirror
        {MatrixFromValues(0, 0, -1, -1, 0, 0), kPi, 1, 1, 0},  // half turn
        {MatrixFromValues(0, 0, 2, 3, 0, 0), 0, 2, 3, 0},
        {MatrixFromValues(0, 0, 0, 0, 1, -1), kPi / 2, 1, 1, 0}, // quarter turn
    };
    for (const auto &c : cases) {
        const TMatrixDecomposition d = DecomposeMatrix(c.m);
        EXPECT_NEAR(d.Rotation, c.rotation, 1e-12);
        EXPECT_NEAR(d.ScaleX, c.sx, 1e-12);
        EXPECT_NEAR(d.ScaleY, c.sy, 1e-12);
        EXPECT_NEAR(d.Skew, c.skew, 1e-12);
    }
    TCM t = MatrixFromValues(12, -3, 1, 1, 0, 0);
    // The skew acts on points before the translation does, so 12 and -3 must come out unchanged.
    MatrixSkew(t, 0.3, 0);
    const TMatrixDecomposition d = DecomposeMatrix(t);
    EXPECT_DOUBLE_EQ(d.TranslateX, 12);
    EXPECT_DOUBLE_EQ(d.TranslateY, -3);
    EXPECT_NEAR(d.Skew, std::atan(std::tan(0.3)), 1e-12);
}

TEST(Matrix, PredicatesAndRounding)
{
    TCM M;
    MatrixScale(M, 0.001, 0.001);
    EXPECT_TRUE(MatrixIsDefaultFontMatrix(M));
    MatrixScaleEntries(M, 1000);
    M[8] = 1;
    M[0] = 0.99999999;
    M[1] = 0.212344;
    // Entries are rounded to five decimals: 0.99999999 becomes 1 and 0.212344 becomes 0.21234.
    MatrixRoundEntries(M);
    EXPECT_EQ(M[0], 1.0);
    EXPECT_EQ(M[1], 0.21234);
    EXPECT_TRUE(MatrixIsMirrored(MatrixFromValues(0, 0, -1, 1, 0, 0)));
    EXPECT_FALSE(MatrixIsMirrored(MatrixFromValues(0, 0, -1, -1, 0, 0)));

    QByteArray data;
    QBuffer b(&data);
    b.open(QIODevice::ReadWrite);
    const TCM C = MatrixFromValues(1, 2, 3, 4, 5, 6);
    fdt::WriteMatrix(b, C);
    // Nine entries of eight bytes each, with no header.
    EXPECT_EQ(data.size(), 72);
    b.seek(0);
    EXPECT_EQ(fdt::ReadMatrix(b), C);
}

TEST(Geometry, AnglesAndCaretSlopes)
{
    // Degrees are counted clockwise from straight up: right is 90, left is -90 and down is 180.
    EXPECT_DOUBLE_EQ(SegmentAngleDeg({0, 0}, {10, 0}), 90);
    EXPECT_DOUBLE_EQ(SegmentAngleDeg({0, 0}, {0, 10}), 0);
    EXPECT_DOUBLE_EQ(SegmentAngleDeg({0, 0}, {-10, 0}), -90);
    EXPECT_DOUBLE_EQ(SegmentAngleDeg({0, 0}, {0, -10}), 180);
    EXPECT_DOUBLE_EQ(TurnAngleDeg({0, 0}, {0, 10}, {10, 10}), 90); // a clockwise turn
    EXPECT_DOUBLE_EQ(TurnAngleDeg({0, 0}, {0, 10}, {0, 0}), 180);
    // The range excludes -180 and includes 180, so each direction has one value; 270 wraps to -90.
    EXPECT_DOUBLE_EQ(NormalizeAngleDeg(-180), 180);
    EXPECT_DOUBLE_EQ(NormalizeAngleDeg(270), -90);
    // This one answers in radians from 0 up to a full turn, so left is 3/2 pi here while
    // SegmentAngleDeg says -90.
    EXPECT_NEAR(AngleFromVertical({0, 0}, {0, -1}), kPi, 1e-12);
    EXPECT_NEAR(AngleFromVertical({0, 0}, {-1, 0}), 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(AngleFromVertical({0, 0}, {-1, -1}), 5 * kPi / 4, 1e-12);

    // The arguments are rise and run, and a forward lean is negative: -atan(212 / 1000) is about
    // -11.969 degrees.
    EXPECT_NEAR(ItalicAngleFromCaretSlope(1000, 212), -11.969, 1e-3);
    EXPECT_EQ(ItalicAngleFromCaretSlope(1, 0), 0);
    // A rise of 0 has no quotient and is answered with 90.
    EXPECT_EQ(ItalicAngleFromCaretSlope(0, 5), 90);
    double angle = 0;
    // In text the run comes first, the reverse of the argument order above; spaces around the
    // numbers are accepted.
    EXPECT_TRUE(TryCaretSlopeTextToAngle(QStringLiteral(" 212 / 1000"), angle));
    EXPECT_NEAR(angle, -11.969, 1e-3);
    for (const char *bad : {"1/2/3", "", "a/2", "12"})
        EXPECT_FALSE(TryCaretSlopeTextToAngle(QString::fromLatin1(bad), angle)) << bad;

    int rise = 0, run = 0;
    // The first argument caps both results. The pair is the fraction nearest to tan 12 degrees,
    // about 0.21256.
    ItalicAngleToCaretSlope(1000, rise, run, -12);
    EXPECT_LE(rise, 1000);
    EXPECT_LE(run, 1000);
    EXPECT_GT(rise, 0);
    EXPECT_NEAR(double(run) / rise, std::tan(12 * kPi / 180), 1e-5);
    EXPECT_NEAR(ItalicAngleFromCaretSlope(rise, run), -12, 1e-3);
    // This steep angle is answered with the upright slope 1 over 0, not with a run of about 1.8
    // times the rise.
    ItalicAngleToCaretSlope(1000, rise, run, 61);
    EXPECT_EQ(rise, 1);
    EXPECT_EQ(run, 0);
    ItalicAngleToCaretSlope(2048, rise, run, 12);
    EXPECT_LT(run, 0);
    EXPECT_LE(rise, 2048);

    int n = 0, d = 0;
    BestFraction(10, 10, n, d, 0.3333);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(d, 3);
    // The sign is carried by the numerator, and the denominator stays positive.
    BestFraction(100, 100, n, d, -2.5);
    EXPECT_EQ(n, -5);
    EXPECT_EQ(d, 2);
    // Even for NaN the denominator is 1, so dividing by it remains possible.
    BestFraction(100, 100, n, d, std::nan(""));
    EXPECT_EQ(d, 1);
}

TEST(Geometry, PointsAndRectangles)
{
    ExpectPoint(MidPoint({0, 0}, {4, -2}), 2, -1);
    EXPECT_DOUBLE_EQ(PointDistance({0, 0}, {3, 4}), 5);
    ExpectPoint(ClampPointCoordinates({-20000, 20000}), -16384, 16383);
    // The odd starting value 7 shows that a vertical line sets just the flag and leaves the slope
    // as it was.
    double slope = 7, intercept = 7;
    bool vertical = false;
    LineSlopeIntercept({1, 1}, {1, 5}, slope, intercept, vertical);
    EXPECT_TRUE(vertical);
    EXPECT_EQ(slope, 7);
    LineSlopeIntercept({0, 1}, {2, 5}, slope, intercept, vertical);
    EXPECT_FALSE(vertical);
    EXPECT_DOUBLE_EQ(slope, 2);
    EXPECT_DOUBLE_EQ(intercept, 1);

    const TDoubleRect a = DoubleRect(0, 0, 10, 10);
    EXPECT_TRUE(DoubleRectsIntersect(a, DoubleRect(10, 10, 20, 20))); // touching
    EXPECT_FALSE(DoubleRectsIntersect(a, DoubleRect(10.001, 0, 20, 20)));
    EXPECT_EQ(UnionDoubleRect(a, DoubleRect(-5, 2, 3, 12)), DoubleRect(-5, 0, 10, 12));
    EXPECT_EQ(BoundingRectOfPoints({0, 0}, {0, 10}, {10, 10}, {10, 0}), a);
    // The low edges round down and the high edges round up, so the result covers the source: -0.5
    // to -1, 0.5 to 0, 1.2 to 2.
    EXPECT_EQ(DoubleRectToRectOutward(DoubleRect(-0.5, 0.5, 1.2, 2.0)), (TRect{-1, 0, 2, 2}));
    // Plain rounding sends ties to the even number: 0.5 to 0, 1.5 to 2, 2.5 to 2, -0.5 to 0.
    EXPECT_EQ(DoubleRectToRect(DoubleRect(0.5, 1.5, 2.5, -0.5)), (TRect{0, 2, 2, 0}));

    EXPECT_EQ(WorkingPointOfRect(TRect{0, 0, 10, 10}, wpLeftTop), (TPoint{0, 10}));
    // The middle of -3 and 0 is -1.5, which is cut toward zero to -1.
    EXPECT_EQ(WorkingPointOfRect(TRect{-3, 0, 0, 10}, wpBottom), (TPoint{-1, 0}));
    EXPECT_EQ(WorkingPointOfRect(TRect{0, 0, 10, 10}, wpNone), (TPoint{0, 0}));
    // For this function the top is the smaller y, whereas WorkingPointOfRect above and
    // CornerPointOfDoubleRect below take the larger one. They cannot be swapped for each other.
    ExpectPoint(WorkingPointOfDoubleRect(a, wpLeftTop), 0, 0);
    ExpectPoint(WorkingPointOfDoubleRect(a, wpRight), 10, 5);
    ExpectPoint(WorkingPointOfDoubleRect(a, wpControlPoint), 0, 0);
    ExpectPoint(CornerPointOfDoubleRect(DoubleRect(0, 0, 10, 20), ckLeftTop), 0, 20);
    ExpectPoint(CornerPointOfDoubleRect(DoubleRect(0, 0, 10, 20), ckBottom), 5, 0);
}
