// Working contours, crossings, the boolean operations and the knife on small
// hand-made outlines whose answers are known exactly.
#include "OutlineTestHelpers.h"

#include "model/outlines/ContourMSIManager.h"
#include "model/outlines/Intersecting.crossings.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vt;
using vt::test::makeContour;
using vt::test::Pt;

namespace {

using TContourSet = std::vector<std::unique_ptr<TContour>>;

// The set is taken by value and every pointer is released into aTarget, so the target owns the
// contours afterwards and the set is destroyed holding only nulls.
void fill(TOutlineContours &aTarget, TContourSet aSource)
{
    for (auto &c : aSource)
        aTarget.Add(c.release());
}

// Extracts the first item until none is left. Extract has to remove the contour without deleting
// it: the unique_ptr becomes its owner, and the loop ends only because the count falls.
TContourSet takeAll(TOutlineContours &aSource)
{
    TContourSet out;
    while (aSource.Count() > 0)
        out.emplace_back(aSource.Extract(aSource.Items(0)));
    return out;
}

// Clockwise (y up) unless reversed.
std::unique_ptr<TContour> square(double x0, double y0, double x1, double y1, bool clockwise = true,
                                 TBezierCurve kind = bcQuadraticTTF)
{
    // Up the left side, along the top, down the right side: clockwise with y up. Reversing the
    // list also moves the start from (x0, y0) to (x1, y0).
    std::vector<Pt> pts{{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}};
    if (!clockwise)
        std::reverse(pts.begin(), pts.end());
    return makeContour(kind, pts);
}

// A circle of four cubic arcs, counter-clockwise.
std::unique_ptr<TContour> circle(double cx, double cy, double r)
{
    // Handle length that makes one cubic follow a quarter circle closely; with r = 100 the handles
    // are 55.23 long.
    const double k = 0.5523 * r;
    return makeContour(bcCubicCFF, {{cx + r, cy, true},
                                    {cx + r, cy + k, false},
                                    {cx + k, cy + r, false},
                                    {cx, cy + r, true},
                                    {cx - k, cy + r, false},
                                    {cx - r, cy + k, false},
                                    {cx - r, cy, true},
                                    {cx - r, cy - k, false},
                                    {cx - k, cy - r, false},
                                    {cx, cy - r, true},
                                    {cx + k, cy - r, false},
                                    {cx + r, cy - k, false}});
}

// Signed area of the on-curve polygon (positive counter-clockwise).
double polygonArea(const TContour &c)
{
    // Shoelace sum over every point of the contour, so the area is exact for straight-edged
    // contours. A clockwise square from (0,0) to (100,100) sums to -20000 and gives -10000, which
    // is why callers compare the absolute value.
    double a = 0;
    for (int i = 0; i < c.Count(); ++i) {
        const auto &p = c.Items(i)->Coordinate;
        // At the last i the index is Count(), which has to wrap to the first point to close the
        // polygon.
        const auto &q = c.RealPoint(i + 1)->Coordinate;
        a += p.X * q.Y - q.X * p.Y;
    }
    return a / 2;
}

// Keeps the return value apart from the contours, and owns the contours so that they outlive the
// manager that made them.
struct OpResult {
    bool ok = false;
    TContourSet contours;
};

// Runs one operation with a manager of its own. An exception from OverlapAdd is not caught here
// and passes to the caller.
OpResult run(TContourSet source, TMSIOperation op, std::uint64_t timeout = 0)
{
    // The curve kind comes from the first contour and has to be read before fill moves the set
    // away. An empty set has no first contour, so it falls back to quadratic.
    TContourMSIManager m(source.empty() ? bcQuadraticTTF : source.front()->BezierCurve(), timeout);
    TOutlineContours outline;
    fill(outline, std::move(source));
    OpResult r;
    r.ok = m.OverlapAdd(outline, op);
    // Taken out before m goes out of scope, since the results belong to its outline.
    r.contours = takeAll(m.OutlineContours);
    return r;
}

// Callers pass temporaries such as *square(...), so the working contour must not refer to its
// source once Assign has returned.
std::unique_ptr<TContourMSI> working(const TContour &c)
{
    auto w = std::make_unique<TContourMSI>(bcQuadraticTTF);
    w->Assign(c);
    return w;
}

// Gives an empty string when f throws nothing, so comparing with an expected message also fails if
// no error was raised. Exceptions of other types pass through.
QString messageOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Exception &e) {
        return e.Message();
    }
    return {};
}

} // namespace

TEST(ContourMSITest, TimeoutIsAtMostFiveSeconds)
{
    // Zero asks for the full limit rather than for no time or endless time; values above 5000 are
    // cut to it and smaller ones are kept.
    EXPECT_EQ(TContourMSIList::EffectiveTimeout(0), 5000u);
    EXPECT_EQ(TContourMSIList::EffectiveTimeout(10000), 5000u);
    EXPECT_EQ(TContourMSIList::EffectiveTimeout(5000), 5000u);
    EXPECT_EQ(TContourMSIList::EffectiveTimeout(4999), 4999u);
    EXPECT_EQ(TContourMSIManager(bcQuadraticTTF, 1).Timeout(), 1u);
}

TEST(ContourMSITest, SharedPointsAndContoursLiveWhileAnyHolderKeepsThem)
{
    // A crossing point is one object in two contours, and a contour may sit
    // in two lists: deleting one holder must leave the other intact (the
    // sanitizer build catches a point or contour freed too early).
    TContourMSIList first(0);
    TContourMSIList second(0);
    TContourMSI *a = first.Add(*square(0, 0, 10, 10));
    TContourMSI *b = first.AddNew(bcQuadraticTTF);
    TTrueTypePointMSI *shared = a->P(1);
    // A copy of the coordinate, so the later comparison does not depend on the point still being
    // alive.
    const TCoordinatePoint where = shared->Coordinate;
    // Adds the very same point object to b, not a copy; the pointer comparison at the end relies
    // on this.
    b->Add(shared);
    b->AddNewPoint({20, 20}, true);
    second.Add(b);
    // Drops a, the first holder of the shared point, so from here on b has to keep the point
    // alive.
    first.Delete(first.IndexOf(a));
    EXPECT_TRUE(b->First()->Coordinate.IsEqual(where));
    // Releases the first list's hold on b, which leaves the second list as the holder of the
    // contour and its two points.
    first.Clear();
    ASSERT_EQ(second.GetCount(), 1);
    EXPECT_EQ(second.Get(0)->Count(), 2);
    // The counted reference takes over from the list, so the contour stays usable after the list
    // is empty.
    TRefPtr<TContourMSI> taken = second.Extract(0);
    EXPECT_EQ(second.GetCount(), 0);
    EXPECT_EQ(taken->First(), shared);
}

TEST(ContourMSITest, ConversionMakesImpliedPointsExplicitAndDropsThemAgain)
{
    // off, off, on, on: an implied point between the two off-curve points; the
    // contour then starts at an on-curve point.
    auto src = makeContour(bcQuadraticTTF, {{0, 10, false}, {10, 10, false}, {10, 0, true}, {0, 0, true}});
    auto w = working(*src);
    // Four source points plus the implied one at (5, 10), half-way between (0, 10) and (10, 10).
    ASSERT_EQ(w->Count(), 5);
    int virtuals = 0;
    for (const TTrueTypePointMSI *p : *w)
        virtuals += p->IsVirtual() ? 1 : 0;
    EXPECT_EQ(virtuals, 1);
    EXPECT_TRUE(w->First()->OnCurve);
    // Made cubic on purpose: AssignTo has to overwrite the curve kind as well as the points, and
    // leave the implied point out again.
    TContour back(bcCubicCFF);
    w->AssignTo(back);
    EXPECT_EQ(back.BezierCurve(), bcQuadraticTTF);
    EXPECT_EQ(back.Count(), 4);

    // (off, on, ...) starts at the on-curve point; repeated points collapse.
    auto src2 = makeContour(bcQuadraticTTF, {{5, 10, false}, {10, 0, true}, {10, 0, true}, {0, 0, true}});
    auto w2 = working(*src2);
    // The two points at (10, 0) become one, which leaves (10, 0), (0, 0) and the off-curve (5,
    // 10).
    EXPECT_EQ(w2->Count(), 3);
    EXPECT_TRUE(w2->First()->OnCurve);
    EXPECT_EQ(w2->First()->Coordinate.X, 10);
}

TEST(ContourMSITest, EqualityIgnoresStartAndOrderButNotFlags)
{
    auto a = working(*square(0, 0, 10, 10));
    auto rotated = working(*makeContour(bcQuadraticTTF, {{10, 10, true}, {10, 0, true}, {0, 0, true}, {0, 10, true}}));
    auto reversed = working(*square(0, 0, 10, 10, false));
    // The same four coordinates as a, with only the on-curve flag of (10, 10) changed.
    auto flagged = working(*makeContour(bcQuadraticTTF, {{0, 0, true}, {0, 10, true}, {10, 10, false}, {10, 0, true}}));
    EXPECT_TRUE(a->IsEqual(*rotated));
    EXPECT_TRUE(a->IsEqual(*reversed));
    EXPECT_FALSE(a->IsEqual(*flagged));
    TContourMSI empty(bcQuadraticTTF);
    // An empty contour is not even equal to itself, so IsEqual cannot be used to ask whether two
    // contours are both empty.
    EXPECT_FALSE(empty.IsEqual(empty));
}

TEST(ContourMSITest, OverlapStatusTable)
{
    auto big = working(*square(0, 0, 100, 100));
    auto small = working(*square(20, 20, 40, 40));
    auto apart = working(*square(200, 0, 300, 100));
    auto crossing = working(*square(30, 30, 130, 130));
    auto reversed = working(*square(0, 0, 100, 100, false));
    EXPECT_EQ(big->OverlapStatus(*apart), osNotOverlapping);
    // The status describes the contour it is called on relative to the argument, so swapping the
    // two turns inside into outside.
    EXPECT_EQ(small->OverlapStatus(*big), osInside);
    EXPECT_EQ(big->OverlapStatus(*small), osOutside);
    EXPECT_EQ(big->OverlapStatus(*crossing), osOverlapping);
    EXPECT_EQ(big->OverlapStatus(*reversed), osEqual);
    // The one-way check gives osNotOverlapping even for coinciding outlines, so that answer alone
    // does not prove that two contours are apart.
    EXPECT_EQ(big->OverlapStatusOneWay(*reversed), osNotOverlapping);
}

TEST(ContourMSITest, PointInContourCountsVerticesAtTheTestHeightOnce)
{
    // A diamond: its left and right vertices lie at y = 10.
    auto diamond = working(*makeContour(bcQuadraticTTF, {{0, 10, true}, {10, 20, true}, {20, 10, true}, {10, 0, true}}));
    // A horizontal ray from the centre meets one vertex. An even-odd count that took this vertex
    // once for each of its two edges would get 2 and call the centre outside.
    EXPECT_TRUE(diamond->PointInContour(10, 10));
    EXPECT_FALSE(diamond->PointInContour(-5, 10));
    EXPECT_FALSE(diamond->PointInContour(25, 10));
    // A curved contour: refined near the test height only.
    auto round = working(*makeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}}));
    EXPECT_TRUE(round->PointInContour(50, 70));
    EXPECT_FALSE(round->PointInContour(3, 70));
}

TEST(ContourMSITest, ShortPieceBesideACrossingIsLocatedByTheRunBeyondIt)
{
    auto box = working(*square(0, 0, 100, 100));
    // A run that crosses the box's right edge at (100, 50) and leaves it: the
    // curve piece after the crossing is so short (its handle placed a little
    // behind the crossing) that its half-way point lies 0.0075 inside the box.
    auto run = working(*makeContour(bcQuadraticTTF, {{50, 40, true},
                                                     {100, 50, true},
                                                     {99.94, 50, false},
                                                     {100.06, 50, true},
                                                     {150, 50, true},
                                                     {150, 40, true}}));
    // The box has no vertex at (100, 50), so the crossing is tied to P(2) at (100, 100), where the
    // right edge begins.
    run->P(1)->ConnectToOtherContour(box.get(), box->P(2));
    // The sample on the short piece alone would say inside; the answer has to come from the run
    // going on to (150, 50).
    EXPECT_EQ(box->PointLocationHalfWayAfterPoint(*run, 1), plOutside);
    // The piece before the crossing is long enough to judge directly: its middle is (75, 45), well
    // inside.
    EXPECT_EQ(box->PointLocationHalfWayAfterPoint(*run, 0), plInside);
    // A piece that lies on the box stays on it.
    auto along = working(*makeContour(bcQuadraticTTF, {{100, 20, true}, {100, 80, true}, {150, 80, true}}));
    EXPECT_EQ(box->PointLocationHalfWayAfterPoint(*along, 0), plOnContour);
}

TEST(ContourMSICrossingsTest, TwoCrossingSquaresGetConnectedPoints)
{
    TContourMSIList list(0);
    TContourMSI *a = list.Add(*square(0, 0, 100, 100));
    TContourMSI *b = list.Add(*square(50, 50, 150, 150));
    ASSERT_TRUE(list.PrepairConnectionsBetweenTwoContours(a, b, a->Count() + b->Count() + 20, false));
    // The edges cross at (50, 100) and (100, 50), and each contour gains both points: 4 + 2 = 6.
    EXPECT_EQ(a->Count(), 6);
    EXPECT_EQ(b->Count(), 6);
    EXPECT_EQ(a->NumberOfConnectionsWithContour(b), 2);
    EXPECT_EQ(b->NumberOfConnectionsWithContour(a), 2);
    for (const TTrueTypePointMSI *p : *a)
        for (const auto &c : p->CrossContourPointList.TheList) {
            // Connections have to be mutual and lie at equal coordinates, so that changing from
            // one contour to the other at a crossing does not move the position.
            EXPECT_TRUE(c->Point->Coordinate.IsEqual(p->Coordinate));
            EXPECT_TRUE(c->Point->IsConnectedWithPoint(p));
        }
}

TEST(ContourMSICrossingsTest, TouchingCornersAreConnectedWithoutNewPoints)
{
    TContourMSIList list(0);
    TContourMSI *a = list.Add(*square(0, 0, 10, 10));
    TContourMSI *b = list.Add(*square(10, 10, 20, 20));
    ASSERT_TRUE(list.PrepairConnectionsBetweenTwoContours(a, b, 100, false));
    // Both squares already have a vertex at (10, 10), so the two are linked and nothing is
    // inserted.
    EXPECT_EQ(a->Count(), 4);
    EXPECT_EQ(b->Count(), 4);
    EXPECT_EQ(a->NumberOfConnectionsWithContour(b), 1);
}

TEST(ContourMSICrossingsTest, LineThroughQuadraticSplitsTheCurve)
{
    TContourMSIList list(0);
    // An arch from (0,0) through control (50,100) to (100,0), closed by its base.
    TContourMSI *arch = list.Add(*makeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}}));
    // The bar's sides meet the arch at (40, 48) and (45, 49.5). Its bottom at y = 20 stays clear
    // of the arch's base, and its top at 80 is above the arch's peak of 50.
    TContourMSI *bar = list.Add(*square(40, 20, 45, 80));
    ASSERT_TRUE(list.PrepairConnectionsBetweenTwoContours(arch, bar, 100, false));
    EXPECT_GT(arch->Count(), 3);
    // Every inserted on-curve point of the arch lies on the original curve.
    for (const TTrueTypePointMSI *p : *arch)
        if (p->HasConnections()) {
            const double t = p->Coordinate.X / 100; // x(t) = 100 t for this arch
            EXPECT_NEAR(p->Coordinate.Y, 200 * t * (1 - t), 0.01);
        }
}

TEST(ContourMSICrossingsTest, CubicsWithCoincidentControlPointsAreCurves)
{
    // Two pieces of script capitals whose control points coincide: a test
    // that takes such a cubic for straight finds their crossing nowhere, and a
    // union then drops the region beyond it.
    const TBezierCubic a{{277, 298}, {343, 334}, {343, 334}, {352, 334}};
    const TBezierCubic b{{448, 529}, {380, 474}, {380, 474}, {345, 319}};
    // Both argument orders have to find the same single crossing.
    for (const bool swapped : {false, true}) {
        TIntersectingBeziers m;
        TCoordinateList ends;
        ends.AddCoordinateUnique(a.PointA);
        ends.AddCoordinateUnique(b.PointA);
        TIntersecting::IntersectingBeziersCubic(swapped ? b : a, swapped ? a : b, ends, nullptr, m);
        ASSERT_EQ(m.Match.size(), 1) << "swapped " << swapped;
        EXPECT_NEAR(m.Match.first().CrossPoint.X, 348.363, 0.01);
        EXPECT_NEAR(m.Match.first().CrossPoint.Y, 333.884, 0.01);
    }
}

TEST(ContourMSICrossingsTest, FigureEightSplitsIntoTwoLoops)
{
    TContourMSIList list(0);
    // The edges (0,10)-(20,0) and (20,10)-(0,0) cross at (10, 5), which leaves one triangle on the
    // left and one on the right.
    list.Add(*makeContour(bcQuadraticTTF, {{0, 0, true}, {0, 10, true}, {20, 0, true}, {20, 10, true}}));
    list.Add(*square(100, 0, 110, 10));
    ASSERT_TRUE(list.SplitSelfIntersectingContours());
    // Two loops and the untouched square. The square has four points, so the filter on three
    // points below picks out just the loops.
    ASSERT_EQ(list.GetCount(), 3);
    for (const auto &c : list.ContourList)
        for (const TTrueTypePointMSI *p : *c)
            EXPECT_FALSE(p->HasConnections());
    // The loop that ran clockwise stays clockwise, the other runs the other way.
    std::vector<TContourDirection> loops;
    for (const auto &c : list.ContourList)
        if (c->Count() == 3)
            loops.push_back(c->ContourDirection());
    // Sorting makes the comparison independent of list order; it relies on cdClockwise having the
    // lower enumerator value.
    std::sort(loops.begin(), loops.end());
    EXPECT_EQ(loops, (std::vector<TContourDirection>{cdClockwise, cdCounterClockwise}));
}

TEST(BooleanOperationsTest, ResultsRunTheWayOfTheirWindingWhateverTheCurveKind)
{
    // A figure-eight fills both lobes: the one with winding +1 comes out
    // clockwise, the one with winding -1 counter-clockwise, in either curve kind.
    for (TBezierCurve kind : {bcQuadraticTTF, bcCubicCFF}) {
        TContourSet s;
        s.push_back(makeContour(kind, {{0, 0, true}, {0, 10, true}, {20, 0, true}, {20, 10, true}}));
        OpResult u = run(std::move(s), opUnion);
        ASSERT_TRUE(u.ok);
        ASSERT_EQ(u.contours.size(), 2u);
        std::vector<std::pair<double, TContourDirection>> loops;
        for (const auto &c : u.contours) {
            // Each lobe is a triangle with base 10 and height 10, so its area is 50.
            EXPECT_DOUBLE_EQ(std::fabs(polygonArea(*c)), 50);
            // The start point tells the lobes apart. The crossing at X = 10 counts as right, so
            // the left loop must start at one of its own corners for this key to hold.
            loops.emplace_back(c->Items(0)->Coordinate.X < 10 ? 0 : 1, c->ContourDirection());
        }
        std::sort(loops.begin(), loops.end());
        EXPECT_EQ(loops[0].second, cdClockwise) << "kind " << int(kind);
        EXPECT_EQ(loops[1].second, cdCounterClockwise) << "kind " << int(kind);
    }

    // Clockwise cubic squares stay clockwise, with a counter-clockwise hole in a
    // clockwise cubic ring; counter-clockwise cubic circles stay counter-clockwise.
    TContourSet cw;
    cw.push_back(square(0, 0, 100, 100, true, bcCubicCFF));
    cw.push_back(square(50, 50, 150, 150, true, bcCubicCFF));
    OpResult c = run(std::move(cw), opUnion);
    ASSERT_TRUE(c.ok);
    ASSERT_EQ(c.contours.size(), 1u);
    EXPECT_EQ(c.contours[0]->ContourDirection(), cdClockwise);

    TContourSet ring;
    ring.push_back(square(0, 0, 100, 100, true, bcCubicCFF));
    ring.push_back(square(20, 20, 80, 80, false, bcCubicCFF));
    // Overlaps only the outer square's corner from 90 to 100 and stays clear of the hole. The
    // outer contour grows to 10000 + 3600 - 100 = 13500 and the hole stays 3600, so 5000 separates
    // them.
    ring.push_back(square(90, 90, 150, 150, true, bcCubicCFF));
    OpResult r = run(std::move(ring), opUnion);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.contours.size(), 2u);
    for (const auto &k : r.contours)
        EXPECT_EQ(k->ContourDirection(), std::fabs(polygonArea(*k)) < 5000 ? cdCounterClockwise : cdClockwise);

    TContourSet ccw;
    ccw.push_back(circle(0, 0, 100));
    // The centres are 120 apart, less than the two radii together, so the circles overlap and
    // merge into one contour.
    ccw.push_back(circle(120, 0, 100));
    OpResult u = run(std::move(ccw), opUnion);
    ASSERT_TRUE(u.ok);
    ASSERT_EQ(u.contours.size(), 1u);
    EXPECT_EQ(u.contours[0]->BezierCurve(), bcCubicCFF);
    EXPECT_EQ(u.contours[0]->ContourDirection(), cdCounterClockwise);
}

TEST(ContourMSICrossingsTest, MixedCurveKindsAreRefused)
{
    TContourMSIList list(0);
    TContourMSI *q = list.Add(*makeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}}));
    // The list accepts contours of both kinds; the refusal comes only when the two are to be
    // connected.
    TContourMSI *c = list.Add(*circle(50, 40, 30));
    EXPECT_EQ(messageOf([&] { list.PrepairConnectionsBetweenTwoContours(q, c, 100, false); }),
              "Cannot combine cubic with quadratic curves");
}

TEST(BooleanOperationsTest, EdgeCasesOfTheThreeOperations)
{
    // Builds a fresh pair for each operation, because run consumes its source.
    auto two = [] {
        TContourSet s;
        s.push_back(square(0, 0, 100, 100));
        s.push_back(square(50, 50, 150, 150));
        return s;
    };
    auto areasOf = [](const TContourSet &s) {
        std::vector<double> a;
        for (const auto &c : s)
            a.push_back(std::fabs(polygonArea(*c)));
        std::sort(a.begin(), a.end());
        return a;
    };

    OpResult u = run(two(), opUnion);
    ASSERT_TRUE(u.ok);
    ASSERT_EQ(u.contours.size(), 1u);
    EXPECT_EQ(u.contours[0]->ContourDirection(), cdClockwise);
    // 10000 + 10000 - 2500, the shared 50 by 50 square counted once.
    EXPECT_DOUBLE_EQ(std::fabs(polygonArea(*u.contours[0])), 17500);
    // Three corners remain from each square and the two crossings are added, while (100, 100) and
    // (50, 50) vanish inside the union.
    EXPECT_EQ(u.contours[0]->Count(), 8);

    OpResult i = run(two(), opIntersection);
    ASSERT_TRUE(i.ok);
    ASSERT_EQ(i.contours.size(), 1u);
    EXPECT_DOUBLE_EQ(std::fabs(polygonArea(*i.contours[0])), 2500);
    EXPECT_EQ(i.contours[0]->ContourDirection(), cdClockwise);

    OpResult x = run(two(), opExclusion);
    ASSERT_TRUE(x.ok);
    ASSERT_EQ(x.contours.size(), 2u);
    // Each square loses the shared 2500. The two pieces touch at (50, 100) and (100, 50) but have
    // to stay separate contours.
    EXPECT_EQ(areasOf(x.contours), (std::vector<double>{7500, 7500}));
    for (const auto &c : x.contours)
        EXPECT_EQ(c->ContourDirection(), cdClockwise);

    // A ring stays as it is.
    TContourSet ring;
    ring.push_back(square(0, 0, 100, 100));
    ring.push_back(square(20, 20, 80, 80, false));
    OpResult r = run(std::move(ring), opUnion);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.contours.size(), 2u);
    EXPECT_EQ(areasOf(r.contours), (std::vector<double>{3600, 10000}));
    for (const auto &c : r.contours)
        EXPECT_EQ(c->ContourDirection(), std::fabs(polygonArea(*c)) < 5000 ? cdCounterClockwise : cdClockwise);

    // Two equal squares give one; a nested square disappears.
    TContourSet equal;
    equal.push_back(square(0, 0, 100, 100));
    equal.push_back(square(0, 0, 100, 100));
    OpResult e = run(std::move(equal), opUnion);
    ASSERT_TRUE(e.ok);
    ASSERT_EQ(e.contours.size(), 1u);
    EXPECT_EQ(areasOf(e.contours), (std::vector<double>{10000}));

    TContourSet nested;
    nested.push_back(square(0, 0, 100, 100));
    // Runs the same way as the outer square, so it adds to the fill instead of cutting a hole;
    // compare the reversed inner square of the ring above.
    nested.push_back(square(20, 20, 40, 40));
    OpResult n = run(std::move(nested), opUnion);
    ASSERT_TRUE(n.ok);
    ASSERT_EQ(n.contours.size(), 1u);
    EXPECT_EQ(areasOf(n.contours), (std::vector<double>{10000}));

    // Degenerate contours are dropped, an empty source gives false.
    TContourSet thin;
    thin.push_back(square(0, 0, 100, 100));
    // Two points enclose no area.
    thin.push_back(makeContour(bcQuadraticTTF, {{200, 0, true}, {210, 0, true}}));
    OpResult t = run(std::move(thin), opUnion);
    ASSERT_TRUE(t.ok);
    ASSERT_EQ(t.contours.size(), 1u);
    EXPECT_FALSE(run(TContourSet{}, opUnion).ok);
}

TEST(BooleanOperationsTest, NonFiniteInputFailsCleanly)
{
    // 1e300 is itself finite, but its square overflows a double to infinity, so testing the input
    // coordinates for finiteness alone would let it through.
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300};
    for (double v : values) {
        TContourSet s;
        s.push_back(square(0, 0, 100, 100));
        s.push_back(makeContour(bcQuadraticTTF, {{0, 0, true}, {v, 50, false}, {100, 0, true}}));
        TContourMSIManager m(bcQuadraticTTF, 0);
        TOutlineContours outline;
        fill(outline, std::move(s));
        const QString msg = messageOf([&] { m.OverlapAdd(outline, opUnion); });
        EXPECT_TRUE(msg.startsWith("Operation failed")) << v << " " << msg.toStdString();
        // No partial result may stay in the manager after the exception.
        EXPECT_EQ(m.OutlineContours.Count(), 0);

        // The knife refuses a cut line that is not finite the same way.
        TOutlineContours one;
        one.Add(square(0, 0, 100, 100).release());
        TContourMSIManager knife(bcQuadraticTTF, 0);
        EXPECT_TRUE(messageOf([&] { knife.CutThroughContours(one, LineDouble({v, 0}, {50, 200})); })
                        .startsWith("Operation failed"));
    }
}

TEST(BooleanOperationsTest, ManyOverlappingCirclesEndWithTheTimeout)
{
    TContourSet s;
    // The centres wrap into a 400 by 300 field, e.g. i = 11 gives (7, 283). With 500 circles of
    // radius 80 nearly everything overlaps. The input has to stay too much work for five seconds,
    // or no message comes and the test fails.
    for (int i = 0; i < 500; ++i)
        s.push_back(circle(std::fmod(i * 37.0, 400), std::fmod(i * 53.0, 300), 80));
    TContourMSIManager m(bcCubicCFF, 0);
    TOutlineContours outline;
    fill(outline, std::move(s));
    QElapsedTimer clock;
    clock.start();
    const QString msg = messageOf([&] { m.OverlapAdd(outline, opUnion); });
    EXPECT_EQ(msg, "Operation failed: too many or too complex contours. [Error E8140]");
    // The lower bound shows that the limit of 5000 ms was really used, with a little slack. The
    // upper bound needs the time to be checked within long steps too, not only between them.
    EXPECT_GE(clock.elapsed(), 4900);
    EXPECT_LT(clock.elapsed(), 9000);
}

TEST(KnifeTest, CutsThroughSquareAndRing)
{
    {
        TContourMSIManager m(bcQuadraticTTF, 0);
        auto sq = square(0, 0, 100, 100);
        // The line starts and ends outside the square and splits it into pieces of 3000 and 7000.
        ASSERT_TRUE(m.CutThroughContour(*sq, LineDouble({-10, 30}, {110, 30})));
        ASSERT_EQ(m.OutlineContours.Count(), 2);
        double sum = 0;
        for (int i = 0; i < 2; ++i)
            sum += std::fabs(polygonArea(*m.OutlineContours.Items(i)));
        EXPECT_NEAR(sum, 10000, 1e-6);
    }
    {
        TOutlineContours ring;
        ring.Add(square(0, 0, 100, 100).release());
        ring.Add(square(20, 20, 80, 80, false).release());
        TContourMSIManager m(bcQuadraticTTF, 0);
        // The cut passes through the hole as well, so the hole opens into both halves and does not
        // remain as a contour: two C shapes of 3200 each.
        ASSERT_TRUE(m.CutThroughContours(ring, LineDouble({50, -10}, {50, 110})));
        ASSERT_EQ(m.OutlineContours.Count(), 2);
        double sum = 0;
        for (int i = 0; i < 2; ++i)
            sum += std::fabs(polygonArea(*m.OutlineContours.Items(i)));
        EXPECT_NEAR(sum, 10000 - 3600, 1e-6);
    }
    {
        TOutlineContours s;
        s.Add(square(0, 0, 100, 100).release());
        TContourMSIManager m(bcQuadraticTTF, 0);
        // A line that misses returns false, yet the contour is still handed over unchanged in
        // OutlineContours.
        EXPECT_FALSE(m.CutThroughContours(s, LineDouble({200, -10}, {200, 110})));
        ASSERT_EQ(m.OutlineContours.Count(), 1);
        EXPECT_EQ(std::fabs(polygonArea(*m.OutlineContours.Items(0))), 10000);
    }
}

TEST(KnifeTest, RefusesOverlappingContours)
{
    TOutlineContours s;
    s.Add(square(0, 0, 100, 100).release());
    s.Add(square(50, 50, 150, 150).release());
    TContourMSIManager m(bcQuadraticTTF, 0);
    // The line at y = 75 runs through the region the squares share. The refusal is an exception,
    // unlike the plain false for a line that misses.
    EXPECT_EQ(messageOf([&] { m.CutThroughContours(s, LineDouble({-10, 75}, {200, 75})); }),
              "This operation is not allowed on intersecting contours. Please change the contours so they no longer "
              "overlap, and try again. [Error E8138]");
}
