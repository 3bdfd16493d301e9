// The glyph edit controller's drawing, guide and view tools on system fonts:
// rectangles and ellipses with their point lists, Shift and Ctrl and the
// preferred outline format; the side bearing of a zero-width glyph; closing
// a drawn contour; a diagonal guideline pulled from a horizontal one; the
// zoom rectangle, also one that ends where it began.
#include "ControllerWindow.h"

#include "document/project/GuideLineSettings.h"
#include "document/project/VeltraneProject.h"
#include "model/outlines/OutlineElement.h"
#include "model/variations/MetricsInstance.h"
#include "model/variations/VariationMetrics.h"

#include <algorithm>

namespace vt {
namespace {

// Both paths are relative; TWindow resolves them through test::systemFont.
const char *const kDejaVu = "truetype/dejavu/DejaVuSans.ttf";
const char *const kAmiri = "opentype/fonts-hosny-amiri/Amiri-Regular.ttf";

// Relies on new shapes being appended, so the last element is the one just drawn. The outline must
// not be empty and that element must be a path. The reference points into the window's outline, so
// read it before the next edit.
const TContour &LastContour(const TWindow &aWindow)
{
    const TOutlineElements &elements = aWindow.Outline().Elements();
    return elements[elements.Count() - 1]->AsPath()->Contour();
}

// Returns the points in a fixed order, by x and then by y, so a comparison does not depend on
// where the contour starts or which way it runs: (300, 300) comes before (400, 200). Coordinates
// are cut to whole units.
QList<QPoint> PointsOf(const TContour &aContour)
{
    QList<QPoint> points;
    for (const TTrueTypePoint *p : aContour)
        points << QPoint(int(p->Coordinate.X), int(p->Coordinate.Y));
    std::sort(points.begin(), points.end(), [](QPoint a, QPoint b) { return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y()); });
    return points;
}

TEST(ControllerGlyphTools, ARectangleClickAddsOneHundredUnitSquareAsOneStep)
{
    TWindow window(kDejaVu);
    // At zoom 1 one pixel is one unit, so converting units to canvas points loses nothing to
    // rounding.
    window.PlainView();
    const int elements = window.Outline().Elements().Count();
    const int steps = window.Steps();
    window.Controller().StartNewRectangle();
    // Press and release at the same place, with no move between, is what makes this a click. The
    // clicked point becomes the lower left corner of a square 100 units wide.
    window.Press(window.At(300, 200));
    window.Release(window.At(300, 200));
    EXPECT_EQ(window.Controller().GlyphMode(), GM_NewObjectStart) << "the tool stays armed";
    ASSERT_EQ(window.Outline().Elements().Count(), elements + 1);
    // Adding the element and everything that belongs to it must be undone in a single step.
    EXPECT_EQ(window.Steps(), steps + 1);
    EXPECT_EQ(window.manager->UndoRedoRepeat().GetCurrentUndoName(), QStringLiteral("New Rectangle"));
    const TContour &square = LastContour(window);
    EXPECT_EQ(PointsOf(square), (QList<QPoint>{{300, 200}, {300, 300}, {400, 200}, {400, 300}}));
    for (const TTrueTypePoint *p : square)
        EXPECT_TRUE(p->OnCurve);
}

// Each case draws one shape in a fresh window, by click or by drag, and compares the new contour's
// point count, curve type, bounding box and a few characteristic points. A new window per case
// keeps settings, undo steps and outline from carrying over.
TEST(ControllerGlyphTools, ShapesFollowTheirPointListsModifiersAndOutlineFormat)
{
    struct TCase {
        const char *name;
        const char *font;
        // Of the values used here, 1 gives a cubic contour, while 0 and 2 give quadratic ones.
        int format; // the settings' exchange outline format
        TObjectType type;
        QPoint from, to;
        // Shift makes a square: 300 right and 100 down become a side of 200, their mean, with both
        // directions kept, so it spans x 100 to 300 and y 100 to -100. Ctrl takes the press as the
        // centre: a release at (100, 60) puts the opposite corner at (-100, -60). A Ctrl click
        // reaches 100 units to each side, so its square is 200 wide.
        TShiftState shift;
        // The large quadratic ellipse takes more points than the small one, 20 instead of 12,
        // while a rectangle has its four corners.
        int count;
        QRect box; // left, bottom, right, top in units
        // Points that show the curve's construction. For the clicked ellipse, radius 50, the
        // control points lie 50 * tan(22.5°) = 20.7 from the middle, at 29 and 71. With radius
        // 1000 and twice the segments it is 1000 * tan(11.25°) = 199, so 801. The cubic one,
        // radius 500, uses 0.5523 * 500 = 276, so 224 and 776.
        QList<QPoint> contains;
        TBezierCurve curve;
    };
    const TCase cases[] = {
        {"quadratic ellipse click at 1000 units per em", kAmiri, 0, TObjectType::Ellipse, {0, 0}, {0, 0}, {}, 12,
         QRect(QPoint(0, 0), QPoint(100, 100)), {{29, 0}, {71, 0}, {50, 100}}, bcQuadraticTTF},
        {"quadratic ellipse of 2000 units", kAmiri, 2, TObjectType::Ellipse, {0, 0}, {2000, 2000}, {}, 20,
         QRect(QPoint(0, 0), QPoint(2000, 2000)), {{801, 0}, {434, 152}, {1000, 2000}}, bcQuadraticTTF},
        {"cubic ellipse", kDejaVu, 1, TObjectType::Ellipse, {0, 0}, {1000, 1000}, {}, 12,
         QRect(QPoint(0, 0), QPoint(1000, 1000)), {{224, 0}, {776, 0}, {0, 224}}, bcCubicCFF},
        {"Shift square right and down", kDejaVu, 0, TObjectType::Rectangle, {100, 100}, {400, 0},
         Qt::ShiftModifier, 4, QRect(QPoint(100, -100), QPoint(300, 100)), {{300, -100}}, bcQuadraticTTF},
        {"Ctrl from the centre", kDejaVu, 0, TObjectType::Rectangle, {0, 0}, {100, 60}, Qt::ControlModifier, 4,
         QRect(QPoint(-100, -60), QPoint(100, 60)), {{-100, -60}, {100, 60}}, bcQuadraticTTF},
        {"Ctrl click", kDejaVu, 0, TObjectType::Rectangle, {0, 0}, {0, 0}, Qt::ControlModifier, 4,
         QRect(QPoint(-100, -100), QPoint(100, 100)), {{-100, 100}}, bcQuadraticTTF},
    };
    for (const TCase &c : cases) {
        TWindow window(c.font);
        // Set before the tool starts, since the format decides which kind of contour the shape
        // becomes.
        window.ui.Settings().ExchangeOutlineFormat = c.format;
        // The 2000 unit drag is made at zoom 0.1, where one pixel is ten units. Its ends still
        // fall on whole pixels, so the expected coordinates stay exact.
        window.PlainView(c.to.x() > 1000 ? 0.1 : 1, {-100, -500});
        if (c.type == TObjectType::Ellipse)
            window.Controller().StartNewEllipse();
        else
            window.Controller().StartNewRectangle();
        // Drag would send moves even between equal points, so a click is sent as a bare press and
        // release.
        if (c.from == c.to) {
            window.Press(window.At(c.from.x(), c.from.y()), c.shift);
            window.Release(window.At(c.from.x(), c.from.y()), c.shift);
        } else {
            window.Drag(window.At(c.from.x(), c.from.y()), window.At(c.to.x(), c.to.y()), c.shift);
        }
        EXPECT_EQ(window.manager->UndoRedoRepeat().GetCurrentUndoName(),
                  c.type == TObjectType::Ellipse ? QStringLiteral("New Ellipse") : QStringLiteral("New Rectangle"))
            << c.name;
        const TContour &shape = LastContour(window);
        EXPECT_EQ(shape.Count(), c.count) << c.name;
        EXPECT_EQ(shape.BezierCurve(), c.curve) << c.name;
        // Top is the smaller y in this box, because units grow upwards. The first corner is
        // therefore the lower left one, in the order the table uses.
        const TDoubleRect box = shape.CalculateFullBoundingBox();
        EXPECT_EQ(QRect(QPoint(int(box.Left), int(box.Top)), QPoint(int(box.Right), int(box.Bottom))), c.box)
            << c.name;
        const QList<QPoint> points = PointsOf(shape);
        for (const QPoint &p : c.contains)
            EXPECT_TRUE(points.contains(p)) << c.name << " lacks " << p.x() << "," << p.y();
    }
}

// With no advance width the left and the right bearing line lie on the same place, so the
// direction of the drag decides which bearing changes.
TEST(ControllerGlyphTools, TheLeftBearingOfAZeroWidthGlyphMovesRightAsItsRightBearing)
{
    // U+0301, the combining acute accent, has no advance.
    struct TCase {
        int dx;
        int lsbChange;
        int rsbChange; // only when the right side bearing is what changes
    };
    // At zoom 1, dx is also the distance in units. Dragging 50 to the right leaves the left
    // bearing alone and adds 50 to the right one; dragging 50 to the left widens the left bearing
    // by 50.
    for (const TCase c : {TCase{50, 0, 50}, TCase{-50, 50, 0}}) {
        TWindow window(kDejaVu, QSize(400, 300), 0x0301);
        window.PlainView(1, {-200, -400});
        ASSERT_EQ(window.Layer().Metrics().AdvanceWidth(), 0);
        const TOutlineMetrics &metrics = window.Layer().Metrics();
        // Copied as numbers before the drag, because the metrics reference belongs to the layer
        // being edited.
        const int lsb = metrics.IntValueLSB(), rsb = metrics.IntValueRSB();
        const QPoint on = window.At(window.Controller().MetricsLeft(), 100);
        ASSERT_TRUE(window.Controller().PressBearingOrGuideline(Qt::LeftButton, {}, on.x(), on.y()));
        EXPECT_EQ(window.Controller().GlyphMode(), GM_MoveBearingLeftStart);
        window.Move(on + QPoint(c.dx / 2, 0));
        window.Move(on + QPoint(c.dx, 0));
        window.Release(on + QPoint(c.dx, 0));
        EXPECT_EQ(window.Controller().GlyphMode(), GM_None);
        const TOutlineMetrics &after = window.Layer().Metrics();
        EXPECT_EQ(after.IntValueLSB() - lsb, c.lsbChange) << c.dx;
        // A zero in the table means that the right bearing is not checked, not that it has to stay
        // the same.
        if (c.rsbChange != 0) {
            EXPECT_EQ(after.IntValueRSB() - rsb, c.rsbChange) << c.dx;
        }
    }
}

// While the contour is being drawn its points live in the controller's own contour, and the
// outline stays untouched until the closing click adds the whole contour as one element.
TEST(ControllerGlyphTools, AClickNearTheFirstPointClosesTheDrawnContour)
{
    TWindow window(kDejaVu);
    window.PlainView();
    const int elements = window.Outline().Elements().Count();
    window.Controller().NewUserDefinedContour();
    ASSERT_EQ(window.Controller().GlyphMode(), GM_UserDefinedContour);
    for (const QPoint &p : {QPoint(0, 0), QPoint(300, 0), QPoint(300, 300)}) {
        window.Press(window.At(p.x(), p.y()));
        window.Release(window.At(p.x(), p.y()));
    }
    EXPECT_EQ(window.Controller().NewTrueTypeContour().Count(), 3);
    EXPECT_EQ(window.Outline().Elements().Count(), elements) << "nothing added before it closes";
    // Two pixels from the first point: within the drag distance.
    window.Press(window.At(0, 0) + QPoint(2, 0));
    window.Release(window.At(0, 0) + QPoint(2, 0));
    EXPECT_EQ(window.Controller().GlyphMode(), GM_None);
    ASSERT_EQ(window.Outline().Elements().Count(), elements + 1);
    EXPECT_EQ(window.manager->UndoRedoRepeat().GetCurrentUndoName(), QStringLiteral("New Contour"));
    const TContour &drawn = LastContour(window);
    EXPECT_TRUE(drawn.Closed());
    // The closing click hit (2, 0) but is not stored as a fourth point, and the first point keeps
    // its own coordinates.
    EXPECT_EQ(PointsOf(drawn), (QList<QPoint>{{0, 0}, {300, 0}, {300, 300}}));
}

// Shift at the press chooses the turning mode instead of the plain move. While dragging, the
// horizontal guideline turns into a diagonal one through the grabbed point and the mouse, and the
// horizontal one is gone afterwards.
TEST(ControllerGlyphTools, AShiftDragFromAHorizontalGuidelineMakesADiagonalThroughTwoPoints)
{
    TWindow window(kDejaVu);
    window.PlainView();
    // The reference cast throws std::bad_cast if the manager's project is of another type, so the
    // test cannot go on with wrong guidelines.
    auto &guides = dynamic_cast<TVeltraneProject &>(window.manager->Project()).GuideLines();
    // The guidelines are made visible and unlocked first, so that the press can take hold of one.
    guides.SetShowGuidelines(true);
    guides.SetLockGuideLines(false);
    guides.Horizontal().Add(200);
    // Two pixels below the line, which is y = 198 in units. The press still takes the guideline,
    // and the first point ends up on it at 200 rather than at the mouse.
    const QPoint press = window.At(150, 200) + QPoint(0, 2);
    ASSERT_TRUE(window.Controller().PressBearingOrGuideline(Qt::LeftButton, Qt::ShiftModifier, press.x(), press.y()));
    EXPECT_EQ(window.Controller().GlyphMode(), GM_MoveGuidelineHorizontalAngleStart);
    window.Move(window.At(300, 280), Qt::ShiftModifier);
    window.Move(window.At(400, 350), Qt::ShiftModifier);
    EXPECT_EQ(window.Controller().GlyphMode(), GM_MoveGuidelineDiagonalAngleStarted);
    window.Release(window.At(400, 350), Qt::ShiftModifier);
    EXPECT_EQ(window.Controller().GlyphMode(), GM_None);
    EXPECT_EQ(guides.Horizontal().GetCount(), 0);
    ASSERT_EQ(guides.Diagonal().GetCount(), 1);
    const TGuidelineDiagonal &diagonal = *guides.Diagonal().Get(0);
    EXPECT_EQ(diagonal.GuideType(), gtDiagonalPoints);
    EXPECT_EQ(diagonal.Point1(), (TPoint{150, 200}));
    EXPECT_EQ(diagonal.Point2(), (TPoint{400, 350}));
    EXPECT_GT(window.overview.fUpdates, 0) << "every glyph window shows the change";
}

// Each case presses on a guideline at 200 and releases at another canvas height. With y = 0 at
// canvas y 500 and zoom 1, canvas y 200 is 300 units. Ctrl leaves the original at 200 and adds the
// copy, and canvas y 700 lies below the 600 pixel canvas, which removes the guideline.
TEST(ControllerGlyphTools, AMovedHorizontalGuidelineMovesCopiesWithCtrlAndGoesOffTheCanvas)
{
    struct TCase {
        const char *name;
        TShiftState shift;
        int toY; // canvas y of the release
        QList<int> expected;
    };
    // The view puts y = 0 at canvas y 500 of 600.
    const TCase cases[] = {
        {"move", {}, 200, {300}},
        {"copy", Qt::ControlModifier, 200, {200, 300}},
        {"off the canvas", {}, 700, {}},
    };
    for (const TCase &c : cases) {
        // The size is given because the default canvas of 400 by 300 would not contain the press
        // at canvas (750, 300).
        TWindow window(kDejaVu, QSize(800, 600));
        window.PlainView();
        auto &guides = dynamic_cast<TVeltraneProject &>(window.manager->Project()).GuideLines();
        guides.SetShowGuidelines(true);
        guides.SetLockGuideLines(false);
        guides.Horizontal().Add(200);
        const QPoint press = window.At(650, 200);
        ASSERT_TRUE(window.Controller().PressBearingOrGuideline(Qt::LeftButton, c.shift, press.x(), press.y()));
        EXPECT_EQ(window.Controller().GlyphMode(), GM_MoveGuidelineHorizontalStart) << c.name;
        window.Move(QPoint(press.x(), (press.y() + c.toY) / 2), c.shift);
        window.Move(QPoint(press.x(), c.toY), c.shift);
        window.Release(QPoint(press.x(), c.toY), c.shift);
        EXPECT_EQ(window.Controller().GlyphMode(), GM_None) << c.name;
        QList<int> values;
        for (int i = 0; i < guides.Horizontal().GetCount(); ++i)
            values << guides.Horizontal().Get(i)->Value();
        // The order in which original and copy are stored is not part of the check.
        std::sort(values.begin(), values.end());
        EXPECT_EQ(values, c.expected) << c.name;
    }
}

// Both tools work on a glyph with a single element, which makes the counts unambiguous: the lasso
// must select that one, and the cut must turn it into two.
TEST(ControllerGlyphTools, TheLassoSelectsWhatItEnclosesAndTheKnifeCutsOnce)
{
    // The stem of "l" is one rectangle.
    TWindow window(kDejaVu, QSize(800, 600), 'l');
    window.PlainView(0.25, {-200, -1900});
    TControllerGlyph &c = window.Controller();
    ASSERT_EQ(window.Outline().Elements().Count(), 1);
    const TDoubleRect box = window.Outline().BoundingBoxInk();
    // In this mode the lasso picks whole elements instead of points.
    c.SetSelectionMode(smElement);
    c.SetGlyphMode(GM_FreehandStart);
    // The four corners run round the ink box, 50 units outside it. The last one is not joined back
    // to the first, so the lasso has to close the shape itself for the element to lie inside.
    const QList<QPoint> around{window.At(box.Left - 50, box.Top - 50), window.At(box.Right + 50, box.Top - 50),
                               window.At(box.Right + 50, box.Bottom + 50), window.At(box.Left - 50, box.Bottom + 50)};
    window.Press(around[0]);
    for (const QPoint &p : around)
        window.Move(p);
    window.Release(around.last());
    EXPECT_EQ(c.GlyphMode(), GM_None);
    EXPECT_EQ(c.NumberOfSelectedElements(), 1);

    const int steps = window.Steps();
    c.SetGlyphMode(GM_KnifeStart);
    // The cut runs level through the middle of the stem and begins and ends 100 units outside it,
    // so it crosses both sides.
    const double middle = (box.Top + box.Bottom) / 2;
    window.Drag(window.At(box.Left - 100, middle), window.At(box.Right + 100, middle));
    EXPECT_EQ(c.GlyphMode(), GM_KnifeStart) << "the knife stays armed";
    EXPECT_EQ(window.Outline().Elements().Count(), 2);
    EXPECT_EQ(window.Steps(), steps + 1);
}

TEST(ControllerGlyphTools, FreeDrawingPaintsWithTheLeftButtonAndErasesWithTheRight)
{
    TWindow window(kDejaVu);
    window.PlainView();
    // TWindow hands this settings object to the application, so the width set here is the one the
    // tool reads. It has to be set before the strokes are drawn.
    window.settings.FreeDrawBrushWidth = 40;
    TControllerGlyph &c = window.Controller();
    c.NewFreeDraw();
    window.Drag(window.At(0, 0), window.At(200, 0));
    EXPECT_EQ(c.GlyphMode(), GM_FreeDrawRestart);
    // A move event carries no button, so the tool has to remember from the press that this stroke
    // erases.
    window.Press(window.At(100, 0), {}, Qt::RightButton);
    window.Move(window.At(100, 100));
    window.Release(window.At(100, 100), {}, Qt::RightButton);
    EXPECT_EQ(c.GlyphMode(), GM_FreeDrawRestart);
    // A reference to the layer's own list, so the count read after Ctrl+Z below is the current one
    // and not that of a copy.
    const TFreeDrawShapes &strokes = c.FreeDrawLayer().Strokes();
    ASSERT_EQ(strokes.Count(), 2);
    EXPECT_TRUE(strokes[0].Draw());
    EXPECT_FALSE(strokes[1].Draw());
    EXPECT_EQ(strokes[0].BrushWidth(), 40);
    EXPECT_GE(int(strokes[0].Points().size()), 2);
    // Ctrl+Z between strokes takes the last one back.
    EXPECT_TRUE(window.KeyDown('Z', Qt::ControlModifier));
    EXPECT_EQ(strokes.Count(), 1);
    // Cancelling drops the remaining stroke and returns to idle.
    c.FreeDrawCancelled();
    EXPECT_EQ(c.GlyphMode(), GM_None);
    EXPECT_TRUE(c.FreeDrawIsEmpty());
}

// The first half fits a real rectangle, the second drags away and comes back. An empty rectangle
// has no size to divide the canvas by, so it must count as a click, which zooms by one step of
// 1.25.
TEST(ControllerGlyphTools, TheZoomRectangleFitsAndOneBackAtItsStartIsAClick)
{
    TWindow window(kDejaVu, QSize(800, 600));
    window.PlainView();
    TControllerGlyph &c = window.Controller();
    c.SetGlyphMode(GM_ZoomInStart);
    window.Drag(QPoint(100, 100), QPoint(300, 150));
    // The smaller of the two ratios, 4 and 12, is taken so that the whole rectangle stays visible.
    EXPECT_DOUBLE_EQ(c.ActualZoomFactor(), 4) << "min(800 / 200, 600 / 50)";
    EXPECT_EQ(c.GlyphMode(), GM_ZoomInStart);

    // Back to zoom 1, otherwise the factor of the click would build on the 4 reached above.
    window.PlainView();
    window.Press(QPoint(100, 100));
    // This move starts the rectangle for real, as the mode shows, so the return to the start is
    // not just a press without movement.
    window.Move(QPoint(200, 200));
    EXPECT_EQ(c.GlyphMode(), GM_ZoomInStarted);
    window.Move(QPoint(100, 100));
    window.Release(QPoint(100, 100));
    EXPECT_DOUBLE_EQ(c.ActualZoomFactor(), 1.25);
    EXPECT_EQ(c.GlyphMode(), GM_ZoomInStart);
}

} // namespace
} // namespace vt
