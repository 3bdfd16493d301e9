// The selection frame and its handles as the painter reports them, anchor
// labels moved out of each other's way, and the columns of the compatibility
// view.
#include "gui/glyphedit/GlyphEditPainter.h"
#include "gui/glyphedit/OffscreenGlyphView.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// A glyph of DejaVu Sans made of the given contours, shown at 1 px per unit
// with the origin at (100, 500).
struct TOverlayCanvas {
    // Registered by address in the constructor, so it has to live as long as the canvas. Tests
    // change it in place between two paints.
    shell::TAppSettings settings;
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;
    std::unique_ptr<TOffscreenGlyphView> view;

    // Glyph H only serves as a host: its outline is emptied and refilled with the given contours,
    // so the expected pixels follow from the test's own numbers and not from the font.
    explicit TOverlayCanvas(const QList<QList<QPointF>> &aContours)
    {
        shell::SetAppSettings(&settings);
        manager->SetUI(&ui);
        // The fatal ASSERT macros return from the function and cannot be used in a constructor, so
        // a failed load is recorded and the constructor carries on.
        EXPECT_TRUE(
            manager->LoadFontFromFileEx(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"))).Succeeded());
        TGlyphContainer *glyph = nullptr;
        EXPECT_TRUE(manager->FontContainer().GlyphByName(QStringLiteral("H"), glyph));
        view = std::make_unique<TOffscreenGlyphView>(*manager, nullptr, QSize(800, 600), 96);
        view->SetZoom(1);
        // With this scroll at zoom 1 a glyph point (x, y) lands on pixel (100 + x, 500 - y), since
        // glyph y grows upwards and pixel rows grow downwards. The point (200, 100) is drawn at
        // (300, 400).
        view->SetScroll({-100, -500});
        view->Controller().SelectGlyph(glyph);
        // Layer() asks the controller for its active layer, so the glyph has to be selected before
        // this line.
        TOutlineElements &elements = Layer().Outline()->Elements();
        elements.Clear();
        for (const QList<QPointF> &points : aContours) {
            auto contour = std::make_unique<TContour>(bcQuadraticTTF);
            for (const QPointF &p : points)
                contour->AddNewPointDouble(p.x(), p.y(), true);
            elements.AddPath(std::move(contour));
        }
    }
    ~TOverlayCanvas()
    {
        // The view is destroyed first, while the manager it was built on exists and the settings
        // are still registered.
        view.reset();
        shell::SetAppSettings(nullptr);
    }
    TBaseGlyphLayer &Layer() const { return *view->Controller().ActiveLayer(); }
    // Sets the modes before selecting, then selects all points or all elements to match. The point
    // mode matters to the tests only together with smPoint.
    void Select(TElementSelectionMode aMode, TPointSelectionMode aPointMode = psmResize)
    {
        view->Controller().SetSelectionMode(aMode);
        view->Controller().SetPointSelectionMode(aPointMode);
        if (aMode == smPoint)
            Layer().Selection().SelectAllPoints();
        else
            Layer().Selection().SelectAllElements();
        // Drops selection boxes worked out earlier, so the next paint measures the current outline
        // and selection.
        Layer().InvalidateSelectionBoundingBoxes();
    }
    // Hands out the painter's own report and not a copy. Another paint may rewrite it, so check
    // one result before asking for the next.
    const TGlyphPaintReport &Paint() const
    {
        view->Paint();
        return view->Painter().Report();
    }
};

// Keeps the order in which the painter reported the handles, because the tests compare whole
// lists.
QList<QPoint> positions(const TGlyphPaintReport &aReport, TGlyphPaintHandleKind aKind)
{
    QList<QPoint> result;
    for (const TGlyphPaintHandle &handle : aReport.Handles)
        if (handle.Kind == aKind)
            result << handle.Pos;
    return result;
}

// One canvas is painted in both point modes with the same four points selected, so the mode alone
// accounts for the difference.
TEST(GlyphEditOverlays, PointMoveModeShowsNoFrameAndResizeModeTheFrameWithEightHandles)
{
    TOverlayCanvas canvas({{{0, 0}, {200, 0}, {200, 100}, {0, 100}}});
    canvas.Select(smPoint, psmMove);
    const TGlyphPaintReport &moving = canvas.Paint();
    EXPECT_FALSE(moving.HasFrame);
    EXPECT_TRUE(moving.Handles.isEmpty());

    canvas.Select(smPoint, psmResize);
    const TGlyphPaintReport &resizing = canvas.Paint();
    ASSERT_TRUE(resizing.HasFrame);
    EXPECT_EQ(resizing.Frame, QRect(100, 400, 200, 100));
    // The handles run clockwise from the top left corner, alternating corners and middles of
    // sides.
    EXPECT_EQ(positions(resizing, phkResize),
              (QList<QPoint>{{100, 400}, {200, 400}, {300, 400}, {300, 450}, {300, 500}, {200, 500}, {100, 500},
                             {100, 450}}));
}

// A contour of a single point has a box without width or height. Its point (50, 50) lands on pixel
// (150, 450), where one handle stands in for the frame.
TEST(GlyphEditOverlays, AnElementBoxOfNoSizeGetsOneHandleAtItsCentre)
{
    TOverlayCanvas canvas({{{50, 50}}});
    canvas.Select(smElement);
    const TGlyphPaintReport &report = canvas.Paint();
    EXPECT_FALSE(report.HasFrame);
    EXPECT_EQ(positions(report, phkResize), QList<QPoint>{QPoint(150, 450)});
}

// Both points have x = 50, so the box is a line from (150, 200) to (150, 500). The handles at the
// corners and sides drop out, and the two at the middle of the top and bottom remain.
TEST(GlyphEditOverlays, AVerticalTwoPointSelectionGetsTopAndBottomHandlesOnly)
{
    TOverlayCanvas canvas({{{50, 0}, {50, 300}}});
    canvas.Select(smPoint, psmResize);
    const TGlyphPaintReport &report = canvas.Paint();
    EXPECT_TRUE(report.HasFrame);
    // The 0 px wide box is widened to the work distance around x = 150.
    EXPECT_EQ(positions(report, phkResize), (QList<QPoint>{{150, 200}, {150, 500}}));
}

TEST(GlyphEditOverlays, HandlesOfASmallBoxSitOnARectangleWidenedToTheWorkDistance)
{
    struct TCase {
        int size;
        int span; // size + 2 x ((20 - size) div 2)
    };
    // For size 5, (20 - 5) div 2 = 7 pixels are added on each side, giving 5 + 14 = 19. Size 4
    // gets 8 a side and reaches 20, size 1 gets 9 a side and reaches 19. A box of 30 is wide
    // enough already and keeps its width, so the formula holds only for the smaller sizes.
    for (const TCase &c : {TCase{5, 19}, TCase{4, 20}, TCase{1, 19}, TCase{30, 30}}) {
        TOverlayCanvas canvas({{{0, 0}, {double(c.size), 0}, {double(c.size), 100}}});
        canvas.Select(smPoint, psmResize);
        const QList<QPoint> handles = positions(canvas.Paint(), phkResize);
        ASSERT_FALSE(handles.isEmpty()) << c.size;
        // The width is measured between the outermost handles, because it is the rectangle of the
        // handles that is widened.
        int left = handles[0].x(), right = left;
        for (const QPoint &p : handles) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
        }
        EXPECT_EQ(right - left, c.span) << c.size;
    }
}

// The second contour starts inside the square, and its edge from (100, 100) to (300, 100) crosses
// the square's right side at (200, 100). Both kinds of problem are thus present in each case, and
// only the settings decide whether marks appear.
TEST(GlyphEditOverlays, ProblemPointsAreMarkedOnlyWhenDetectionAndTheirDisplayAreOn)
{
    // A duplicate knot (points 1 and 2) and a crossing of the two contours.
    TOverlayCanvas canvas({{{0, 0}, {200, 0}, {200, 0}, {200, 200}, {0, 200}}, {{100, 100}, {300, 100}, {300, 300}}});
    struct TCase {
        bool warnings, intersections, detection;
        bool marked;
    };
    // Detection alone shows nothing, detection with either display shows marks, and both displays
    // without detection again show nothing.
    for (const TCase &c : {TCase{false, false, true, false}, TCase{true, false, true, true},
                           TCase{false, true, true, true}, TCase{true, true, false, false}}) {
        canvas.settings.ShowWarningPoints = c.warnings;
        canvas.settings.ShowIntersections = c.intersections;
        canvas.settings.EnableGlyphProblemDetection = c.detection;
        // The settings are changed behind the layer's back, so issues kept from the previous case
        // must be dropped before painting.
        canvas.Layer().InvalidateIssues();
        EXPECT_EQ(canvas.Paint().IssueMarks > 0, c.marked) << c.warnings << c.intersections << c.detection;
    }
}

TEST(GlyphEditOverlays, OverlappingAnchorLabelsMoveDownByOneAndAQuarterLines)
{
    // Fills in only the wanted place and the width; the place to use is left for RepositionLabels
    // to set.
    auto label = [](int x, int y, int width) {
        TAnchorLabel l;
        l.vPointOrg = QPoint(x, y);
        l.vTextWidth = width;
        return l;
    };
    // h = 10: a lower label moves by round(12.5) = 12 (halves to even), and a
    // moved label is compared with the next one at its new place. Only
    // neighbours in (y, x) order are compared, and a full line apart is no
    // overlap.
    std::vector<TAnchorLabel> labels{label(100, 215, 40), label(100, 200, 40), label(300, 201, 40),
                                     label(100, 205, 40)};
    RepositionLabels(labels, 10);
    QList<QPoint> moved;
    for (const TAnchorLabel &l : labels)
        moved << l.vPointUse;
    // The labels come back sorted by y, then x, and none has moved. Those at (100, 200) and (100,
    // 205) would overlap, but (300, 201) sorts between them and is 200 pixels away from both. The
    // last two are exactly 10 apart, a full line.
    EXPECT_EQ(moved, (QList<QPoint>{{100, 200}, {300, 201}, {100, 205}, {100, 215}}));
    std::vector<TAnchorLabel> chain{label(100, 200, 40), label(100, 205, 40), label(100, 215, 40)};
    RepositionLabels(chain, 10);
    // The second label is 5 below the first and moves to 205 + 12 = 217. The third, at 215, is now
    // only 2 away from it and moves by 12 from its own place, to 227.
    EXPECT_EQ(chain[1].vPointUse, QPoint(100, 217));
    EXPECT_EQ(chain[2].vPointUse, QPoint(100, 227));
    std::vector<TAnchorLabel> apart{label(0, 0, 10), label(50, 5, 10)};
    RepositionLabels(apart, 10);
    // The rows are only 5 apart, but with 50 pixels between the starts and widths of 10 the labels
    // do not meet.
    EXPECT_EQ(apart[1].vPointUse, QPoint(50, 5));
}

// The last two arguments are the column wanted and the active one. Each step between them is 500 x
// 0.2 = 100 pixels across and 0.3 x 1000 x 0.2 = 60 down, so column 0 with 1 active lies one step
// back, at (400 - 100, 300 - 60).
TEST(GlyphEditOverlays, CompatibilityColumnsStepRightAndDownFromTheActiveLayer)
{
    const QPoint origin(400, 300);
    // Columns of 500 units and rows of 0.3 em at 0.2 px per unit.
    EXPECT_EQ(CompatibilityOrigin(origin, 500, 1000, 0.2, 0, 1), QPoint(300, 240));
    EXPECT_EQ(CompatibilityOrigin(origin, 500, 1000, 0.2, 1, 1), origin);
    EXPECT_EQ(CompatibilityOrigin(origin, 500, 1000, 0.2, 2, 1), QPoint(500, 360));
}

TEST(GlyphEditOverlays, TheCompatibilityViewSetsEveryMasterInItsColumn)
{
    shell::TAppSettings settings;
    shell::SetAppSettings(&settings);
    {
        // Manager and view live in this inner scope so that they are gone before the settings are
        // unregistered at the end.
        std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
        TScriptedDocumentUI ui;
        manager->SetUI(&ui);
        ASSERT_TRUE(manager->LoadFontFromFileEx(test::systemFont(QStringLiteral("truetype/inter-vf/Inter-roman.var.ttf")))
                        .Succeeded());
        TGlyphContainer *glyph = nullptr;
        ASSERT_TRUE(manager->FontContainer().GlyphByCodepoint('a', glyph));
        const int masters = glyph->Layers().Count();
        // With a single master there would be no step between columns to check.
        ASSERT_GE(masters, 2);
        auto &project = dynamic_cast<TVeltraneProject &>(manager->Project());
        project.ShowCompatibility = {copVisible, copOffset, copAllMasters};
        TOffscreenGlyphView view(*manager, nullptr, QSize(1600, 900), 96);
        view.SetZoom(0.1);
        view.SetScroll({-2000, -6000});
        view.Controller().SelectGlyph(glyph);
        view.Paint();
        const TGlyphPaintReport &report = view.Painter().Report();
        ASSERT_EQ(report.CompatibilityOrigins.size(), masters);
        // One column and 0.3 em per step away from the active layer.
        const int upm = manager->FontContainer().UnitsPerEm();
        // The active layer's column must coincide with the origin of the glyph itself. If no
        // column does, indexOf gives -1 and the next line stops the test.
        const int active = int(report.CompatibilityOrigins.indexOf(report.Origin));
        ASSERT_GE(active, 0);
        for (int i = 1; i < masters; ++i) {
            const QPoint step = report.CompatibilityOrigins[i] - report.CompatibilityOrigins[i - 1];
            // Across, only the direction is checked. Down, the step is exact after rounding: an em
            // of 2048 units would give 2048 x 0.1 x 0.3 = 61.44, so 61 pixels.
            EXPECT_GT(step.x(), 0);
            EXPECT_EQ(step.y(), int(std::lrint(upm * 0.1 * 0.3)));
        }
        // Without the offset every master sits on the glyph.
        project.ShowCompatibility = {copVisible, copAllMasters};
        view.Paint();
        for (const QPoint &origin : view.Painter().Report().CompatibilityOrigins)
            EXPECT_EQ(origin, report.Origin);
    }
    shell::SetAppSettings(nullptr);
}

} // namespace
} // namespace vt
