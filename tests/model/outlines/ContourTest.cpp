// Points, point lists, contours and the segment walk.
#include "OutlineTestHelpers.h"

#include "model/outlines/Contour.h"
#include "model/outlines/ContourIteration.h"

#include <gtest/gtest.h>

using namespace vt;
using vt::test::describePoints;
using vt::test::describeWalk;
using vt::test::makeContour;

TEST(TrueTypePoint, EqualityTransformAndFlags)
{
    TTrueTypePoint on(CoordinatePoint(1, 1), true);
    // Same place, different curve role: IsEqual has to look at OnCurve as well as the coordinate.
    TTrueTypePoint off(CoordinatePoint(1, 1), false);
    EXPECT_FALSE(on.IsEqual(off));
    // Off by 5e-8 on both axes, which is inside the tolerance of IsEqual.
    TTrueTypePoint near(CoordinatePoint(1 + 5e-8, 1 - 5e-8), true, {ttpfSelected});
    EXPECT_TRUE(on.IsEqual(near)); // flags are not compared

    TTrueTypePoint a(CoordinatePoint(2, 3), true), b(CoordinatePoint(2, 3), true);
    // The first two arguments are the offset, the next two the scales, then the share of x added
    // to y and the share of y added to x. For (2, 3) that gives x = 4 + 0.75 + 10 = 14.75 and y =
    // 9 + 1 + 20 = 30. The last argument makes no difference to this result.
    a.Transform(10, 20, 2, 3, 0.5, 0.25, true);
    b.Transform(10, 20, 2, 3, 0.5, 0.25, false);
    EXPECT_TRUE(a.Coordinate.IsEqual(CoordinatePoint(2 * 2 + 3 * 0.25 + 10, 3 * 3 + 2 * 0.5 + 20)));
    EXPECT_TRUE(a.Coordinate.IsEqual(b.Coordinate));

    TTrueTypePoint f;
    f.Flags = {ttpfSelected};
    f.MarkVirtual();
    f.MarkForDeletion();
    EXPECT_TRUE(f.IsVirtual());
    // MarkReal clears just the virtual flag; the selection and the deletion mark set before it
    // have to survive.
    f.MarkReal();
    EXPECT_FALSE(f.IsVirtual());
    EXPECT_TRUE(f.Flags.Contains(ttpfSelected));
    EXPECT_TRUE(f.Flags.Contains(ttpfMarkForDeletion));
    // Pins the bit positions of two flags, so that inserting an enumerator ahead of them is
    // noticed.
    EXPECT_EQ(TTrueTypePointFlags{ttpIsSmooth}.Bits(), 1u << 9);
    EXPECT_EQ(TTrueTypePointFlags{ttpfCustom}.Bits(), 1u << 16);
}

TEST(Contour, SegmentWalks)
{
    using test::Pt;
    struct Case {
        const char *what;
        TBezierCurve kind;
        std::vector<Pt> points;
        bool closed;
        // Expected text of the walk. The letter is the segment type, followed by its points; ^
        // marks a start and $ an end at an implied on-curve point. The ! follows the final segment
        // of the closed cases and the single point, and is absent from the open curves.
        const char *walk;
    } cases[] = {
        {"closed quadratic of four off-curve points", bcQuadraticTTF,
         {{0, 0, false}, {10, 0, false}, {10, 10, false}, {0, 10, false}}, true,
         "Q(5,0 10,0 10,5)^$ Q(10,5 10,10 5,10)^$ Q(5,10 0,10 0,5)^$ Q(0,5 0,0 5,0)^$!"},
        {"the same open", bcQuadraticTTF, {{0, 0, false}, {10, 0, false}, {10, 10, false}, {0, 10, false}}, false,
         "Q(5,0 10,0 10,5)^$ Q(10,5 10,10 5,10)^$ Q(5,10 0,10 0,5)^$"},
        {"closed (off, on, off, on)", bcQuadraticTTF, {{0, 0, false}, {10, 0, true}, {10, 10, false}, {0, 10, true}},
         true, "Q(10,0 10,10 0,10) Q(0,10 0,0 10,0)!"},
        {"open (off, on, off, on)", bcQuadraticTTF, {{0, 0, false}, {10, 0, true}, {10, 10, false}, {0, 10, true}},
         false, "Q(10,0 10,10 0,10)"},
        {"closed square of lines", bcQuadraticTTF, {{0, 0, true}, {0, 10, true}, {10, 10, true}, {10, 0, true}}, true,
         "L(0,0 0,10) L(0,10 10,10) L(10,10 10,0) L(10,0 0,0)!"},
        {"on, off, off, on in a quadratic contour", bcQuadraticTTF,
         {{0, 0, true}, {0, 10, false}, {10, 10, false}, {10, 0, true}}, false,
         "Q(0,0 0,10 5,10)$ Q(5,10 10,10 10,0)^"},
        {"cubic with a lone handle: undefined step skipped", bcCubicCFF,
         {{0, 0, true}, {5, 5, false}, {10, 0, true}, {10, -5, false}, {0, -5, false}}, true,
         "C(10,0 10,-5 0,-5 0,0)!"},
        {"cubic circle-ish", bcCubicCFF,
         {{0, 0, true}, {0, 5, false}, {5, 10, false}, {10, 10, true}, {10, 0, true}}, true,
         "C(0,0 0,5 5,10 10,10) L(10,10 10,0) L(10,0 0,0)!"},
        {"one point, open", bcQuadraticTTF, {{3, 4, true}}, false, "P(3,4)!"},
    };
    // An implied point is the midpoint of two neighbouring off-curve points: (0,0) and (10,0) give
    // 5,0. In a closed contour the pair of last and first point has one too, hence the fourth
    // segment that the same open points do not produce. An open contour that begins off-curve
    // starts its walk at the first on-curve or implied point, so (off, on, off, on) yields a
    // single segment.
    for (const Case &c : cases) {
        auto contour = makeContour(c.kind, c.points, c.closed);
        EXPECT_EQ(describeWalk(*contour), QString::fromLatin1(c.walk)) << c.what;
    }
}

TEST(Contour, WalkReportsIndicesFlagsAndStops)
{
    auto c = makeContour(bcQuadraticTTF, {{0, 0, true}, {5, 5, false}, {10, 0, true}, {10, -5, false}, {0, -5, false}});
    // Point 2 ends the first segment, so its flag must turn up in FlagsLast of that segment.
    c->Items(2)->Flags = {ttpfSelected};
    std::vector<TContourSegment> seen;
    c->IterateSegments([&](const TContourSegment &s, bool &) { seen.push_back(s); });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].FirstIndex, 0);
    EXPECT_EQ(seen[0].LastIndex, 2);
    EXPECT_TRUE(seen[0].FlagsLast.Contains(ttpfSelected));
    EXPECT_TRUE(seen[0].fIsFirst);
    // The second segment runs from point 2 over the handle at 3 to the implied point 5,-5. That
    // point has no index, so LastIndex names the handle before it.
    EXPECT_EQ(seen[1].FirstIndex, 2);
    EXPECT_EQ(seen[1].LastIndex, 3); // ends at an implied point
    EXPECT_TRUE(seen[2].fIsLast);
    EXPECT_TRUE(seen[2].IsLastIndex());

    int calls = 0;
    // The assignment takes the result of the comparison, so abort becomes true in the second call
    // and the third segment is not visited.
    c->IterateSegments([&](const TContourSegment &, bool &abort) { abort = ++calls == 2; });
    EXPECT_EQ(calls, 2);

    int inRange = 0;
    // Two of the three segments belong to the index range 2 to 3; the one starting at index 0
    // stays out.
    c->IterateSegmentsInRange(2, 3, [&](const TContourSegment &, bool &) { ++inRange; });
    EXPECT_EQ(inRange, 2);
}

TEST(Contour, OrderOperations)
{
    auto c = makeContour(bcQuadraticTTF, {{1, 0, true}, {2, 0, true}, {3, 0, true}, {4, 0, true}});
    // The direction turns around while the first point keeps its place, so 1 2 3 4 becomes 1 4 3
    // 2. Doing it twice restores the order, which the next step relies on.
    c->ChangeDirection();
    EXPECT_EQ(describePoints(*c), "1,0 4,0 3,0 2,0");
    c->ChangeDirection();
    // A rotation: the points before index 2 move to the end in their old order.
    c->SetFirstPoint(2);
    EXPECT_EQ(describePoints(*c), "3,0 4,0 1,0 2,0");

    auto two = makeContour(bcQuadraticTTF, {{1, 0, true}, {2, 0, true}});
    // With the first point fixed there is just one other point, so nothing can change.
    two->ChangeDirection();
    EXPECT_EQ(describePoints(*two), "1,0 2,0");

    auto five = makeContour(bcQuadraticTTF, {{1, 0, true}, {2, 0, true}, {3, 0, true}, {4, 0, true}, {5, 0, true}});
    // A range whose end lies before its start runs over the seam: indices 3, 4, 0 and 1. Both ends
    // count, so equal ends give 1 and not 0 or 5.
    EXPECT_EQ(five->NumberOfPointsInRange(3, 1), 4);
    EXPECT_EQ(five->NumberOfPointsInRange(2, 2), 1);
    EXPECT_EQ(five->RealIndex(-1), 4);
    // Indices wrap by the point count however far they are out: -11 + 3 * 5 = 4.
    EXPECT_EQ(five->RealIndex(-11), 4);
    // Two before index 0 is index 3, the point with x = 4.
    EXPECT_EQ(five->PointNear(0, -2)->Coordinate.X, 4);
    // Items does not wrap, unlike RealIndex and PointNear.
    EXPECT_THROW(five->Items(5), EArgumentOutOfRangeException);

    auto off = makeContour(bcQuadraticTTF, {{0, 0, false}, {1, 0, false}, {2, 0, true}});
    // Rotates to the first on-curve point, here index 2. The star in the text marks off-curve
    // points.
    off->StartWithON();
    EXPECT_EQ(describePoints(*off), "2,0 0,0* 1,0*");

    auto bottom = makeContour(bcQuadraticTTF, {{0, 5, false}, {3, 1, true}, {7, 0.6, true}, {9, 4, true}, {8, 0.8, true}});
    // Off-curve points are no candidates. The y values 1, 0.6 and 0.8 all round to 1, so x decides
    // among 3, 7 and 8, and the lowest unrounded y does not win.
    bottom->StartWithOnAtBottomLeft();
    EXPECT_EQ(describePoints(*bottom), "8,0.8 0,5* 3,1 7,0.6 9,4"); // rounded y 1 twice: larger x wins

    auto range = makeContour(bcQuadraticTTF, {{0, 0, true}, {1, 0, true}, {2, 0, true}, {3, 0, true}, {4, 0, true}});
    TContour target(bcQuadraticTTF);
    // The range wraps and stops before its end index: 3, 4 and 0 move, and point 1 stays. This
    // differs from NumberOfPointsInRange, which counts the end.
    range->MoveRangeTo(target, 3, 1);
    EXPECT_EQ(describePoints(target), "3,0 4,0 0,0");
    EXPECT_EQ(describePoints(*range), "1,0 2,0");
}

TEST(Contour, OwnershipAndImpliedPoints)
{
    auto source = makeContour(bcQuadraticTTF, {{0, 0, true}, {1, 1, false}});
    TContour target(bcQuadraticTTF);
    // The point objects themselves change owner. The source ends up empty and no longer owning, so
    // destroying it cannot free what the target now holds.
    target.AddFromContour(*source);
    EXPECT_EQ(source->Count(), 0);
    EXPECT_FALSE(source->OwnsObjects());
    source.reset(); // frees nothing of the moved points
    EXPECT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Items(1)->Coordinate.X, 1);

    auto q = makeContour(bcQuadraticTTF, {{0, 0, false}, {10, 0, false}, {10, 10, true}});
    // One midpoint goes in, between the two neighbouring off-curve points. The other neighbours
    // include an on-curve point and imply none. Because the new point is marked virtual,
    // DeleteVirtualsEx can find it and restore the original list.
    q->InsertVirtualOnCurvePoints();
    EXPECT_EQ(describePoints(*q), "0,0* 5,0 10,0* 10,10");
    EXPECT_TRUE(q->Items(1)->IsVirtual());
    q->DeleteVirtualsEx();
    EXPECT_EQ(describePoints(*q), "0,0* 10,0* 10,10");

    auto c = makeContour(bcCubicCFF, {{0, 0, true}, {3, 0, true}});
    // Handles go at the thirds of a line. The closing line from 3,0 back to 0,0 gets its pair too,
    // in walking order: 2,0 before 1,0.
    c->AddOffCurvesBetweenOnCurves();
    EXPECT_EQ(describePoints(*c), "0,0 1,0* 2,0* 3,0 2,0* 1,0*");

    auto flags = makeContour(bcQuadraticTTF, {{0, 0, true}, {1, 1, false}, {2, 0, true}, {3, 0, true}});
    // The flags describe the neighbours in the closed ring. Point 0 has the handle after it and
    // point 2 has it before; point 3 lies between two on-curve points and gets none.
    flags->InitFlags();
    EXPECT_EQ(flags->Items(0)->Flags, (TTrueTypePointFlags{ttpfNextIsOff}));
    EXPECT_EQ(flags->Items(2)->Flags, (TTrueTypePointFlags{ttpfPrevIsOff}));
    EXPECT_TRUE(flags->Items(3)->Flags.IsEmpty());
    flags->Items(1)->MarkForDeletion();
    int next = 0;
    // Searches onwards from index 0 and skips the marked point 1.
    EXPECT_TRUE(flags->NextNotMarkedForDeletion(0, next));
    EXPECT_EQ(next, 2);
    flags->DeleteByFlag(ttpfMarkForDeletion);
    EXPECT_EQ(flags->Count(), 3);
}

TEST(ContourSegment, RecordOperations)
{
    TContourSegment line;
    line.SegmentType = stLine;
    line.fPoint1 = CoordinatePoint(0, 0);
    line.fPoint2 = CoordinatePoint(10, 0);
    // A leftover value in a field that a line does not use; GetPoint3 must not return it.
    line.fPoint3 = CoordinatePoint(7, 7);
    EXPECT_TRUE(line.GetPoint3().IsEqual(CoordinatePoint(0, 0)));
    EXPECT_THROW(line.ToBezierRecQuadratic(), Exception);

    TContourSegment cubic;
    cubic.SegmentType = stCubic;
    cubic.fPoint1 = CoordinatePoint(0, 0);
    cubic.fPoint2 = CoordinatePoint(1, 0);
    cubic.fPoint3 = CoordinatePoint(2, 0);
    cubic.fPoint4 = CoordinatePoint(3, 0);
    // Both handles move 0.25 inwards, so their distance from their own end point grows from 1 to
    // 1.25.
    cubic.Pull();
    EXPECT_TRUE(cubic.fPoint2.IsEqual(CoordinatePoint(1.25, 0)));
    EXPECT_TRUE(cubic.fPoint3.IsEqual(CoordinatePoint(1.75, 0)));

    // A handle on the start point still gives the tangent of the curve.
    TContourSegment s;
    // Angles are measured from straight up: the last handle runs from 10,10 to 10,20 and gives 0.
    // At the start the first handle has no length, so the direction has to come from further
    // along, towards 10,10.
    s.SegmentType = stCubic;
    s.fPoint1 = CoordinatePoint(0, 0);
    s.fPoint2 = CoordinatePoint(0, 0);
    s.fPoint3 = CoordinatePoint(10, 10);
    s.fPoint4 = CoordinatePoint(10, 20);
    EXPECT_NEAR(s.AngleAtStart(), -135, 0.5); // backward bearing: towards the lower left
    EXPECT_NEAR(s.AngleAtEnd(), 0, 1.0);

    TContourSegment q;
    q.SegmentType = stQuadratic;
    q.fPoint1 = CoordinatePoint(0.4, 0.4);
    q.fPoint2 = CoordinatePoint(5.6, 5.6);
    q.fPoint3 = CoordinatePoint(9.6, 0.6);
    // The start point is virtual, so RoundAll leaves it at 0.4,0.4 while RoundAllIncludingVirtual
    // moves it to 0,0.
    q.FlagsFirst = {ttpfVirtual};
    TContourSegment r = q;
    r.RoundAll();
    EXPECT_TRUE(r.fPoint1.IsEqual(CoordinatePoint(0.4, 0.4)));
    EXPECT_TRUE(r.fPoint3.IsEqual(CoordinatePoint(10, 1)));
    // Starts again from the unrounded segment, since the first rounding changed the copy.
    r = q;
    r.RoundAllIncludingVirtual();
    EXPECT_TRUE(r.fPoint1.IsEqual(CoordinatePoint(0, 0)));

    // The neighbour of a cubic starts at its end point, or one further.
    auto c = makeContour(bcCubicCFF, {{0, 0, true}, {1, 1, false}, {2, 1, false}, {3, 0, true}, {0, -1, true}});
    const TContourSegment first = c->SegmentAt(0);
    ASSERT_EQ(first.SegmentType, stCubic);
    // The cubic covers points 0 to 3, and the line from 3 to 4 follows it.
    EXPECT_EQ(first.GetNextSegment().FirstIndex, 3);
    EXPECT_EQ(c->SegmentAt(3).GetPrevSegment().FirstIndex, 0); // two undefined steps back
    auto lone = makeContour(bcCubicCFF, {{0, 0, true}, {1, 1, false}, {2, 1, false}, {3, 0, true}, {3, -1, false},
                                         {0, -1, true}, {0, -0.5, true}});
    EXPECT_EQ(lone->SegmentAt(0).GetNextSegment().FirstIndex, 4); // index 3 starts an undefined step
}
