// The snap passes against guidelines, the grid, outline points with their
// alignment lines, the moving selection box and the guideline being dragged,
// through the combined runs the controller makes for one mouse move.
#include "gui/glyphedit/SnapPasses.h"

#include "document/project/EditorSettings.h"
#include "document/project/GuideLineSettings.h"
#include "gui/glyphedit/DragData.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/PointSelection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vt {
namespace {

// A zoom of 1 pixel per unit on a 1000 x 800 canvas showing x from -100 and
// y down from 700.
struct TSnapFixture {
    TDragData drag;
    TGuideLineSettings guides;
    TGridSettings grid;
    TOutlineBase outline{nullptr};
    TPointSelection selection;
    // The passes keep working on this drag object, so it must be declared above them: members are
    // built in the order of their declaration.
    TGlyphSnapPasses passes{drag};

    TSnapFixture()
    {
        // The radius is 6 screen pixels, not font units, so the reach in units depends on the
        // zoom. Several tests below choose their distances just inside or outside it.
        drag.InitSnapDistance(6);
        // The vertical position is the top edge negated: -700 means that y = 700 is at the top of
        // the canvas, and with 800 pixels the bottom is at -100.
        passes.fScrollPos = {-100, -700};
        passes.fCanvasWidth = 1000;
        passes.fCanvasHeight = 800;
        passes.fGuideLines = &guides;
        passes.fGrid = &grid;
        passes.fOutline = &outline;
        passes.fPointSelection = &selection;
        guides.SetShowGuidelines(true);
        guides.SetSnapGuideLines(true);
    }
    TContour &AddContour(std::initializer_list<TTrueTypePoint> aPoints)
    {
        auto contour = std::make_unique<TContour>(bcQuadraticTTF);
        // Points go in with their fractional coordinates, which the test of rounded alignment
        // lines needs. The path takes over the contour, and the reference returned here points
        // into the outline.
        for (const TTrueTypePoint &p : aPoints)
            contour->AddNewCoordinatePoint(p.Coordinate, p.OnCurve, {});
        return outline.Elements().AddPath(std::move(contour))->Contour();
    }
    void Move(TCoordinatePoint aStart, TCoordinatePoint aEnd, TShiftState aShift = {})
    {
        // The steps follow a real mouse move: start, modifier keys, then the raw end. A pass run
        // after this replaces the raw end with the snapped one, and a new StartFrom lets one
        // fixture serve several drags.
        drag.StartFrom(aStart);
        drag.UpdateShift(aShift);
        drag.MoveTo(aEnd);
    }
};

void ExpectSnappedTo(const TCoordinatePoint &aActual, double aX, double aY)
{
    EXPECT_NEAR(aActual.X, aX, 1e-9);
    EXPECT_NEAR(aActual.Y, aY, 1e-9);
}

TEST(SnapPasses, GuidelinesPullTheEndOntoTheirCrossingWithinTheRadius)
{
    TSnapFixture f;
    f.guides.Horizontal().Add(500);
    f.guides.Vertical().Add(200);
    // The end is 4 units from either line, inside the radius of 6, and the two axes snap
    // independently of each other, which puts the end on the crossing.
    f.Move({0, 0}, {204, 496});
    f.passes.RunLineDrag();
    ExpectSnappedTo(f.drag.PointEndUnits(), 200, 500);

    // At zoom 0.5 a distance of 10 units is 5 pixels.
    f.passes.fZoom = 0.5;
    f.Move({0, 0}, {190, 300});
    f.passes.RunLineDrag();
    ExpectSnappedTo(f.drag.PointEndUnits(), 200, 300);
    // 30 units at this zoom are 7.5 pixels, more than the radius of 6, so the end stays where the
    // mouse put it.
    f.passes.fZoom = 0.25;
    f.Move({0, 0}, {170, 300});
    f.passes.RunLineDrag();
    ExpectSnappedTo(f.drag.PointEndUnits(), 170, 300);
}

TEST(SnapPasses, DiagonalGuidelinesOfferTheirNearestPoint)
{
    TSnapFixture f;
    f.guides.Diagonal().Add({0, 0}, {0, 0}, gtDiagonalAngle, 45);
    // The foot of the perpendicular from (103, 99) on the line y = x is (101, 101), about 2.8
    // units away. Both coordinates change, unlike with a straight guideline.
    f.Move({0, 0}, {103, 99});
    f.passes.RunLineDrag();
    ExpectSnappedTo(f.drag.PointEndUnits(), 101, 101);
}

TEST(SnapPasses, WithShiftAGuidelineSnapsWhereItCrossesTheAxesThroughTheStart)
{
    TSnapFixture f;
    f.guides.Diagonal().Add({0, 0}, {0, 0}, gtDiagonalAngle, 45);
    // Dragging right from (0, 100): the diagonal crosses y = 100 at x = 100.
    f.Move({0, 100}, {97, 104}, Qt::ShiftModifier);
    f.passes.RunLineDrag();
    ExpectSnappedTo(f.drag.PointEndUnits(), 100, 100);
}

TEST(SnapPasses, AltTurnsSnappingOffButKeepsTheAxisLock)
{
    TSnapFixture f;
    f.guides.Horizontal().Add(500);
    f.AddContour({{{200, 498}, true}});
    f.passes.fElementsSnapTo = true;
    // Both targets are well within reach, the guideline 3 units away and the point about 3.2, so
    // without Alt the end would move. The empty source list shows that nothing is drawn as a
    // target either.
    f.Move({0, 0}, {203, 497}, Qt::AltModifier);
    f.passes.RunPointDrag();
    ExpectSnappedTo(f.drag.PointEndUnits(), 203, 497);
    EXPECT_TRUE(f.drag.SnapSources().isEmpty());
    f.Move({0, 0}, {203, 497}, Qt::AltModifier | Qt::ShiftModifier);
    f.passes.RunPointDrag();
    // The move is longer along y, so Shift holds x at the start value 0. The y stays at 497 and
    // does not jump to the guideline at 500.
    ExpectSnappedTo(f.drag.PointEndUnits(), 0, 497);
}

TEST(SnapPasses, OutlinePointsBeatGuidelinesAndSelectedPointsStayOutUnlessDragged)
{
    TSnapFixture f;
    f.guides.Horizontal().Add(500);
    TContour &contour = f.AddContour({{{200, 496}, true}, {{300, 300}, false}, {{310, 310}, true}});
    f.passes.fElementsSnapTo = true;
    // The guideline is 1 unit away and the point about 4.2, yet the point wins: the kind of target
    // counts before the distance.
    f.Move({0, 0}, {203, 499});
    f.passes.RunPointDrag();
    ExpectSnappedTo(f.drag.PointEndUnits(), 200, 496);
    ASSERT_EQ(f.drag.SnapSources().size(), 1);
    EXPECT_EQ(f.drag.SnapSources()[0]->SnapElement(), sePoint);

    // The selected point moves with the drag, so it is no target...
    f.selection.AddSelection(0, 0);
    f.Move({0, 0}, {203, 499});
    f.passes.RunPointDrag();
    // Without the point the guideline at 500 is the remaining target, so y snaps and x keeps its
    // raw value.
    ExpectSnappedTo(f.drag.PointEndUnits(), 203, 500);
    // ...unless it is the point being dragged.
    f.Move({0, 0}, {203, 499});
    // The dragged point is named after Move has started the new drag, and the end is then set once
    // more, so that the pass sees both the point and the end.
    f.drag.SnapSelectedPoint(contour[0]);
    f.drag.MoveTo({203, 499});
    f.passes.RunPointDrag();
    ExpectSnappedTo(f.drag.PointEndUnits(), 200, 496);
}

TEST(SnapPasses, OnCurvePointsOfferAlignmentLinesThroughTheirRoundedPosition)
{
    TSnapFixture f;
    f.passes.fElementsSnapTo = true;
    const TContour &contour = f.AddContour({{{100.4, 400.6}, true}, {{600, 50}, false}});
    // Far from both points, near x = 100 and y = 50 (the latter only an
    // off-curve point's, which offers no line).
    f.Move({0, 0}, {103, 52});
    f.passes.RunPointDrag();
    ExpectSnappedTo(f.drag.PointEndUnits(), 100, 52);
    ASSERT_EQ(f.drag.SnapSources().size(), 1);
    EXPECT_EQ(f.drag.SnapSources()[0]->TTPoint(), contour[0]);
    // The horizontal line through it, at the rounded y.
    f.Move({0, 0}, {400, 397});
    f.passes.RunPointDrag();
    ExpectSnappedTo(f.drag.PointEndUnits(), 400, 401);
}

TEST(SnapPasses, TheMaskIsATargetOnlyForAVisibleSnappingSimpleMaskOfAMaster)
{
    TSnapFixture f;
    TOutlineBase mask(nullptr);
    auto contour = std::make_unique<TContour>(bcQuadraticTTF);
    contour->AddNewPoint(200, 200, true);
    contour->AddNewPoint(400, 200, true);
    contour->AddNewPoint(300, 400, true);
    mask.Elements().AddPath(std::move(contour));
    f.passes.fMask = &mask;
    // Visibility and snapping are both on and the mask is plain contours, so the master flag alone
    // decides the outcome of the loop below.
    f.passes.fMaskVisible = true;
    f.passes.fMaskSnapTo = true;
    for (const bool master : {false, true}) {
        f.passes.fLayerIsMaster = master;
        f.Move({0, 0}, {203, 197});
        f.passes.RunPointDrag();
        if (master)
            ExpectSnappedTo(f.drag.PointEndUnits(), 200, 200);
        else
            ExpectSnappedTo(f.drag.PointEndUnits(), 203, 197);
    }
}

TEST(SnapPasses, TheSelectionBoxEdgesPullTheWholeDrag)
{
    TSnapFixture f;
    f.guides.Horizontal().Add(0);
    f.guides.Vertical().Add(500);
    // The box is given as it was before the move. The pass adds the drag's difference to its edges
    // and measures those against the guidelines, not the mouse position.
    f.passes.fSelectionBox = {100, 10, 300, 210}; // left, top (lower y), right, bottom
    // Moving by (197, -7): the right edge reaches 497, the lower edge 3.
    f.Move({0, 0}, {197, -7});
    f.passes.RunElementDrag();
    // The right edge lacks 3 units to 500 and the lower edge is 3 above 0, so the whole drag is
    // corrected by (3, -3), from (197, -7) to (200, -10).
    ExpectSnappedTo(f.drag.PointEndUnits(), 200, -10);
    EXPECT_EQ(f.drag.DiffUnits(), (TPoint{200, -10}));
}

TEST(SnapPasses, AGuidelineDragSnapsToOnCurvePointsByItsOwnAxis)
{
    TSnapFixture f;
    f.AddContour({{{300, 704}, true}, {{100, 701}, false}});
    f.passes.fMode = GM_MoveGuidelineHorizontalStarted;
    f.drag.StartFrom({0, 700});
    // The mouse position is passed in directly. For a horizontal guideline y alone is measured, so
    // an x of 5000 does not matter: 704 is 4.4 away and is taken, while 701 is nearer but belongs
    // to an off-curve point. The end takes both coordinates of the point.
    f.passes.RunGuidelineDrag({5000, 699.6});
    ExpectSnappedTo(f.drag.PointEndUnits(), 300, 704);
    // Alt does not stop this pass; a vertical guideline ignores y.
    f.passes.fMode = GM_GuidelineVerticalStarted;
    f.drag.StartFrom({0, 0});
    f.drag.UpdateShift(Qt::AltModifier);
    f.passes.RunGuidelineDrag({296, -900});
    ExpectSnappedTo(f.drag.PointEndUnits(), 300, 704);
}

TEST(SnapPasses, GridStepDoublesUntilWideEnough)
{
    TSnapFixture f;
    f.grid.SetMinGridUnits(10);
    f.grid.SetMinGridPixel(8);
    // 10 units are 2 pixels at this zoom. Doubling gives 20 units (4 pixels) and then 40 units (8
    // pixels), which is the first step that meets the minimum.
    f.passes.fZoom = 0.2;
    EXPECT_EQ(f.passes.GridStepUnits(), 40);
    f.passes.fPPI = 192; // 16 pixels
    EXPECT_EQ(f.passes.GridStepUnits(), 80);
    f.passes.fZoom = 0;
    // At zoom 0 no step would ever be wide enough, so the doubling could not end. A step of 0
    // stands for "no grid".
    EXPECT_EQ(f.passes.GridStepUnits(), 0);
}

TEST(SnapPasses, GridLinesCoverTheCanvasFromTheCentre)
{
    TSnapFixture f;
    f.grid.SetMinGridUnits(100);
    f.grid.SetMinGridPixel(16);
    TGridLines lines;
    f.passes.BuildGridLines(lines);
    // x -100 .. 900 and y -100 .. 700; the centre (400, 300).
    QList<int> xs, ys;
    for (int i = 0; i < lines.fVertical.GetCount(); ++i)
        xs << lines.fVertical.Get(i)->Value();
    for (int i = 0; i < lines.fHorizontal.GetCount(); ++i)
        ys << lines.fHorizontal.Get(i)->Value();
    // Lines run from the centre upwards first and then downwards, and either direction ends with
    // one line beyond the canvas edge: 1000 past 900 and -200 past -100. The order is part of what
    // is checked.
    EXPECT_EQ(xs, (QList<int>{400, 500, 600, 700, 800, 900, 1000, 300, 200, 100, 0, -100, -200}));
    EXPECT_EQ(ys, (QList<int>{300, 400, 500, 600, 700, 800, 200, 100, 0, -100, -200}));
    EXPECT_EQ(lines.fDiagonal.GetCount(), 0);
}

TEST(SnapPasses, DamagedGridSettingsStillEndWithFewLines)
{
    struct TCase {
        int units, pixels;
        double zoom;
    };
    // These values attack the doubling loop: 0 stays 0 when doubled, negative steps go the wrong
    // way, the largest int cannot be doubled without overflow, and extreme zooms make the width in
    // pixels vanish or explode.
    for (const TCase &c : {TCase{0, 0, 1}, TCase{0, 16, 1}, TCase{-5, -5, 1}, TCase{1, 1, 1e-300},
                           TCase{0, 16, 1e300}, TCase{2147483647, 16, 1}}) {
        TSnapFixture f;
        f.grid.SetMinGridUnits(c.units);
        f.grid.SetMinGridPixel(c.pixels);
        f.passes.fZoom = c.zoom;
        TGridLines lines;
        f.passes.BuildGridLines(lines);
        // The limit allows about one line per pixel in both directions from the centre, plus a
        // margin of two, so the work stays bounded by the canvas size whatever the settings say.
        EXPECT_LE(lines.fVertical.GetCount(), 2 * (1000 + 2)) << c.units << " " << c.pixels << " " << c.zoom;
        EXPECT_LE(lines.fHorizontal.GetCount(), 2 * (800 + 2));
        f.grid.SetSlanted(true);
        // Just short of 90 degrees the slanted lines lie almost flat, and their horizontal offset
        // across the canvas height becomes huge. The bound of 1800 is the width and height
        // together.
        f.passes.fItalicAngle = 89.99;
        TGridLines slanted;
        f.passes.BuildGridLines(slanted);
        EXPECT_LE(slanted.fDiagonal.GetCount(), 2 * (1800 + 2));
    }
}

TEST(SnapPasses, GridSnapsOnlyWhenVisibleAndSnapping)
{
    TSnapFixture f;
    f.guides.SetSnapGuideLines(false);
    f.grid.SetMinGridUnits(50);
    f.grid.SetMinGridPixel(16);
    // Both switches go on and off together here, so the test covers the two end states and not the
    // mixed ones.
    for (const bool on : {false, true}) {
        f.grid.SetVisible(on);
        f.grid.SetSnapToGrid(on);
        // Lines start from the centre (400, 300), and steps of 50 reach 150 and 250. The end is 2
        // and 3 units from them.
        f.Move({0, 0}, {148, 253});
        f.passes.RunLineDrag();
        if (on)
            ExpectSnappedTo(f.drag.PointEndUnits(), 150, 250);
        else
            ExpectSnappedTo(f.drag.PointEndUnits(), 148, 253);
    }
}

TEST(SnapPasses, ASlantedGridOffersLinesAtTheItalicAngle)
{
    TSnapFixture f;
    f.grid.SetMinGridUnits(100);
    f.grid.SetSlanted(true);
    f.passes.fItalicAngle = -10;
    TGridLines lines;
    f.passes.BuildGridLines(lines);
    EXPECT_EQ(lines.fVertical.GetCount(), 0);
    ASSERT_GT(lines.fDiagonal.GetCount(), 10);
    // The angle is measured from the horizontal: 90 plus the italic angle of -10 gives 80. The
    // first line goes through the centre's x at the baseline, so its first point is (400, 0).
    EXPECT_DOUBLE_EQ(lines.fDiagonal.Get(0)->GetAngle(), 80);
    EXPECT_EQ(lines.fDiagonal.Get(0)->Point1(), (TPoint{400, 0}));
}

} // namespace
} // namespace vt
