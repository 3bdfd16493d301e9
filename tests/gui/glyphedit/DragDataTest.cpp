// The drag's snapping engine: the radius, the slots and their tie-breaks, the
// choice of the end point, the axis lock, the slant offset, the whole-unit
// difference and the measuring values.
#include "gui/glyphedit/DragData.h"

#include "model/outlines/TrueTypePoint.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// The snapping radius all TDrag drags start with; several cases below sit exactly on it or just
// beyond it.
constexpr double kRadius = 6;

// A drag from the start whose mouse is at the end, snapping within 6 px.
struct TDrag {
    TDragData data;
    // The order matters: setting the radius and moving both discard candidates, so a test offers
    // its points and lines after construction.
    TDrag(TCoordinatePoint aStart, TCoordinatePoint aEnd)
    {
        data.InitSnapDistance(kRadius);
        data.StartFrom(aStart);
        data.MoveTo(aEnd);
    }
    // Chooses among the candidates offered so far and then reads the result; the end point is not
    // settled before that. The flag stands for the axis lock that Shift gives.
    TCoordinatePoint End(bool aOneDirection = false)
    {
        data.CalculateBestEndPoint(aOneDirection);
        return data.PointEndUnits();
    }
};

void ExpectPoint(const TCoordinatePoint &aActual, double aX, double aY)
{
    EXPECT_DOUBLE_EQ(aActual.X, aX);
    EXPECT_DOUBLE_EQ(aActual.Y, aY);
}

// The radius itself still counts, so 6 snaps and 6.01 does not, for points and lines alike. When
// nothing snaps, the end stays at the mouse and no source is reported.
TEST(DragData, APointAtTheRadiusSnapsAndOneHundredthBeyondDoesNot)
{
    TDrag atRadius({0, 0}, {0, 0});
    atRadius.data.SnapPoint({6, 0}, {6, 0}, kRadius);
    ExpectPoint(atRadius.End(), 6, 0);
    ASSERT_EQ(atRadius.data.SnapSources().size(), 1);
    EXPECT_EQ(atRadius.data.SnapSources()[0]->SnapElement(), sePoint);

    TDrag beyond({0, 0}, {0, 0});
    beyond.data.SnapPoint({6.01, 0}, {6.01, 0}, kRadius + 0.01);
    beyond.data.SnapLine({0, 6.01}, {-1, 6.01}, {1, 6.01}, nullptr, kRadius + 0.01);
    ExpectPoint(beyond.End(), 0, 0);
    EXPECT_TRUE(beyond.data.SnapSources().isEmpty());
}

// The line is 0.5 away and the point 4, yet the point wins in both orders, and the line is dropped
// from the sources as well.
TEST(DragData, APointBeatsANearerLineWhicheverComesFirst)
{
    for (const bool lineFirst : {true, false}) {
        TDrag drag({0, 0}, {10, 10});
        if (lineFirst)
            drag.data.SnapLine({10, 10.5}, {0, 10.5}, {1, 10.5}, nullptr, 0.5);
        drag.data.SnapPoint({14, 14}, {14, 14}, 4);
        if (!lineFirst)
            drag.data.SnapLine({10, 10.5}, {0, 10.5}, {1, 10.5}, nullptr, 0.5);
        ExpectPoint(drag.End(), 14, 14);
        ASSERT_EQ(drag.data.SnapSources().size(), 1) << lineFirst;
        EXPECT_EQ(drag.data.SnapSources()[0]->SnapElement(), sePoint);
    }
}

// A candidate straight above or below the mouse settles y, one straight beside it settles x.
// Together they give (13, 12), although the diagonal candidate at 1.4 is nearer than either the 2
// or the 3.
TEST(DragData, AHorizontalAndAVerticalLineMeetAtTheirCrossingEvenWithANearerDiagonal)
{
    TDrag drag({0, 0}, {10, 10});
    drag.data.SnapLine({11, 11}, {0, 0}, {1, 1}, nullptr, 1.4);    // diagonal slot
    drag.data.SnapLine({10, 12}, {0, 12}, {1, 12}, nullptr, 2);    // same x: vertical slot
    drag.data.SnapLine({13, 10}, {13, 0}, {13, 1}, nullptr, 3);    // same y: horizontal slot
    ExpectPoint(drag.End(), 13, 12);
    ASSERT_EQ(drag.data.SnapSources().size(), 2);
    EXPECT_EQ(drag.data.SnapSources()[0]->Point1().X, 13); // the horizontal slot's line first
    EXPECT_EQ(drag.data.SnapSources()[1]->Point1().Y, 12);
}

// At 3 against 3 the diagonal candidate (12, 12) is taken although it is offered second. The
// preference is for ties alone: in the last drag the straight line at 2 beats the diagonal at 2.5.
TEST(DragData, OnEqualDistancesTheDiagonalSlotWinsOverTheOthers)
{
    struct TCase {
        const char *name;
        TCoordinatePoint straight; // in the vertical or the horizontal slot
    };
    for (const TCase &c : {TCase{"vertical", {10, 13}}, TCase{"horizontal", {13, 10}}}) {
        TDrag drag({0, 0}, {10, 10});
        // Both cases pass the same two line points, so it is the snapped position relative to the
        // mouse at (10, 10) that selects the slot.
        drag.data.SnapLine(c.straight, {0, 0}, {0, 1}, nullptr, 3);
        drag.data.SnapLine({12, 12}, {0, 0}, {1, 1}, nullptr, 3);
        ExpectPoint(drag.End(), 12, 12);
    }
    TDrag nearer({0, 0}, {10, 10});
    nearer.data.SnapLine({10, 12}, {0, 12}, {1, 12}, nullptr, 2);
    nearer.data.SnapLine({12, 12}, {0, 0}, {1, 1}, nullptr, 2.5);
    ExpectPoint(nearer.End(), 10, 12);
}

TEST(DragData, InOneSlotTheNearerSourcePointBreaksATieAndOtherwiseTheFirstStays)
{
    // Seen from the mouse at (10, 10), the sources are 20 and 290 units away, while both lines are
    // offered at distance 2.
    const TTrueTypePoint nearSource({10, 30}, true), farSource({10, 300}, true);
    for (const bool nearFirst : {true, false}) {
        TDrag drag({0, 0}, {10, 10});
        const TTrueTypePoint *first = nearFirst ? &nearSource : &farSource;
        const TTrueTypePoint *second = nearFirst ? &farSource : &nearSource;
        drag.data.SnapLine({10, 12}, {0, 12}, {1, 12}, first, 2);
        drag.data.SnapLine({10, 8}, {0, 8}, {1, 8}, second, 2);
        ExpectPoint(drag.End(), 10, nearFirst ? 12 : 8);
        EXPECT_EQ(drag.data.SnapSources()[0]->TTPoint(), &nearSource);
    }
    // Without source points nothing can break the tie, so the line at 12 offered first stays.
    TDrag equal({0, 0}, {10, 10});
    equal.data.SnapLine({10, 12}, {0, 12}, {1, 12}, nullptr, 2);
    equal.data.SnapLine({10, 8}, {0, 8}, {1, 8}, nullptr, 2.00005);
    ExpectPoint(equal.End(), 10, 12);
}

// Movements are compared by size without their sign, so -40 beats 10 and -5 beats 2. When both are
// equal, as in (30, 30), the horizontal one is kept.
TEST(DragData, ShiftKeepsTheLargerMovementOnly)
{
    struct TCase {
        TCoordinatePoint end, expected;
    };
    for (const TCase &c : {TCase{{30, 30}, {30, 0}}, TCase{{10, -40}, {0, -40}}, TCase{{-5, 2}, {-5, 0}}}) {
        TDrag drag({0, 0}, c.end);
        ExpectPoint(drag.End(true), c.expected.X, c.expected.Y);
    }
}

// Rounding the ends gives 0 and 2, a difference of 2, while rounding the difference 1.2 would give
// 1. In the second drag y runs from -0.5 to 1.5: the ends must become 0 and 2, as halves rounded
// away from zero would give -1 and 2, a difference of 3.
TEST(DragData, DiffUnitsRoundsBothEndsFirst)
{
    TDrag drag({0.4, 0}, {1.6, 0});
    drag.End();
    EXPECT_EQ(drag.data.DiffUnits(), (TPoint{2, 0}));
    TDrag halves({0.5, -0.5}, {2.5, 1.5});
    halves.End();
    EXPECT_EQ(halves.data.DiffUnits(), (TPoint{2, 2}));
}

// The drag's angle runs counter-clockwise from 0 up to 360, and a drag without length answers 0.
// Width and height carry no sign: from (10, 20) to (40, -20) they are 30 and 40, and the length is
// 50.
TEST(DragData, MeasuringValuesAndAngles)
{
    struct TCase {
        TCoordinatePoint end;
        double angle;
    };
    for (const TCase &c : {TCase{{-100, -100}, 225}, TCase{{0, 0}, 0}, TCase{{50, 0}, 0}, TCase{{0, 50}, 90},
                           TCase{{-50, 0}, 180}, TCase{{0, -50}, 270}, TCase{{100, 100}, 45},
                           TCase{{10, -10}, 315}}) {
        TDrag drag({0, 0}, c.end);
        EXPECT_NEAR(drag.data.AngleDegrees(), c.angle, 1e-9) << c.end.X << "," << c.end.Y;
    }
    TDrag measured({10, 20}, {40, -20});
    EXPECT_DOUBLE_EQ(measured.data.WidthUnits(), 30);
    EXPECT_DOUBLE_EQ(measured.data.HeightUnits(), 40);
    EXPECT_DOUBLE_EQ(measured.data.LenghtUnits(), 50);

    struct TGuideCase {
        TCoordinatePoint end;
        double angle;
    };
    // These angles are taken from the guideline's position (100, 100) to the mouse and use another
    // range: straight down is -90 instead of 270, and straight left is -180.
    for (const TGuideCase &c : {TGuideCase{{100, -50}, -90}, TGuideCase{{200, 100}, 0}, TGuideCase{{100, 200}, 90},
                                TGuideCase{{0, 100}, -180}, TGuideCase{{200, 200}, 45}}) {
        TDrag drag({0, 0}, c.end);
        drag.data.SetGuidelinePos({100, 100});
        EXPECT_NEAR(drag.data.GuidelineAngle(), c.angle, 1e-9) << c.end.X << "," << c.end.Y;
    }
}

// The first move with Ctrl down takes the full 12 units from the start, not the 7 since the last
// move. Moves with Ctrl held then change nothing but still set the new reference, so after the
// release 30 to 25 gives 12 - 5 = 7. The vertical movement plays no part.
TEST(DragData, TheSlantFollowsHorizontalMovementOnceCtrlWasPressed)
{
    TDragData drag;
    drag.StartFrom({0, 0});
    drag.MoveTo({5, 0});
    EXPECT_EQ(drag.SlantWidth(), 0);
    drag.UpdateShift(Qt::ControlModifier);
    drag.MoveTo({12, 3});
    EXPECT_EQ(drag.SlantWidth(), 12);
    drag.MoveTo({30, 3}); // Ctrl held: no change
    EXPECT_EQ(drag.SlantWidth(), 12);
    drag.UpdateShift({});
    drag.MoveTo({25, 3});
    EXPECT_EQ(drag.SlantWidth(), 7);
    drag.ResetAll();
    EXPECT_EQ(drag.SlantWidth(), 0);
}

// Both calls make the stored distances stale: a move changes where the mouse is, a new radius
// changes what is near enough. The end therefore stays at the mouse, at (1, 1), until candidates
// are offered again.
TEST(DragData, ANewMoveAndANewRadiusForgetTheCandidates)
{
    TDrag drag({0, 0}, {0, 0});
    drag.data.SnapPoint({3, 0}, {3, 0}, 3);
    drag.data.MoveTo({1, 1});
    ExpectPoint(drag.End(), 1, 1);
    drag.data.SnapPoint({3, 0}, {3, 0}, 3);
    drag.data.InitSnapDistance(2);
    ExpectPoint(drag.End(), 1, 1);
}

TEST(DragData, APointDragIsMeasuredFromThePoint)
{
    const TTrueTypePoint point({100, 200}, true);
    TDragData drag;
    drag.StartFrom({103, 198});
    // The press missed the point by (3, -2). Moving the start onto the point removes that error:
    // the drag to (110, 200) gives (10, 0), where the press position would give (7, 2). The drag
    // keeps the point's address, so the point has to outlive it.
    drag.SnapSelectedPoint(&point);
    ExpectPoint(drag.PointStartUnits(), 100, 200);
    EXPECT_EQ(drag.SelectedPoint(), &point);
    drag.MoveTo({110, 200});
    drag.CalculateBestEndPoint(false);
    EXPECT_EQ(drag.DiffUnits(), (TPoint{10, 0}));
}

} // namespace
} // namespace vt
