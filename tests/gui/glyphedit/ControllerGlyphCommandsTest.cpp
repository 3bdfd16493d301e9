// The glyph edit controller's status texts, background image and commands on
// DejaVu Sans: the position and glyph texts, the resizing text, one-colour
// recolouring, a large glyph rendered as background, Select All twice, the
// skew limit, a transform of everything when nothing is selected, cutting
// off a master, and the zoom commands.
#include "ControllerWindow.h"

#include "model/outlines/OutlineElement.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationMetrics.h"

#include <cmath>
#include <numbers>

namespace vt {
namespace {

// Turns degrees into radians by multiplication: 80 * kDegree is about 1.396.
constexpr double kDegree = std::numbers::pi / 180;

// The on-curve point with the highest Y of the outline.
TCoordinatePoint HighestPoint(const TOutlineBase &aOutline)
{
    // The start value lies far below real font coordinates, so the first on-curve point replaces
    // it. An outline without such a point returns it unchanged.
    TCoordinatePoint best{0, -1e9};
    const TOutlineElements &elements = aOutline.Elements();
    // Elements that are no path are skipped. The comparison is strict, so of several points at the
    // same height the first wins; a transform that keeps their order therefore yields the same
    // point before and after.
    for (int e = 0; e < elements.Count(); ++e)
        if (const TOutlinePath *path = elements[e]->AsPath())
            for (const TTrueTypePoint *p : path->Contour())
                if (p->OnCurve && p->Coordinate.Y > best.Y)
                    best = p->Coordinate;
    return best;
}

TEST(ControllerGlyphStatus, HoverShowsThePositionThenTheGlyphAndItsOutline)
{
    TWindow window;
    window.PlainView();
    window.Controller().SetSelectionMode(smElement);
    // At turns font units into a canvas position and the hint must turn it back, so the text shows
    // the units and not the pixels.
    window.Move(window.At(120, -35));
    QString hint, info;
    EXPECT_TRUE(window.Controller().GetStatus(hint, info));
    EXPECT_EQ(hint, QStringLiteral("(120,-35)"));
    EXPECT_EQ(info, QStringLiteral("A -->      ") + window.Outline().GetStatusGlyphInfoBasic());

    // One contour selected names it; a resize in progress shows its factors.
    window.Layer().Selection().AddElementSelection(0);
    window.Controller().GetStatus(hint, info);
    EXPECT_TRUE(info.startsWith(QStringLiteral("A -->      Quadratic contour [0] with "))) << info.toStdString();
    // The resize is staged without dragging: the selection mode, the glyph mode and the factors
    // are set by hand. GetStatus then shows a factor of 1.5 as 150.00%.
    window.Controller().SetContourSelectionMode(csmResize);
    window.Controller().SetGlyphMode(GM_ContourWorkingPointStarted);
    window.Controller().ResizeRecord().ScaleX = 1.5;
    window.Controller().ResizeRecord().ScaleY = 1.5;
    EXPECT_TRUE(window.Controller().GetStatus(hint, info));
    EXPECT_EQ(info, QStringLiteral("Resizing: H:150.00% V:150.00%"));
}

TEST(ControllerGlyphStatus, AMoveInProgressPaintsACopyAndLeavesTheDocumentAlone)
{
    TWindow window;
    window.PlainView();
    TControllerGlyph &c = window.Controller();
    c.SetSelectionMode(smPoint);
    window.Layer().Selection().AddPointSelection(0, 0);
    const TCoordinatePoint point = window.Outline().Elements()[0]->AsPath()->Contour()[0]->Coordinate;
    const int steps = window.Steps();
    c.SetGlyphMode(GM_MovePointsStarted);
    // The drag data holds a start and a current position. Their difference of (30, 40) is what the
    // copy has to be moved by, while the document keeps its point.
    c.DragData().StartFrom(point);
    c.DragData().MoveTo({point.X + 30, point.Y + 40});
    window.view->Paint();
    ASSERT_NE(c.TemporaryLayer(), nullptr);
    EXPECT_EQ(window.view->Painter().MovingLayer(), c.TemporaryLayer());
    // The same point is read twice, here from the copy and below from the document's own outline.
    // Only the copy may have moved, and neither an undo step nor the changed state may appear
    // before the move is finished.
    const TCoordinatePoint moved = c.TemporaryLayer()->Outline()->Elements()[0]->AsPath()->Contour()[0]->Coordinate;
    EXPECT_DOUBLE_EQ(moved.X, point.X + 30);
    EXPECT_DOUBLE_EQ(moved.Y, point.Y + 40);
    EXPECT_DOUBLE_EQ(window.Outline().Elements()[0]->AsPath()->Contour()[0]->Coordinate.X, point.X);
    EXPECT_EQ(window.Steps(), steps);
    EXPECT_FALSE(window.glyph->GlyphStates().Contains(gsChanged));

    // After the mode ends, the next paint must clear the layer in both places, so that the painter
    // does not go on pointing at a copy the controller has given up.
    c.SetGlyphMode(GM_None);
    window.view->Paint();
    EXPECT_EQ(c.TemporaryLayer(), nullptr);
    EXPECT_EQ(window.view->Painter().MovingLayer(), nullptr);
}

TEST(ControllerGlyphBackground, OneColourKeepsDarkPixelsAndDropsLightOnes)
{
    struct TCase {
        QRgb pixel;
        QRgb expected;
    };
    const TAlphaColor colour = 0xFF2060A0;
    // Grey 128 takes the colour and grey 200 becomes transparent, so the limit lies between them.
    // The last pixel is black but has no alpha and must stay empty: darkness alone is not enough.
    for (const TCase c : {TCase{qRgba(128, 128, 128, 255), colour}, TCase{qRgba(200, 200, 200, 255), 0},
                          TCase{qRgba(0, 0, 0, 255), colour}, TCase{qRgba(0, 0, 0, 0), 0}}) {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, c.pixel);
        RecolorBackground(image, colour);
        EXPECT_EQ(image.pixel(0, 0), c.expected) << std::hex << c.pixel;
    }
}

TEST(ControllerGlyphBackground, ALargeGlyphRendersAtMostTwoThousandPixels)
{
    // The space has no contours of its own, so the rectangle drawn below is the whole outline and
    // its size alone decides the size of the image.
    TWindow window("truetype/dejavu/DejaVuSans.ttf", QSize(400, 300), ' ');
    window.ui.Settings().FilledOutline = true;
    window.PlainView(0.1);
    TControllerGlyph &c = window.Controller();
    ASSERT_EQ(window.Outline().Elements().Count(), 0);
    c.StartNewRectangle();
    window.Drag(window.At(0, 0), window.At(3000, 1500));
    ASSERT_EQ(window.Outline().Elements().Count(), 1);
    // The rectangle tool is left before the background is made from the glyph.
    c.SetGlyphMode(GM_None);
    c.BackgroundFromGlyph();
    // The longer side of 3000 units is cut to 2000 pixels, which makes the scale 3000 / 2000 = 1.5
    // units per pixel. The height follows with 1500 / 1.5 = 1000.
    EXPECT_EQ(c.BackgroundBitmap().size(), QSize(2000, 1000));
    EXPECT_DOUBLE_EQ(c.BackgroundScale(), 1.5);
    EXPECT_EQ(c.BackgroundXPos(), 0);
    EXPECT_EQ(c.BackgroundYPos(), 0);
    // The rectangle is filled; outside it nothing is drawn.
    EXPECT_EQ(qAlpha(c.BackgroundBitmap().pixel(1000, 500)), 255);

    // A glyph without ink renders an empty background.
    c.ClearElements();
    ASSERT_EQ(window.Outline().Elements().Count(), 0);
    c.BackgroundFromGlyph();
    EXPECT_TRUE(c.BackgroundBitmap().isNull());
}

TEST(ControllerGlyphBackground, SettersRememberTheScaleTracingGetsTheImageAndABadFileRaises)
{
    // The tracer records how often it is called and with which size and multiplier, so the test
    // can check what the controller hands over without looking at traced contours.
    TRecordingTracer tracer;
    InstallBitmapTracer(&tracer);
    {
        TWindow window;
        TControllerGlyph &c = window.Controller();
        // The count is compared after two calls with 2.5: the first one refreshes the view and the
        // second one must not.
        const int refreshes = window.view->fRefreshCount;
        c.SetBackgroundScale(2.5);
        EXPECT_DOUBLE_EQ(window.settings.BackgroundInitScale, 2.5) << "the next window starts with it";
        c.SetBackgroundScale(2.5);
        EXPECT_EQ(window.view->fRefreshCount, refreshes + 1) << "an equal value changes nothing";

        c.BackgroundFromGlyph();
        ASSERT_FALSE(c.BackgroundBitmap().isNull());
        c.ConvertBackgroundImage();
        EXPECT_EQ(tracer.fCalls, 1);
        EXPECT_EQ(tracer.fSize, c.BackgroundBitmap().size());
        EXPECT_DOUBLE_EQ(tracer.fMultiplier, c.BackgroundScale());

        // A font file can be opened but is no image. The setter must throw and leave the earlier
        // background in place, so the old image is kept here for comparison.
        const QImage before = c.BackgroundBitmap();
        EXPECT_THROW(c.SetBackgroundFilename(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"))),
                     std::exception);
        EXPECT_EQ(c.BackgroundBitmap(), before);
    }
    InstallBitmapTracer(nullptr);
}

TEST(ControllerGlyphCommands, SelectAllTwiceAddsTheComponents)
{
    // Agrave is made of components; a contour is drawn next to them.
    TWindow window("truetype/dejavu/DejaVuSans.ttf", QSize(400, 300), 0x00C0);
    window.PlainView();
    TControllerGlyph &c = window.Controller();
    const int components = c.NumberOfCompositeGlyphMembers();
    ASSERT_GT(components, 0);
    c.StartNewRectangle();
    // A press and release at one spot, without any movement between, is enough to add a contour to
    // the outline.
    window.Press(window.At(0, 0));
    window.Release(window.At(0, 0));
    c.SetGlyphMode(GM_None);
    c.SetSelectionMode(smElement);
    // Adding a contour may leave a selection behind. It is cleared so that the next SelectAll is
    // truly the first of the two.
    c.DeselectSelection();
    c.SelectAll();
    EXPECT_EQ(c.NumberOfSelectedElements(), 1) << "the contour";
    c.SelectAll();
    // The second call finds the contour already selected and adds the components to it, hence the
    // sum.
    EXPECT_EQ(c.NumberOfSelectedElements(), components + 1);
}

TEST(ControllerGlyphCommands, TransformsWithNothingSelectedMoveEverythingAndSkewStopsAtEightyDegrees)
{
    TWindow window;
    window.PlainView();
    TControllerGlyph &c = window.Controller();
    c.SetSelectionMode(smElement);
    c.DeselectSelection();
    const TCoordinatePoint top = HighestPoint(window.Outline());
    c.ApplyPosition({0, 0}, 100, 50);
    // With nothing selected, the transform selects every element itself and leaves them selected,
    // so the skew below acts on the same elements.
    EXPECT_EQ(c.NumberOfSelectedElements(), window.Outline().Elements().Count());
    const TCoordinatePoint moved = HighestPoint(window.Outline());
    EXPECT_NEAR(moved.X, top.X + 100, 0.5);
    EXPECT_NEAR(moved.Y, top.Y + 50, 0.5);

    // A horizontal skew about the origin shifts a point by tan(angle) * Y and keeps its Y. The
    // asked 85 degrees must act as 80: the factor is about 5.67 instead of 11.43, a difference far
    // beyond the tolerance of 1.
    c.ApplySkew2({0, 0}, 85 * kDegree, 0);
    const TCoordinatePoint skewed = HighestPoint(window.Outline());
    EXPECT_NEAR(skewed.X, moved.X + std::tan(80 * kDegree) * moved.Y, 1);
    EXPECT_EQ(window.manager->UndoRedoRepeat().GetCurrentUndoName(), QStringLiteral("Transform Elements"));
}

TEST(ControllerGlyphCommands, OpeningAComponentShowsItsGlyphNextInTheRun)
{
    TWindow window("truetype/dejavu/DejaVuSans.ttf", QSize(400, 300), 0x00C0);
    TControllerGlyph &c = window.Controller();
    c.SetSelectionMode(smElement);
    EXPECT_FALSE(c.EditSelectedComponent()) << "nothing selected";
    // Element 0 is the component that draws the letter A, as the glyph name after opening it
    // confirms.
    window.Layer().Selection().AddElementSelection(0);
    const TSelectionMetrics metrics = c.CalcSelectionMetrics(wpRightBottom);
    EXPECT_TRUE(metrics.Valid);
    EXPECT_DOUBLE_EQ(metrics.ScaleX, 1);
    // wpRightBottom puts the working point on the right bottom corner of the selection's bounding
    // box. Nothing has been resized yet, so the scale is 1.
    EXPECT_DOUBLE_EQ(metrics.WorkingPoint.X, c.SelectionBoundingBoxUnitsElements().Right);
    EXPECT_DOUBLE_EQ(metrics.WorkingPoint.Y, c.SelectionBoundingBoxUnitsElements().Bottom);
    ASSERT_TRUE(c.EditSelectedComponent());
    EXPECT_EQ(c.GlyphContainer()->Name(), QStringLiteral("A"));
    // The opened glyph joins the run after the composite instead of replacing it. Positions count
    // from 0, so 1 is the second place.
    EXPECT_EQ(c.SmartText().Count(), 2);
    EXPECT_EQ(c.SmartText().Current(), 1);
}

TEST(ControllerGlyphCommands, PreviousAndNextAskTheirHandlers)
{
    TWindow window;
    TControllerGlyph &c = window.Controller();
    const int index = c.GlyphIndex();
    EXPECT_FALSE(c.GlyphNext()) << "no handler";
    c.GetNextGlyph = [](int aIndex, int &aNewIndex) { aNewIndex = aIndex + 1; };
    // This handler hands back the index it was given. GlyphPrevious must take that as no move and
    // answer false.
    c.GetPrevGlyph = [](int aIndex, int &aNewIndex) { aNewIndex = aIndex; };
    EXPECT_TRUE(c.GlyphNext());
    EXPECT_EQ(c.GlyphIndex(), index + 1);
    EXPECT_FALSE(c.GlyphPrevious()) << "the same glyph";
    // The comma key counts as used although the glyph stays the same. Had it asked the next
    // handler, the index would have become index + 2.
    EXPECT_TRUE(window.KeyDown(vkComma));
    EXPECT_EQ(c.GlyphIndex(), index + 1);
}

TEST(ControllerGlyphCommands, CutNeedsAMasterLayerWhileCopyDoesNot)
{
    TWindow window;
    TControllerGlyph &c = window.Controller();
    c.SetSelectionMode(smElement);
    c.SelectAll();
    EXPECT_TRUE(c.AllowCopyToClipboard());
    EXPECT_TRUE(c.AllowCutToClipboard());
    // A disabled master counts as a place between masters.
    window.Font().FontMasters().DefaultMaster()->SetEnabled(false);
    // Disabling the master does not by itself give the test a new active layer to check; the
    // controller is told to work it out again.
    c.UpdateActiveLayer();
    ASSERT_FALSE(c.ActiveLayerIsMaster());
    c.SetSelectionMode(smElement);
    // The selection belongs to the layer, so it is made again on the new one. The refusals below
    // then come from the kind of layer and not from an empty selection.
    window.Layer().Selection().SelectAllElements();
    EXPECT_TRUE(c.AllowCopyToClipboard());
    EXPECT_FALSE(c.AllowCutToClipboard());
    EXPECT_FALSE(c.CanDelete());
}

TEST(ControllerGlyphCommands, ZoomToOnePointIsFiveAndAnEmptyGlyphFitsItsAdvanceAndClipping)
{
    TWindow window;
    window.PlainView();
    TControllerGlyph &c = window.Controller();
    c.SetSelectionMode(smPoint);
    window.Layer().Selection().AddPointSelection(0, 0);
    // A single point has no width or height that could be fitted to the window, so the result is
    // the fixed zoom 5, whatever the 0.75 asks for.
    c.ZoomToSelection(0.75);
    EXPECT_DOUBLE_EQ(c.ActualZoomFactor(), 5);
    EXPECT_FALSE(c.AutoCenterAndZoomGlyphOn());

    TWindow empty("truetype/dejavu/DejaVuSans.ttf", QSize(400, 300), ' ');
    empty.PlainView();
    TControllerGlyph &e = empty.Controller();
    e.CenterAndZoomGlyph();
    EXPECT_TRUE(e.AutoCenterAndZoomGlyphOn());
    const TVariationMetrics &m = *e.ActiveMetrics();
    const double w = e.MetricsRight() - e.MetricsLeft();
    // The clipping descent is kept below the baseline, negative.
    const double h = m.WinAscent() - m.WinDescent();
    ASSERT_GT(w, 0);
    // The tighter of the two directions decides the zoom, so the advance and the clipping height
    // both fit. The factor 0.92 leaves 8 percent of that direction free, 4 on each side.
    EXPECT_DOUBLE_EQ(e.ActualZoomFactor(), std::min(400 / w, 300 / h) * 0.92);
    // (200, 150) is the middle of the 400 x 300 canvas. It must show the middle of the box; with
    // an ascent of 1900 and a descent of -480 the height would be 2380 and the middle 710.
    const TCoordinatePoint centre = empty.view->CanvasPointToUnits({200, 150});
    EXPECT_NEAR(centre.X, (e.MetricsLeft() + e.MetricsRight()) / 2.0, 1e-6);
    EXPECT_NEAR(centre.Y, (m.WinAscent() + m.WinDescent()) / 2.0, 1e-6);
}

} // namespace
} // namespace vt
