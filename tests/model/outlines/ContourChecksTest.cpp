// Redundant points, duplicate knots, selections and contour matching.
#include "OutlineTestHelpers.h"

#include "model/outlines/MathEx.h"
#include "model/outlines/PointSelection.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vt;
using vt::test::describePoints;
using vt::test::makeContour;

namespace {

// Writes the selection as "element:point" pairs in stored order, so callers with more than one
// entry sort first. Trimming drops the last space, and an empty selection gives an empty string.
QString describe(const TPointSelection &s)
{
    QString out;
    for (int i = 0; i < s.Count(); ++i)
        out += QString("%1:%2 ").arg(s.Items(i).ElementIndex).arg(s.Items(i).PointIndex);
    return out.trimmed();
}

// Area enclosed by the drawn outline (an open contour closed by a straight
// line), the curves flattened finely enough for a tolerance well below a unit.
double drawnArea(const TContour &c)
{
    // Sum of the cross products of successive points, which is twice the signed area.
    double twice = 0;
    TCoordinatePoint last{};
    bool first = true;
    auto to = [&](const TCoordinatePoint &p) {
        // The first point has no predecessor and only becomes the start of the next edge.
        if (!first)
            twice += last.X * p.Y - p.X * last.Y;
        first = false;
        last = p;
    };
    c.IterateSegmentsAsClosed([&](const TContourSegment &s, bool &) {
        // Each segment adds both of its ends, so a shared point arrives twice in a row. That is
        // harmless, since the cross product of a point with itself is 0.
        to(s.fPoint1);
        // Only the inner steps 1 to 255 are sampled here, because the ends are added outside the
        // loop. A straight segment matches neither branch and adds just its ends.
        for (int i = 1; i < 256; ++i) {
            const double t = i / 256.0;
            if (s.SegmentType == stQuadratic)
                to(QuadraticPointAt(s.Quadratic(), t));
            else if (s.SegmentType == stCubic)
                to(CubicPointAt(s.Cubic(), t));
        }
        to(s.LastPoint());
    });
    // The sign depends on the contour's direction, which does not matter when comparing areas.
    return std::fabs(twice) / 2;
}

} // namespace

// The repeated pair (1, 5) is dropped, so four calls leave three entries. Sorting goes by element
// first and by point second, which puts 0:7 before 1:2.
TEST(PointSelection, UniqueAndSorted)
{
    TPointSelection s;
    s.AddSelection(1, 5);
    s.AddSelection(0, 7);
    s.AddSelection(1, 5);
    s.AddSelection(1, 2);
    EXPECT_EQ(s.Count(), 3);
    s.SortByIndex();
    EXPECT_EQ(describe(s), "0:7 1:2 1:5");
    TContourSelection c;
    c.AddSelection(3);
    c.AddSelection(3);
    EXPECT_EQ(c.Count(), 1);
}

TEST(ContourChecks, RedundantPoints)
{
    // The redundant field uses the notation of describe. The 3 in "3:1" is the element index
    // passed to the check, the 1 is the point's index in the contour.
    struct Case {
        const char *what;
        std::vector<test::Pt> points;
        bool closed;
        bool onDiagonals;
        const char *redundant;
    } cases[] = {
        {"a midpoint on a square's side", {{0, 0, true}, {0, 50, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}},
         true, false, "3:1"},
        // 1.5 rounds to 2 (halves to even), so the rounded search does not find it either.
        {"a point 0.5 off the line, diagonals not allowed",
         {{1, 0, true}, {1.5, 50, true}, {1, 100, true}, {100, 100, true}, {100, 0, true}}, true, false, ""},
        {"the same point, diagonals allowed up to 1",
         {{1, 0, true}, {1.5, 50, true}, {1, 100, true}, {100, 100, true}, {100, 0, true}}, true, true, "3:1"},
        {"a curve keeps its handles", {{0, 0, true}, {0, 50, false}, {50, 100, true}, {100, 0, true}}, true, false, ""},
        {"a repeated point", {{0, 0, true}, {0, 100, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}}, true,
         false, "3:1"},
    };
    for (const Case &c : cases) {
        auto contour = makeContour(bcQuadraticTTF, c.points, c.closed);
        TPointSelection found;
        // The check only reports and leaves the contour alone. The null pointer stands where the
        // suspicious handles would be collected.
        const bool any = contour->CheckRedundantPoints(3, &found, nullptr, c.onDiagonals, false, 1.0, 1.0);
        found.SortByIndex();
        EXPECT_EQ(describe(found), QString::fromLatin1(c.redundant)) << c.what;
        // The return value has to agree with the list, so callers may rely on either.
        EXPECT_EQ(any, found.Count() > 0) << c.what;
    }

    auto square = makeContour(bcQuadraticTTF, {{0, 0, true}, {0, 50, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
    // Returns whether something was removed: the midpoint (0, 50) goes in the first call, and the
    // second finds nothing more to do.
    EXPECT_TRUE(square->RemoveRedundantPoints(false, false, 0, 0));
    EXPECT_EQ(describePoints(*square), "0,0 0,100 100,100 100,0");
    EXPECT_FALSE(square->RemoveRedundantPoints(false, false, 0, 0));

    auto two = makeContour(bcQuadraticTTF, {{0, 0, true}, {0, 0, true}});
    two->RemoveRedundantPoints(false, false, 0, 0);
    EXPECT_EQ(two->Count(), 2); // fewer than three points: nothing is redundant
    // All three points coincide, so each could be called redundant because of a neighbour. The
    // test leaves open how many go, as long as one stays.
    auto same = makeContour(bcQuadraticTTF, {{5, 5, true}, {5, 5, true}, {5, 5, true}});
    same->RemoveRedundantPoints(false, false, 0, 0);
    EXPECT_GE(same->Count(), 1); // never the last remaining point
}

// Two on-curve points 0.36 units apart that round to the same place, with
// the contour starting at one of them: exactly one of the two goes, also when
// the pair spans the end and the start of a closed contour, and the outline
// keeps its corner. An open contour has no edge from its last point to its
// first, so its end points never go because of each other.
TEST(ContourChecks, RedundantPointsAtTheStart)
{
    // In the expected text an asterisk marks an off-curve point. Where one of a close pair goes,
    // the start point is the one that stays: the pair at 0 and 1 keeps (0, 0), the pair at the end
    // and 0 keeps (0.3, 0.2). The coordinates left over are not rounded.
    struct Case {
        const char *what;
        TBezierCurve kind;
        bool closed;
        std::vector<test::Pt> points;
        const char *remaining;
    } cases[] = {
        {"quadratic, closed, pair at 0 and 1", bcQuadraticTTF, true,
         {{0, 0, true}, {0.3, 0.2, true}, {100, 0, true}, {150, 50, false}, {100, 100, true}, {0, 100, true}},
         "0,0 100,0 150,50* 100,100 0,100"},
        {"quadratic, open, pair at 0 and 1", bcQuadraticTTF, false,
         {{0, 0, true}, {0.3, 0.2, true}, {100, 0, true}, {150, 50, false}, {100, 100, true}, {0, 100, true}},
         "0,0 100,0 150,50* 100,100 0,100"},
        {"quadratic, closed, pair at the last point and 0", bcQuadraticTTF, true,
         {{0.3, 0.2, true}, {100, 0, true}, {150, 50, false}, {100, 100, true}, {0, 100, true}, {0, 0, true}},
         "0.3,0.2 100,0 150,50* 100,100 0,100"},
        {"quadratic, open, pair at the last point and 0", bcQuadraticTTF, false,
         {{0.3, 0.2, true}, {100, 0, true}, {150, 50, false}, {100, 100, true}, {0, 100, true}, {0, 0, true}},
         "0.3,0.2 100,0 150,50* 100,100 0,100 0,0"},
        {"cubic, closed, pair at 0 and 1", bcCubicCFF, true,
         {{0, 0, true}, {0.3, 0.2, true}, {100, 0, true}, {150, 30, false}, {150, 70, false}, {100, 100, true},
          {0, 100, true}},
         "0,0 100,0 150,30* 150,70* 100,100 0,100"},
        {"cubic, open, pair at 0 and 1", bcCubicCFF, false,
         {{0, 0, true}, {0.3, 0.2, true}, {100, 0, true}, {150, 30, false}, {150, 70, false}, {100, 100, true},
          {0, 100, true}},
         "0,0 100,0 150,30* 150,70* 100,100 0,100"},
        {"cubic, closed, pair at the last point and 0", bcCubicCFF, true,
         {{0.3, 0.2, true}, {100, 0, true}, {150, 30, false}, {150, 70, false}, {100, 100, true}, {0, 100, true},
          {0, 0, true}},
         "0.3,0.2 100,0 150,30* 150,70* 100,100 0,100"},
        {"cubic, open, pair at the last point and 0", bcCubicCFF, false,
         {{0.3, 0.2, true}, {100, 0, true}, {150, 30, false}, {150, 70, false}, {100, 100, true}, {0, 100, true},
          {0, 0, true}},
         "0.3,0.2 100,0 150,30* 150,70* 100,100 0,100 0,0"},
        // A start point in the middle of a straight side still goes when closed.
        {"quadratic, closed, starting mid-side", bcQuadraticTTF, true,
         {{0, 50, true}, {0, 100, true}, {100, 100, true}, {150, 50, false}, {100, 0, true}, {0, 0, true}},
         "0,100 100,100 150,50* 100,0 0,0"},
        {"quadratic, open, starting mid-side", bcQuadraticTTF, false,
         {{0, 50, true}, {0, 100, true}, {100, 100, true}, {150, 50, false}, {100, 0, true}, {0, 0, true}},
         "0,50 0,100 100,100 150,50* 100,0 0,0"},
    };
    for (const Case &c : cases) {
        auto contour = makeContour(c.kind, c.points, c.closed);
        // Measured before the removal, which changes the contour in place.
        const double before = drawnArea(*contour);
        TPointSelection found;
        contour->CheckRedundantPoints(0, &found, nullptr, false, false, 0, 0);
        // The number of points to go follows from the expected text: six points given and five
        // names left means one. Zero is expected for the open contours whose only candidates are
        // their ends.
        const int expectedRemoved = int(c.points.size()) - int(QString::fromLatin1(c.remaining).split(' ').size());
        EXPECT_EQ(found.Count(), expectedRemoved) << c.what;
        // The search above and the removal here must agree on the same contour with the same
        // settings, so the search has to come first.
        EXPECT_EQ(contour->RemoveRedundantPoints(false, false, 0, 0), expectedRemoved > 0) << c.what;
        EXPECT_EQ(describePoints(*contour).toStdString(), c.remaining) << c.what;
        // Dropping one point of the pair shaves a sliver under a unit wide off
        // a 100-unit side; losing the corner would cost 5000.
        EXPECT_NEAR(drawnArea(*contour), before, 15) << c.what;
        // The result must be stable. A second pass that still removed something would eat into the
        // outline each time it ran.
        EXPECT_FALSE(contour->RemoveRedundantPoints(false, false, 0, 0)) << c.what << " (a second pass)";
    }
}

TEST(ContourChecks, SuspiciousHandles)
{
    // A handle on the chord but beyond the end point.
    auto c = makeContour(bcQuadraticTTF, {{0, 0, true}, {120, 0, false}, {100, 0, true}, {50, -50, true}});
    // The chord runs from x = 0 to x = 100 and the handle sits at x = 120, so the curve overshoots
    // its end and comes back. Such a handle goes to the second list; the first is not asked for
    // here.
    TPointSelection suspicious;
    c->CheckRedundantPoints(0, nullptr, &suspicious, false, false, 0, 0);
    EXPECT_EQ(describe(suspicious), "0:1");
}

TEST(ContourChecks, DuplicateKnots)
{
    // Two cubic handles may share a place, as they are control points of one segment with no knot
    // between them.
    auto cubic = makeContour(bcCubicCFF, {{0, 0, true}, {10, 10, false}, {10, 10, false}, {20, 0, true}});
    TPointSelection found;
    EXPECT_FALSE(cubic->CheckDuplicateKnots(0, &found));
    EXPECT_EQ(found.Count(), 0);

    // In a quadratic contour two off-curve points in a row imply a knot halfway, here at (10.1,
    // 9.95), practically on top of both. The two need not be equal: they differ by 0.2 and 0.1 and
    // only round to the same place.
    auto q = makeContour(bcQuadraticTTF, {{0, 0, true}, {10, 10, false}, {10.2, 9.9, false}, {20, 0, true}});
    EXPECT_TRUE(q->CheckDuplicateKnots(4, &found));
    found.SortByIndex();
    // The first point of the pair is the one named, with the element index 4 as passed in.
    EXPECT_EQ(describe(found), "4:1");
    EXPECT_TRUE(q->FixDuplicateKnots());
    // A fresh selection, because the earlier one still holds the point found before the repair.
    TPointSelection again;
    EXPECT_FALSE(q->CheckDuplicateKnots(4, &again));
}

TEST(ContourMatching, EqualsCompatibilityAndCorrespondence)
{
    // The shape has no symmetry that would let another start point match as well, and one
    // off-curve point, so that flags matter besides coordinates.
    const std::vector<test::Pt> shape{{0, 0, true}, {0, 100, true}, {40, 140, false}, {100, 100, true}, {100, 0, true}};
    auto a = makeContour(bcQuadraticTTF, shape);
    auto shifted = makeContour(bcQuadraticTTF, shape);
    shifted->SetFirstPoint(2);
    auto reversed = makeContour(bcQuadraticTTF, shape);
    reversed->ChangeDirection();
    // Equals disregards where a contour starts and which way it runs, but not where it lies: a
    // shift of one unit is enough to make it false.
    EXPECT_TRUE(a->Equals(*shifted));
    EXPECT_TRUE(a->Equals(*reversed));
    auto moved = makeContour(bcQuadraticTTF, shape);
    moved->MovePoints(1, 0);
    EXPECT_FALSE(a->Equals(*moved));

    const TComparedContours c = a->CompareEx(*shifted);
    // The other fields mean something only in a valid result, so the test stops here if there is
    // none.
    ASSERT_TRUE(c.Valid);
    EXPECT_TRUE(c.SameDirection);
    // Making point 2 the first moves each index down by 2, modulo 5, and point 0 lands on index 3.
    EXPECT_EQ(c.StartIndex, 3); // point 0 of a is point 3 of the shifted copy
    // Both contours cover the same places, so with the points paired by the start index found
    // above no distance remains.
    EXPECT_NEAR(ComparedDistance(c, *a, *shifted, a->CalcCenter(), shifted->CalcCenter()), 0, 1e-9);

    const TComparedContours r = a->CompareEx(*reversed);
    ASSERT_TRUE(r.Valid);
    EXPECT_FALSE(r.SameDirection);
    // ChangeDirection keeps the first point first, so only the direction differs.
    EXPECT_EQ(r.StartIndex, 0);

    auto off = makeContour(bcQuadraticTTF, shape);
    // Same coordinates and count, one flag changed: that alone breaks node compatibility, while a
    // mere shift, as in moved, does not.
    off->Items(1)->OnCurve = false;
    EXPECT_FALSE(a->CompatibleNodes(*off));
    EXPECT_TRUE(a->CompatibleNodes(*moved));
    // The same points mean different curves in a quadratic and in a cubic contour, so the kind has
    // to match too.
    EXPECT_FALSE(a->CompatibleFlavour(*makeContour(bcCubicCFF, shape)));
    EXPECT_TRUE(a->CompatibleAngles(*moved));
    // Five points cannot be paired one to one with two, which makes the comparison invalid.
    EXPECT_FALSE(a->CompareEx(*makeContour(bcQuadraticTTF, {{0, 0, true}, {1, 1, true}})).Valid);
}
