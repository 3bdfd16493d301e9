// The free-draw strokes: the Shift lock, the width limits, removing strokes
// while one is being drawn, and what the strokes draw on a canvas and in the
// tracing bitmap.
#include "gui/glyphedit/FreeDrawLayer.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace vt {
namespace {

// Turns the stroke's points into a list that can be compared in one check. QPointF compares with a
// small tolerance, which suits the fractional coordinates.
QList<QPointF> Points(const TFreeDrawShape &aShape)
{
    QList<QPointF> points;
    for (const TShapePoint &p : aShape.Points())
        points << QPointF(p.X, p.Y);
    return points;
}

// The larger part of the first real move picks the axis, and the other coordinate is then held.
// From (100, 100) to (105, 101) is mostly horizontal, so y stays 100 even when the pointer later
// goes to 160.
TEST(FreeDrawLayer, ShiftLocksTheStrokeToTheAxisOfTheFirstRealMove)
{
    TFreeDrawLayer layer;
    layer.Start(10, true, 100, 100);
    layer.Move(Qt::ShiftModifier, 105, 101);
    layer.Move(Qt::ShiftModifier, 130, 160);
    EXPECT_EQ(Points(layer.Strokes()[0]), (QList<QPointF>{{100, 100}, {105, 100}, {130, 100}}));

    TFreeDrawLayer tiny;
    tiny.Start(10, true, 0, 0);
    tiny.Move(Qt::ShiftModifier, 0.0005, 0.0004); // no lock yet
    // Measured from (0.0005, 0.0004), the move is 0.0004 across and almost 5 up, so x is held at
    // 0.0005 from here on and the later 40 is ignored.
    tiny.Move(Qt::ShiftModifier, 0.0009, 5);      // vertical from the last point
    tiny.Move(Qt::ShiftModifier, 40, 7);
    EXPECT_EQ(Points(tiny.Strokes()[0]),
              (QList<QPointF>{{0, 0}, {0.0005, 0.0004}, {0.0005, 5}, {0.0005, 7}}));
}

// The move without Shift is taken as it is, and the next one with Shift chooses an axis again.
// From (12, 9) to (13, 30) is mostly vertical, so x stays 12 although the first lock was
// horizontal.
TEST(FreeDrawLayer, ReleasingShiftForgetsTheLock)
{
    TFreeDrawLayer layer;
    layer.Start(10, true, 0, 0);
    layer.Move(Qt::ShiftModifier, 10, 1);
    layer.Move({}, 12, 9);
    layer.Move(Qt::ShiftModifier, 13, 30);
    layer.Move(Qt::ShiftModifier, 50, 31);
    EXPECT_EQ(Points(layer.Strokes()[0]), (QList<QPointF>{{0, 0}, {10, 0}, {12, 9}, {12, 30}, {12, 31}}));
}

TEST(FreeDrawLayer, WidthsStayWithinOneAnd512)
{
    struct TCase {
        int start, steps, expected;
    };
    // The rows with zero steps show that the starting width itself is limited; the others run into
    // a limit or, with 64 + 2 = 66, stay between them.
    for (const TCase &c : {TCase{1, -1, 1}, TCase{512, 1, 512}, TCase{0, 0, 1}, TCase{9999, 0, 512},
                           TCase{511, 3, 512}, TCase{3, -5, 1}, TCase{64, 2, 66}}) {
        TFreeDrawLayer layer;
        layer.SetBrushWidth(c.start);
        layer.Start(c.start, true, 0, 0);
        for (int i = 0; i < std::abs(c.steps); ++i)
            c.steps > 0 ? layer.GlobalInc() : layer.GlobalDec();
        // The steps must change the stroke already begun as well as the brush width, and both stop
        // at the same limits.
        EXPECT_EQ(layer.Strokes()[0].BrushWidth(), c.expected) << c.start << " " << c.steps;
        EXPECT_EQ(layer.BrushWidth(), c.expected);
    }
}

TEST(FreeDrawLayer, MovingAfterTheStrokeWasRemovedDoesNothing)
{
    TFreeDrawLayer layer;
    int changes = 0;
    layer.OnChange = [&changes] { ++changes; };
    layer.Start(10, true, 0, 0);
    layer.Start(10, true, 5, 5);
    layer.RemoveLastStroke();
    // The stroke being drawn is gone, so the point must be dropped and not added to the older
    // stroke, which keeps its single point.
    layer.Move({}, 1, 1);
    ASSERT_EQ(layer.Strokes().Count(), 1);
    EXPECT_EQ(layer.Strokes()[0].Points().size(), 1u);
    layer.Clear();
    layer.Move({}, 2, 2);
    layer.RemoveLastStroke();
    EXPECT_TRUE(layer.IsEmpty());
    // Equals the two starts, two removals and one clear together.
    EXPECT_EQ(changes, 5);
    // Removing an older stroke keeps the current one.
    layer.Start(10, true, 0, 0);
    // A new start makes moves count again after everything was removed.
    layer.Move({}, 3, 3);
    EXPECT_EQ(layer.Strokes()[0].Points().size(), 2u);
}

// A black stroke 40 wide runs from 0 to 200, and an erasing dot 20 wide sits on it at 100. Strokes
// are painted in order, so the dot replaces the black with the background colour.
TEST(FreeDrawLayer, LaterStrokesCoverEarlierOnesAndErasingShowsTheBackground)
{
    TFreeDrawLayer layer;
    layer.Start(40, true, 0, 0);
    layer.Move({}, 200, 0);
    layer.Start(20, false, 100, 0);
    QImage canvas(300, 100, QImage::Format_RGB32);
    const QColor background(0x20, 0x40, 0x60);
    canvas.fill(background);
    QPainter painter(&canvas);
    // Units (0, 0) at canvas (50, 50).
    layer.DrawFMX(painter, {-50, -50}, background, 1);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(100, 50), QColor(Qt::black));
    EXPECT_EQ(canvas.pixelColor(150, 50), background);
    // 15 pixels off the axis is outside the dot's radius of 10 but within the black stroke's half
    // width of 20.
    EXPECT_EQ(canvas.pixelColor(150, 65), QColor(Qt::black));
    EXPECT_EQ(canvas.pixelColor(100, 90), background);
    // A round cap reaches half the width beyond the last point.
    EXPECT_EQ(canvas.pixelColor(265, 50), QColor(Qt::black));
    EXPECT_EQ(canvas.pixelColor(275, 50), background);
}

// A stroke with a single point must still be visible, as a dot of radius 10. The pixel 8 across
// and 8 down is about 11.3 from the centre, so a square would cover it and a circle does not.
TEST(FreeDrawLayer, AClickDrawsARoundDot)
{
    TFreeDrawLayer layer;
    layer.Start(20, true, 0, 0);
    QImage canvas(60, 60, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    layer.DrawFMX(painter, {-30, -30}, Qt::white, 1);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(30, 30), QColor(Qt::black));
    EXPECT_EQ(canvas.pixelColor(37, 30), QColor(Qt::black));
    EXPECT_EQ(canvas.pixelColor(38, 38), QColor(Qt::white)); // round, not square
}

TEST(FreeDrawLayer, TheTracingBitmapCoversFourTimesAFromMinusA)
{
    struct TCase {
        int unitsPerEm, a;
        double multiplier;
        int size;
    };
    // The bitmap spans 4 * a units, and dividing by the multiplier gives its side in pixels: 4 *
    // 496 / 1.9 is about 1044. The sizes 256 and 511 use the same a as 512.
    for (const TCase &c : {TCase{1000, 496, 1.9, 1044}, TCase{2048, 1024, 4, 1024}, TCase{256, 256, 1, 1024},
                           TCase{511, 256, 1, 1024}, TCase{512, 256, 1, 1024}}) {
        TFreeDrawLayer layer;
        const TFreeDrawTracing tracing = layer.TracingBitmap(c.unitsPerEm);
        EXPECT_EQ(tracing.fA, c.a) << c.unitsPerEm;
        EXPECT_DOUBLE_EQ(tracing.fMultiplier, c.multiplier) << c.unitsPerEm;
        EXPECT_EQ(tracing.fSize, c.size) << c.unitsPerEm;
        EXPECT_EQ(tracing.fBitmap.size(), QSize(c.size, c.size));
        EXPECT_EQ(tracing.fPosition, QPoint(-c.a, -c.a));
    }
    // A stroke at units (0, 0) lands a quarter in from the left and three
    // quarters down (y grows upwards in units); an erasing stroke is white.
    TFreeDrawLayer layer;
    layer.Start(100, true, 0, 0);
    layer.Move({}, 300, 0);
    layer.Start(40, false, 150, 0);
    const TFreeDrawTracing tracing = layer.TracingBitmap(2048);
    // With a = 1024 and four units to a pixel, unit 0 is at x 1024 / 4 = 256 and y 3072 / 4 = 768.
    // Pixel 20 is unit 80, before the erased part from 130 to 170, while pixel 37 is unit 148,
    // inside it.
    EXPECT_EQ(tracing.fBitmap.pixelColor(256 + 20, 768), QColor(Qt::black));
    EXPECT_EQ(tracing.fBitmap.pixelColor(256 + 37, 768), QColor(Qt::white));
    EXPECT_EQ(tracing.fBitmap.pixelColor(256 + 20, 700), QColor(Qt::white));
}

} // namespace
} // namespace vt
