// Point deletion with re-fitting, and constrained point moves.
#include "OutlineTestHelpers.h"

#include "model/outlines/Intersecting.crossings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vt;
using vt::test::describePoints;
using vt::test::makeContour;

namespace {

// Distance from a point to the nearest place on the curve, used below to bound how far a re-fitted
// curve strays.
double distanceToCubic(const TBezierCubic &c, const TCoordinatePoint &p)
{
    return TIntersecting::FindNearestPointOnBezierCubicMargin(c, p, 0, 1, -1, {}).Distance;
}

void select(TContour &c, std::initializer_list<int> indices)
{
    // Flags are initialised first, so only the listed points are selected afterwards.
    c.InitFlags();
    for (int i : indices)
        c.Items(i)->Flags.Include(ttpfSelected);
}

} // namespace

TEST(ContourEdit, SmartDeletionOfACubicKnot)
{
    // A quarter circle of radius 100 drawn as two 45-degree cubics.
    const double k = 100 * 4.0 / 3.0 * std::tan(M_PI / 16);
    // The middle knot lies at 45 degrees, at r = 70.71 on both axes. Its handles have length k =
    // 26.52 along the tangent, which splits evenly into h = 18.75 per axis, with opposite signs.
    const double r = 100 / std::sqrt(2.0), h = k / std::sqrt(2.0);
    auto c = makeContour(bcCubicCFF, {{100, 0, true}, {100, k, false}, {r + h, r - h, false}, {r, r, true},
                                      {r - h, r + h, false}, {k, 100, false}, {0, 100, true}, {0, 0, true}});
    // Taken before the deletion, since both segments are gone afterwards. SegmentAt goes by the
    // index of the starting point, hence 3 for the second curve.
    const TBezierCubic first = c->SegmentAt(0).Cubic(), second = c->SegmentAt(3).Cubic();
    c->InitFlags();
    c->Items(3)->MarkForDeletion();
    EXPECT_EQ(c->ContourDeletionState(), cdsSome);
    c->DeleteSelectedPointsPrepare();
    c->DeleteSelectedPointsPerform(true, 1);
    // The knot goes together with its two handles, eight points less three, and the outer handles
    // are re-fitted to span the whole quarter circle.
    ASSERT_EQ(c->Count(), 5);
    const TBezierCubic joined = c->SegmentAt(0).Cubic();
    // Checked at the deleted knot and at the middle of each old curve, so that a bulge on one side
    // only would show up too.
    EXPECT_LT(distanceToCubic(joined, CoordinatePoint(r, r)), 1);
    EXPECT_LT(distanceToCubic(joined, CubicPointAt(first, 0.5)), 1);
    EXPECT_LT(distanceToCubic(joined, CubicPointAt(second, 0.5)), 1);

    auto plain = makeContour(bcCubicCFF, {{100, 0, true}, {100, k, false}, {r + h, r - h, false}, {r, r, true},
                                          {r - h, r + h, false}, {k, 100, false}, {0, 100, true}, {0, 0, true}});
    plain->InitFlags();
    plain->Items(3)->MarkForDeletion();
    plain->DeleteSelectedPointsPerform(false, 1);
    EXPECT_EQ(plain->Count(), 7); // four handles in a row stay as they are

    auto all = makeContour(bcQuadraticTTF, {{0, 0, true}, {1, 1, true}});
    for (TTrueTypePoint *p : *all)
        p->MarkForDeletion();
    EXPECT_EQ(all->ContourDeletionState(), cdsAll);
    // An empty contour has no point left unmarked either, but it must count as none and not as
    // all.
    EXPECT_EQ(TContour(bcQuadraticTTF).ContourDeletionState(), cdsNone);
}

TEST(ContourEdit, SmartDeletionInQuadraticContours)
{
    auto q = makeContour(bcQuadraticTTF, {{0, 0, true}, {0, 50, false}, {50, 100, true}, {100, 50, false}, {100, 0, true}});
    q->InitFlags();
    q->Items(2)->MarkForDeletion();
    // The handles (0, 50) and (100, 50) are prolonged to (0, 100) and (100, 100). Halfway between
    // them is (50, 100), which takes over as the single off-curve point.
    q->DeleteSelectedPointsPerform(true, 1);
    EXPECT_EQ(describePoints(*q), "0,0 50,100* 100,0"); // the midpoint of the prolonged handles

    // An implied point between two kept off-curve points: nothing changes.
    auto implied = makeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}});
    // No point is marked after this, so the deletion must leave the contour as it is, with the
    // knot at (50, 100) still only implied.
    implied->InitFlags();
    implied->DeleteSelectedPointsPerform(true, 1);
    EXPECT_EQ(describePoints(*implied), "0,0 0,100* 100,100* 100,0");
}

TEST(ContourEdit, ConstrainedMoves)
{
    // A smooth knot with its handles moves as one with paKeepG1.
    auto c = makeContour(bcCubicCFF, {{0, 0, true}, {0, 40, false}, {30, 100, false}, {50, 100, true}, {80, 100, false},
                                      {100, 40, false}, {100, 0, true}});
    c->SetClosed(false);
    select(*c, {3});
    // Prepare comes before the move and gets the same constraints as Perform.
    c->TransformSelectedPointsPrepare({paKeepG1});
    c->TransformSelectedPointsPerform(10, 5, {paKeepG1});
    // Only the knot is selected, yet its handles at 30 and 80 move by the same (10, 5). The outer
    // handles belong to the end points and stay.
    EXPECT_EQ(describePoints(*c), "0,0 0,40* 40,105* 60,105 90,105* 100,40* 100,0");

    // One handle of a symmetric knot with paKeepC1: the other mirrors it.
    auto s = makeContour(bcCubicCFF, {{0, 0, true}, {0, 40, false}, {30, 100, false}, {50, 100, true}, {70, 100, false},
                                      {100, 40, false}, {100, 0, true}});
    select(*s, {2});
    s->TransformSelectedPointsPrepare({paKeepC1});
    s->TransformSelectedPointsPerform(0, 10, {paKeepC1});
    EXPECT_TRUE(s->Items(2)->Coordinate.IsEqual(CoordinatePoint(30, 110)));
    // The mirror image of (30, 110) about the fixed knot (50, 100): 2 * 50 - 30 = 70 and 2 * 100 -
    // 110 = 90.
    EXPECT_TRUE(s->Items(4)->Coordinate.IsEqual(CoordinatePoint(70, 90)));

    auto p = makeContour(bcQuadraticTTF, {{0, 0, true}, {10, 20, true}, {30, 40, true}});
    select(*p, {0, 2});
    p->TransformSelectedPointsPrepare({paSetPosX});
    // With paSetPosX the 100 is a position and not a distance: both selected points land on x =
    // 100 and keep their y. A shift would have put the last one at 130.
    p->TransformSelectedPointsPerform(100, 0, {paSetPosX});
    EXPECT_EQ(describePoints(*p), "100,0 10,20 100,40");

    // A point in the middle of a straight side measures 180 degrees, so the angle is the one
    // between the two sides and not the turn.
    EXPECT_NEAR(makeContour(bcQuadraticTTF, {{0, 0, true}, {0, 50, true}, {0, 100, true}, {100, 0, true}})->AngleAtIndex(1),
                180, 1e-9);
}
