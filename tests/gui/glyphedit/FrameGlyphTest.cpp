// The glyph window on DejaVu Sans: its captions, the tool bars on the canvas,
// zoom and scroll of two windows on one glyph, the zoom clamp, the rulers'
// label steps, zooming with Ctrl and the wheel about the mouse, and
// guidelines pulled from the top ruler.
#include "gui/glyphedit/FrameGlyph.h"
#include "GlyphWindows.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "formats/artwork/BitmapTracer.h"
#include "document/project/VeltraneProject.h"
#include "gui/glyphedit/GlyphSelectionHelper.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/KvcPaintBox.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "support/TestPaths.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace vt {
namespace {

using test::TGlyphWindows;

// The font units under a canvas point.
TCoordinatePoint UnitsAt(TFrameGlyph &aFrame, QPoint aPoint)
{
    return aFrame.CanvasPointToUnits({double(aPoint.x()), double(aPoint.y())});
}

// sendEvent runs the widget's handlers before it returns, so a caller can check the result on its
// next line. aAt is in the widget's own coordinates and may lie outside it. aButtons is the state
// after the event: LeftButton for a press or drag, NoButton for a hover or a release.
void SendMouse(QWidget &aWidget, QEvent::Type aType, QPoint aAt, Qt::MouseButtons aButtons)
{
    QMouseEvent event(aType, aAt, aWidget.mapToGlobal(aAt), Qt::LeftButton, aButtons, Qt::NoModifier);
    QApplication::sendEvent(&aWidget, &event);
}

TEST(FrameGlyph, CaptionsNameTheProjectFontKindIndexAndGlyph)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("a");
    const int index = w.Glyph("a").GetGlyphIndex();
    EXPECT_EQ(frame.FullCaption(),
              QStringLiteral("%1 - DejaVu Sans Book - Simple - Glyph Index: %2 - Name: a").arg(w.Project()).arg(index));
    EXPECT_EQ(frame.ShortCaption(), QStringLiteral("a - %1").arg(w.Project()));
    EXPECT_EQ(frame.GlyphName(), QStringLiteral("a"));
    // A glyph with colour layers says so after its outline kind.
    frame.SyncNeeded();
    // The assertion below confirms that the glyph now counts as coloured before its caption is
    // judged. Only the text from /Color on is compared, which leaves the outline kind in front of
    // it open.
    frame.Selection().Colorize();
    ASSERT_TRUE(frame.CurrentGlyphIsColor());
    frame.UpdateCaption();
    EXPECT_TRUE(frame.FullCaption().contains(QStringLiteral("/Color - Glyph Index: %1 - Name: a").arg(index)))
        << frame.FullCaption().toStdString();
}

TEST(FrameGlyph, WithoutAGlyphTheCaptionsNameTheProjectAndFont)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("a");
    frame.SetGlyphContainer(nullptr);
    frame.UpdateCaption();
    EXPECT_EQ(frame.FullCaption(), QStringLiteral("%1 - DejaVu Sans Book").arg(w.Project()));
    EXPECT_EQ(frame.ShortCaption(), w.Project());
}

TEST(FrameGlyph, ThePenToolBarAppliesFromThreePointsAndGoesBackFromOne)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("a");
    TControllerGlyph &c = frame.ControllerGlyph();
    c.SetGlyphMode(GM_UserDefinedContour);
    EXPECT_TRUE(frame.PenToolBar().isVisibleTo(&frame));
    struct TCase {
        int points;
        bool back, apply;
    };
    // The contour grows from row to row and is not emptied in between, so the rows must stay in
    // ascending order of points. One point is enough to go back; applying needs three, so two
    // enable Back only.
    for (const TCase &k :
         {TCase{0, false, false}, TCase{1, true, false}, TCase{2, true, false}, TCase{3, true, true}}) {
        while (c.NewTrueTypeContour().Count() < k.points)
            c.NewTrueTypeContour().AddNewPointDouble(c.NewTrueTypeContour().Count() * 100, 0, true);
        c.OnAppliedUserAction();
        EXPECT_EQ(frame.BackAction().isEnabled(), k.back) << k.points;
        EXPECT_EQ(frame.ApplyAction().isEnabled(), k.apply) << k.points;
    }
    frame.CancelUserDefinedContour();
    EXPECT_FALSE(frame.PenToolBar().isVisibleTo(&frame));
}

TEST(FrameGlyph, ThePenToolBarsButtonsGoBackAndApplyAsTheKeysDo)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("a");
    // isVisible is true only when the ancestors are shown too, so the assertion on the bar below
    // needs the window shown. The tests that ask isVisibleTo can do without this.
    frame.show();
    TControllerGlyph &c = frame.ControllerGlyph();
    const int elements = c.ActiveLayer()->Outline()->Elements().Count();
    c.NewUserDefinedContour();
    // The points are (100,100), (300,100), (100,300) and (300,300) in turn. Four of them leave
    // three after one step back, still enough for Apply to be enabled.
    for (int i = 0; i < 4; ++i)
        c.NewTrueTypeContour().AddNewPointDouble(i % 2 ? 300 : 100, i < 2 ? 100 : 300, true);
    c.OnAppliedUserAction();
    QToolBar &bar = frame.PenToolBar();
    ASSERT_TRUE(bar.isVisible());

    // Hovering the bar previews the closing edge and changes nothing.
    QTest::mouseMove(&bar, QPoint(2, 2));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&bar, &enter);
    EXPECT_EQ(c.NewTrueTypeContour().Count(), 4);
    EXPECT_EQ(c.GlyphMode(), GM_UserDefinedContour);

    // widgetForAction returns the button the bar made for the action, so the click goes the user's
    // way instead of triggering the action directly. Back must come first, as Apply ends the
    // drawing.
    QTest::mouseClick(bar.widgetForAction(&frame.BackAction()), Qt::LeftButton);
    EXPECT_EQ(c.NewTrueTypeContour().Count(), 3) << "Back removes the last point";
    QTest::mouseClick(bar.widgetForAction(&frame.ApplyAction()), Qt::LeftButton);
    EXPECT_EQ(c.GlyphMode(), GM_None);
    EXPECT_EQ(c.ActiveLayer()->Outline()->Elements().Count(), elements + 1) << "Apply adds the contour";
}

TEST(FrameGlyph, TheBarsOnTheCanvasFollowTheMode)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("a");
    TControllerGlyph &c = frame.ControllerGlyph();
    c.SetGlyphMode(GM_FreeDrawStart);
    EXPECT_TRUE(frame.FreeDrawBar().isVisibleTo(&frame));
    EXPECT_FALSE(frame.ConvertToContoursButton().isEnabled()) << "nothing drawn yet";
    c.SetGlyphMode(GM_FreeDrawRestart);
    EXPECT_TRUE(frame.FreeDrawBar().isVisibleTo(&frame)) << "between free-draw modes the bar stays";
    c.SetGlyphMode(GM_None);
    EXPECT_FALSE(frame.FreeDrawBar().isVisibleTo(&frame));
    c.SetGlyphMode(GM_MeasureStart);
    EXPECT_TRUE(frame.MeasurePanel().isVisibleTo(&frame));
    c.SetGlyphMode(GM_MeasureStarted);
    EXPECT_TRUE(frame.MeasurePanel().isVisibleTo(&frame));
    c.SetGlyphMode(GM_None);
    EXPECT_FALSE(frame.MeasurePanel().isVisibleTo(&frame));
}

TEST(FrameGlyph, FreeDrawingOnTheCanvasBecomesContoursThroughTheBar)
{
    // The program's own tracer, as the window finds it at run time.
    TBitmapContoursTracer tracer;
    InstallBitmapTracer(&tracer);
    // Locals are destroyed in reverse order: the windows go first, then this guard takes the
    // pointer out, and only then the tracer dies. Without the guard, later tests in the process
    // would find a pointer to a destroyed tracer.
    const auto uninstall = qScopeGuard([] { InstallBitmapTracer(nullptr); });
    TGlyphWindows w;
    w.settings.FreeDrawBrushWidth = 60;
    TFrameGlyph &frame = w.Open("space");
    TControllerGlyph &c = frame.ControllerGlyph();
    TOutlineBase &outline = *w.Glyph("space").Layers().DefaultMaster()->Outline();
    ASSERT_EQ(outline.Elements().Count(), 0);
    c.NewFreeDraw();
    QWidget &canvas = frame.Canvas();
    const QPoint centre = canvas.rect().center();
    // Plays a whole stroke: a press, ten moves and a release. Each move goes a tenth further, so
    // 120 pixels are covered in moves of 12, and the tenth lands exactly on aTo, where the button
    // is released.
    auto stroke = [&](QPoint aFrom, QPoint aTo) {
        SendMouse(canvas, QEvent::MouseButtonPress, aFrom, Qt::LeftButton);
        for (int step = 1; step <= 10; ++step)
            SendMouse(canvas, QEvent::MouseMove, aFrom + (aTo - aFrom) * step / 10, Qt::LeftButton);
        SendMouse(canvas, QEvent::MouseButtonRelease, aTo, Qt::NoButton);
    };
    stroke(centre - QPoint(60, 0), centre + QPoint(60, 0));
    // This stroke runs upright, from 200 to 120 pixels above the centre. It is drawn second so
    // that it is the one the delete button takes back.
    stroke(centre - QPoint(0, 200), centre + QPoint(0, -120));
    ASSERT_EQ(c.FreeDrawLayer().Strokes().Count(), 2);
    ASSERT_TRUE(frame.ConvertToContoursButton().isEnabled());
    frame.DeleteLastStrokeButton().click();
    EXPECT_EQ(c.FreeDrawLayer().Strokes().Count(), 1) << "the bar takes the last stroke back";
    frame.ConvertToContoursButton().click();
    EXPECT_EQ(c.GlyphMode(), GM_None);
    EXPECT_TRUE(c.FreeDrawIsEmpty());
    // The one horizontal stroke, traced: one contour about as wide as the
    // stroke plus the brush, centred where it was drawn.
    ASSERT_EQ(outline.Elements().Count(), 1);
    const TDoubleRect ink = outline.BoundingBoxInk();
    const TCoordinatePoint left = UnitsAt(frame, centre - QPoint(60, 0));
    const TCoordinatePoint right = UnitsAt(frame, centre + QPoint(60, 0));
    const double brush = 60.0;
    // The brush reaches half its width, 30 units, past each end of the stroke, and the trace may
    // miss that by 30 more. The left edge may therefore lie from 60 units left of the stroke's
    // start up to the start itself.
    EXPECT_NEAR(ink.Left, left.X - brush / 2, brush / 2);
    EXPECT_NEAR(ink.Right, right.X + brush / 2, brush / 2);
    EXPECT_NEAR((ink.Top + ink.Bottom) / 2, left.Y, brush / 2);
}

TEST(FrameGlyph, KeysOnTheCanvasReachTheController)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("I");
    TControllerGlyph &c = frame.ControllerGlyph();
    TOutlineBase &outline = *w.Glyph("I").Layers().DefaultMaster()->Outline();
    c.SelectAll();
    // Read before the key so that the check is on the difference: the ink starts at 201 and must
    // start at 211 afterwards.
    const double left = outline.BoundingBoxInk().Left;
    frame.Canvas().setFocus();
    QTest::keyClick(&frame.Canvas(), Qt::Key_Right);
    EXPECT_DOUBLE_EQ(outline.BoundingBoxInk().Left, left + 10) << "an arrow nudges the selection by ten units";
}

// The status bar hears the controller's texts: the cursor position on a
// move, the glyph's name and the selected point after Tab in point mode.
TEST(FrameGlyph, TheStatusBarShowsTheControllersTexts)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("I");
    QStringList shown;
    // Each call replaces the list, so it holds the texts of the last call only. It starts empty,
    // so the size of 2 asserted below also shows that the callback has run.
    frame.UpdateStatusBar = [&shown](TFrameGlyph &, const QString &aHint, const QString &aHintInfo,
                                     const QString &) { shown = {aHint, aHintInfo}; };
    const QPoint at(frame.GetCanvasWidth() / 2, frame.GetCanvasHeight() / 2);
    SendMouse(frame.Canvas(), QEvent::MouseMove, at, Qt::NoButton);
    const TCoordinatePoint units = UnitsAt(frame, at);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("(%1,%2)").arg(qRound(units.X)).arg(qRound(units.Y)));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("I -->      "))) << shown[1].toStdString();

    TControllerGlyph &c = frame.ControllerGlyph();
    c.SetSelectionMode(smPoint);
    TBaseGlyphLayer &layer = *w.Glyph("I").Layers().DefaultMaster();
    layer.Selection().ClearPointSelection();
    layer.Selection().AddPointSelection(0, 0);
    // Emptied so that the size check below passes only on a new text, not on the one left by the
    // mouse move.
    shown.clear();
    frame.Canvas().setFocus();
    QTest::keyClick(&frame.Canvas(), Qt::Key_Tab);
    frame.Canvas().repaint();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], QStringLiteral("I -->      ") + layer.GetStatusGlyphInfoPoints());
    EXPECT_TRUE(shown[1].contains(QStringLiteral("point index: 1] selected"))) << shown[1].toStdString();
}

TEST(FrameGlyph, OpeningFitsTheInkBoxStretchedToTheClippingMetrics)
{
    // DejaVu Sans clips at 1901 and -483; "I" inks 201..403, "space" inks
    // nothing and is 651 wide.
    struct TCase {
        const char *glyph;
        double left, right;
    };
    // For the space the box runs over its width, 0 to 651, so a glyph without ink still gives a
    // finite zoom.
    for (const TCase &c : {TCase{"I", 201, 403}, TCase{"space", 0, 651}}) {
        TGlyphWindows w;
        TFrameGlyph &frame = w.Open(c.glyph);
        const double zoom =
            std::min(frame.GetCanvasWidth() / (c.right - c.left), frame.GetCanvasHeight() / (1901.0 + 483)) * 0.92;
        EXPECT_FLOAT_EQ(frame.ActualZoomFactor(), float(zoom)) << c.glyph;
        const TCoordinatePoint centre = UnitsAt(frame, QPoint(frame.GetCanvasWidth() / 2, frame.GetCanvasHeight() / 2));
        // The middle of the box belongs at the middle of the canvas: x 302 for the I, 325.5 for
        // the space, y 709 for both. The tolerance of 1 / zoom is one pixel in font units.
        EXPECT_NEAR(centre.X, (c.left + c.right) / 2, 1 / zoom) << c.glyph;
        EXPECT_NEAR(centre.Y, (1901 - 483) / 2.0, 1 / zoom) << c.glyph;
        EXPECT_TRUE(frame.ControllerGlyph().AutoCenterAndZoomGlyphOn());
    }
}

TEST(FrameGlyph, TwoWindowsOnOneGlyphKeepTheirOwnZoomScrollAndMode)
{
    TGlyphWindows w;
    TFrameGlyph &first = w.Open("a");
    TFrameGlyph &second = w.Open("a");
    const TCoordinatePoint scroll = second.GetScrollPosition();
    first.SetActualZoomFactor(true, 2);
    first.ScrollBy(300, -200);
    second.ControllerGlyph().SetGlyphMode(GM_MeasureStart);
    EXPECT_EQ(first.ActualZoomFactor(), 2);
    // This holds because the fitted zoom stays far below 2: to fit 2384 units with the 0.92 margin
    // at that zoom, the canvas would have to be about 5183 pixels high.
    EXPECT_NE(second.ActualZoomFactor(), 2);
    EXPECT_EQ(second.GetScrollPosition().X, scroll.X);
    EXPECT_EQ(second.GetScrollPosition().Y, scroll.Y);
    EXPECT_EQ(first.ControllerGlyph().GlyphMode(), GM_None);
    EXPECT_EQ(second.ControllerGlyph().GlyphMode(), GM_MeasureStart);
}

TEST(FrameGlyph, TheZoomIsClampedAndTheSameValueChangesNothing)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("a");
    int events = 0;
    frame.UpdateZoomFacor = [&events](TFrameGlyph &, double) { ++events; };
    // The calls build on each other. 1000 is cut to 500 and fires once; 500 is then the current
    // value and fires nothing; 0 is raised to 0.001 and fires again. The callback thus counts
    // changes of the resulting zoom, not calls.
    frame.SetActualZoomFactor(false, 1000);
    EXPECT_EQ(frame.ActualZoomFactor(), 500);
    EXPECT_EQ(events, 1);
    frame.SetActualZoomFactor(false, 500);
    EXPECT_EQ(events, 1) << "the current value fires nothing";
    frame.SetActualZoomFactor(false, 0);
    EXPECT_FLOAT_EQ(frame.ActualZoomFactor(), 0.001f);
    EXPECT_EQ(events, 2);
}

TEST(FrameGlyph, ZoomingKeepsTheCentreAndAutoFitStopsOnlyWhenAsked)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("a");
    const QPoint centre(frame.GetCanvasWidth() / 2, frame.GetCanvasHeight() / 2);
    const TCoordinatePoint before = UnitsAt(frame, centre);
    // With false as the first argument the automatic fit stays on; ZoomByFactor below turns it
    // off. The middle may shift by one pixel, measured at the new zoom because the tolerance is
    // computed after the change.
    frame.SetActualZoomFactor(false, frame.ActualZoomFactor() * 3);
    EXPECT_TRUE(frame.ControllerGlyph().AutoCenterAndZoomGlyphOn());
    const TCoordinatePoint after = UnitsAt(frame, centre);
    EXPECT_NEAR(after.X, before.X, 1 / frame.ActualZoomFactor());
    EXPECT_NEAR(after.Y, before.Y, 1 / frame.ActualZoomFactor());
    frame.ZoomByFactor(1.25);
    EXPECT_FALSE(frame.ControllerGlyph().AutoCenterAndZoomGlyphOn());
}

TEST(FrameGlyph, RulerLabelsFollowTheZoom)
{
    struct TCase {
        double zoom, interval;
    };
    // 40 / zoom is the width of 40 pixels in font units, and the step is a round number at or
    // above it: 200 stays 200, 40 becomes 50, 8 becomes 10, 4000 becomes 5000. At zoom 100 the
    // width is only 0.4 units, yet the step is still 10.
    for (const TCase &c : {TCase{0.2, 200}, TCase{1, 50}, TCase{5, 10}, TCase{0.01, 5000}, TCase{100, 10}})
        EXPECT_EQ(RulerInterval(40 / c.zoom, 96), c.interval) << c.zoom;
    EXPECT_EQ(RulerInterval(40 / 0.2, 192), 400) << "twice the pixels per inch, twice the step";

    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("a");
    for (const double zoom : {0.2, 1.0, 5.0}) {
        frame.SetActualZoomFactor(true, zoom);
        frame.UpdateRulers();
        const TRulerReport &report = frame.RulerReport();
        ASSERT_FALSE(report.TopLabels.isEmpty()) << zoom;
        for (int i = 1; i < report.TopLabels.size(); ++i)
            EXPECT_EQ(report.TopLabels[i] - report.TopLabels[i - 1], report.TopInterval) << zoom;
        // The loop above has shown the labels to be evenly spaced, so if the first is a multiple
        // of the step, they all are. A negative first label passes as well, since its remainder is
        // also 0.
        EXPECT_EQ(report.TopLabels.first() % qint64(report.TopInterval), 0);
    }
}

TEST(FrameGlyph, CtrlWheelZoomsAboutTheMouse)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("a");
    for (const bool up : {true, false}) {
        const QPoint mouse(120, 90);
        const TCoordinatePoint before = UnitsAt(frame, mouse);
        const double zoom = frame.ActualZoomFactor();
        // The wheel event goes to the window, not to the canvas, so the canvas point is carried
        // over through global coordinates.
        const QPoint at = frame.mapFromGlobal(frame.Canvas().mapToGlobal(mouse));
        // An angle of 120 is one notch of an ordinary wheel. Up divides the zoom by 0.8, a factor
        // of 1.25, and down multiplies it by 0.8, so the second pass ends at about the zoom the
        // first one started from.
        QWheelEvent wheel(at, frame.mapToGlobal(at), {}, QPoint(0, up ? 120 : -120), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&frame, &wheel);
        EXPECT_FLOAT_EQ(frame.ActualZoomFactor(), float(up ? zoom / 0.8 : zoom * 0.8));
        const TCoordinatePoint after = UnitsAt(frame, mouse);
        // The point moves by less than one pixel's worth of units.
        EXPECT_NEAR(after.X, before.X, 1.5 / frame.ActualZoomFactor()) << up;
        EXPECT_NEAR(after.Y, before.Y, 1.5 / frame.ActualZoomFactor()) << up;
    }
    // Read after the zooming, so that only the plain notch counts. A third of 200 is 66.67, and
    // the bar moves by its whole part, 66.
    const int vertical = frame.ScrollBarHeight().value();
    QWheelEvent plain(QPointF(50, 50), frame.mapToGlobal(QPoint(50, 50)), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&frame, &plain);
    EXPECT_EQ(frame.ScrollBarHeight().value(), vertical + 66) << "down scrolls down by a third of 200";
}

TEST(FrameGlyph, AGuidelineIsPulledFromTheTopRulerOnlyOntoTheCanvas)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("a");
    TGuideLineSettings &guides = ProjectFile(*w.manager).GuideLines();
    guides.SetShowGuidelines(true);
    int repaints = 0;
    // Counts over the whole test, so the 1 expected after the second drag also says that the
    // abandoned first drag asked for no repaint.
    frame.UpdateAllGlyphs = [&repaints](TFrameGlyph &) { ++repaints; };
    TRulerImage &ruler = frame.RulerTop();
    // In Qt the widget that took the press also gets the moves and the release, even with the
    // mouse over another widget. The drag's events therefore go to the ruler, with canvas points
    // turned into ruler coordinates.
    auto rulerPoint = [&](QPoint aCanvas) { return ruler.mapFromGlobal(frame.Canvas().mapToGlobal(aCanvas)); };
    // Released above the canvas: nothing.
    SendMouse(ruler, QEvent::MouseButtonPress, QPoint(300, 9), Qt::LeftButton);
    SendMouse(ruler, QEvent::MouseMove, rulerPoint({300, 40}), Qt::LeftButton);
    SendMouse(ruler, QEvent::MouseButtonRelease, QPoint(300, 5), Qt::NoButton);
    EXPECT_EQ(guides.Horizontal().GetCount(), 0);
    EXPECT_EQ(frame.ControllerGlyph().GlyphMode(), GM_None);
    // Released on the canvas: one guideline at the release's rounded y.
    const QPoint release(300, 211);
    SendMouse(ruler, QEvent::MouseButtonPress, QPoint(300, 9), Qt::LeftButton);
    SendMouse(ruler, QEvent::MouseMove, rulerPoint({300, 100}), Qt::LeftButton);
    SendMouse(ruler, QEvent::MouseButtonRelease, rulerPoint(release), Qt::NoButton);
    ASSERT_EQ(guides.Horizontal().GetCount(), 1);
    EXPECT_EQ(guides.Horizontal().Get(0)->Value(), std::lround(UnitsAt(frame, release).Y));
    EXPECT_EQ(repaints, 1);
    // A click without a drag adds nothing.
    SendMouse(ruler, QEvent::MouseButtonPress, QPoint(300, 9), Qt::LeftButton);
    SendMouse(ruler, QEvent::MouseButtonRelease, QPoint(300, 9), Qt::NoButton);
    EXPECT_EQ(guides.Horizontal().GetCount(), 1);
}

TEST(FrameGlyph, AlignmentFollowsTheSelectionMode)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("I");
    TControllerGlyph &c = frame.ControllerGlyph();
    TContour &rectangle = c.ActiveLayer()->Outline()->Elements().Items(0)->AsPath()->Contour();
    c.SetSelectionMode(smPoint);
    c.ActiveLayer()->Selection().AddPointSelection(0, 0);
    // Points 0 and 2 are opposite corners, at x 201 and 403, so aligning left has to move point 2.
    // Point 1 is at 403 too but not selected, and must stay.
    c.ActiveLayer()->Selection().AddPointSelection(0, 2);
    frame.ActionAlign(aaAlignLeft);
    EXPECT_EQ(rectangle[0]->Coordinate.X, 201);
    EXPECT_EQ(rectangle[2]->Coordinate.X, 201) << "the points line up on the leftmost";
    EXPECT_EQ(rectangle[1]->Coordinate.X, 403);
    c.SetSelectionMode(smColorSVG);
    frame.ActionAlign(aaAlignRight);
    EXPECT_EQ(rectangle[0]->Coordinate.X, 201) << "other modes align nothing";
}

TEST(FrameGlyph, TheEditorsOwnCursorsComeFromItsImages)
{
    for (int id = gcZoomIn; id <= gcSegment; ++id) {
        if (id == 6)
            continue;
        // BitmapCursor is the shape QCursor reports for a cursor made from an image. Its hot spot
        // must be given as (0, 0), because QCursor otherwise puts it in the middle, here (16, 16).
        const QCursor cursor = GlyphEditCursor(TGlyphCursor(id));
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << id;
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32)) << id;
        EXPECT_EQ(cursor.hotSpot(), QPoint(0, 0)) << id;
    }
    EXPECT_EQ(GlyphEditCursor(gcSizeNS).shape(), Qt::SizeVerCursor);
    EXPECT_EQ(GlyphEditCursor(gcDefault).shape(), Qt::ArrowCursor);
}

TEST(FrameGlyph, TheViewLogWritesALineForEachPaintThatChangedSomething)
{
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("view.log"));
    qputenv("VELTRANE_TEST_GLYPH_VIEW_LOG", log.toUtf8());
    // The variable must not outlive the test, or later windows in this process would find it set.
    // On leaving, the windows are destroyed first, then the variable is unset, then the folder
    // goes.
    const auto unset = qScopeGuard([] { qunsetenv("VELTRANE_TEST_GLYPH_VIEW_LOG"); });
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("I");
    // Reads the file afresh at each call. A text that ends in a newline splits into an empty last
    // piece, so n lines give n + 1 pieces and the newest line is at size() - 2.
    auto lines = [&log] {
        QFile file(log);
        file.open(QIODevice::ReadOnly);
        return file.readAll().split('\n');
    };
    const qsizetype before = lines().size();
    frame.Canvas().repaint();
    frame.Canvas().repaint();
    QList<QByteArray> written = lines();
    // Whatever the window showed before it had its glyph, these two paints
    // add one line.
    ASSERT_EQ(written.size(), std::max<qsizetype>(before, 1) + 1) << "the second paint changed nothing";
    const QJsonObject line = QJsonDocument::fromJson(written.at(written.size() - 2)).object();
    EXPECT_EQ(line.value("name").toString(), QStringLiteral("I"));
    EXPECT_EQ(line.value("glyph").toInt(), w.Glyph("I").GetGlyphIndex());
    EXPECT_EQ(line.value("layer").toString(), QStringLiteral("Book"));
    EXPECT_EQ(line.value("selectionMode").toString(), QStringLiteral("element"));
    EXPECT_EQ(line.value("zoom").toDouble(), frame.ActualZoomFactor());
    const QJsonArray scroll = line.value("scroll").toArray();
    EXPECT_EQ(scroll.at(0).toDouble(), frame.ScrollBarWidthPosition());
    EXPECT_EQ(scroll.at(1).toDouble(), frame.ScrollBarHeightPosition());
    const QJsonArray canvas = line.value("canvas").toArray();
    // The log gives a rectangle as x, y, width and height, with the canvas corner in global
    // coordinates. Index 3 of the ruler's array is therefore its height.
    const QPoint at = frame.Canvas().mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(canvas, (QJsonArray{at.x(), at.y(), frame.GetCanvasWidth(), frame.GetCanvasHeight()}));
    EXPECT_EQ(line.value("rulerTop").toArray().at(3).toInt(), frame.RulerTop().height());
    frame.ControllerGlyph().SetSelectionMode(smPoint);
    frame.Canvas().repaint();
    // Kept before the list is overwritten below. A change of selection mode alone is enough to
    // make the next paint write a line.
    const qsizetype count = written.size();
    written = lines();
    ASSERT_EQ(written.size(), count + 1);
    EXPECT_EQ(QJsonDocument::fromJson(written.at(written.size() - 2)).object().value("selectionMode").toString(),
              QStringLiteral("point"));
}

} // namespace
} // namespace vt
