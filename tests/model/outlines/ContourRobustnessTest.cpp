// Every check, edit, shape operation, the optimizer and the contour-set
// queries on empty, degenerate and broken contours: nothing crashes, a
// contour of finite points stays finite, and a broken point is never spread.
#include "OutlineTestHelpers.h"

#include "model/outlines/ContourPairs.h"
#include "model/outlines/OutlineContours.h"
#include "model/outlines/PointSelection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace vt;
using vt::test::makeContour;

namespace {

// The table in inputs() uses both values because they fail differently: comparisons with nan are
// false, while inf still orders normally and turns into nan in steps such as inf - inf.
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Counts points, not coordinates: a point with both X and Y broken adds 1, because the two tests
// are joined before the bool is added. An empty contour gives 0.
int nonFinitePoints(const TContour &c)
{
    int n = 0;
    for (const TTrueTypePoint *p : c)
        n += !std::isfinite(p->Coordinate.X) || !std::isfinite(p->Coordinate.Y);
    return n;
}

// One bad edge is enough for false, so a box still holding infinite starting limits fails just
// like one with nan in it.
bool finiteRect(const TDoubleRect &r)
{
    return std::isfinite(r.Left) && std::isfinite(r.Top) && std::isfinite(r.Right) && std::isfinite(r.Bottom);
}

// The closed flag comes last and has a default, so a row may stop after its points; the open spike
// is the one row that passes false.
struct Input {
    const char *what;
    std::vector<test::Pt> points;
    bool closed = true;
};

// Built at the first call and kept for the whole run, so the references taken by the test loop
// stay valid. A row holds at most one broken point, which makes the limit in the test either 0 or
// 2.
const std::vector<Input> &inputs()
{
    static const std::vector<Input> list = {
        {"empty", {}},
        {"one point", {{5, 5, true}}},
        {"two equal points", {{5, 5, true}, {5, 5, true}}},
        {"all points equal", {{5, 5, true}, {5, 5, false}, {5, 5, false}, {5, 5, true}}},
        {"all off-curve", {{0, 0, false}, {0, 100, false}, {100, 100, false}, {100, 0, false}}},
        {"straight", {{0, 0, true}, {50, 0, true}, {100, 0, true}}},
        {"open spike", {{0, 0, true}, {100, 1, true}, {0, 2, true}}, false},
        {"a point that is no number", {{0, 0, true}, {nan, 100, true}, {100, 100, true}, {100, 0, true}}},
        {"an infinite point", {{0, 0, true}, {0, 100, false}, {inf, 100, true}, {100, 0, true}}},
        {"a square", {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}}},
    };
    return list;
}

using Operation = std::function<void(TContour &)>;

// Results are mostly dropped, because the common check looks at the points left in c. An effect on
// a copy is seen by that check only if the copy is assigned back, as the contour set row does.
const std::vector<std::pair<const char *, Operation>> &operations()
{
    static const std::vector<std::pair<const char *, Operation>> list = {
        {"CheckRedundantPoints",
         [](TContour &c) {
             TPointSelection redundant, suspicious;
             c.CheckRedundantPoints(0, &redundant, &suspicious, true, true, 1, 1);
         }},
        {"RemoveRedundantPoints", [](TContour &c) { c.RemoveRedundantPoints(true, true, 1, 1); }},
        {"DeleteRedundantPoints", [](TContour &c) { c.DeleteRedundantPoints(0.25, 0.25); }},
        {"DeleteRedundantOnBetweenOffs", [](TContour &c) { c.DeleteRedundantOnBetweenOffs(); }},
        {"RemoveCloseOnOffOn", [](TContour &c) { c.RemoveCloseOnOffOn(); }},
        {"FixDuplicateKnots",
         [](TContour &c) {
             TPointSelection knots;
             c.CheckDuplicateKnots(0, &knots);
             c.FixDuplicateKnots();
         }},
        {"CompareEx",
         [](TContour &c) {
             TContour other(c.BezierCurve());
             other.Assign(c);
             // Index 1 needs two points. For the square, other then starts at (0, 100) while c
             // starts at (0, 0), so the same outline is compared from two starting points.
             if (other.Count() > 1)
                 other.SetFirstPoint(1);
             const TComparedContours r = c.CompareEx(other);
             // A broken contour may give any score. For a finite one the score has to be finite
             // only when the result calls itself valid.
             if (nonFinitePoints(c) == 0)
                 EXPECT_TRUE(!r.Valid || std::isfinite(r.Score));
             c.Equals(other);
             c.CompatibleAngles(other);
         }},
        {"smart deletion",
         [](TContour &c) {
             c.InitFlags();
             // Without a second point nothing is marked, and the prepare and perform steps still
             // run with no work to do.
             if (c.Count() > 1)
                 c.Items(1)->MarkForDeletion();
             c.DeleteSelectedPointsPrepare();
             c.DeleteSelectedPointsPerform(true, 1);
         }},
        {"constrained move",
         [](TContour &c) {
             c.InitFlags();
             if (c.Count() > 0)
                 c.Items(0)->Flags.Include(ttpfSelected);
             // The three actions run one after another on the same contour, so the later ones
             // start from points already moved. Prepare is repeated because each perform may have
             // changed what it looked at.
             for (TPointAction a : {paKeepG1, paKeepC1, paMoveForceG1}) {
                 c.TransformSelectedPointsPrepare({a});
                 c.TransformSelectedPointsPerform(10, 5, {a});
             }
         }},
        {"split",
         [](TContour &c) {
             int index = -1;
             // (50, 1) lies 1 away from the line y = 0, within the 5 allowed, so the straight row
             // and the square get a real split and not just a refusal.
             c.SplitContourSegmentAtPos(CoordinatePoint(50, 1), 5, index);
         }},
        {"drag", [](TContour &c) { c.PerformSegmentMove(CoordinatePoint(50, 0), CoordinatePoint(60, 20), 5); }},
        {"thicker", [](TContour &c) { c.ChangeThickness(10, 10); }},
        {"thinner", [](TContour &c) { c.ChangeThickness(-10, -30); }},
        {"extend corners",
         [](TContour &c) {
             // Assigning the set replaces the flags a point had, and neighbouring corners are all
             // asked to extend at the same time.
             for (TTrueTypePoint *p : c)
                 p->Flags = {ttpfExtendCorners};
             c.ExtendCorners();
         }},
        {"strokes",
         [](TContour &c) {
             // The double stroke works on the result of the single one. Running back over the
             // points can repeat a broken one, which is why the final check allows twice the
             // starting number.
             c.PerformSingleStroke();
             c.PerformDoubleStroke();
         }},
        {"tangent split", [](TContour &c) { c.AddPoint(0.5); }},
        {"optimizer", [](TContour &c) { c.OptimizeContour(2, true); }},
        {"optimizer, cubic pass", [](TContour &c) { c.OptimizeContour(0.1, false); }},
        {"path text",
         [](TContour &c) {
             const QString path = c.ToPath(false);
             if (nonFinitePoints(c) == 0)
                 EXPECT_FALSE(path.contains("nan", Qt::CaseInsensitive) || path.contains("inf", Qt::CaseInsensitive))
                     << path.toStdString();
         }},
        {"contour set",
         [](TContour &c) {
             // Taken before any work, so the checks further down depend on the input and not on
             // what the queries did to it.
             const bool finite = nonFinitePoints(c) == 0;
             TOutlineContours set;
             set.AddDuplicateFrom(c);
             // Kept as a pointer because OrderBySVG may move the contour to another index;
             // Items(0) could be the triangle by then.
             const TContour *copy = set.Items(0);
             // The triangle lies inside the 0 to 100 square, which gives the nesting and ordering
             // code two related contours. The set takes over the released pointer.
             set.Add(makeContour(c.BezierCurve(), {{20, 20, true}, {80, 20, true}, {80, 80, true}}).release());
             const TBoundingRects boxes = set.CalcBoundings(12);
             TDoubleRect range{};
             // The set has contours 0 and 1, so an end of 2 asks beyond the last one. The range
             // starts as zeros and stays finite even if nothing is written to it.
             set.VisualBoundingBoxRange(range, 0, 2);
             const double distance = set.CalculateMinDistanceBetweenContours(1);
             if (finite) {
                 EXPECT_TRUE(finiteRect(boxes.BoundingBoxPoint) && finiteRect(boxes.BoundingBoxInk) &&
                             finiteRect(boxes.BoundingBoxOn) && finiteRect(boxes.BoundingBoxRevSlanted));
                 EXPECT_TRUE(finiteRect(range));
                 // Only nan is ruled out here, so a marker such as -1 or an infinite distance
                 // passes.
                 EXPECT_FALSE(std::isnan(distance));
             }
             TOutlineContours other;
             other.AddContours(set);
             set.Compatible(other);
             set.CompatibleExtended(other);
             set.OrderBySVG();
             TContourPairs pairs;
             BuildContourPairs(set, pairs, nullptr);
             // Without this line c would still hold its untouched input, and the check in the test
             // could not notice damage done inside the set.
             c.Assign(*copy); // the copy, after every query and the reordering
         }},
    };
    return list;
}

} // namespace

// Crosses 2 curve kinds, 10 inputs and 20 operations, 400 runs in all. A new row in either table
// is picked up without a change here.
TEST(ContourRobustness, NoOperationMakesCoordinatesNonFinite)
{
    for (const TBezierCurve kind : {bcQuadraticTTF, bcCubicCFF}) {
        for (const Input &input : inputs()) {
            for (const auto &[name, operation] : operations()) {
                // A fresh contour for each run keeps the changes of one operation away from the
                // next.
                auto c = makeContour(kind, input.points, input.closed);
                const int before = nonFinitePoints(*c);
                operation(*c);
                // A point that is no number may be copied (a stroke runs
                // back over it), never spread to new places.
                EXPECT_LE(nonFinitePoints(*c), 2 * before)
                    << name << " on " << input.what << (kind == bcCubicCFF ? " (cubic)" : " (quadratic)") << ": "
                    << test::describePoints(*c).toStdString();
            }
        }
    }
    // An ellipse is always made of finite points, even when degenerate.
    for (const TBezierCurve kind : {bcQuadraticTTF, bcCubicCFF}) {
        TContour e(kind);
        // The first two arguments are the centre and the last two the radii, so both radii are
        // zero and the whole ellipse shrinks to the origin.
        e.AsEllipse(0, 0, 0, 0);
        EXPECT_EQ(nonFinitePoints(e), 0);
    }
}
