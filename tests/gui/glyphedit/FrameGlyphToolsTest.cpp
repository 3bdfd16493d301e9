// The glyph window on DejaVu Sans' "I" (one rectangle: (201,1493) (403,1493)
// (403,0) (201,0)) as its tools look: the cursor each armed tool shows over
// the canvas, with the modifiers that change it, and the selection a rubber
// band or lasso would leave, drawn while it is dragged.
#include "gui/glyphedit/FrameGlyph.h"
#include "GlyphWindows.h"

#include "document/controller/ControllerProject.h"
#include "document/project/GuideLineSettings.h"
#include "document/project/VeltraneProject.h"
#include "gui/glyphedit/GlyphCursors.h"
#include "gui/glyphedit/GlyphSelectionHelper.h"
#include "gui/shell/ActivePanelInfo.h"
#include "gui/shell/KvcPaintBox.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace vt {
namespace {

using shell::TGlyphTool;
using test::TGlyphWindows;

// The event is handled before the call returns, so the cursor or mode can be read at once.
// aButtons is the state after the event: LeftButton during a drag, NoButton for a hover or a
// release.
void Mouse(QWidget &aWidget, QEvent::Type aType, QPoint aAt, Qt::MouseButtons aButtons,
               Qt::KeyboardModifiers aModifiers = Qt::NoModifier)
{
    QMouseEvent event(aType, aAt, aWidget.mapToGlobal(aAt), Qt::LeftButton, aButtons, aModifiers);
    QApplication::sendEvent(&aWidget, &event);
}

QPoint CanvasAt(TFrameGlyph &aFrame, double aX, double aY)
{
    return {qRound(aFrame.UnitsToCanvasX(aX)), qRound(aFrame.UnitsToCanvasY(aY))};
}

// The editor's cursor the canvas shows, -1 for one it does not name. Our
// images are told apart by their pixels, the system cursors by their shape.
int ShownCursor(const QWidget &aCanvas)
{
    // Without this attribute the widget has no cursor of its own and cursor() would return an
    // inherited one, so it counts as the default.
    if (!aCanvas.testAttribute(Qt::WA_SetCursor))
        return gcDefault;
    const QCursor shown = aCanvas.cursor();
    for (int id = gcZoomIn; id <= gcSizeWE; ++id) {
        if ((id > gcSegment && id < gcHandPoint) || id == 6)
            continue;
        const QCursor cursor = GlyphEditCursor(TGlyphCursor(id));
        if (cursor.shape() != shown.shape())
            continue;
        // The shape alone settles a system cursor, but image cursors all share BitmapCursor and so
        // need equal pixels too. The first match wins, so of two ids that look alike the lower is
        // reported.
        if (cursor.shape() != Qt::BitmapCursor || cursor.pixmap().toImage() == shown.pixmap().toImage())
            return id;
    }
    return -1;
}

TEST(FrameGlyphTools, EachArmedToolShowsItsOwnCursor)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("I");
    TControllerGlyph &c = frame.ControllerGlyph();
    TGuideLineSettings &guides = ProjectFile(*w.manager).GuideLines();
    guides.SetShowGuidelines(true);
    guides.Horizontal().Add(1000);
    QWidget &canvas = frame.Canvas();
    // Beside the glyph, its side-bearing lines and the guideline.
    const QPoint empty = CanvasAt(frame, 900, 500);
    // The same x as the empty spot but at the guideline's height. onGlyph below is the rectangle's
    // middle across, (201 + 403) / 2 = 302.
    const QPoint onGuideline = CanvasAt(frame, 900, 1000);
    const QPoint onGlyph = CanvasAt(frame, 302, 700);
    // Returns a function instead of starting the tool, so building the table arms nothing; a row's
    // tool starts when the loop calls Arm.
    auto tool = [&frame](TGlyphTool aTool) { return [&frame, aTool] { frame.StartTool(aTool); }; };
    auto zoom = [&frame](bool aIn) { return [&frame, aIn] { frame.ArmZoom(aIn); }; };
    struct TCase {
        const char *Name;
        std::function<void()> Arm;
        QPoint At;
        Qt::KeyboardModifiers Modifiers;
        int Expected;
    };
    const TCase cases[] = {
        {"zoom in", zoom(true), empty, Qt::NoModifier, gcZoomIn},
        {"zoom in, Alt zooms out", zoom(true), empty, Qt::AltModifier, gcZoomOut},
        {"zoom out", zoom(false), empty, Qt::NoModifier, gcZoomOut},
        {"zoom out, Alt zooms in", zoom(false), empty, Qt::AltModifier, gcZoomIn},
        {"new contour", tool(TGlyphTool::NewContour), empty, Qt::NoModifier, gcAddContour},
        {"freehand", tool(TGlyphTool::Freehand), empty, Qt::NoModifier, gcFreehand},
        {"measure", tool(TGlyphTool::Measure), empty, Qt::NoModifier, gcMeasure},
        {"free draw", tool(TGlyphTool::FreeDraw), empty, Qt::NoModifier, gcFreeDraw},
        {"knife", tool(TGlyphTool::Knife), empty, Qt::NoModifier, gcKnife},
        {"rectangle", tool(TGlyphTool::Rectangle), empty, Qt::NoModifier, gcNewRectangle},
        {"ellipse", tool(TGlyphTool::Ellipse), empty, Qt::NoModifier, gcNewEllipse},
        {"hand", tool(TGlyphTool::Hand), empty, Qt::NoModifier, gcHandPoint},
        {"paint bucket without a colour layer", tool(TGlyphTool::PaintBucket), onGlyph, Qt::NoModifier, gcDefault},
        {"selection, nothing under it", tool(TGlyphTool::Selection), empty, Qt::NoModifier, gcDefault},
        {"guideline", tool(TGlyphTool::Selection), onGuideline, Qt::NoModifier, gcVerticalSplit},
        {"guideline, Shift turns it", tool(TGlyphTool::Selection), onGuideline, Qt::ShiftModifier, gcGuideline},
        {"guideline, Ctrl copies it", tool(TGlyphTool::Selection), onGuideline, Qt::ControlModifier, gcDuplicate},
    };
    for (const TCase &test : cases) {
        // The rows share one window, so the mode left by the row before is dropped first;
        // otherwise it could still decide the cursor.
        c.SetGlyphMode(GM_None);
        test.Arm();
        // From elsewhere, as the mouse comes back from the tool bar.
        Mouse(canvas, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
        Mouse(canvas, QEvent::MouseMove, test.At, Qt::NoButton, test.Modifiers);
        EXPECT_EQ(ShownCursor(canvas), test.Expected) << test.Name;
    }

    // The brush while it paints, and again after the stroke.
    frame.StartTool(TGlyphTool::FreeDraw);
    // The busy cursor appears on the press, before any movement, and stays through the drag. After
    // the release a move without buttons follows before the plain brush is expected back.
    Mouse(canvas, QEvent::MouseButtonPress, empty, Qt::LeftButton);
    EXPECT_EQ(ShownCursor(canvas), gcFreeDrawBusy);
    Mouse(canvas, QEvent::MouseMove, empty + QPoint(30, 0), Qt::LeftButton);
    EXPECT_EQ(ShownCursor(canvas), gcFreeDrawBusy);
    Mouse(canvas, QEvent::MouseButtonRelease, empty + QPoint(30, 0), Qt::NoButton);
    Mouse(canvas, QEvent::MouseMove, empty, Qt::NoButton);
    EXPECT_EQ(ShownCursor(canvas), gcFreeDraw);
    c.FreeDrawCancelled();

    // The bucket over a colour layer.
    frame.SyncNeeded();
    // This has to follow the table, whose bucket row needs the glyph without a colour layer. On
    // the same spot the bucket showed the default cursor then and shows its own now.
    frame.Selection().Colorize();
    frame.StartTool(TGlyphTool::PaintBucket);
    Mouse(canvas, QEvent::MouseMove, onGlyph, Qt::NoButton);
    EXPECT_EQ(ShownCursor(canvas), gcPaintBucket);
    Mouse(canvas, QEvent::MouseMove, empty, Qt::NoButton);
    EXPECT_EQ(ShownCursor(canvas), gcDefault);
}

// Makes the comparison independent of the order in which points were caught. The expected lists
// are compared as written, so they must be in ascending order.
QList<TPointSelectionItem> Sorted(QList<TPointSelectionItem> aItems)
{
    std::sort(aItems.begin(), aItems.end());
    return aItems;
}

// The centre of a point's mark: filled when drawn selected, white inside
// otherwise.
bool DrawnFilled(const QImage &aCanvas, QPoint aAt)
{
    // Pure blue (0, 0, 255) passes. White fails because 255 is not above 255 + 80, and a pale blue
    // such as (150, 200, 255) fails on its green.
    const QColor colour = aCanvas.pixelColor(aAt);
    return colour.blue() > colour.red() + 80 && colour.green() < 128;
}

TEST(FrameGlyphTools, APointsBandOrLassoShowsWhatItCatchesBeforeTheRelease)
{
    struct TCase {
        const char *Name;
        TElementSelectionMode Mode;
        bool Lasso;
        QList<TCoordinatePoint> Path; // press, moves; the release at the last
        QList<TPointSelectionItem> Points;
        QList<int> Elements;
    };
    // The first band spans x 120 to 260, so it catches the corners at 201, points 0 and 3, and
    // misses those at 403. The lasso goes round x 403 and stops 50 units short of its start. An
    // element must lie wholly inside: x 100 to 520 takes the rectangle, while 100 to 300 cuts
    // through it and catches nothing.
    const TCase cases[] = {
        {"band over the left points", smPoint, false, {{120, 1650}, {170, 900}, {260, -150}}, {{0, 0}, {0, 3}}, {}},
        {"lasso about the right points",
         smPoint,
         true,
         {{340, 1650}, {520, 1650}, {520, -150}, {340, -150}, {340, 1600}},
         {{0, 1}, {0, 2}},
         {}},
        {"band over the whole rectangle", smElement, false, {{100, 1700}, {300, 800}, {520, -200}}, {}, {0}},
        {"band over half the rectangle", smElement, false, {{100, 1700}, {300, 800}, {300, -200}}, {}, {}},
    };
    for (const TCase &test : cases) {
        TGlyphWindows w;
        TFrameGlyph &frame = w.Open("I");
        TControllerGlyph &c = frame.ControllerGlyph();
        c.SetSelectionMode(test.Mode);
        if (test.Lasso)
            frame.StartTool(TGlyphTool::Freehand);
        QWidget &canvas = frame.Canvas();
        const TGlyphLayerSelection &selection = c.ActiveLayer()->Selection();
        Mouse(canvas, QEvent::MouseButtonPress, CanvasAt(frame, test.Path[0].X, test.Path[0].Y),
                  Qt::LeftButton);
        for (const TCoordinatePoint &p : test.Path.mid(1))
            Mouse(canvas, QEvent::MouseMove, CanvasAt(frame, p.X, p.Y), Qt::LeftButton);
        ASSERT_EQ(c.GlyphMode(), test.Lasso ? GM_FreehandStarted : GM_RectangleSelectionStarted) << test.Name;
        // repaint paints at once, so the report read next belongs to the last move, with the
        // button still down.
        canvas.repaint();
        const TGlyphPaintReport &report = frame.Painter().Report();
        EXPECT_EQ(Sorted(report.SelectedPoints), test.Points) << test.Name;
        EXPECT_EQ(report.SelectedElements, test.Elements) << test.Name;
        EXPECT_EQ(selection.PointSelection().Count() + selection.ElementSelection().Count(), 0)
            << test.Name << ": nothing is selected before the release";
        const QImage shown = canvas.grab().toImage();
        // The band or lasso itself, just inside its first corner.
        const QColor band = shown.pixelColor(CanvasAt(frame, test.Path[0].X + 15, test.Path[0].Y - 15));
        EXPECT_TRUE(band != QColor(Qt::white) && band.blue() > band.red()) << test.Name << ": " << band.name().toStdString();
        if (test.Mode == smPoint) {
            // The corners are in the contour's order, so i is also the point index looked up in
            // the expected list. For the first band 0 and 3 must be filled, 1 and 2 not.
            const QList<TCoordinatePoint> corners = {{201, 1493}, {403, 1493}, {403, 0}, {201, 0}};
            for (int i = 0; i < corners.size(); ++i)
                EXPECT_EQ(DrawnFilled(shown, CanvasAt(frame, corners[i].X, corners[i].Y)),
                          test.Points.contains(TPointSelectionItem{0, i}))
                    << test.Name << ", point " << i;
        }
        const TCoordinatePoint end = test.Path.last();
        // The release comes at the point of the last move, so the shape is the one previewed and
        // the selection must equal the report.
        Mouse(canvas, QEvent::MouseButtonRelease, CanvasAt(frame, end.X, end.Y), Qt::NoButton);
        EXPECT_EQ(c.GlyphMode(), GM_None) << test.Name;
        EXPECT_EQ(Sorted(selection.PointSelection().List()), test.Points) << test.Name;
        EXPECT_EQ(selection.ElementSelection().List(), test.Elements) << test.Name;
    }
}

} // namespace
} // namespace vt
