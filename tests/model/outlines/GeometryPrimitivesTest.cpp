// Plane geometry primitives and coordinate lists.
#include "model/outlines/CoordinateList.h"
#include "model/outlines/Intersecting.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::TIntersecting;

namespace {

TCoordinatePoint P(double x, double y)
{
    return CoordinatePoint(x, y);
}

} // namespace

TEST(GeometryPrimitives, ComparisonsAndTheirMargins)
{
    struct Case {
        const char *what;
        bool actual;
        bool expected;
    } cases[] = {
        {"SamePoint is exclusive", SamePoint(P(0, 0), P(0.001, 0), 0.001), false},
        {"SamePoint inside margin", SamePoint(P(0, 0), P(0.0009, -0.0009), 0.001), true},
        {"SamePointEx", SamePointEx(P(1, 1), P(1.0005, 1)), true},
        {"SameValueEx is inclusive", SameValueEx(0, 0.001), true},
        {"SameValueEx beyond", SameValueEx(0, 0.0011), false},
        {"SameRoundedValue halves to even", SameRoundedValue(2.5, 2.0), true},
        {"SameRoundedValue 3.5 vs 3", SameRoundedValue(3.5, 3.0), false},
        {"SameAngle across the wrap", SameAngle(-179.9995, 179.9999), true},
        {"SameAngle far apart", SameAngle(-178, 178), false},
        {"ValueBetween excluding min", ValueBetween(0, 0, 1, false), false},
        {"ValueBetween including min", ValueBetween(0, 0, 1, true), true},
        {"ValueBetween inside", ValueBetween(0.5, 0, 1, false), true},
        {"SamePointIntersecting", SamePointIntersecting(P(1, 1), P(1 + 5e-8, 1)), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(GeometryPrimitives, DistancesToSegmentsAndLines)
{
    const TLineDouble seg{P(0, 0), P(10, 0)};
    EXPECT_DOUBLE_EQ(DistancePointToLineEx(P(5, 5), seg), 5);
    EXPECT_DOUBLE_EQ(DistancePointToLineEx(P(15, 0), seg), 5);
    EXPECT_DOUBLE_EQ(DistancePointToLineEx(P(3, 4), TLineDouble{P(0, 0), P(0, 0)}), 5);
    EXPECT_DOUBLE_EQ(DistancePointToLine(P(15, 3), seg), 3);                   // infinite line
    EXPECT_DOUBLE_EQ(DistancePointToLine(P(4, 7), TLineDouble{P(1, 0), P(1, 9)}), 3); // vertical
    EXPECT_NEAR(DistancePointToLine(P(0, 0), 90.0, P(5, 2)), 5, 1e-12);
    EXPECT_DOUBLE_EQ(MaxHorVerDistanceBetweenPoints(P(0, 0), P(-3, 2)), 3);
}

TEST(GeometryPrimitives, LineCrossings)
{
    TCoordinatePoint cross;
    bool same = false;
    EXPECT_FALSE(IntersectingFullLines({P(0, 0), P(10, 0)}, {P(0, 1), P(10, 1)}, cross, same));
    EXPECT_TRUE(IntersectingFullLines({P(0, 0), P(10, 0)}, {P(5, 0), P(20, 0)}, cross, same));
    EXPECT_TRUE(same);
    EXPECT_TRUE(cross.IsEqual(P(5, 0)));
    EXPECT_TRUE(IntersectingFullLines({P(0, 0), P(10, 10)}, {P(0, 10), P(10, 0)}, cross, same));
    EXPECT_FALSE(same);
    EXPECT_TRUE(cross.IsEqual(P(5, 5)));
    // The crossing may lie outside both segments.
    EXPECT_TRUE(IntersectingFullLines({P(0, 0), P(1, 1)}, {P(10, 0), P(11, -1)}, cross));
    EXPECT_TRUE(cross.IsEqual(P(5, 5)));

    EXPECT_TRUE(ClosestPointOnLine(TLineDouble{P(0, 0), P(10, 0)}, P(3, 7)).IsEqual(P(3, 0)));
    EXPECT_TRUE(ClosestPointOnLine(TLineDouble{P(2, 2), P(2, 2)}, P(3, 7)).IsEqual(P(3, 7)));
    EXPECT_TRUE(ClosestPointOnLine(P(0, 0), 45.0, P(2, 0)).IsEqual(P(1, 1)));

    TLineDouble clipped;
    ASSERT_TRUE(SegmentInRect({P(0, 0), P(10, 5)}, DoubleRect(2, 0, 6, 10), clipped));
    EXPECT_TRUE(clipped[0].IsEqual(P(2, 1)));
    EXPECT_TRUE(clipped[1].IsEqual(P(6, 3)));

    const TDoubleRect view = DoubleRect(0, 0, 100, 100);
    const TLineDouble steep = GetDiagonalGuidelineSegment(view, {P(50, 50), P(51, 55)});
    EXPECT_TRUE(steep[0].IsEqual(P(60, 100)));
    EXPECT_TRUE(steep[1].IsEqual(P(40, 0)));
    const TLineDouble vertical = GetDiagonalGuidelineSegment(view, {P(30, 0), P(30, 5)});
    EXPECT_TRUE(vertical[0].IsEqual(P(30, 100)));
}

TEST(GeometryPrimitives, Boxes)
{
    const TDoubleRect box = DoubleRect(0, 0, 10, 10);
    EXPECT_FALSE(PointOnBoundingRect(box, P(100, 5), 0.1));
    EXPECT_TRUE(PointOnBoundingRect(box, P(0.05, 50), 0.1));
    EXPECT_TRUE(OverlappingBoundingBoxesReal(box, DoubleRect(10, 0, 20, 10)));
    EXPECT_FALSE(OverlappingBoundingBoxesReal(box, DoubleRect(10.5, 0, 20, 10)));
    EXPECT_TRUE(PointInRect(box, P(10, 0)));
    EXPECT_TRUE(PointInRectMargin(DoubleRect(10, 10, 0, 0), P(-0.5, 5), 0.5)); // normalised first
    EXPECT_TRUE(ForcePointInBoundingBox(box, P(-3, 12)).IsEqual(P(0, 10)));
    const TDoubleRect merged = MergeBoundingBoxAndPoint(MakeBoundingBox(P(5, 1), P(1, 5)), P(-2, 3));
    EXPECT_EQ(merged, DoubleRect(-2, 1, 5, 5));
}

TEST(GeometryPrimitives, TouchingCornersAndLocalTops)
{
    // Two corners at one point, one opening upward and one downward: a touch.
    const TCrossArea up{P(-1, 1), P(0, 0), P(1, 1)};
    const TCrossArea down{P(-1, -1), P(0, 0), P(1, -1)};
    EXPECT_TRUE(TouchingCrossAreas(up, down));
    // Legs that interleave (an X): a crossing.
    const TCrossArea a{P(-1, 1), P(0, 0), P(1, -1)};
    const TCrossArea b{P(-1, -1), P(0, 0), P(1, 1)};
    EXPECT_FALSE(TouchingCrossAreas(a, b));

    EXPECT_TRUE(IsLocalTopOrBottomLL({P(0, 0), P(1, 1)}, {P(1, 1), P(2, 0)}, P(1, 1)));
    EXPECT_FALSE(IsLocalTopOrBottomLL({P(0, 0), P(1, 1)}, {P(1, 1), P(2, 2)}, P(1, 1)));
}

TEST(CoordinateList, UniqueAddingAndExtremes)
{
    TCoordinateList list;
    list.AddCoordinateUnique(P(1, 2));
    list.AddCoordinateUnique(P(1, 2));
    EXPECT_EQ(list.size(), 1);
    list.AddCoordinateUnique(P(1, 2.00000001));
    EXPECT_EQ(list.size(), 2);
    EXPECT_TRUE(list.HasEqual(P(1, 2.00000001)));

    TCoordinateList tops{P(0, 5), P(3, 5), P(1, 2)};
    EXPECT_TRUE(tops.PointMostTop().IsEqual(P(3, 5)));
    EXPECT_TRUE(tops.PointMostLeft().IsEqual(P(0, 5)));
    EXPECT_TRUE(tops.PointMostRight().IsEqual(P(3, 5)));

    // The crossings of a horizontal line with an H at half height: the
    // centre of the left stem.
    TCoordinatePoint none = TCoordinateList{}.PointCenterLeft();
    EXPECT_TRUE(none.IsEqual(P(0, 0)));
    TCoordinateList h{P(500, 350), P(100, 350), P(180, 350), P(420, 350)};
    EXPECT_TRUE(h.PointCenterLeft().IsEqual(P(140, 350)));
}
