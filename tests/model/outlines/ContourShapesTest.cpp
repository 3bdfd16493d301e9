// Segment split and drag, thickness, strokes and the tangent split.
#include "OutlineTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vt;
using vt::test::describePoints;
using vt::test::makeContour;

namespace {

// Stops at the first bad coordinate. An empty contour counts as finite, so tests that care about
// the number of points check it separately.
bool allFinite(const TContour &c)
{
    for (const TTrueTypePoint *p : c)
        if (!std::isfinite(p->Coordinate.X) || !std::isfinite(p->Coordinate.Y))
            return false;
    return true;
}

std::unique_ptr<TContour> square100()
{
    // Clockwise with y up, starting with the left side: index 1 is (0, 100), the corner the tests
    // below address by number.
    return makeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
}

} // namespace

TEST(ContourShapes, SplitAtPosition)
{
    auto c = square100();
    int index = -1;
    // The nearest side is 50 away and the limit is 3, so the call refuses and must leave the
    // contour as it was.
    EXPECT_FALSE(c->SplitContourSegmentAtPos(CoordinatePoint(50, 150), 3, index));
    EXPECT_EQ(c->Count(), 4);
    // (1, 40) is 1 away from the left side. The new point is placed on the line at (0, 40), not at
    // the given position, and index reports where it went.
    ASSERT_TRUE(c->SplitContourSegmentAtPos(CoordinatePoint(1, 40), 3, index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(describePoints(*c), "0,0 0,40 0,100 100,100 100,0");

    auto q = makeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}}, false);
    // The curve passes (50, 50) at t = 0.5, 1 below the given position. Halving it there puts the
    // new controls midway between the old control and each end, at (25, 50) and (75, 50).
    ASSERT_TRUE(q->SplitContourSegmentAtPos(CoordinatePoint(50, 51), 3, index));
    EXPECT_EQ(describePoints(*q), "0,0 25,50* 50,50 75,50* 100,0");
    EXPECT_EQ(index, 2);

    // An implied start becomes an explicit on-curve point.
    auto offs = makeContour(bcQuadraticTTF, {{0, 0, false}, {100, 0, false}, {100, 100, false}, {0, 100, false}});
    // A split must not change the shape, so the box taken before it serves as the reference.
    const TDoubleRect before = offs->CalculateVisualBoundingBox();
    ASSERT_TRUE(offs->SplitContourSegmentAtPos(CoordinatePoint(80, 5), 10, index));
    EXPECT_TRUE(offs->Items(index)->OnCurve);
    const TDoubleRect after = offs->CalculateVisualBoundingBox();
    EXPECT_NEAR(after.Left, before.Left, 1e-9);
    EXPECT_NEAR(after.Bottom, before.Bottom, 1e-9);
}

TEST(ContourShapes, SegmentDragNeverGivesNonFiniteCoordinates)
{
    // A drag on a line of a quadratic contour: the curve passes through the end of the drag.
    auto c = square100();
    ASSERT_TRUE(c->PerformSegmentMove(CoordinatePoint(0, 50), CoordinatePoint(-20, 50), 3));
    // The line became a curve by gaining one control point, hence 5 points.
    ASSERT_EQ(c->Count(), 5);
    const TBezierQuadratic q{c->Items(0)->Coordinate, c->Items(1)->Coordinate, c->Items(2)->Coordinate};
    // With the ends at (0, 0) and (0, 100), the control has to be (-40, 50): half of it plus a
    // quarter of each end gives (-20, 50).
    EXPECT_TRUE(QuadraticPointAt(q, 0.5).IsEqual(CoordinatePoint(-20, 50)));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // At t = 0 or t = 1 the inner control points have zero weight, so solving for them would
    // divide by zero; the rows that start at a corner aim at this. The others feed a target that
    // is itself not finite.
    struct Case {
        const char *what;
        TBezierCurve kind;
        TCoordinatePoint from, to;
    } cases[] = {
        {"drag at a line's start, cubic", bcCubicCFF, CoordinatePoint(0, 0), CoordinatePoint(30, 30)},
        {"drag at a line's end, cubic", bcCubicCFF, CoordinatePoint(0, 100), CoordinatePoint(30, 30)},
        {"drag at a line's start, quadratic", bcQuadraticTTF, CoordinatePoint(0, 0), CoordinatePoint(30, 30)},
        {"drag to nowhere", bcQuadraticTTF, CoordinatePoint(0, 50), CoordinatePoint(nan, nan)},
        {"drag to infinity", bcCubicCFF, CoordinatePoint(0, 50), CoordinatePoint(std::numeric_limits<double>::infinity(), 0)},
    };
    for (const Case &k : cases) {
        auto contour = makeContour(k.kind, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
        // The result is ignored because a drag may be refused or carried out; what counts is that
        // no bad coordinate gets into the contour.
        contour->PerformSegmentMove(k.from, k.to, 3);
        EXPECT_TRUE(allFinite(*contour)) << k.what;
    }
    auto cubic = makeContour(bcCubicCFF, {{0, 0, true}, {0, 50, false}, {50, 100, false}, {100, 100, true}});
    // The drag starts exactly on the curve, at (31.25, 68.75) for t = 0.5, so the limit of 3
    // cannot reject it.
    ASSERT_TRUE(cubic->PerformSegmentMove(CubicPointAt(cubic->SegmentAt(0).Cubic(), 0.5), CoordinatePoint(0, 100), 3));
    EXPECT_TRUE(allFinite(*cubic));
}

TEST(ContourShapes, ThicknessAndStrokes)
{
    auto c = square100();
    // Each side moves out by 10, which turns the box of 0 to 100 into -10 to 110, and the
    // right-angled corners need no extra points.
    c->ChangeThickness(10, 10);
    const TDoubleRect box = c->CalculateVisualBoundingBox();
    EXPECT_NEAR(box.Left, -10, 1e-9);
    EXPECT_NEAR(box.Top, -10, 1e-9);
    EXPECT_NEAR(box.Right, 110, 1e-9);
    EXPECT_NEAR(box.Bottom, 110, 1e-9);
    EXPECT_EQ(c->Count(), 4);

    auto circle = makeContour(bcQuadraticTTF, {{0, 0, false}, {0, 100, false}, {100, 100, false}, {100, 0, false}});
    circle->ChangeThickness(-5, -5);
    EXPECT_EQ(circle->Count(), 4); // the implied points made explicit are gone again
    EXPECT_TRUE(allFinite(*circle));

    auto open = makeContour(bcQuadraticTTF, {{1, 0, true}, {2, 0, true}, {3, 0, true}, {4, 0, true}}, false);
    // An open contour is already a single stroke and stays as it is.
    open->PerformSingleStroke();
    EXPECT_EQ(open->Count(), 4);
    open->PerformDoubleStroke();
    // The way back repeats the inner points only. Repeating 4 or 1 would put two equal points next
    // to each other where the contour turns or closes.
    EXPECT_EQ(describePoints(*open), "1,0 2,0 3,0 4,0 3,0 2,0");
    auto closed = square100();
    closed->PerformSingleStroke();
    // Once the contour is open nothing draws the last side, so the start point is repeated at the
    // end.
    EXPECT_EQ(describePoints(*closed), "0,0 0,100 100,100 100,0 0,0");

    // Flags are set that MarkAllOrg has to remove: it replaces the set and does not add to it.
    closed->Items(0)->Flags = {ttpfSelected, ttpfVirtual};
    closed->MarkAllOrg();
    EXPECT_EQ(closed->Items(0)->Flags, (TTrueTypePointFlags{ttpfOriginal}));
}

TEST(ContourShapes, TangentSplit)
{
    auto q = makeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
    q->AddPoint(0.5);
    // One control gives way to two controls with an on-curve point between them, 3 - 1 + 3 = 5.
    // The closing line gets no point.
    ASSERT_EQ(q->Count(), 5);
    EXPECT_TRUE(q->Items(2)->OnCurve);
    EXPECT_TRUE(q->Items(2)->Coordinate.IsEqual(CoordinatePoint(50, 50)));
    // The tangent runs through the points at t +- 0.001, a hair below the top.
    EXPECT_NEAR(q->Items(1)->Coordinate.X, 25, 1e-3);
    // At t = 0.499 and 0.501 the height is 200 · 0.499 · 0.501 = 49.9998, which explains the loose
    // tolerance.
    EXPECT_NEAR(q->Items(1)->Coordinate.Y, 50, 1e-3);
    EXPECT_NEAR(q->Items(3)->Coordinate.X, 75, 1e-3);
    auto untouched = makeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
    // A split at the very end of the curve would leave an empty second half, so the contour stays
    // unchanged.
    untouched->AddPoint(1);
    EXPECT_EQ(untouched->Count(), 3);
}

TEST(ContourShapes, ExtendCorners)
{
    auto c = square100();
    c->Items(1)->Flags = {ttpfExtendCorners};
    c->ExtendCorners();
    ASSERT_EQ(c->Count(), 5);
    // Both edges are prolonged by 40 past the corner (0, 100): the arriving one up to (0, 140),
    // the leaving one backwards to (-40, 100). These two points replace the corner.
    EXPECT_EQ(describePoints(*c), "0,0 0,140 -40,100 100,100 100,0");
    EXPECT_TRUE(c->Items(1)->Flags.Contains(ttpfCornerStart));
    EXPECT_TRUE(c->Items(2)->Flags.Contains(ttpfCornerEnd));
    // The request flag must not survive, or a second call would extend the new corners again.
    EXPECT_FALSE(c->Items(2)->Flags.Contains(ttpfExtendCorners));

    // A curve arriving at the corner is prolonged to the circle of radius 50.
    auto q = makeContour(bcCubicCFF, {{0, 0, true}, {0, 50, false}, {0, 100, false}, {0, 150, true}, {100, 150, true}});
    q->Items(3)->Flags = {ttpfExtendCorners};
    q->ExtendCorners();
    ASSERT_EQ(q->Count(), 6);
    // The curve goes 50 past its end, from y = 150 to 200, while the line on the other side still
    // gets 40 and ends at (-40, 150).
    EXPECT_NEAR(q->Items(3)->Coordinate.Y, 200, 1e-6);
    EXPECT_NEAR(q->Items(3)->Coordinate.X, 0, 1e-9);
    EXPECT_TRUE(q->Items(4)->Coordinate.IsEqual(CoordinatePoint(-40, 150)));
    EXPECT_TRUE(allFinite(*q));
}

TEST(ContourShapes, ThicknessAtSharpCorners)
{
    // A thin triangle with a tip of about 5.7 degrees at (400, 20).
    const double tipShift = 5 / std::sin(std::atan2(20.0, 400.0));
    struct Case {
        const char *what;
        TBezierCurve kind;
        std::vector<test::Pt> points;
        int size;
        int count;       // points afterwards
        double tipLeft;  // the rightmost x afterwards lies within 0.01 of this
    } cases[] = {
        // Outward the tip is cut off by a bevel of two points next to it.
        {"outward, quadratic", bcQuadraticTTF, {{0, 0, true}, {0, 40, true}, {400, 20, true}}, 5, 4,
         400 + 5 * std::sin(std::atan2(20.0, 400.0))},
        // Inward the two edges cross before the bevel: the bevel goes and
        // the tip moves in along its bisector.
        {"inward, quadratic", bcQuadraticTTF, {{0, 0, true}, {0, 40, true}, {400, 20, true}}, -5, 3, 400 - tipShift},
        {"inward, cubic", bcCubicCFF, {{0, 0, true}, {400, 20, true}, {0, 40, true}}, -5, 3, 400 - tipShift},
        {"inward, tip first", bcQuadraticTTF, {{400, 20, true}, {0, 0, true}, {0, 40, true}}, -5, 3, 400 - tipShift},
    };
    // The rows also vary the tip's place in the list, including index 0, where its neighbours are
    // found across the closing point, and the cubic row runs the other way round with -5 still
    // meaning inward.
    for (const Case &k : cases) {
        auto c = makeContour(k.kind, k.points);
        c->ChangeThickness(k.size, k.size);
        EXPECT_EQ(c->Count(), k.count) << k.what << ": " << describePoints(*c).toStdString();
        EXPECT_TRUE(allFinite(*c)) << k.what;
        EXPECT_NEAR(c->CalculateVisualBoundingBox().Right, k.tipLeft, 0.01) << k.what << ": " << describePoints(*c).toStdString();
        // The size of the box alone would not reveal a small loop left at the tip.
        EXPECT_FALSE(c->SelfIntersecting(nullptr)) << k.what;
    }
    // A curve running into the tip: cut at the crossing, with its control
    // shortened, and no loop is left.
    auto drop = makeContour(bcQuadraticTTF, {{0, 0, true}, {0, 40, true}, {200, 60, false}, {400, 20, true}});
    drop->ChangeThickness(-5, -5);
    EXPECT_EQ(drop->Count(), 4) << describePoints(*drop).toStdString();
    EXPECT_TRUE(allFinite(*drop));
    EXPECT_FALSE(drop->SelfIntersecting(nullptr)) << describePoints(*drop).toStdString();
    // A bound instead of an exact value, since the crossing of a line with a curve has no simple
    // formula here. It still proves that the tip moved in by more than 20.
    EXPECT_LT(drop->CalculateVisualBoundingBox().Right, 380);
}
