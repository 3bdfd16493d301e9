// The glyph edit controller's mouse handlers in the idle selection tool and
// the selection handles, driven through an offscreen window on DejaVu Sans'
// "I" (one rectangle: (201,1493) (403,1493) (403,0) (201,0)): the drag
// threshold, point drags as one undo step, clicks and toggles, the rubber
// band, the move flags, and resize, rotation and skew with their captions.
#include "gui/glyphedit/ControllerGlyph.h"
#include "gui/glyphedit/OffscreenGlyphView.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/KvcUndoRedoRepeatStreamer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "gui/overview/ControllerFontActions.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/Anchors.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vt {
namespace {

// Drives the glyph edit controller with canvas pixels, as a mouse would, and checks the outline,
// the selection and the undo steps that result. TPointerWindow loads the font, opens an offscreen
// view on the glyph and converts font units to pixels. A press puts the controller in a start
// mode, a move that goes far enough turns it into a drag, and the release commits the result or
// leaves the document as it was. THandleWindow builds on this with a full element selection and
// finds handles by probing the controller's own hit test. The class below gives the view an
// overview whose calls do nothing.
class TNoOverview : public IControllerFontActions {
public:
    void UpdateAllGlyphForms() override {}
    void GetScriptLanguageInfo(TScriptLanguageInfo &aInfo) override { aInfo.Init(); }
    int AlternateIndex() override { return 0; }
    void ToggleShowMask() override {}
};

// One canvas pixel is 1 / 0.25 = 4 font units, so a drag of 40 px covers 160 units and a pixel can
// lie up to 2 units from the place it was made from. 0.25 is exact in binary, so dividing by it
// adds no error and results can be compared with EXPECT_EQ.
constexpr double kZoom = 0.25;

// Canvas 1200 x 800 at zoom 0.25: the font origin at canvas (100, 600).
struct TPointerWindow {
    shell::TAppSettings settings;
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;
    TNoOverview overview;
    std::unique_ptr<TOffscreenGlyphView> view;

    TPointerWindow()
    {
        // The global settings pointer refers to a member of this object, so it is set before the
        // view is built and must be cleared again before the object goes.
        shell::SetAppSettings(&settings);
        manager->SetUI(&ui);
        EXPECT_TRUE(manager->LoadFontFromFileEx(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")))
                        .Succeeded());
        view = std::make_unique<TOffscreenGlyphView>(*manager, &overview, QSize(1200, 800), 96);
        view->SetZoom(kZoom);
        view->SetScroll({-400, -2400});
        TGlyphContainer *glyph = nullptr;
        EXPECT_TRUE(Font().GlyphByName(QStringLiteral("I"), glyph));
        Controller().SelectGlyph(glyph);
        // Layer() dereferences the active layer without a check, so the layer has to be in place
        // before a test uses it or the accessors built on it.
        Controller().UpdateActiveLayer();
    }
    ~TPointerWindow()
    {
        // Members are destroyed only after this body has run. Without the explicit reset the view
        // would still exist while the settings pointer is already null.
        view.reset();
        shell::SetAppSettings(nullptr);
    }
    TFontContainer &Font() const { return manager->FontContainer(); }
    TControllerGlyph &Controller() const { return view->Controller(); }
    TBaseGlyphLayer &Layer() const { return *Controller().ActiveLayer(); }
    TGlyphLayerSelection &Selection() const { return Layer().Selection(); }
    // Looked up again on each call, so a test reads the contour the layer holds after a commit or
    // an undo. It relies on the first element being a path.
    TContour &Rectangle() const { return Layer().Outline()->Elements().Items(0)->AsPath()->Contour(); }
    // The indices follow the contour: 0 is the top left corner (201,1493), 1 the top right
    // (403,1493), 2 the bottom right (403,0) and 3 the bottom left (201,0).
    TCoordinatePoint PointAt(int aIndex) const { return Rectangle()[aIndex]->Coordinate; }
    int UndoCount() const { return manager->UndoRedoRepeat().UndoCount(); }
    QString UndoName() const { return manager->UndoRedoRepeat().GetCurrentUndoName(); }
    static QPoint Canvas(double aX, double aY)
    {
        // The inverse of the view's scroll and zoom, with y turned over because font units grow
        // upwards. For (201,0) this gives 601 * 0.25 = 150.25, so 150, and 2400 * 0.25 = 600.
        // Pixel 150 stands for unit 200, which is why a press made here can be a unit away from
        // the point it aims at.
        return {int(std::lround((aX + 400) * kZoom)), int(std::lround(-(aY - 2400) * kZoom))};
    }

    void Press(QPoint aAt, TShiftState aShift = {})
    {
        Controller().MouseDown(Qt::LeftButton, aShift, aAt.x(), aAt.y());
    }
    void Move(QPoint aAt, TShiftState aShift = {}) { Controller().MouseMove(aShift, Qt::LeftButton, aAt.x(), aAt.y()); }
    void Release(QPoint aAt, TShiftState aShift = {})
    {
        // The button being let go is passed first; the later NoButton says that none is still
        // held.
        Controller().MouseUp(Qt::LeftButton, aShift, Qt::NoButton, aAt.x(), aAt.y());
    }
    void Drag(QPoint aFrom, QPoint aTo, TShiftState aShift = {})
    {
        Press(aFrom, aShift);
        // The halfway move lets the drag start before the target is reached, so the move to the
        // target already belongs to a running drag. The distance has to be long enough for half of
        // it to pass the drag threshold.
        Move(aFrom + (aTo - aFrom) / 2, aShift);
        Move(aTo, aShift);
        Release(aTo, aShift);
    }
    // Paints once, so that the preview of the drag in progress is built.
    void Paint() const { view->Paint(); }
};

TEST(GlyphPointer, ADragStartsAtTheDragDistanceAndNotBefore)
{
    struct TCase {
        QPoint offset;
        bool started;
    };
    // The drag distance is 3 px. The case (2, 2) rules out adding the two axes, as 2 + 2 is over 3
    // and still starts nothing, while (2, 3) starts because one axis reaches 3.
    for (const TCase &c :
         {TCase{{3, 0}, true}, TCase{{0, -3}, true}, TCase{{2, 0}, false}, TCase{{2, 2}, false}, TCase{{2, 3}, true}}) {
        TPointerWindow w;
        w.Controller().SetSelectionMode(smPoint);
        const QPoint corner = TPointerWindow::Canvas(201, 0);
        w.Press(corner);
        ASSERT_EQ(w.Controller().GlyphMode(), GM_MovePointsStart);
        w.Move(corner + c.offset);
        EXPECT_EQ(w.Controller().GlyphMode() == GM_MovePointsStarted, c.started) << c.offset.x() << "," << c.offset.y();
        w.Release(corner + c.offset);
        // The release ends the gesture in both outcomes, whether it was still a click or had
        // become a drag.
        EXPECT_EQ(w.Controller().GlyphMode(), GM_None);
    }
}

TEST(GlyphPointer, APointDragIsOneUndoStepByTheWholeUnitOffset)
{
    TPointerWindow w;
    w.Controller().SetSelectionMode(smPoint);
    const int steps = w.UndoCount();
    const QPoint corner = TPointerWindow::Canvas(201, 0);
    const QPoint release = corner + QPoint(37, -21);
    w.Press(corner);
    w.Move(corner + QPoint(10, -5));
    w.Paint();
    EXPECT_EQ(w.PointAt(3).X, 201) << "a drag never changes the document before its release";
    w.Move(release);
    w.Release(release);
    EXPECT_EQ(w.UndoCount(), steps + 1);
    // The point goes where the release is, in whole units.
    const double x = std::nearbyint(release.x() / kZoom - 400), y = std::nearbyint(-release.y() / kZoom + 2400);
    // The release is at pixel (150 + 37, 600 - 21) = (187, 579), which is 187 * 4 - 400 = 348 and
    // 2400 - 579 * 4 = 84. Adding the mouse offset to the old point would give 201 + 148 = 349
    // instead, since the press pixel stands for 200 and not 201.
    EXPECT_EQ(w.PointAt(3).X, x);
    EXPECT_EQ(w.PointAt(3).Y, y);
    EXPECT_EQ(w.PointAt(0).X, 201) << "only the dragged point moves";
    EXPECT_EQ(w.PointAt(2).Y, 0);
    // One undo has to restore both coordinates, which shows that the intermediate moves left no
    // steps of their own.
    w.manager->PerformUndo();
    EXPECT_EQ(w.PointAt(3).X, 201);
    EXPECT_EQ(w.PointAt(3).Y, 0);
}

TEST(GlyphPointer, PressMoveBackAndReleaseCommitsNothing)
{
    TPointerWindow w;
    w.Controller().SetSelectionMode(smPoint);
    const int steps = w.UndoCount();
    const QPoint corner = TPointerWindow::Canvas(403, 1493);
    w.Press(corner);
    // One pixel is below the drag distance, so the controller is still in its start mode at the
    // release and the gesture counts as a click. The selection made by the press stays, yet it
    // adds no undo step.
    w.Move(corner + QPoint(1, 0));
    w.Move(corner);
    w.Release(corner);
    EXPECT_EQ(w.UndoCount(), steps);
    EXPECT_EQ(w.PointAt(1).X, 403);
    ASSERT_EQ(w.Selection().PointSelection().Count(), 1) << "the press selected the point";
    EXPECT_EQ(w.Selection().PointSelection().Items(0).PointIndex, 1);
}

TEST(GlyphPointer, ABandSelectsWhatItEnclosesAndShiftTogglesIt)
{
    TPointerWindow w;
    w.Controller().SetSelectionMode(smPoint);
    // Around the two top corners, from empty space.
    w.Drag(TPointerWindow::Canvas(100, 1600), TPointerWindow::Canvas(500, 1300));
    EXPECT_EQ(w.Controller().GlyphMode(), GM_None);
    // The band runs from pixel (125, 200) to (225, 275). The top corners lie at (150, 227) and
    // (201, 227) and are inside, while the bottom corners at y = 600 are far below it.
    ASSERT_EQ(w.Selection().PointSelection().Count(), 2);
    EXPECT_TRUE(w.Selection().PointSelectionExists(0, 0));
    EXPECT_TRUE(w.Selection().PointSelectionExists(0, 1));
    // A plain band elsewhere replaces the selection.
    w.Drag(TPointerWindow::Canvas(100, 100), TPointerWindow::Canvas(300, -100));
    // This band spans x from 100 to 300 and so takes the corner at 201 but not the one at 403. A
    // count of 1 also proves that the two top corners were dropped.
    EXPECT_EQ(w.Selection().PointSelection().Count(), 1);
    EXPECT_TRUE(w.Selection().PointSelectionExists(0, 3));
    // A Shift band over all four toggles each.
    w.Drag(TPointerWindow::Canvas(100, 1600), TPointerWindow::Canvas(500, -100), Qt::ShiftModifier);
    // Point 3 was selected and is switched off, the other three were not and are switched on,
    // which leaves 4 - 1 = 3.
    EXPECT_EQ(w.Selection().PointSelection().Count(), 3);
    EXPECT_FALSE(w.Selection().PointSelectionExists(0, 3));
}

TEST(GlyphPointer, ClickingASelectedPointTogglesMoveAndResizeOnlyWithSeveralSelected)
{
    TPointerWindow w;
    TControllerGlyph &c = w.Controller();
    c.SetSelectionMode(smPoint);
    const QPoint corner = TPointerWindow::Canvas(201, 0);
    w.Press(corner);
    w.Release(corner);
    EXPECT_EQ(c.PointSelectionMode(), psmMove);
    w.Press(corner);
    w.Release(corner);
    EXPECT_EQ(c.PointSelectionMode(), psmMove) << "one point selected";
    const QPoint other = TPointerWindow::Canvas(403, 0);
    // Shift adds the second point to the first. From here on a plain click on a selected point
    // changes the handle mode, which the same click did not do with one point selected.
    w.Press(other, Qt::ShiftModifier);
    w.Release(other, Qt::ShiftModifier);
    ASSERT_EQ(c.NumberOfSelectedPoints(), 2);
    w.Press(corner);
    w.Release(corner);
    EXPECT_EQ(c.PointSelectionMode(), psmResize);
}

TEST(GlyphPointer, ClickingASelectedElementFlipsResizeAndRotate)
{
    TPointerWindow w;
    TControllerGlyph &c = w.Controller();
    c.SetSelectionMode(smElement);
    const QPoint inside = TPointerWindow::Canvas(300, 700);
    // The first click only selects the element and leaves the mode at resize; the later clicks hit
    // an element that is already selected and flip the mode.
    w.Press(inside);
    w.Release(inside);
    ASSERT_EQ(c.NumberOfSelectedElements(), 1);
    EXPECT_EQ(c.ContourSelectionMode(), csmResize);
    w.Press(inside);
    w.Release(inside);
    EXPECT_EQ(c.ContourSelectionMode(), csmRotateAndSkew);
    w.Press(inside);
    w.Release(inside);
    EXPECT_EQ(c.ContourSelectionMode(), csmResize);
}

TEST(GlyphPointer, AnElementDragMovesItAndWithCtrlCopiesIt)
{
    for (const bool ctrl : {false, true}) {
        TPointerWindow w;
        w.Controller().SetSelectionMode(smElement);
        const int steps = w.UndoCount();
        const QPoint inside = TPointerWindow::Canvas(300, 700);
        // The modifier is held from the press to the release, so this test does not tell at which
        // of the events Ctrl is read.
        const TShiftState keys = ctrl ? Qt::ControlModifier : TShiftState{};
        w.Drag(inside, inside + QPoint(40, 0), keys);
        EXPECT_EQ(w.UndoCount(), steps + 1) << ctrl;
        const TOutlineElements &elements = w.Layer().Outline()->Elements();
        ASSERT_EQ(elements.Count(), ctrl ? 2 : 1);
        // A copy is appended, so the last element is the one that moved in both cases. Without
        // Ctrl there is one element, and this is the original itself.
        const TContour &moved = elements.Items(elements.Count() - 1)->AsPath()->Contour();
        // 40 px at 4 units each are 160 units, so the left side goes from 201 to 361.
        EXPECT_EQ(moved[0]->Coordinate.X, 201 + 160) << ctrl;
        EXPECT_EQ(w.PointAt(0).X, ctrl ? 201 : 361) << "a copy leaves the original";
    }
}

TEST(GlyphPointer, AClickOnTheOutlineAddsAPointAndADragMovesTheSegment)
{
    TPointerWindow w;
    w.Controller().SetSelectionMode(smPoint);
    const QPoint edge = TPointerWindow::Canvas(201, 700);
    w.Press(edge);
    ASSERT_EQ(w.Controller().GlyphMode(), GM_OutlineSelectedStart);
    w.Release(edge);
    EXPECT_EQ(w.Rectangle().Count(), 5) << "a point on the left side";
    // The click has added a point to the contour. It is undone so that the drag below starts from
    // the plain four corners again.
    w.manager->PerformUndo();
    ASSERT_EQ(w.Rectangle().Count(), 4);
    const int steps = w.UndoCount();
    w.Drag(edge, edge + QPoint(-40, 0));
    EXPECT_EQ(w.UndoCount(), steps + 1);
    // The side bends left through a control point; the other sides stay.
    double leftmost = 201;
    for (int i = 0; i < w.Rectangle().Count(); ++i)
        leftmost = std::min(leftmost, w.Rectangle()[i]->Coordinate.X);
    // The drag covers 40 * 4 = 160 units, and the check asks for more than 100 of them, so it does
    // not depend on where exactly the control point ends up. The loop looks at each point of the
    // contour because bending the side can add points.
    EXPECT_LT(leftmost, 201 - 100);
    // The dragged side runs from point 3 back to point 0, so points added to it come after index
    // 3, and 1 and 2 still name the right corners.
    EXPECT_EQ(w.PointAt(1).X, 403);
    EXPECT_EQ(w.PointAt(2).X, 403);
}

TEST(GlyphPointer, MoveFlagsFollowTheModifiersAtTheRelease)
{
    struct TCase {
        TShiftState shift;
        TPointActions actions;
    };
    const Qt::KeyboardModifier ctrl = Qt::ControlModifier, alt = Qt::AltModifier, shift = Qt::ShiftModifier;
    // Shift alone acts like no key at all and matters only together with Ctrl. With Ctrl and Alt
    // both held, adding Shift makes no difference. Ctrl alone gives the empty set, so no
    // smoothness is kept or forced.
    for (const TCase &c : {TCase{{}, {paKeepG1, paKeepC1}}, TCase{alt, {paKeepOnInLine}}, TCase{ctrl, {}},
                           TCase{ctrl | shift, {paMoveForceG1}}, TCase{ctrl | alt, {paMoveForceC1}},
                           TCase{ctrl | alt | shift, {paMoveForceC1}}, TCase{shift, {paKeepG1, paKeepC1}}})
        EXPECT_EQ(PointMoveActions(c.shift), c.actions) << int(c.shift);
}

TEST(GlyphPointer, ADoubleClickOnEmptySpaceSwitchesElementAndPointMode)
{
    TPointerWindow w;
    TControllerGlyph &c = w.Controller();
    c.SetSelectionMode(smElement);
    const QPoint empty = TPointerWindow::Canvas(1200, 700);
    for (TElementSelectionMode expected : {smPoint, smElement}) {
        // A double click arrives as press, release, a second press flagged as double, the double
        // click call and a last release. The loop runs twice on one window, so the second round
        // starts from the point mode that the first one left.
        w.Press(empty);
        w.Release(empty);
        c.MouseDown(Qt::LeftButton, {}, empty.x(), empty.y(), true);
        c.DblClick();
        w.Release(empty);
        EXPECT_EQ(c.SelectionMode(), expected);
    }
}

TEST(GlyphPointer, AnAnchorDragMovesItByTheWholeUnitOffsetInOneStep)
{
    TPointerWindow w;
    TGlyphAnchors &anchors = w.Font().GetFeatureSet().Anchors();
    const int glyph = w.Controller().GlyphIndex();
    const TBaseLayer *layer = w.Controller().BaseLayerInstance().Layer();
    // Find an anchor of "I" by looking where the press lands.
    TOTGPOSAnchor *anchor = nullptr;
    TAnchorSelection hit;
    // Probes every second pixel with a rectangle of no size, whose corners are both the pixel's
    // place in font units. The loops stop at the first anchor that can be resolved.
    for (int y = 0; y < 800 && !anchor; y += 2)
        for (int x = 0; x < 1200 && !anchor; x += 2)
            if (anchors.AnchorsInRectangle(glyph, *layer,
                                           TDoubleRect::Create({x / kZoom - 400.0, -y / kZoom + 2400.0},
                                                               {x / kZoom - 400.0, -y / kZoom + 2400.0}, true),
                                           &hit) &&
                !hit.IsEmpty())
                anchor = anchors.FindAnchorById(glyph, hit.Items(0).AnchorClassIndex, hit.Items(0).Mark,
                                                hit.Items(0).ComponentIndex, layer);
    ASSERT_TRUE(anchor) << "DejaVu Sans' I carries anchors";
    // Copied before the drag, as the expected place is worked out from the old one.
    const TCoordinatePoint before{double(anchor->XCoord()), double(anchor->YCoord())};
    const int steps = w.UndoCount();
    const QPoint at = TPointerWindow::Canvas(before.X, before.Y);
    w.Press(at);
    ASSERT_EQ(w.Controller().GlyphMode(), GM_MoveAnchorStart);
    w.Move(at + QPoint(10, -6));
    EXPECT_EQ(w.Controller().GlyphMode(), GM_MoveAnchorStarted);
    w.Move(at + QPoint(20, -12));
    w.Release(at + QPoint(20, -12));
    EXPECT_EQ(w.UndoCount(), steps + 1);
    // The ids from the first hit are looked up again, so the checks read the anchor that the font
    // holds after the commit and not an old pointer.
    anchor = anchors.FindAnchorById(glyph, hit.Items(0).AnchorClassIndex, hit.Items(0).Mark,
                                    hit.Items(0).ComponentIndex, layer);
    ASSERT_TRUE(anchor);
    // 20 px to the right and 12 px up are 80 and 48 units, added to the old place.
    EXPECT_EQ(anchor->XCoord(), before.X + 80);
    EXPECT_EQ(anchor->YCoord(), before.Y + 48);
}

// --- Handles ----------------------------------------------------------------------------

struct THandleWindow : TPointerWindow {
    THandleWindow(TContourSelectionMode aMode)
    {
        // The order matters: the elements are selected in element mode, and the wanted handle set
        // is chosen last, when there is a selection to show it on.
        Controller().SetSelectionMode(smElement);
        Selection().SelectAllElements();
        Controller().SetContourSelectionMode(aMode);
    }
    // The canvas point of a handle on the rectangle's box.
    QPoint HandleAt(TWorkingPoint aHandle) const
    {
        // Scans row by row from the top, so the first hit is on the edge of the handle's hit area.
        // One pixel further in both directions gives a press that does not sit on that edge.
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 1200; ++x)
                if (Controller().HandleAt(x, y) == aHandle)
                    return {x + 1, y + 1};
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and the test goes on with the point (0, 0).
        ADD_FAILURE() << "no handle " << int(aHandle);
        return {};
    }
};

TEST(GlyphHandles, CornersResizeInProportionUnlessShiftIsHeld)
{
    for (const bool shift : {false, true}) {
        THandleWindow w(csmResize);
        // The handle names follow y growing downwards, whereas font units grow upwards:
        // wpRightBottom is the corner with the larger y, at the glyph's top right.
        const QPoint corner = w.HandleAt(wpRightBottom);
        const TShiftState keys = shift ? Qt::ShiftModifier : TShiftState{};
        w.Press(corner, keys);
        ASSERT_EQ(w.Controller().GlyphMode(), GM_ContourWorkingPointStart);
        w.Move(corner + QPoint(30, -10), keys);
        w.Move(corner + QPoint(60, -20), keys);
        // Read while the drag is still running. 60 px right and 20 px up are 240 and 80 units, so
        // the free scales are about 442 / 202 = 2.19 and 1573 / 1493 = 1.05, well apart.
        const TResizeRecord &r = w.Controller().ResizeRecord();
        if (shift)
            EXPECT_GT(std::abs(std::abs(r.ScaleX) - std::abs(r.ScaleY)), 0.01);
        else
            EXPECT_DOUBLE_EQ(std::abs(r.ScaleX), std::abs(r.ScaleY));
        w.Release(corner + QPoint(60, -20), keys);
        EXPECT_EQ(w.UndoName(), QStringLiteral("Stretch Elements"));
        EXPECT_EQ(w.Controller().GlyphMode(), GM_None);
    }
}

TEST(GlyphHandles, AProportionalCornerSnapsWhereTheDiagonalCrossesAGuidelineUnlessAltIsHeld)
{
    for (const bool alt : {false, true}) {
        THandleWindow w(csmResize);
        TGuideLineSettings &guides = ProjectFile(*w.manager).GuideLines();
        guides.SetShowGuidelines(true);
        guides.SetSnapGuideLines(true);
        guides.Horizontal().Add(1600);
        const TShiftState keys = alt ? Qt::AltModifier : TShiftState{};
        const QPoint corner = w.HandleAt(wpRightBottom);
        w.Press(corner, keys);
        w.Move(corner + QPoint(0, -10), keys);
        // The pointer lands on pixel (208, 203), which is unit (432, 1588), 12 units or 3 px short
        // of the guideline at 1600.
        w.Move(TPointerWindow::Canvas(430, 1590), keys);
        const TResizeRecord &r = w.Controller().ResizeRecord();
        if (alt) {
            EXPECT_NE(r.V2PointNewTo.Y, 1600);
        } else {
            EXPECT_DOUBLE_EQ(r.V2PointNewTo.Y, 1600);
            // The corner may move only along the diagonal from the fixed corner (201,0) through
            // (403,1493). At y = 1600 the scale is 1600 / 1493, so x is 201 + 216.48 = 417.48 and
            // not the pointer's 432.
            EXPECT_NEAR(r.V2PointNewTo.X, 201 + 202 * 1600.0 / 1493, 1e-9);
        }
        EXPECT_NEAR(r.ScaleX, r.ScaleY, 1e-12) << "the proportions hold";
    }
}

TEST(GlyphHandles, AGridOfNoSizeStillSnapsAResize)
{
    THandleWindow w(csmResize);
    TGridSettings &grid = ProjectFile(*w.manager).Grid();
    grid.SetVisible(true);
    grid.SetSnapToGrid(true);
    grid.SetMinGridUnits(0);
    grid.SetMinGridPixel(0);
    const QPoint corner = w.HandleAt(wpRightBottom);
    // Shift frees the two axes from each other. Held to the diagonal, a corner with a whole y
    // would in general have a fractional x, and the checks below could not ask for both.
    w.Press(corner, Qt::ShiftModifier);
    w.Move(corner + QPoint(0, -10), Qt::ShiftModifier);
    w.Move(corner + QPoint(21, -33), Qt::ShiftModifier);
    const TCoordinatePoint end = w.Controller().ResizeRecord().V2PointNewTo;
    // A step of one unit: the nearest grid crossing is a whole point.
    EXPECT_EQ(end.X, std::nearbyint(end.X));
    EXPECT_EQ(end.Y, std::nearbyint(end.Y));
    w.Release(corner + QPoint(21, -33), Qt::ShiftModifier);
    EXPECT_EQ(w.UndoName(), QStringLiteral("Stretch Elements"));
}

TEST(GlyphHandles, ShiftRotationsSnapToFifteenDegreesAlikeInBothDirections)
{
    struct TCase {
        int degrees, committed;
    };
    // The angle goes to the nearest multiple of 15: 22 / 15 = 1.47 gives 15 and 23 / 15 = 1.53
    // gives 30. Negative angles mirror this, so -8 goes to -15 just as 8 would go to 15.
    for (const TCase &c : {TCase{22, 15}, TCase{23, 30}, TCase{7, 0}, TCase{-8, -15}, TCase{-23, -30}, TCase{0, 0}}) {
        THandleWindow w(csmRotateAndSkew);
        const TCoordinatePoint centre = w.Layer().SelectionBoundingBoxes().ControlPoint();
        const QPoint corner = w.HandleAt(wpRightTop);
        const QPointF centrePx((centre.X + 400) * kZoom, -(centre.Y - 2400) * kZoom);
        // The release on a circle about the centre, turned by the case's
        // angle counter-clockwise on the screen.
        const QPointF from = QPointF(corner) - centrePx;
        const double turn = c.degrees * std::numbers::pi / 180;
        // With y growing downwards these signs turn counter-clockwise: at 90 degrees (1, 0)
        // becomes (0, -1), which is up on the screen.
        const QPointF to(from.x() * std::cos(turn) + from.y() * std::sin(turn),
                         -from.x() * std::sin(turn) + from.y() * std::cos(turn));
        const QPoint release = (centrePx + to).toPoint();
        w.Press(corner, Qt::ShiftModifier);
        ASSERT_EQ(w.Controller().GlyphMode(), GM_ContourWorkingPointStart);
        // Four pixels start the drag. The case of 0 degrees needs this, because its release is
        // back on the press point and would otherwise be a click.
        w.Move(corner + QPoint(0, -4), Qt::ShiftModifier);
        w.Move(release, Qt::ShiftModifier);
        w.Release(release, Qt::ShiftModifier);
        EXPECT_NEAR(w.Controller().RotateRecord().TheAngle * 180 / std::numbers::pi, c.committed, 1e-9) << c.degrees;
        // Cases that snap to 0 are included, so a rotation by nothing still leaves a step of this
        // name.
        EXPECT_EQ(w.UndoName(), QStringLiteral("Rotate Elements")) << c.degrees;
    }
}

TEST(GlyphHandles, SideHandlesSkewAndCommitAsSkew)
{
    THandleWindow w(csmRotateAndSkew);
    const QPoint side = w.HandleAt(wpRight);
    w.Press(side);
    w.Move(side + QPoint(0, -20));
    w.Move(side + QPoint(0, -40));
    w.Paint();
    w.Release(side + QPoint(0, -40));
    // Dragging the right side straight up skews along y only; the other angle has to stay exactly
    // zero.
    EXPECT_GT(w.Controller().SkewRecord().AngleY, 0);
    EXPECT_EQ(w.Controller().SkewRecord().AngleX, 0);
    EXPECT_EQ(w.UndoName(), QStringLiteral("Skew Elements"));
}

TEST(GlyphHandles, PointResizeCommitsStretchPoints)
{
    TPointerWindow w;
    TControllerGlyph &c = w.Controller();
    c.SetSelectionMode(smPoint);
    w.Selection().SelectAllPoints();
    c.SetPointSelectionMode(psmResize);
    QPoint handle;
    // A null point marks that nothing has been found yet. A hit stores x + 1 and y + 1, which are
    // at least 1, so it can never be mistaken for null.
    for (int y = 0; y < 800 && handle.isNull(); ++y)
        for (int x = 0; x < 1200 && handle.isNull(); ++x)
            if (c.HandleAt(x, y) == wpRight)
                handle = {x + 1, y + 1};
    ASSERT_FALSE(handle.isNull());
    w.Press(handle);
    ASSERT_EQ(c.GlyphMode(), GM_PointWorkingPointStart);
    w.Move(handle + QPoint(25, 0));
    w.Move(handle + QPoint(50, 0));
    w.Paint();
    w.Release(handle + QPoint(50, 0));
    EXPECT_EQ(w.UndoName(), QStringLiteral("Stretch Points"));
    // 50 px are 200 units, which takes the right side from 403 to about 603. The limit of 553
    // leaves room for where in the handle the press was made.
    EXPECT_GT(w.PointAt(1).X, 403 + 150);
    EXPECT_EQ(w.PointAt(0).X, 201) << "the left side stays where it was";
}

TEST(GlyphHandles, ABoxOfNoHeightDoesNotResizeFromTheTop)
{
    TPointerWindow w;
    TControllerGlyph &c = w.Controller();
    TContour &r = w.Rectangle();
    // Squash the rectangle to 0.05 units.
    r[0]->Coordinate.Y = 0.05;
    r[1]->Coordinate.Y = 0.05;
    // The coordinates were written directly, past the undo steps, so the outline has to be told of
    // the change and the stored selection boxes dropped before handles are looked up.
    w.Layer().Outline()->Elements().Changed();
    w.Layer().InvalidateSelectionBoundingBoxes();
    c.SetSelectionMode(smElement);
    w.Selection().SelectAllElements();
    c.SetContourSelectionMode(csmResize);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1200; ++x) {
            const TWorkingPoint h = c.HandleAt(x, y);
            EXPECT_TRUE(h == wpNone || h == wpLeft || h == wpRight) << x << "," << y;
        }
    // Where the top handle would sit on the widened box.
    for (const int side : {-10, 10}) {
        const QPoint top = TPointerWindow::Canvas(302, 0.05) + QPoint(0, side);
        w.Press(top);
        w.Move(top + QPoint(0, -20));
        w.Move(top + QPoint(0, -40));
        w.Release(top + QPoint(0, -40));
        // Compares the height and not the position, so a drag that moves the whole element would
        // pass while one that stretches it would not.
        EXPECT_NEAR(w.PointAt(0).Y - w.PointAt(3).Y, 0.05, 1e-9) << side;
    }
}

} // namespace
} // namespace vt
