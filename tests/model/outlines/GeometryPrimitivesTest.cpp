// Plane geometry primitives and coordinate lists.
#include "model/outlines/CoordinateList.h"
#include "model/outlines/Intersecting.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::TIntersecting;

namespace {

TCoordinatePoint XY(double x, double y)
{
    return CoordinatePoint(x, y);
}

} // namespace

TEST(GeometryPrimitives, ComparisonsAndTheirMargins)
{
    // The results are computed while the table is built; the loop below just compares. SamePoint
    // refuses a difference equal to its margin, whereas SameValueEx accepts it. SamePoint also
    // compares the axes separately: (0.0009, -0.0009) is about 0.00127 away and still counts as
    // the same for a margin of 0.001. Rounding sends 2.5 to 2 and 3.5 to 4. The first pair of
    // angles is 0.0006 degrees apart across 180, the second 4 degrees.
    struct Case {
        const char *what;
        bool actual;
        bool expected;
    } cases[] = {
        {"SamePoint is exclusive", SamePoint(XY(0, 0), XY(0.001, 0), 0.001), false},
        {"SamePoint inside margin", SamePoint(XY(0, 0), XY(0.0009, -0.0009), 0.001), true},
        {"SamePointEx", SamePointEx(XY(1, 1), XY(1.0005, 1)), true},
        {"SameValueEx is inclusive", SameValueEx(0, 0.001), true},
        {"SameValueEx beyond", SameValueEx(0, 0.0011), false},
        {"SameRoundedValue halves to even", SameRoundedValue(2.5, 2.0), true},
        {"SameRoundedValue 3.5 vs 3", SameRoundedValue(3.5, 3.0), false},
        {"SameAngle across the wrap", SameAngle(-179.9995, 179.9999), true},
        {"SameAngle far apart", SameAngle(-178, 178), false},
        {"ValueBetween excluding min", ValueBetween(0, 0, 1, false), false},
        {"ValueBetween including min", ValueBetween(0, 0, 1, true), true},
        {"ValueBetween inside", ValueBetween(0.5, 0, 1, false), true},
        {"SamePointIntersecting", SamePointIntersecting(XY(1, 1), XY(1 + 5e-8, 1)), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(GeometryPrimitives, DistancesToSegmentsAndLines)
{
    const TLineDouble seg{XY(0, 0), XY(10, 0)};
    // The Ex form measures to the segment: for (15, 0), beyond the end, that is the distance to
    // the end point. The form without Ex takes the line as endless and sees just the height of 3
    // for (15, 3).
    EXPECT_DOUBLE_EQ(DistancePointToLineEx(XY(5, 5), seg), 5);
    EXPECT_DOUBLE_EQ(DistancePointToLineEx(XY(15, 0), seg), 5);
    // A segment without length is treated as a point: 3 and 4 give 5.
    EXPECT_DOUBLE_EQ(DistancePointToLineEx(XY(3, 4), TLineDouble{XY(0, 0), XY(0, 0)}), 5);
    EXPECT_DOUBLE_EQ(DistancePointToLine(XY(15, 3), seg), 3);                   // infinite line
    EXPECT_DOUBLE_EQ(DistancePointToLine(XY(4, 7), TLineDouble{XY(1, 0), XY(1, 9)}), 3); // vertical
    // A line given by a point and an angle: 90 degrees is vertical, so the y difference of 2 does
    // not count.
    EXPECT_NEAR(DistancePointToLine(XY(0, 0), 90.0, XY(5, 2)), 5, 1e-12);
    // The larger of the two axis distances, not the diagonal of about 3.6.
    EXPECT_DOUBLE_EQ(MaxHorVerDistanceBetweenPoints(XY(0, 0), XY(-3, 2)), 3);
}

TEST(GeometryPrimitives, LineCrossings)
{
    TCoordinatePoint cross;
    bool same = false;
    // Parallel lines apart from each other have no crossing, and the result is false.
    EXPECT_FALSE(IntersectingFullLines({XY(0, 0), XY(10, 0)}, {XY(0, 1), XY(10, 1)}, cross, same));
    // Two pieces of one line count as crossing. The same flag tells this case from a real
    // crossing, and the point reported is the start of the second piece.
    EXPECT_TRUE(IntersectingFullLines({XY(0, 0), XY(10, 0)}, {XY(5, 0), XY(20, 0)}, cross, same));
    EXPECT_TRUE(same);
    EXPECT_TRUE(cross.IsEqual(XY(5, 0)));
    EXPECT_TRUE(IntersectingFullLines({XY(0, 0), XY(10, 10)}, {XY(0, 10), XY(10, 0)}, cross, same));
    EXPECT_FALSE(same);
    EXPECT_TRUE(cross.IsEqual(XY(5, 5)));
    // The crossing may lie outside both segments.
    EXPECT_TRUE(IntersectingFullLines({XY(0, 0), XY(1, 1)}, {XY(10, 0), XY(11, -1)}, cross));
    // The lines are y = x and y = 10 - x. They meet at x = 5, past the end of the first segment
    // and before the start of the second.
    EXPECT_TRUE(cross.IsEqual(XY(5, 5)));

    EXPECT_TRUE(ClosestPointOnLine(TLineDouble{XY(0, 0), XY(10, 0)}, XY(3, 7)).IsEqual(XY(3, 0)));
    // A line without length has no direction to project on, and the point comes back unchanged.
    EXPECT_TRUE(ClosestPointOnLine(TLineDouble{XY(2, 2), XY(2, 2)}, XY(3, 7)).IsEqual(XY(3, 7)));
    // The foot of the perpendicular from (2, 0) onto the diagonal through the origin.
    EXPECT_TRUE(ClosestPointOnLine(XY(0, 0), 45.0, XY(2, 0)).IsEqual(XY(1, 1)));

    TLineDouble clipped;
    ASSERT_TRUE(SegmentInRect({XY(0, 0), XY(10, 5)}, DoubleRect(2, 0, 6, 10), clipped));
    // The segment follows y = x / 2, so the edges x = 2 and x = 6 cut it at y = 1 and y = 3. The
    // clipped ends keep the direction of the input.
    EXPECT_TRUE(clipped[0].IsEqual(XY(2, 1)));
    EXPECT_TRUE(clipped[1].IsEqual(XY(6, 3)));

    const TDoubleRect view = DoubleRect(0, 0, 100, 100);
    // The slope is 5: from (50, 50) the line climbs 50 units within 10 in x and reaches the top at
    // 60 and the bottom at 40. The top end comes first.
    const TLineDouble steep = GetDiagonalGuidelineSegment(view, {XY(50, 50), XY(51, 55)});
    EXPECT_TRUE(steep[0].IsEqual(XY(60, 100)));
    EXPECT_TRUE(steep[1].IsEqual(XY(40, 0)));
    // A vertical guideline has no finite slope; it must still reach the top edge at its own x.
    const TLineDouble vertical = GetDiagonalGuidelineSegment(view, {XY(30, 0), XY(30, 5)});
    EXPECT_TRUE(vertical[0].IsEqual(XY(30, 100)));
}

TEST(GeometryPrimitives, Boxes)
{
    const TDoubleRect box = DoubleRect(0, 0, 10, 10);
    EXPECT_FALSE(PointOnBoundingRect(box, XY(100, 5), 0.1));
    // x = 0.05 is within the margin of the left edge. That y = 50 is far above the box does not
    // matter: the edge is taken as a full line here.
    EXPECT_TRUE(PointOnBoundingRect(box, XY(0.05, 50), 0.1));
    // Boxes that share just an edge overlap, and a gap of 0.5 ends that.
    EXPECT_TRUE(OverlappingBoundingBoxesReal(box, DoubleRect(10, 0, 20, 10)));
    EXPECT_FALSE(OverlappingBoundingBoxesReal(box, DoubleRect(10.5, 0, 20, 10)));
    EXPECT_TRUE(PointInRect(box, XY(10, 0)));
    EXPECT_TRUE(PointInRectMargin(DoubleRect(10, 10, 0, 0), XY(-0.5, 5), 0.5)); // normalised first
    // The axes are clamped separately: -3 goes to 0 and 12 to 10.
    EXPECT_TRUE(ForcePointInBoundingBox(box, XY(-3, 12)).IsEqual(XY(0, 10)));
    // The corners may come in any diagonal order. The box is 1,1 to 5,5, and the new point moves
    // its left side alone, as y = 3 is already inside.
    const TDoubleRect merged = MergeBoundingBoxAndPoint(MakeBoundingBox(XY(5, 1), XY(1, 5)), XY(-2, 3));
    EXPECT_EQ(merged, DoubleRect(-2, 1, 5, 5));
}

TEST(GeometryPrimitives, TouchingCornersAndLocalTops)
{
    // Two corners at one point, one opening upward and one downward: a touch.
    const TCrossArea up{XY(-1, 1), XY(0, 0), XY(1, 1)};
    const TCrossArea down{XY(-1, -1), XY(0, 0), XY(1, -1)};
    // Both legs of one corner lie on the same side of the other corner, so the paths meet without
    // changing sides.
    EXPECT_TRUE(TouchingCrossAreas(up, down));
    // Legs that interleave (an X): a crossing.
    const TCrossArea a{XY(-1, 1), XY(0, 0), XY(1, -1)};
    // The legs of b fall on either side of the diagonal formed by a.
    const TCrossArea b{XY(-1, -1), XY(0, 0), XY(1, 1)};
    EXPECT_FALSE(TouchingCrossAreas(a, b));

    // The path rises to (1, 1) and falls after it, so the joint is a top. In the second call it
    // goes on rising.
    EXPECT_TRUE(IsLocalTopOrBottomLL({XY(0, 0), XY(1, 1)}, {XY(1, 1), XY(2, 0)}, XY(1, 1)));
    EXPECT_FALSE(IsLocalTopOrBottomLL({XY(0, 0), XY(1, 1)}, {XY(1, 1), XY(2, 2)}, XY(1, 1)));
}

TEST(CoordinateList, UniqueAddingAndExtremes)
{
    TCoordinateList list;
    list.AddCoordinateUnique(XY(1, 2));
    list.AddCoordinateUnique(XY(1, 2));
    EXPECT_EQ(list.size(), 1);
    // A difference of 1e-8 makes a new entry: uniqueness here is stricter than
    // SamePointIntersecting, which takes points 5e-8 apart as the same.
    list.AddCoordinateUnique(XY(1, 2.00000001));
    EXPECT_EQ(list.size(), 2);
    EXPECT_TRUE(list.HasEqual(XY(1, 2.00000001)));

    TCoordinateList tops{XY(0, 5), XY(3, 5), XY(1, 2)};
    // Two points share the greatest y, and the one further to the right is returned.
    EXPECT_TRUE(tops.PointMostTop().IsEqual(XY(3, 5)));
    EXPECT_TRUE(tops.PointMostLeft().IsEqual(XY(0, 5)));
    EXPECT_TRUE(tops.PointMostRight().IsEqual(XY(3, 5)));

    // The crossings of a horizontal line with an H at half height: the
    // centre of the left stem.
    TCoordinatePoint none = TCoordinateList{}.PointCenterLeft();
    // An empty list yields the origin instead of failing.
    EXPECT_TRUE(none.IsEqual(XY(0, 0)));
    // Deliberately unsorted. By x the crossings are 100, 180, 420 and 500, and the middle of the
    // first two is 140.
    TCoordinateList h{XY(500, 350), XY(100, 350), XY(180, 350), XY(420, 350)};
    EXPECT_TRUE(h.PointCenterLeft().IsEqual(XY(140, 350)));
}
