// Curve-kind conversion.
#include "OutlineTestHelpers.h"

#include "model/outlines/Intersecting.crossings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vt;
using vt::test::describePoints;
using vt::test::makeContour;

namespace {

// A quadratic circle of eight segments (off-curve points only, radius 100).
std::unique_ptr<TContour> quadraticCircle()
{
    auto c = std::make_unique<TContour>(bcQuadraticTTF);
    // The off-curve points are the corners of an octagon around the circle. The midpoint of a side
    // lies at r * cos(pi / 8) = 100 from the centre, so the implied on-curve points fall exactly
    // on the circle while the corners are at about 108.2.
    const double r = 100 / std::cos(M_PI / 8);
    for (int k = 0; k < 8; ++k) {
        const double a = -k * M_PI / 4; // clockwise
        c->AddNewPointDouble(r * std::cos(a), r * std::sin(a), false);
    }
    return c;
}

} // namespace

TEST(Conversion, QuadraticToCubicReversesAndIsExact)
{
    auto square = makeContour(bcQuadraticTTF, {{0, 0, true}, {0, 10, true}, {10, 10, true}, {10, 0, true}});
    square->SetBezierCurve(bcCubicCFF, 0.5);
    EXPECT_EQ(square->BezierCurve(), bcCubicCFF);
    // The conversion reverses the list completely, so the former last point comes first.
    // ChangeDirection, by contrast, keeps the first point.
    EXPECT_EQ(describePoints(*square), "10,0 10,10 0,10 0,0");

    auto circle = quadraticCircle();
    const TDoubleRect before = circle->CalculateVisualBoundingBox();
    const TContourDirection direction = circle->ContourDirection();
    circle->SetBezierCurve(bcCubicCFF, 0.5);
    // The implied points become real: eight segments with one on-curve point and two handles each.
    // A quadratic can be written as a cubic without error, so the box may differ by rounding
    // alone.
    EXPECT_EQ(circle->Count(), 24);
    const TDoubleRect after = circle->CalculateVisualBoundingBox();
    EXPECT_NEAR(after.Left, before.Left, 1e-9);
    EXPECT_NEAR(after.Top, before.Top, 1e-9);
    EXPECT_NE(circle->ContourDirection(), direction);

    circle->SetBezierCurve(bcQuadraticTTF, 0.5);
    EXPECT_EQ(circle->ContourDirection(), direction); // the second reversal
    EXPECT_EQ(circle->Count(), 16);                   // one quadratic per cubic: start and control
    auto same = quadraticCircle();
    // Asking for the kind the contour already has must change nothing, not even the order.
    same->SetBezierCurve(bcQuadraticTTF, 0.5);
    EXPECT_EQ(describePoints(*same), describePoints(*quadraticCircle()));

    auto open = makeContour(bcQuadraticTTF, {{0, 0, true}, {5, 5, false}, {10, 0, true}}, false);
    open->SetBezierCurve(bcCubicCFF, 0.5);
    EXPECT_FALSE(open->Closed());
}

// Every point of the cubic, not only the samples the conversion takes, lies
// within the tolerance of the quadratic spline that replaces it.
TEST(Conversion, CubicToQuadraticStaysWithinTolerance)
{
    const struct {
        const char *name;
        std::vector<test::Pt> points;
        // Lower bound on the number of quadratics. The S curve has an inflection, which a single
        // quadratic cannot have, so it needs at least two.
        std::size_t minPieces;
    } cases[] = {
        {"an S curve", {{0, 0, true}, {0, 300, false}, {400, -100, false}, {400, 200, true}}, 2},
        // its tangent fit passes every sample and strays between t = 0.16 and 0.18
        {"a shoulder", {{360, 425, true}, {315, 451, false}, {285, 460, false}, {245, 460, true}}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = makeContour(bcCubicCFF, c.points, false);
        // Copied before the conversion, which replaces the points it is read from.
        const TBezierCubic cubic = s->SegmentAt(0).Cubic();
        s->SetBezierCurve(bcQuadraticTTF, 0.5);
        // Reverse back and walk the spline.
        s->Reverse();
        // Keeps the walk from adding a closing segment between the two ends, which would not
        // belong to the spline.
        s->SetClosed(false);
        std::vector<TBezierQuadratic> pieces;
        s->IterateSegments([&](const TContourSegment &seg, bool &) {
            if (seg.SegmentType == stQuadratic)
                pieces.push_back(seg.Quadratic());
        });
        ASSERT_GE(pieces.size(), c.minPieces);
        double worst = 0, worstT = 0;
        for (int i = 0; i <= 2000; ++i) {
            // 2001 evenly spaced parameters, dense enough to meet the narrow range between 0.16
            // and 0.18 where the shoulder strays.
            const TCoordinatePoint p = CubicPointAt(cubic, i / 2000.0);
            double best = 1e9;
            // The distance to the spline is the smallest distance to one of its pieces. The
            // largest of these over the samples is what the tolerance limits.
            for (const TBezierQuadratic &q : pieces)
                best = std::min(best, TIntersecting::FindNearestPointOnBezierMargin(q, p, 0, 1, -1, {}).Distance);
            if (best > worst) {
                worst = best;
                worstT = i / 2000.0;
            }
        }
        // The small addition absorbs rounding in the distance search; the parameter in the message
        // tells where the spline is worst.
        EXPECT_LE(worst, 0.5 + 1e-6) << "at t = " << worstT;
    }
}

TEST(Conversion, CompatibleConversionGivesEqualPointCounts)
{
    auto thin = makeContour(bcCubicCFF, {{0, 0, true}, {0, 50, false}, {50, 100, false}, {100, 100, true}, {100, 0, true}});
    // The same shape six times larger, so one absolute tolerance asks more of it than of the thin
    // one.
    auto bold = makeContour(bcCubicCFF, {{0, 0, true}, {0, 300, false}, {300, 600, false}, {600, 600, true}, {600, 0, true}});
    // The list is shared by both contours. Init has to run for both of them before the first
    // Apply, because Apply splits by the common counts.
    TIntegerList counts;
    thin->CompatConvertToQuadraticInit(counts, 0.5);
    bold->CompatConvertToQuadraticInit(counts, 0.5);
    // One entry per segment: the cubic and two lines, the second of which closes the contour. A
    // line counts as one piece.
    ASSERT_EQ(counts.Count(), 3);
    EXPECT_EQ(counts[1], 1);
    EXPECT_GE(counts[0], 1);
    thin->CompatConvertToQuadraticApply(counts, 0.5);
    bold->CompatConvertToQuadraticApply(counts, 0.5);
    EXPECT_EQ(thin->Count(), bold->Count());
    // A quadratic piece contributes its start point and its control point, a line just its start
    // point. Three pieces would thus give 2 * 3 + 2 = 8 points.
    EXPECT_EQ(thin->Count(), 2 * counts[0] + 2);
    EXPECT_EQ(thin->BezierCurve(), bcQuadraticTTF);
}

TEST(Conversion, InflectionsAndRepair)
{
    // The handles mirror each other through (15, 0), so the curve changes its bend exactly at the
    // middle.
    auto s = makeContour(bcCubicCFF, {{0, 0, true}, {10, 10, false}, {20, -10, false}, {30, 0, true}, {15, -20, true}});
    const TInflectionItem item = s->FindFirstInflection();
    ASSERT_TRUE(item.Found);
    EXPECT_EQ(item.Index, 0);
    EXPECT_NEAR(item.T, 0.5, 1e-9);
    // Splitting swaps the two handles for four and adds an on-curve point between them: 5 + 3 = 8
    // points, with the new one at index 3.
    s->SplitCubicCurve(item);
    ASSERT_EQ(s->Count(), 8);
    EXPECT_TRUE(s->Items(3)->OnCurve);
    EXPECT_TRUE(s->Items(3)->Coordinate.IsEqual(CoordinatePoint(15, 0))); // on the axis of symmetry

    auto lone = makeContour(bcCubicCFF, {{0, 0, true}, {5, 5, false}, {10, 0, true}});
    // A cubic needs two handles, so the single one is doubled.
    lone->ForceValidCurve();
    EXPECT_EQ(describePoints(*lone), "0,0 5,5* 5,5* 10,0");
    auto three = makeContour(bcCubicCFF, {{0, 0, true}, {1, 1, false}, {2, 1, false}, {3, 0, false}, {4, 0, true}});
    // Three handles make two cubics: the middle one becomes an on-curve point and is also the
    // first handle of the second cubic, while the first handle is doubled to complete the first.
    three->ForceValidCurve();
    EXPECT_EQ(describePoints(*three), "0,0 1,1* 1,1* 2,1 2,1* 3,0* 4,0");
}

// A fit that lies within the tolerance everywhere must not be refused because
// the nearest-point search misses the curve at one sample (here at t = 0.64,
// where the exact solver drops a tiny cube root): the quadratic through the
// tangent intersection is kept.
TEST(Conversion, KeepsTheTangentFitWhenEverySampleIsWithinTolerance)
{
    const TBezierCubic cubic{CoordinatePoint(507, 108), CoordinatePoint(546, 144), CoordinatePoint(571, 174),
                             CoordinatePoint(607, 224)};
    TCoordinatePoint cross;
    // The crossing of the two handle lines is the one control point that keeps the tangents at
    // both ends.
    ASSERT_TRUE(TangentIntersection(cubic, cross));
    EXPECT_EQ(CubicPieceCount(cubic, 0.5), 1);

    auto s = makeContour(bcCubicCFF, {{507, 108, true}, {546, 144, false}, {571, 174, false}, {607, 224, true}}, false);
    s->SetBezierCurve(bcQuadraticTTF, 0.5);
    // Start, control point and end. The conversion reverses the order, but the control point stays
    // in the middle.
    ASSERT_EQ(s->Count(), 3);
    EXPECT_FALSE(s->Items(1)->OnCurve);
    EXPECT_NEAR(s->Items(1)->Coordinate.X, cross.X, 1e-9);
    EXPECT_NEAR(s->Items(1)->Coordinate.Y, cross.Y, 1e-9);

    const TBezierQuadratic q{CoordinatePoint(507, 108), cross, CoordinatePoint(607, 224)};
    for (int i = 0; i <= 100; ++i) {
        const TCoordinatePoint p = CubicPointAt(cubic, i / 100.0);
        double best = 1e9;
        // Brute force on purpose: using the nearest-point search here would make the test depend
        // on the very routine that can miss. The nearest sample is never closer than the curve
        // itself, so the check errs on the strict side.
        for (int k = 0; k <= 10000; ++k) {
            const TCoordinatePoint c = QuadraticPointAt(q, k / 10000.0);
            best = std::min(best, std::hypot(c.X - p.X, c.Y - p.Y));
        }
        EXPECT_LE(best, 0.5) << i;
    }
}
