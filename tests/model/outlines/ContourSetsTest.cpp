// Contour sets, SVG path text, nesting pairs and the SVG paint order.
#include "OutlineTestHelpers.h"

#include "model/outlines/ContourPairs.h"
#include "model/outlines/OutlineContours.h"
#include "model/outlines/PointSelection.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vt;
using vt::test::makeContour;

namespace {

// Quadratic squares: clockwise (the outer direction) or counter-clockwise (a hole).
TContour *square(double x, double y, double side, bool clockwise = true)
{
    // With y pointing up, the clockwise form climbs the left side first: (0, 0), (0, 100), (100,
    // 100), (100, 0) for a side of 100. The other form starts at the same corner but runs along
    // the x axis first.
    auto c = clockwise ? makeContour(bcQuadraticTTF, {{x, y, true}, {x, y + side, true}, {x + side, y + side, true},
                                                      {x + side, y, true}})
                       : makeContour(bcQuadraticTTF, {{x, y, true}, {x + side, y, true}, {x + side, y + side, true},
                                                      {x, y + side, true}});
    // Has to follow the creation of the points, since the direction comes from their order, and
    // the nesting and compatibility tests depend on it.
    c->UpdateDirection();
    // The caller receives ownership and must pass the pointer to a set or a smart pointer.
    return c.release();
}

} // namespace

TEST(ContourPath, SvgText)
{
    std::unique_ptr<TContour> sq(square(0, 0, 100));
    // Steps are relative to the previous point. The closing side is written out as -100 0 before
    // the z, and a minus sign doubles as the separator.
    EXPECT_EQ(sq->ToPath(false), "M0 0l0 100 100 0 0-100-100 0 z");
    EXPECT_EQ(sq->ToPath(true), sq->ToPath(false));

    // Two off-curve points in a row imply an on-curve point halfway, here (25, 50), so one run of
    // points becomes two q steps. The second has its control at (50, 50) - (25, 50) = 25 0 and its
    // end at (50, 0) - (25, 50) = 25 -50. An open contour gets no z.
    auto curves = makeContour(bcQuadraticTTF, {{0, 0, true}, {0, 50, false}, {50, 50, false}, {50, 0, true}}, false);
    EXPECT_EQ(curves->ToPath(false), "M0 0q0 50 25 50 25 0 25-50");
    // The text holds whole numbers: -10.4 becomes -10 and 10.5 becomes 10, not 11. The last step,
    // -20 0, leads from (10, 0) back to the rounded start, so rounding leaves no gap.
    auto cubic = makeContour(bcCubicCFF, {{-10.4, 0, true}, {0, 10.5, false}, {10, 10, false}, {10, 0, true}});
    EXPECT_EQ(cubic->ToPath(false), "M-10 0c10 10 20 10 20 0l-20 0 z");

    TOutlineContours set;
    // An empty set still yields a path element. The text after d is a space, the attributes and
    // the closing slash, so without attributes the space remains in front of the slash.
    EXPECT_EQ(set.ToPath(false, ""), "<path d=\"\" />");
    set.Add(makeContour(bcQuadraticTTF, {{0, 0, true}, {100, 0, true}, {100, 100, true}, {0, 100, true}}).release());
    EXPECT_EQ(set.ToPath(false, ""), "<path d=\"M0 0l100 0 0 100-100 0 0-100 z\" />");
    EXPECT_EQ(set.ToPath(false, "fill=\"red\""), "<path d=\"M0 0l100 0 0 100-100 0 0-100 z\" fill=\"red\"/>");
}

TEST(ContourPath, Ellipse)
{
    TContour c(bcCubicCFF);
    c.AsEllipse(0, 0, 50, 50);
    // Four quarter arcs of one on-curve and two off-curve points make 12; the closing point is not
    // stored a second time.
    ASSERT_EQ(c.Count(), 12);
    EXPECT_TRUE(c.Items(0)->Coordinate.IsEqual(CoordinatePoint(-50, 0)));
    // The control lies about 27.61 from the on-curve point, which is 50 times 0.5523, the usual
    // handle length for a quarter circle drawn as a cubic.
    EXPECT_TRUE(c.Items(1)->Coordinate.IsEqual(CoordinatePoint(-50, 22.38576250846033 - 50)));
    EXPECT_EQ(c.BezierCurve(), bcCubicCFF);
    TContour q(bcQuadraticTTF);
    q.AsEllipse(100, 100, 10, 20);
    ASSERT_EQ(q.Count(), 16);
    const TDoubleRect box = q.CalculateVisualBoundingBox();
    // Left is 100 - 10 and Bottom is 100 + 20, so Bottom is the edge with the larger y.
    EXPECT_NEAR(box.Left, 90, 1e-9);
    EXPECT_NEAR(box.Bottom, 120, 1e-9);
}

TEST(ContourSets, Compatibility)
{
    auto build = [](TOutlineContours &set, std::vector<std::vector<test::Pt>> contours, TBezierCurve kind = bcQuadraticTTF) {
        for (const auto &pts : contours)
            set.Add(makeContour(kind, pts).release());
    };
    // The three lists differ in one respect each: b has the four points of a with the second one
    // off-curve, and extra has a fifth point on the left side.
    const std::vector<test::Pt> a{{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}};
    const std::vector<test::Pt> b{{0, 0, true}, {0, 100, false}, {100, 100, true}, {100, 0, true}};
    const std::vector<test::Pt> extra{{0, 0, true}, {0, 50, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}};
    TOutlineContours base, one, more, nodes, flavour;
    build(base, {a, a});
    build(one, {a});
    build(more, {b, extra}); // node kinds differ too, but the point count is tested first
    build(nodes, {a, b});
    build(flavour, {a, a}, bcCubicCFF);
    // Two contours against one: the count alone decides, and no issue of a single contour is
    // added.
    EXPECT_EQ(base.Compatible(one), (TInterpolationIssues{lciOutlines}));
    EXPECT_EQ(base.Compatible(more), (TInterpolationIssues{lciOutlines, lciOutlineContourMismatch}));
    EXPECT_EQ(base.Compatible(nodes), (TInterpolationIssues{lciOutlineNodeType}));
    // Points and on-curve flags are equal here, so the curve kind is the sole difference.
    EXPECT_EQ(base.Compatible(flavour), (TInterpolationIssues{lciOutlines, lciOutlineContourFlavour}));
    EXPECT_TRUE(base.Compatible(base).IsEmpty());
}

TEST(ContourSets, RecommendationsNameOneIssue)
{
    // The second master lists two similar contours in the opposite order, and
    // one of them starts elsewhere.
    TOutlineContours first, second;
    first.Add(square(0, 0, 100));
    first.Add(square(300, 0, 100));
    // Side 110 against 100 keeps the contours similar without being equal, so they have to be
    // matched by likeness and position.
    second.Add(square(300, 0, 110));
    second.Add(square(0, 0, 110));
    second.Items(1)->SetFirstPoint(1);
    // The moved start point of the second contour is not reported, because the swap outranks it.
    EXPECT_EQ(first.CompatibleExtended(second), (TInterpolationIssuesExtended{lciOutlineContourSwapped}));
    // Recommendations are left on the contours of the set the call is made on; the argument is the
    // pattern to follow.
    EXPECT_TRUE(first.Items(0)->RecommendedSwap);
    EXPECT_TRUE(first.Items(1)->RecommendedSwap);

    TOutlineContours moved;
    moved.Add(square(0, 0, 110));
    // This contour now starts at (110, 110). Its counterpart in single is (100, 100) at index 2,
    // which is the start point recommended below.
    moved.Items(0)->SetFirstPoint(2);
    TOutlineContours single;
    single.Add(square(0, 0, 100));
    EXPECT_EQ(single.CompatibleExtended(moved), (TInterpolationIssuesExtended{lciOutlineContourStart}));
    EXPECT_EQ(single.Items(0)->RecommendedStartPoint, 2);

    // A reversed contour: a direction change, which outranks the start point
    // that comes with it.
    TOutlineContours reversed;
    reversed.Add(square(0, 0, 110, false));
    // The same single set is compared again, so the start point issue found before must not linger
    // in the new result.
    EXPECT_EQ(single.CompatibleExtended(reversed), (TInterpolationIssuesExtended{lciOutlineContourDirection}));
    EXPECT_TRUE(single.Items(0)->RecommendedChangeDirection);
    EXPECT_TRUE(single.CompatibleExtended(single).IsEmpty());
}

TEST(ContourSets, Boxes)
{
    TOutlineContours set;
    set.Add(square(0, 0, 100));
    set.Add(makeContour(bcQuadraticTTF, {{200, 300, true}, {250, 350, true}}).release());
    const TBoundingRects r = set.CalcBoundings(0);
    // The union of the square and the line from (200, 300) to (250, 350).
    EXPECT_EQ(r.BoundingBoxInk, DoubleRect(0, 0, 250, 350)); // two points count for the ink box
    EXPECT_EQ(r.BoundingBoxRevSlanted, r.BoundingBoxInk);
    TDoubleRect range{};
    ASSERT_TRUE(set.VisualBoundingBoxRange(range, 0, 0));
    EXPECT_EQ(range, DoubleRect(0, 0, 100, 100)); // ... but not for the range boxes
    // A start after the end is refused. The next call names just the two-point contour, which has
    // no range box, and fails as well.
    EXPECT_FALSE(set.VisualBoundingBoxRange(range, 2, 1));
    EXPECT_FALSE(set.VisualBoundingBoxRange(range, 1, 1));
    const TBoundingRects slanted = set.CalcBoundings(-45);
    // (0, 100), (200, 300) and (250, 350) all land on x - y = -100, so both contours touch this
    // edge.
    EXPECT_NEAR(slanted.BoundingBoxRevSlanted.Left, -100, 1e-9); // x + tan(-45°)·y
    EXPECT_EQ(TOutlineContours().CalculateContourVisualBoundings(), TDoubleRect{});

    TOutlineContours lone;
    lone.Add(square(0, 0, 10));
    // With no second contour there is nothing to measure, and -1 stands for that. With the
    // neighbour at x = 30 the gap is 30 - 10 = 20.
    EXPECT_EQ(lone.CalculateMinDistanceBetweenContours(0), -1);
    lone.Add(square(30, 0, 10));
    EXPECT_NEAR(lone.CalculateMinDistanceBetweenContours(0), 20, 1e-9);
}

TEST(ContourPairs, Nesting)
{
    TOutlineContours set(true);
    set.Add(square(0, 0, 100));
    set.Add(square(200, 0, 100));
    TContourPairs pairs;
    BuildContourPairs(set, pairs, nullptr);
    EXPECT_EQ(pairs.Count(), 0); // side by side

    TOutlineContours ring;
    // The raw pointers are kept to compare identities in the pairs; the set owns the contours once
    // they are added.
    TContour *outer = square(0, 0, 100);
    TContour *inner = square(20, 20, 60, false);
    ring.Add(outer);
    ring.Add(inner);
    TContourPairs ringPairs;
    BuildContourPairs(ring, ringPairs, nullptr);
    ASSERT_EQ(ringPairs.Count(), 1);
    // The enclosed contour comes first in the pair, although it was added second.
    EXPECT_EQ(ringPairs.Items(0).fContour1, inner);
    EXPECT_EQ(ringPairs.Items(0).fContourMatch, cmInside);
    EXPECT_EQ(ringPairs.CountAsContour1(inner).CountSure, 1);
    EXPECT_EQ(ringPairs.CountAsContour1(inner).CountMaybe, 0);

    TOutlineContours crossing;
    crossing.Add(square(0, 0, 100));
    crossing.Add(square(50, 50, 100));
    TContourPairs crossPairs;
    TContourSelection selection;
    BuildContourPairs(crossing, crossPairs, &selection);
    // Crossing contours give one pair in each direction, whereas plain nesting gives one pair.
    // Neither square can be called the inner one, so the match stays a maybe.
    ASSERT_EQ(crossPairs.Count(), 2);
    EXPECT_EQ(crossPairs.Items(0).fContourMatch, cmThroughMaybe);
    EXPECT_EQ(crossPairs.Items(0).fContour1, crossing.Items(1));
    EXPECT_EQ(selection.Count(), 2);

    TOutlineContours holes;
    // The same overlap as above, but both squares run counter-clockwise, and two holes make no
    // pair.
    holes.Add(square(0, 0, 100, false));
    holes.Add(square(50, 50, 100, false));
    TContourPairs holePairs;
    BuildContourPairs(holes, holePairs, nullptr);
    EXPECT_EQ(holePairs.Count(), 0);

    TContourPairs lonely;
    lonely.AddPair(outer, inner, cmThroughDir);
    // No other pair backs up the match, so it is lowered to a maybe. The contours still belong to
    // ring, which outlives this use.
    lonely.FixCertains();
    EXPECT_EQ(lonely.Items(0).fContourMatch, cmThroughMaybe);
}

TEST(ContourPairs, SvgPaintOrder)
{
    TOutlineContours set;
    TContour *hole = square(20, 20, 60, false);
    TContour *outer = square(0, 0, 100);
    set.Add(hole);
    set.Add(outer);
    // SVG paints later shapes over earlier ones, so the enclosing contour has to move ahead of its
    // hole.
    set.OrderBySVG();
    EXPECT_EQ(set.Items(0), outer);
    EXPECT_EQ(set.Items(1), hole);

    TOutlineContours nested;
    // Added from the innermost outwards, 40 to 60 inside 20 to 80 inside 0 to 100, so the order
    // must be fully reversed.
    TContour *c1 = square(40, 40, 20);
    TContour *c2 = square(20, 20, 60, false);
    TContour *c3 = square(0, 0, 100);
    nested.Add(c1);
    nested.Add(c2);
    nested.Add(c3);
    nested.OrderBySVG();
    EXPECT_EQ(nested.Items(0), c3);
    EXPECT_EQ(nested.Items(1), c2);
    EXPECT_EQ(nested.Items(2), c1);

    // Two crossing outer contours point at each other: the ordering ends.
    TOutlineContours cycle;
    TContour *a = square(0, 0, 100);
    TContour *b = square(50, 50, 100);
    TContour *apart = square(500, 0, 10);
    cycle.Add(a);
    cycle.Add(b);
    cycle.Add(apart);
    cycle.OrderBySVG();
    ASSERT_EQ(cycle.Count(), 3);
    // The contour related to no other goes first. The two in the cycle follow in the order they
    // were added, and the count shows that neither was lost or doubled.
    EXPECT_EQ(cycle.Items(0), apart);
    EXPECT_EQ(cycle.Items(1), a);
    EXPECT_EQ(cycle.Items(2), b);
}
