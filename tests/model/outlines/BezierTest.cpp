// Curve arithmetic, intersections and nearest points.
#include "OutlineTestHelpers.h"

#include "model/outlines/Intersecting.crossings.h"
#include "model/outlines/Intersecting.curves.h"
#include "model/outlines/MathEx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vt;
using namespace vt::TIntersecting;

namespace {

// Checks the curve arithmetic against shapes whose answers can be worked out by hand: roots,
// lengths, boxes, crossings and nearest points. P shortens the making of points, and the inputs
// are mostly small symmetric curves with an apex at t = 0.5. The intersection functions fill a
// match object passed in by the caller and take a list of points to leave out, which is empty in
// nearly all cases here. The nearest-point functions return a result and also take one as their
// starting value.
TCoordinatePoint P(double x, double y)
{
    return CoordinatePoint(x, y);
}

} // namespace

TEST(Bezier, QuadraticAndCubicRoots)
{
    // With a = 0 the equation is linear: 2t - 4 gives 2, and the constant 5 gives nothing. A
    // double root is listed twice, and of two roots the larger comes first, as 2 before 1 for t² -
    // 3t + 2.
    struct Case {
        double a, b, c;
        std::vector<double> roots;
    } cases[] = {
        {0, 0, 5, {}}, {0, 2, -4, {2}}, {1, -2, 1, {1, 1}}, {1, 0, 1, {}}, {1, -3, 2, {2, 1}},
    };
    for (const Case &c : cases) {
        TSolutions s;
        EXPECT_EQ(SolveQuadratic(s, c.a, c.b, c.c), !c.roots.empty());
        ASSERT_EQ(s.size(), qsizetype(c.roots.size())) << c.a << " " << c.b << " " << c.c;
        for (std::size_t i = 0; i < c.roots.size(); ++i)
            EXPECT_NEAR(s[qsizetype(i)], c.roots[i], 1e-12);
    }

    TSolutions s;
    ASSERT_TRUE(SolveCubic(s, 1, -6, 11, -6)); // (t-1)(t-2)(t-3)
    std::vector<double> r(s.begin(), s.end());
    // The order of the cubic's roots is not part of the check, so they are sorted before they are
    // compared.
    std::sort(r.begin(), r.end());
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NEAR(r[0], 1, 1e-9);
    EXPECT_NEAR(r[1], 2, 1e-9);
    EXPECT_NEAR(r[2], 3, 1e-9);
    // The same list is passed again while it still holds three roots; the size of 1 below shows
    // that the solver starts it afresh. t³ = 8 has 2 as its only real root.
    ASSERT_TRUE(SolveCubic(s, 1, 0, 0, -8));
    ASSERT_EQ(s.size(), 1);
    EXPECT_NEAR(s[0], 2, 1e-9);
    // A negligible cubic term: the quadratic is solved, whatever its sign.
    ASSERT_TRUE(SolveCubic(s, 0, -1, 0, 4));
    ASSERT_EQ(s.size(), 2);
    EXPECT_NEAR(std::fabs(s[0]), 2, 1e-12);
}

TEST(Bezier, InflectionsFlatnessAndLength)
{
    TExtremes e;
    EXPECT_FALSE(CubicInflections(TBezierCubic{P(0, 0), P(1, 1), P(2, 2), P(3, 3)}, e));
    // The control points are symmetric about (15, 0), so the bend changes sides exactly halfway.
    ASSERT_TRUE(CubicInflections(TBezierCubic{P(0, 0), P(10, 10), P(20, -10), P(30, 0)}, e));
    EXPECT_NEAR(e[0], 0.5, 1e-9);

    const TBezierCubic straight{P(0, 0), P(1, 0), P(2, 0), P(3, 0)};
    // Flat is a matter of size here and not of bending alone: this line is straight, but its
    // points lie 1 apart and fail a tolerance of 0.02, while points 0.001 apart pass 0.01.
    EXPECT_FALSE(FlatCubic(straight, 0.02));
    EXPECT_TRUE(FlatCubic(TBezierCubic{P(0, 0), P(0.001, 0), P(0.002, 0), P(0.003, 0)}, 0.01));
    // The arc length reaches t = 1.
    EXPECT_NEAR(CubicLength(straight), 3, 1e-12);
    EXPECT_NEAR(QuadraticLength(TBezierQuadratic{P(0, 0), P(5, 0), P(10, 0)}), 10, 1e-12);
    // A quarter circle of radius 100 in the usual cubic approximation, so the length must come
    // close to 50π, about 157.08.
    const double quarter = CubicLength(TBezierCubic{P(100, 0), P(100, 55.2285), P(55.2285, 100), P(0, 100)});
    EXPECT_NEAR(quarter, M_PI * 50, 0.03);
}

TEST(Bezier, ElevationApproximationAndBoxes)
{
    // Each cubic handle lies two thirds of the way from its end to the quadratic control point:
    // (0, 0) towards (3, 3) gives (2, 2), and (6, 0) towards (3, 3) gives (4, 2).
    const TBezierCubic elevated = QuadraticToCubic(P(0, 0), P(3, 3), P(6, 0));
    EXPECT_TRUE(elevated.PointB.IsEqual(P(2, 2)));
    EXPECT_TRUE(elevated.PointC.IsEqual(P(4, 2)));

    // A cubic that came from a quadratic goes back without loss, so the old control point returns
    // and one piece is enough.
    const TCubicApproximation exact = ApproximateCubicPiece(elevated, 0.5);
    EXPECT_TRUE(exact.Accepted);
    EXPECT_TRUE(exact.Control.IsEqual(P(3, 3)));
    EXPECT_LT(exact.Deviation, 1e-6);
    EXPECT_EQ(CubicPieceCount(elevated, 0.5), 1);

    // No start tangent and tiny: the midpoint of the two control estimates.
    const TBezierCubic tiny{P(0, 0), P(0, 0), P(0.02, 0.01), P(0.03, 0)};
    const TCubicApproximation t = ApproximateCubicPiece(tiny, 0.5);
    EXPECT_TRUE(t.Accepted);
    EXPECT_TRUE(t.Control.IsEqual(PointBetween(QuadraticControlFromStart(tiny), QuadraticControlFromEnd(tiny))));

    const TDoubleRect ink = MakeBoundingBoxFromCubic(P(0, 0), P(0, 10), P(10, 10), P(10, 0));
    // The curve has y = 30t(1 - t), which peaks at 7.5 for t = 0.5. Bottom is the larger y and Top
    // the smaller. The glyf box below also counts the control points and therefore reaches 10.
    EXPECT_NEAR(ink.Bottom, 7.5, 1e-12);
    EXPECT_NEAR(ink.Top, 0, 1e-12);
    EXPECT_EQ(BezierCubicGlyfBoundingBox(TBezierCubic{P(0, 0), P(0, 10), P(10, 10), P(10, 0)}).Bottom, 10);
    EXPECT_NEAR(MakeBoundingBoxFromQuadratic(TBezierQuadratic{P(0, 0), P(5, 10), P(10, 0)}).Bottom, 5, 1e-12);

    TExtremes ex;
    CalcExtremesCubic(ex, P(0, 0), P(0.005, 10), P(0.001, 20), P(0.002, 30));
    EXPECT_TRUE(ex.isEmpty()); // x within 0.01 and y monotonic
    CalcExtremesCubic(ex, P(100, 0), P(100, 55), P(55, 100), P(0, 100));
    EXPECT_TRUE(ex.isEmpty()); // a quarter arc has its extremes at the ends
}

TEST(Bezier, DegenerateInputEnds)
{
    // Subdivision and the piece search stop on input that never becomes flat.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TContour out(bcQuadraticTTF);
    CubicToQuadratics(out, TBezierCubic{P(0, 0), P(nan, 1), P(2, nan), P(3, 0)}, 0.5);
    EXPECT_EQ(out.Count(), 1);
    TIntersectingLineBezier lm;
    IntersectingBezierCubicWithDoubleLine(TBezierCubic{P(0, 0), P(nan, nan), P(1, 1), P(2, 0)},
                                          TLineDouble{P(-5, 0.5), P(5, 0.5)}, TCoordinateList{}, nullptr, lm);
    TIntersectingBeziers bm;
    IntersectingBeziers(TBezierQuadratic{P(0, 0), P(nan, 0), P(2, 0)}, TBezierQuadratic{P(0, 1), P(1, -1), P(2, 1)},
                        TCoordinateList{}, nullptr, bm);
    const auto r = FindNearestPointOnBezierCubicMargin(TBezierCubic{P(0, 0), P(1, 1), P(2, 1), P(3, 0)}, P(1, 0.5), 0.5,
                                                       0.5, 3, {});
    EXPECT_TRUE(r.Found);
    SUCCEED();
}

TEST(Intersections, Segments)
{
    TCoordinatePoint cross;
    const TCoordinateList none;
    // Segments that only touch at an end do cross. The same pair with that point in the list of
    // exclusions does not.
    EXPECT_TRUE(IntersectingLines({P(0, 0), P(10, 0)}, {P(10, 0), P(10, 10)}, none, cross));
    EXPECT_TRUE(cross.IsEqual(P(10, 0)));
    EXPECT_FALSE(IntersectingLines({P(0, 0), P(10, 0)}, {P(10, 0), P(10, 10)}, TCoordinateList{P(10, 0)}, cross));
    // These two overlap from x = 5 to x = 10, and the point reported is the start of the second
    // segment.
    EXPECT_TRUE(IntersectingLines({P(0, 0), P(10, 0)}, {P(5, 0), P(20, 0)}, none, cross));
    EXPECT_TRUE(cross.IsEqual(P(5, 0)));
    EXPECT_TRUE(IntersectingLines({P(0, 0), P(10, 10)}, {P(0, 10), P(10, 0)}, none, cross));
    EXPECT_TRUE(cross.IsEqual(P(5, 5)));
    // The lines would meet at (5, 5), but the first segment stops at (4, 4).
    EXPECT_FALSE(IntersectingLines({P(0, 0), P(4, 4)}, {P(0, 10), P(10, 0)}, none, cross));
}

TEST(Intersections, LineWithCurves)
{
    const TCoordinateList none;
    // A segment through a cubic's end: one match at t = 1.
    TIntersectingLineBezier m;
    IntersectingBezierCubicWithDoubleLine(TBezierCubic{P(0, 0), P(0, 10), P(10, 10), P(10, 0)},
                                          TLineDouble{P(5, -5), P(15, 5)}, none, nullptr, m);
    ASSERT_EQ(m.Match.size(), 1);
    EXPECT_NEAR(m.Match[0].CrossT, 1, 1e-9);
    EXPECT_TRUE(m.Match[0].CrossPoint.IsEqual(P(10, 0)));

    // An arch crossed by a horizontal line twice.
    TIntersectingLineBezier arch;
    IntersectingBezierWithDoubleLine(TBezierQuadratic{P(0, 0), P(50, 100), P(100, 0)}, TLineDouble{P(-10, 25), P(110, 25)},
                                     none, nullptr, arch);
    ASSERT_EQ(arch.Match.size(), 2);
    // The arch has y = 200t(1 - t), so y = 25 needs t = 0.5 ± √(1/8). As x = 100t, the crossings
    // lie near 14.64 and 85.36, and the one with the lower t comes first.
    EXPECT_NEAR(arch.Match[0].CrossPoint.X, 50 - 50 * std::sqrt(0.5), 0.01);
    EXPECT_NEAR(arch.Match[1].CrossPoint.X, 50 + 50 * std::sqrt(0.5), 0.01);
    EXPECT_LT(arch.Match[0].CrossT, arch.Match[1].CrossT);

    // A straight cubic on a segment with the same ends: nothing.
    TIntersectingLineBezier same;
    IntersectingBezierCubicWithDoubleLine(TBezierCubic{P(0, 0), P(1, 0), P(2, 0), P(3, 0)}, TLineDouble{P(3, 0), P(0, 0)},
                                          none, nullptr, same);
    EXPECT_FALSE(same.FoundIt());
    // ... overlapping partly: only ends.
    TIntersectingLineBezier part;
    IntersectingBezierCubicWithDoubleLine(TBezierCubic{P(0, 0), P(1, 0), P(2, 0), P(3, 0)}, TLineDouble{P(2, 0), P(9, 0)},
                                          none, nullptr, part);
    // The segment starts on the curve at (2, 0), inside the overlap, but that point is not
    // reported; only the curve's own end is.
    ASSERT_EQ(part.Match.size(), 1);
    EXPECT_EQ(part.Match[0].CrossT, 1);

    // Three matches at most: a fourth inside their range is dropped.
    TIntersectingLineBezier four;
    four.AddMatch(0.2, P(0, 0));
    four.AddMatch(0.4, P(10, 0));
    four.AddMatch(0.6, P(20, 0));
    four.AddMatch(0.5, P(30, 0));
    ASSERT_EQ(four.Match.size(), 3);
    // Beyond the range held so far, a new match takes the place of the last one: 0.9 replaces 0.6
    // and the count stays at three.
    four.AddMatch(0.9, P(40, 0));
    EXPECT_EQ(four.Match.last().CrossT, 0.9);
    // Points closer than 0.5 merge.
    four.Match[1].CrossPoint = P(0.3, 0);
    four.Consolidate(false);
    EXPECT_EQ(four.Match.size(), 2);
}

TEST(Intersections, CurvesWithCurves)
{
    const TCoordinateList none;
    const TBezierQuadratic q{P(0, 0), P(50, 100), P(100, 0)};
    TIntersectingBeziers same;
    IntersectingBeziers(q, q, none, nullptr, same);
    // Identical curves meet everywhere, but only their common end point is reported. With one of
    // them reversed there is no match at all.
    ASSERT_EQ(same.Match.size(), 1);
    EXPECT_TRUE(same.Match[0].CrossPoint.IsEqual(P(100, 0)));
    TIntersectingBeziers reversed;
    IntersectingBeziers(q, TBezierQuadratic{P(100, 0), P(50, 100), P(0, 0)}, none, nullptr, reversed);
    EXPECT_FALSE(reversed.FoundIt());

    TIntersectingBeziers cross;
    IntersectingBeziers(q, TBezierQuadratic{P(0, 60), P(50, -40), P(100, 60)}, none, nullptr, cross);
    ASSERT_EQ(cross.Match.size(), 2);
    for (const auto &m : std::as_const(cross.Match))
        EXPECT_NEAR(m.CrossPoint.Y, 30, 0.1); // 200t(1-t) = 60 - 200t + 200t^2

    TIntersectingBeziers cubic;
    IntersectingBeziersCubic(TBezierCubic{P(0, 0), P(0, 100), P(100, 100), P(100, 0)},
                             TBezierCubic{P(0, 100), P(0, 0), P(100, 0), P(100, 100)}, none, nullptr, cubic);
    // At equal t both curves have the same x, and their heights 300t(1 - t) and 100 - 300t(1 - t)
    // agree twice, at y = 50.
    EXPECT_EQ(cubic.Match.size(), 2);
}

TEST(NearestPoints, LineQuadraticCubic)
{
    // The apex is at (50, 50), so this point lies 10 away and is out of reach, while the next one
    // lies 1 away and is found.
    const auto far = FindNearestPointOnBezier(TBezierQuadratic{P(0, 0), P(50, 100), P(100, 0)}, P(50, 60), 0, 1, {});
    EXPECT_FALSE(far.Found);
    const auto on = FindNearestPointOnBezier(TBezierQuadratic{P(0, 0), P(50, 100), P(100, 0)}, P(50, 51), 0, 1, {});
    ASSERT_TRUE(on.Found);
    EXPECT_NEAR(on.Distance, 1, 1e-9);
    EXPECT_NEAR(on.TPossible, 0.5, 1e-9);
    const auto straight = FindNearestPointOnBezier(TBezierQuadratic{P(0, 0), P(50, 0.3), P(100, 0)}, P(30, 1), 0, 1, {});
    ASSERT_TRUE(straight.Found);
    // The control point is only 0.3 off the chord, so the curve is treated as a line. The point is
    // the foot on the chord, and 0.5 is not its parameter: x = 30 would be t = 0.3.
    EXPECT_EQ(straight.TPossible, 0.5);
    EXPECT_TRUE(straight.PointOnCurve.IsEqual(P(30, 0)));

    TNearestPointOnBezierCubicResult incoming;
    incoming.Distance = 42;
    const auto outside = FindNearestPointOnBezierCubic(TBezierCubic{P(0, 0), P(0, 10), P(10, 10), P(10, 0)}, P(20, 20),
                                                       0, 1, incoming);
    EXPECT_FALSE(outside.Found);
    // When nothing is near enough, the distance passed in comes back unchanged.
    EXPECT_EQ(outside.Distance, 42);
    const auto near = FindNearestPointOnBezierCubic(TBezierCubic{P(0, 0), P(0, 10), P(10, 10), P(10, 0)}, P(5, 8.5), 0,
                                                    1, {});
    ASSERT_TRUE(near.Found);
    EXPECT_NEAR(near.Distance, 1, 1e-4);
    EXPECT_NEAR(near.T, 0.5, 1e-3);

    const auto line = FindNearestPointOnLine(TLineDouble{P(0, 0), P(10, 0)}, P(4, 2), 3, {});
    ASSERT_TRUE(line.Found);
    EXPECT_TRUE(line.PointOnCurve.IsEqual(P(4, 0)));
}

TEST(Intersections, CircleCandidates)
{
    const TIntersectingData d =
        IntersectingBezierWithCircle(TBezierQuadratic{P(0, 0), P(50, 0), P(100, 0)}, P(50, 0), 30);
    // The curve is the straight line x = 100t through the circle's centre, so a radius of 30 cuts
    // it at 20 and 80.
    ASSERT_EQ(d.NumberOfMatches, 2);
    EXPECT_LT(d.Match[0].t, d.Match[1].t);
    EXPECT_NEAR(d.Match[0].point.X, 20, 0.05);
    EXPECT_NEAR(d.Match[1].point.X, 80, 0.05);
}

TEST(Bezier, AdjacentQuadraticPieces)
{
    // Two pieces bending the same way, then an S.
    EXPECT_FALSE(IsInflection(P(0, 0), P(10, 10), P(20, 10), P(30, 10), P(40, 0)));
    // The first piece turns right at its control point and the second turns left, whereas both
    // turn right above.
    EXPECT_TRUE(IsInflection(P(0, 0), P(10, 10), P(20, 0), P(30, -10), P(40, 0)));

    auto pt = [](double x, double y, bool on) { return TTrueTypePoint(CoordinatePoint(x, y), on); };
    // An on-curve point at the midpoint of its handles on a smooth curve can go...
    EXPECT_TRUE(IsRedundantOnBetweenOffs(pt(0, 0, true), pt(10, 20, false), pt(20, 25, true), pt(30, 30, false),
                                         pt(40, 20, true)));
    // ... an extreme stays ...
    EXPECT_FALSE(IsRedundantOnBetweenOffs(pt(0, 0, true), pt(10, 30, false), pt(20, 30, true), pt(30, 30, false),
                                          pt(40, 0, true)));
    // ... and so does a point off the line of its handles.
    EXPECT_FALSE(IsRedundantOnBetweenOffs(pt(0, 0, true), pt(10, 20, false), pt(20, 28, true), pt(30, 30, false),
                                          pt(40, 20, true)));
    // The point before the middle one is on the curve here, so the middle one is not between two
    // handles and stays, even though its position is the same as in the first case.
    EXPECT_FALSE(IsRedundantOnBetweenOffs(pt(0, 0, true), pt(10, 20, true), pt(20, 25, true), pt(30, 30, false),
                                          pt(40, 20, true)));
}
