// The outline optimizer on small fixtures.
#include "OutlineTestHelpers.h"

#include "model/outlines/OutlineOptimizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vt;
using vt::test::describePoints;
using vt::test::makeContour;

TEST(OutlineOptimizer, ShortContoursAreOnlyCleaned)
{
    auto q = makeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
    q->OptimizeContour(2, true);
    EXPECT_EQ(describePoints(*q), "0,0 0,100 100,100 100,0");
    auto c = makeContour(bcCubicCFF, {{0, 0, true}, {0, 50, false}, {50, 100, false}, {100, 100, true}, {100, 0, true}});
    const int before = c->Count();
    c->OptimizeContour(2, false);
    EXPECT_LE(c->Count(), before + 4); // lines become cubics, nothing is refitted
    TContour one(bcQuadraticTTF);
    one.AddNewPoint(1, 1, true);
    one.OptimizeContour(2, true);
    EXPECT_EQ(one.Count(), 1);
}

TEST(OutlineOptimizer, CircleKeepsItsExtremes)
{
    // Eight quadratic curves with on-curve points at the four extremes.
    auto c = std::make_unique<TContour>(bcQuadraticTTF);
    const double r = 100, k = r * std::tan(M_PI / 8);
    const double pts[][3] = {{r, 0, 1},   {r, -k, 0},  {r / std::sqrt(2.0), -r / std::sqrt(2.0), 1}, {k, -r, 0},
                             {0, -r, 1},  {-k, -r, 0}, {-r / std::sqrt(2.0), -r / std::sqrt(2.0), 1}, {-r, -k, 0},
                             {-r, 0, 1},  {-r, k, 0},  {-r / std::sqrt(2.0), r / std::sqrt(2.0), 1}, {-k, r, 0},
                             {0, r, 1},   {k, r, 0},   {r / std::sqrt(2.0), r / std::sqrt(2.0), 1}, {r, k, 0}};
    for (const auto &p : pts)
        c->AddNewPointDouble(p[0], p[1], p[2] != 0);
    c->OptimizeContour(2, true);
    for (const auto &e : {CoordinatePoint(r, 0), CoordinatePoint(0, -r), CoordinatePoint(-r, 0), CoordinatePoint(0, r)}) {
        const bool kept = std::any_of(c->begin(), c->end(), [&](const TTrueTypePoint *p) {
            return p->OnCurve && p->Coordinate.IsEqual(e);
        });
        EXPECT_TRUE(kept) << e.X << "," << e.Y;
    }
    EXPECT_LE(c->Count(), 16);
    EXPECT_NEAR(c->CalculateVisualBoundingBox().Right, r, 1e-6);
}

TEST(OutlineOptimizer, CubicCornersAreNeverMerged)
{
    // Two cubics meeting at a right angle.
    auto c = makeContour(bcCubicCFF, {{0, 0, true}, {0, 30, false}, {0, 70, false}, {0, 100, true}, {30, 100, false},
                                      {70, 100, false}, {100, 100, true}, {100, 70, false}, {100, 30, false},
                                      {100, 0, true}, {70, 0, false}, {30, 0, false}});
    c->OptimizeContour(500, false);
    const bool corner = std::any_of(c->begin(), c->end(), [](const TTrueTypePoint *p) {
        return p->OnCurve && p->Coordinate.IsEqual(CoordinatePoint(0, 100));
    });
    EXPECT_TRUE(corner);
}

TEST(OutlineOptimizer, NeverReturnsMorePointsOrStrays)
{
    // Four quadratics with their on-curve points on the diagonals: the pass
    // inserts the four extremes, and the result may not have more points.
    const double r = 100, d = r / std::sqrt(2.0), f = r * std::sqrt(2.0);
    auto c = makeContour(bcQuadraticTTF,
                         {{d, d, true}, {0, f, false}, {-d, d, true}, {-f, 0, false}, {-d, -d, true}, {0, -f, false},
                          {d, -d, true}, {f, 0, false}});
    const TDoubleRect round = c->CalculateVisualBoundingBox();
    c->OptimizeContour(2, true);
    EXPECT_LE(c->Count(), 8) << describePoints(*c).toStdString();
    const TDoubleRect after = c->CalculateVisualBoundingBox();
    EXPECT_NEAR(after.Left, round.Left, 2.5);
    EXPECT_NEAR(after.Bottom, round.Bottom, 2.5);
    // A ripple whose every run would gain an extreme stays as it was.
    auto ripple = makeContour(bcQuadraticTTF, {{0, 0, true}, {10, 3, false}, {20, 0, true}, {30, -3, false}, {40, 0, true},
                                               {40, 100, true}, {0, 100, true}});
    const QString before = describePoints(*ripple);
    ripple->OptimizeContour(0.5, true);
    EXPECT_LE(ripple->Count(), 7) << describePoints(*ripple).toStdString() << " from " << before.toStdString();

    // A tolerance that is no number is taken as the smallest one; nothing
    // moves beyond it and no coordinate becomes non-finite.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double tolerance : {nan, -1.0, 0.0, 1e9, std::numeric_limits<double>::infinity()}) {
        auto w = makeContour(bcQuadraticTTF, {{0, 0, true},   {50, 10, false}, {100, 0, true}, {150, -10, false},
                                              {200, 0, true}, {200, 100, true}, {0, 100, true}});
        w->OptimizeContour(tolerance, true);
        EXPECT_LE(w->Count(), 7) << tolerance;
        for (const TTrueTypePoint *p : *w)
            EXPECT_TRUE(std::isfinite(p->Coordinate.X) && std::isfinite(p->Coordinate.Y)) << tolerance;
        const TDoubleRect box = w->CalculateVisualBoundingBox();
        EXPECT_NEAR(box.Top, -5, 0.8) << tolerance; // the wave keeps its dip
    }

    // A point that is no number is never spread to other points.
    auto broken = makeContour(bcQuadraticTTF, {{0, 0, true}, {nan, 50, false}, {0, 100, true}, {100, 100, true},
                                               {100, 0, true}});
    broken->OptimizeContour(2, true);
    int nonFinite = 0;
    for (const TTrueTypePoint *p : *broken)
        nonFinite += !std::isfinite(p->Coordinate.X) || !std::isfinite(p->Coordinate.Y);
    EXPECT_LE(nonFinite, 1);
    EXPECT_LE(broken->Count(), 5);
}
