// Direction, boxes, length, inside tests, crossings and flattening.
#include "OutlineTestHelpers.h"

#include "model/outlines/PolyPolygon.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vt;
using vt::test::describePoints;
using vt::test::makeContour;

namespace {

// Clockwise with y up: up the left side, across the top, down the right.
std::unique_ptr<TContour> clockwiseSquare(TBezierCurve kind, double side = 10)
{
    // The bottom side comes last, from (side, 0) back to the start, so it is the one missing when
    // the contour is opened.
    return makeContour(kind, {{0, 0, true}, {0, side, true}, {side, side, true}, {side, 0, true}});
}

} // namespace

TEST(ContourGeometry, Direction)
{
    // The angle is the sum of the turns in degrees, positive when clockwise: four corners of 90
    // give 360. The last field exists because the two direction methods name an undecided contour
    // differently, cdUnknown and cdNotCalculated.
    struct Case {
        const char *what;
        std::unique_ptr<TContour> contour;
        double angle;
        TContourDirection direction;
        TContourDirection sure;
    };
    Case cases[] = {
        {"clockwise square", clockwiseSquare(bcQuadraticTTF), 360, cdClockwise, cdClockwise},
        {"counter-clockwise square", makeContour(bcQuadraticTTF, {{0, 0, true}, {10, 0, true}, {10, 10, true}, {0, 10, true}}),
         -360, cdCounterClockwise, cdCounterClockwise},
        {"figure eight", makeContour(bcQuadraticTTF, {{0, 0, true}, {0, 10, true}, {10, 0, true}, {10, 10, true}}), 0,
         cdUnknown, cdNotCalculated},
        {"two points", makeContour(bcQuadraticTTF, {{0, 0, true}, {0, 10, true}}), 0, cdUnknown, cdNotCalculated},
        {"quadratic circle of off-curve points",
         makeContour(bcQuadraticTTF, {{0, 0, false}, {0, 10, false}, {10, 10, false}, {10, 0, false}}), 360, cdClockwise,
         cdClockwise},
        {"cubic circle, counter-clockwise",
         makeContour(bcCubicCFF, {{10, 0, true}, {15.5, 0, false}, {20, 4.5, false}, {20, 10, true}, {20, 15.5, false},
                                  {15.5, 20, false}, {10, 20, true}, {4.5, 20, false}, {0, 15.5, false}, {0, 10, true},
                                  {0, 4.5, false}, {4.5, 0, false}}),
         -360, cdCounterClockwise, cdCounterClockwise},
    };
    // Taken by reference, since a case owns its contour and cannot be copied.
    for (Case &c : cases) {
        EXPECT_NEAR(c.contour->CalcContourAngleInternal(), c.angle, 1e-6) << c.what;
        EXPECT_EQ(c.contour->ContourDirection(), c.direction) << c.what;
        EXPECT_EQ(c.contour->ContourDirectionSure(), c.sure) << c.what;
    }
    // A crescent with cusps sharper than a half turn (from DejaVu Serif's
    // double-struck O): its turns sum to 0, its area says counter-clockwise.
    auto crescent = makeContour(bcQuadraticTTF,
                                {{1267, 171, true},   {1326, 202, false},  {1422, 284, false},  {1485, 367, false},
                                 {1532, 466, false},  {1556, 551, false},  {1571, 646, false},  {1575, 710, false},
                                 {1575, 780, false},  {1571, 844, false},  {1556, 940, false},  {1532, 1025, false},
                                 {1485, 1124, false}, {1422, 1208, false}, {1326, 1290, false}, {1266, 1320, true},
                                 {1267, 1320, false}, {1296, 1271, false}, {1329, 1191, false}, {1366, 1067, false},
                                 {1389, 865, false},  {1389, 745, true},   {1389, 361, false}});
    // When the turns cancel, the area can still decide. The figure eight above has a signed area
    // of 0 as well, which is why it stays unknown.
    EXPECT_EQ(crescent->ContourDirection(), cdCounterClockwise);
    // The usual direction depends on the kind of outline: clockwise is the common one for the
    // TrueType contour and not for the CFF one.
    EXPECT_TRUE(clockwiseSquare(bcQuadraticTTF)->CommonDirection());
    EXPECT_FALSE(clockwiseSquare(bcCubicCFF)->CommonDirection());
}

TEST(ContourGeometry, BoxesLengthAndCentre)
{
    auto cubic = makeContour(bcCubicCFF, {{0, 0, true}, {0, 10, false}, {10, 10, false}, {10, 0, true}});
    const TDoubleRect ink = cubic->CalculateVisualBoundingBox();
    // The curve peaks at t = 0.5, where the two handles at y = 10 have a weight of 3/8 each: 7.5.
    // With y up, Bottom holds the larger y. The full box below also takes in the handles and
    // reaches 10.
    EXPECT_NEAR(ink.Bottom, 7.5, 1e-12);
    EXPECT_EQ(cubic->CalculateFullBoundingBox().Bottom, 10);
    EXPECT_EQ(TContour(bcQuadraticTTF).CalculateVisualBoundingBox(), TDoubleRect{});

    auto q = makeContour(bcQuadraticTTF, {{0, 0, false}, {10, 0, false}, {10, 10, true}});
    // The knot implied between the two off-curve points, (5, 0), counts as on the curve, while the
    // off-curve points do not. That makes 5 the left edge and not 0.
    EXPECT_EQ(q->CalculateBoundingBoxOn(), DoubleRect(5, 0, 10, 10));

    // Every side once: a square of side 10 measures 40.
    EXPECT_NEAR(clockwiseSquare(bcQuadraticTTF)->CalcContourLength(), 40, 1e-9);
    auto open = clockwiseSquare(bcQuadraticTTF);
    open->SetClosed(false);
    // An open contour has no closing side, so three sides of 10 remain.
    EXPECT_NEAR(open->CalcContourLength(), 30, 1e-9);

    EXPECT_TRUE(clockwiseSquare(bcQuadraticTTF)->CalcCenter().IsEqual(CoordinatePoint(5, 5)));
    EXPECT_TRUE(clockwiseSquare(bcQuadraticTTF, 0.05)->IsTiny());
    // Counts the repeated (1, 1) once.
    EXPECT_EQ(makeContour(bcQuadraticTTF, {{1, 1, true}, {1, 1, true}, {2, 2, true}})->DiverseCount(), 2);
    EXPECT_TRUE(makeContour(bcQuadraticTTF, {{32767.6, 0, true}})->OutOfBounds());
    EXPECT_FALSE(makeContour(bcQuadraticTTF, {{32767.4, -32768.4, true}})->OutOfBounds());
    // Halves round to even: the bounds themselves are not what decides.
    EXPECT_TRUE(makeContour(bcQuadraticTTF, {{0, 32767.5, true}})->OutOfBounds());
    EXPECT_FALSE(makeContour(bcQuadraticTTF, {{-32768.5, 0, true}})->OutOfBounds());
    // Comparisons with NaN are false, so a test that only asked whether a value exceeds the limits
    // would let it through.
    EXPECT_TRUE(makeContour(bcQuadraticTTF, {{std::nan(""), 0, true}})->OutOfBounds());

    TSkewRecord skew;
    skew.AngleX = M_PI / 4; // x moves by y
    const TDoubleRect skewed = clockwiseSquare(bcQuadraticTTF)->VisualBoundingBoxSkewed(skew);
    // The tangent of 45 degrees is 1, so the corner (10, 10) moves by its full height to x = 20.
    EXPECT_NEAR(skewed.Right, 20, 1e-9);
}

TEST(ContourGeometry, ExtremesInsertion)
{
    auto cubic = makeContour(bcCubicCFF, {{0, 0, true}, {0, 10, false}, {10, 10, false}, {10, 0, true}});
    TCoordinateList found;
    EXPECT_TRUE(cubic->InsertOnCurveExtremePoints(true, &found, true, false, TDoubleRect{}));
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found[0].IsEqual(CoordinatePoint(5, 7.5)));
    // The curve is split at t = 0.5 by repeated halving: (0, 5), (2.5, 7.5) and the knot (5, 7.5),
    // then the same mirrored. The handles change, the drawn shape does not.
    EXPECT_EQ(describePoints(*cubic), "0,0 0,5* 2.5,7.5* 5,7.5 7.5,7.5* 10,5* 10,0");

    auto square = clockwiseSquare(bcQuadraticTTF);
    // The corners of a square are extremes already on the curve, so nothing is inserted, and a
    // null list is accepted.
    EXPECT_FALSE(square->InsertOnCurveExtremePoints(true, nullptr, true, false, TDoubleRect{}));
    EXPECT_EQ(square->Count(), 4);

    // Only extremes outside the given box when not local.
    auto arch = makeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
    // The arch peaks at half the height of its handle, y = 50. That is inside a box reaching to 60
    // and outside one reaching to 40.
    EXPECT_FALSE(arch->InsertOnCurveExtremePoints(false, nullptr, false, false, DoubleRect(0, 0, 100, 60)));
    EXPECT_TRUE(arch->InsertOnCurveExtremePoints(false, nullptr, false, false, DoubleRect(0, 0, 100, 40)));
    EXPECT_EQ(arch->Count(), 3); // PerformMethod false leaves the contour
}

TEST(ContourGeometry, InsideAndOnTests)
{
    auto square = clockwiseSquare(bcQuadraticTTF);
    struct Case {
        double x, y;
        bool inside;
    } cases[] = {{5, 5, true}, {15, 5, false}, {-0.1, 5, false}, {5, 9.999, true}, {0.001, 0.001, true}, {5, 11, false}};
    for (const Case &c : cases)
        EXPECT_EQ(square->PointInContourInternally(CoordinatePoint(c.x, c.y)), c.inside) << c.x << "," << c.y;
    // On a horizontal edge: maybe not inside, but on the outline within a margin.
    EXPECT_TRUE(square->PointInContour(CoordinatePoint(5, 10), 0.5));
    EXPECT_TRUE(square->PointOnOutline(CoordinatePoint(10.2, 3), 0.5));
    EXPECT_FALSE(square->PointOnOutline(CoordinatePoint(5, 5), 0.5));

    // Through a vertex: a diamond tested at the height of its side corners.
    auto diamond = makeContour(bcQuadraticTTF, {{0, 5, true}, {5, 10, true}, {10, 5, true}, {5, 0, true}});
    // A level line through this point meets the outline exactly at two corners. Counting a corner
    // twice or not at all would turn the answer round, here or for the point outside.
    EXPECT_TRUE(diamond->PointInContourInternally(CoordinatePoint(5, 5)));
    EXPECT_FALSE(diamond->PointInContourInternally(CoordinatePoint(11, 5)));
    auto circle = makeContour(bcQuadraticTTF, {{0, 0, false}, {0, 10, false}, {10, 10, false}, {10, 0, false}});
    EXPECT_TRUE(circle->PointInContourInternally(CoordinatePoint(5, 5)));
    // Inside the square of control points but outside the curve: between the implied knots (5, 0)
    // and (0, 5) the curve comes no nearer to the corner than (1.25, 1.25).
    EXPECT_FALSE(circle->PointInContourInternally(CoordinatePoint(0.5, 0.5)));

    auto inner = makeContour(bcQuadraticTTF, {{2, 2, true}, {2, 8, true}, {8, 8, true}, {8, 2, true}});
    // The relation is one-way, so the outer square is not in the inner one.
    EXPECT_TRUE(inner->InContour(*square));
    EXPECT_FALSE(square->InContour(*inner));
}

TEST(ContourGeometry, Crossings)
{
    auto a = clockwiseSquare(bcQuadraticTTF);
    auto b = makeContour(bcQuadraticTTF, {{5, 5, true}, {5, 15, true}, {15, 15, true}, {15, 5, true}});
    TCoordinateList crossings;
    EXPECT_TRUE(a->OverlapsWithContourInternaly(*b, true, &crossings, nullptr));
    // The outlines cross at (5, 10) and (10, 5), and each place is listed once.
    EXPECT_EQ(crossings.size(), 2);

    // Two squares meeting at one corner only touch.
    auto corner = makeContour(bcQuadraticTTF, {{10, 10, true}, {10, 20, true}, {20, 20, true}, {20, 10, true}});
    TCoordinateList touching;
    // The shared corner (10, 10) goes to the touching list and does not make the result true.
    EXPECT_FALSE(a->OverlapsWithContourInternaly(*corner, true, nullptr, &touching));
    EXPECT_EQ(touching.size(), 1);

    auto eight = makeContour(bcQuadraticTTF, {{0, 0, true}, {0, 10, true}, {10, 0, true}, {10, 10, true}});
    TCoordinateList self;
    EXPECT_TRUE(eight->SelfIntersecting(&self));
    ASSERT_EQ(self.size(), 1);
    // The side from (0, 10) to (10, 0) crosses the closing side from (10, 10) to (0, 0), so the
    // closing side has to be part of the search.
    EXPECT_TRUE(self[0].IsEqual(CoordinatePoint(5, 5)));
    // Neighbouring sides meet at their corners, which must not count as crossings.
    EXPECT_FALSE(a->SelfIntersecting(nullptr));

    // The point (0, 10) occurs at index 1 and again at index 3, not next to each other, and is
    // reported once.
    auto dup = makeContour(bcQuadraticTTF, {{0, 0, true}, {0, 10, true}, {10, 10, true}, {0, 10, true}, {5, 3, true}});
    TCoordinateList equal;
    EXPECT_TRUE(dup->EqualCoordinates(&equal));
    EXPECT_EQ(equal.size(), 1);
}

TEST(ContourGeometry, PolygonsAndDistance)
{
    TPolyPolyGon poly;
    poly.AddOutlines(*clockwiseSquare(bcQuadraticTTF), 1);
    // Asserted because the arrays are indexed below, which needs at least one polygon with four
    // points.
    ASSERT_EQ(poly.NumberOfPolygons(), 1);
    ASSERT_EQ(poly.PolyCountsArray[0], 4);
    EXPECT_EQ(poly.PolysArray[0], (TPoint{0, 0}));  // starts at the first point
    EXPECT_EQ(poly.PolysArray[3], (TPoint{10, 0})); // not repeated at the end

    TPolyPolyGon one;
    one.AddOutlines(*makeContour(bcQuadraticTTF, {{1, 1, true}}), 1);
    // A single point encloses nothing, so neither a polygon nor a stray point may be left behind.
    EXPECT_EQ(one.NumberOfPolygons(), 0);
    EXPECT_EQ(one.NumberOfPoints, 0);

    TPolyPolyGon small;
    small.AddOutlines(*makeContour(bcQuadraticTTF, {{0, 0, true}, {0.5, 0.5, false}, {1, 0, true}}), 1);
    EXPECT_EQ(small.NumberOfPoints, 2); // the curve adds only its start

    TPolyPolyGon mid;
    // Set before AddOutlines, which does the flattening.
    mid.CalculateExactBounding = true;
    mid.AddOutlines(*makeContour(bcQuadraticTTF, {{0, 0, false}, {0, 100, true}, {100, 100, false}, {100, 0, false}}), 1);
    EXPECT_EQ(mid.PolysArray[0], (TPoint{50, 0})); // the midpoint of the last and first off-curve points
    // Four points went in, so more than ten shows that the larger curves are flattened into
    // several steps, unlike the one-unit curve above.
    EXPECT_GT(mid.NumberOfPoints, 10);

    auto far = makeContour(bcQuadraticTTF, {{30, 0, true}, {30, 10, true}, {40, 10, true}, {40, 0, true}});
    // The gap between the facing sides at x = 10 and x = 30, not the distance between the centres.
    EXPECT_NEAR(clockwiseSquare(bcQuadraticTTF)->DistanceBetweenContours(*far), 20, 1e-9);
    // -1 means there is no distance to give, because a single point has no segment to measure to.
    // Callers have to test for it before comparing distances.
    EXPECT_EQ(clockwiseSquare(bcQuadraticTTF)->DistanceBetweenContours(*makeContour(bcQuadraticTTF, {{1, 1, true}})), -1);
}
