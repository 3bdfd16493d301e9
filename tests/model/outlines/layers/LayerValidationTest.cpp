// A layer's validation findings, the faults of the contour operations that
// the findings drive, and what the editor asks of a layer: selection facts,
// status texts, command states and keeping the selection inside the outline.
#include "LayerFakes.h"

#include "model/outlines/Intersecting.h"
#include "model/vocabulary/UnicodeNames.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Appends one path of kind aKind and fills its contour in the order given. The returned reference
// points into the outline, so it is good only while that path stays there. Changed() comes after
// the last point, so that findings are not kept from a half-built contour.
TContour &AddPoints(TOutlineBase &aOutline, std::initializer_list<std::pair<double, double>> aPoints,
                    TBezierCurve aKind = bcQuadraticTTF)
{
    TContour &c = aOutline.Elements().AddPath(aKind)->Contour();
    for (const auto &[x, y] : aPoints)
        c.AddNewPointDouble(x, y, true);
    aOutline.Changed();
    return c;
}

// Members are built in the order they are declared, so font must stay first: bold and glyph come
// out of it, and layers, layer and main are references into glyph. Moving one above its source
// would bind it to something not yet built.
struct LayerFixture : ::testing::Test {
    LayerFont font{true};
    TFontMaster *bold = font.AddMaster(700, QStringLiteral("Bold"));
    LayerGlyph &glyph = font.Add(QStringLiteral("g"));
    TGlyphLayers &layers = glyph.Layers();
    TGlyphLayerMaster &layer = glyph.Main();
    TOutlineBase &main = *glyph.MainOutline();
};

// Shows the life of the findings: reading one list computes them all, they then stay as they are,
// and Changed() drops them until the next read.
TEST_F(LayerFixture, FindingsAreComputedTogetherOnFirstReadAndDroppedByEdits)
{
    LayerGlyph &part = AddBox(font, QStringLiteral("part"), 0, 10, 20);
    AddMember(main, part, 0).xScale = 2;                 // 0: scaled
    AddRect(main, 0, 0, 100, 100);                      // 1: clockwise, outer
    AddRect(main, 20, 20, 80, 80);                      // 2: clockwise inside 1: wrong
    AddPoints(main, {{500, 0}, {510, 10}});              // 3: two points
    TOutlineIssues &issues = layer.Issues();
    // Building the outline computes nothing; the findings wait for a reader.
    EXPECT_FALSE(issues.Valid());

    EXPECT_EQ(issues.ScaledComponents().List(), QList<int>{0});
    EXPECT_TRUE(issues.Valid());
    // Computed with the first read: changing a point without telling the
    // layer shows nothing new.
    TContour &inner = main.Elements()[2]->AsPath()->Contour();
    // Turns element 2 the right way round without calling Changed(), so the list below must still
    // name it. An edit that skips Changed() leaves stale findings behind.
    inner.ChangeDirection();
    EXPECT_EQ(issues.ContoursWrongDirection().List(), QList<int>{2});
    EXPECT_EQ(issues.OneAndTwoPointsContours().List(), QList<int>{3});
    // The rectangle from 20 to 80 lies wholly inside the one from 0 to 100 and no edges cross, so
    // nesting is not reported as overlap.
    EXPECT_TRUE(issues.ContoursOverlapping().IsEmpty());

    // The next read now sees the reversed inner contour, and the entry for element 2 goes away.
    main.Changed();
    EXPECT_FALSE(issues.Valid());
    EXPECT_TRUE(issues.ContoursWrongDirection().IsEmpty());
    EXPECT_TRUE(issues.Valid());
}

// A union that yields nothing must return false and leave both the elements and the caller's
// selection as they were. A successful one changes both.
TEST_F(LayerFixture, ContoursOperationReportsAnEngineWithoutResult)
{
    LayerGlyph &part = AddBox(font, QStringLiteral("part"), 0, 10, 20);
    AddMember(main, part, 0);
    AddRect(main, 0, 0, 100, 100);
    TElementSelection selection;
    selection.AddSelection(0); // a component only: no path to combine
    EXPECT_FALSE(layer.ContoursOperation(selection, opUnion, 0));
    EXPECT_EQ(main.Elements().Count(), 2);
    EXPECT_EQ(selection.List(), QList<int>{0});

    selection.Clear();
    // With a path in the selection the component is merged too. Elements 0 and 1 become one, and
    // the selection is rewritten from {0, 1} to the result at index 0. The indices are added in
    // descending order, which must not matter.
    selection.AddSelection(1);
    selection.AddSelection(0);
    EXPECT_TRUE(layer.ContoursOperation(selection, opUnion, 0));
    EXPECT_EQ(main.Elements().Count(), 1);
    EXPECT_EQ(selection.List(), QList<int>{0});
}

// The instructions may be dropped only when the union has really replaced the contours. Here the
// engine throws, so both contours and the instruction stream have to survive.
TEST_F(LayerFixture, RemoveOverlapKeepsTheInstructionsWhenTheUnionFails)
{
    EXPECT_EQ(TBaseGlyphLayer::RemoveOverlapTimeout(4), 22000);
    AddRect(main, 0, 0, 100, 100);
    // Coordinates this far out make the engine give up with an exception.
    AddRect(main, 50, 50, 2e7, 150);
    // Gives the glyph hinting data to lose; with an empty stream the last check would say nothing
    // about the failed union.
    main.InstructionStream() = QByteArray("\xB0\x01", 2);
    // The two rectangles share the square from 50 to 100. Were no overlap found, the checks below
    // could pass without a union ever being tried, hence ASSERT and not EXPECT.
    ASSERT_FALSE(layer.Issues().ContoursOverlapping().IsEmpty());
    layers.RemoveOverlap();
    EXPECT_EQ(main.NumberOfContours(), 2);
    EXPECT_TRUE(main.HasHintingData());
}

// Changing the curve kind of a contour has to invalidate what was derived from the old curves: the
// stored bounding boxes and the interpolator.
TEST_F(LayerFixture, ConversionToCubicSignalsAndDropsTheInterpolator)
{
    AddRect(main, 0, 0, 100, 100);
    // The bold outline has the same structure as the main one, four points in one rectangle, so
    // the two masters match for interpolation.
    AddRect(*layers.ForceMaster(bold, false)->Outline(), 0, 0, 150, 100);
    layers.ForceInterpolator();
    (void)main.BoundingBox();
    // Reading the box just before brings it up to date. Without this starting state the outdated
    // flag seen after the conversion might have been set by AddRect.
    ASSERT_FALSE(main.BoundingBoxesOutdated());
    TElementSelection selection;
    selection.AddSelection(0);
    layers.KeepCompatibleCurves(selection, bcCubicCFF);
    EXPECT_EQ(main.Elements()[0]->AsPath()->Contour().BezierCurve(), bcCubicCFF);
    EXPECT_TRUE(main.BoundingBoxesOutdated());
    EXPECT_FALSE(layers.HasInterpolator());
}

TEST_F(LayerFixture, StatusTextsOfSelectedPoints)
{
    // The expected numbers are formatted with the system locale, as the status texts are; a fixed
    // decimal point would fail where the system writes a comma.
    const QLocale locale = QLocale::system();
    AddRect(main, 0, 0, 10, 10);
    AddRect(main, 20, 0, 30, 10);
    // This is contour 2, after the two rectangles. Its last point has fractions on purpose:
    // (100.4, 200.6) must show as (100, 201).
    TContour &c = AddPoints(main, {{0, 0}, {0, 50}, {100, 50}, {120, 30}, {100, 0}, {100.4, 200.6}});
    layer.SetSelectionMode(smPoint);
    TGlyphLayerSelection &selection = layer.Selection();
    EXPECT_EQ(layer.GetStatusGlyphInfoPoints(), QString());

    // The first argument is the contour index, the second the point index within that contour.
    selection.AddPointSelection(2, 5);
    EXPECT_EQ(layer.GetStatusGlyphInfoPoints(),
              QStringLiteral("Node [contour index: 2 point index: 5] selected (100, 201) Angle (%1)")
                  .arg(locale.toString(c.AngleAtIndex(5), 'f', 2)));

    // Three points on one vertical line.
    selection.ClearPointSelection();
    // The x values 100, 100 and 100.4 count as the same and show as 100, while the y values 50, 0
    // and 200.6 differ and give the star.
    selection.AddPointSelection(2, 2);
    selection.AddPointSelection(2, 4);
    selection.AddPointSelection(2, 5);
    EXPECT_EQ(layer.GetStatusGlyphInfoPoints(), QStringLiteral("3 points selected (100, *)"));

    selection.ClearPointSelection();
    // Takes (0, 0) and (20, 0) from different contours: y is shared, x is not, and the distance is
    // 20. Exactly two points add the distance to the text; the three above did not.
    selection.AddPointSelection(0, 0);
    selection.AddPointSelection(1, 0);
    EXPECT_EQ(layer.GetStatusGlyphInfoPoints(), QStringLiteral("2 points selected (*, 0), distance between them (%1)")
                                                    .arg(locale.toString(20.0, 'f', 4)));
    const TOutlineSelectionInfo info = layer.GetSelectionInfo();
    EXPECT_EQ(info.NumberOfPoints, 2);
    EXPECT_EQ(info.NumberOfColorGlyphs, 0);
}

// Outside point mode the call must leave the caller's variables alone, even though a point is
// selected.
TEST_F(LayerFixture, SelectedPointInfoOnlyInPointMode)
{
    AddRect(main, 0, 0, 10, 10);
    layer.SetSelectionMode(smElement);
    layer.Selection().AddPointSelection(0, 0);
    bool sameX = false, sameY = false, sameKind = false, onCurve = false;
    // The -1 values and the odd box are markers: if the call wrote to its outputs in element mode,
    // the checks on x and box.Right would show it.
    double x = -1, y = -1;
    TDoubleRect box = DoubleRect(1, 2, 3, 4);
    layer.GetSelectedPointInfo(sameX, sameY, sameKind, x, y, onCurve, box);
    EXPECT_FALSE(sameX || sameY || sameKind || onCurve);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(box.Right, 3);

    layer.SetSelectionMode(smPoint);
    // The point (0, 0) added in element mode is still selected, so two points are compared now: x
    // is 0 for both, y is 0 and 10, which gives sameX without sameY.
    layer.Selection().AddPointSelection(0, 1); // (0, 10)
    layer.GetSelectedPointInfo(sameX, sameY, sameKind, x, y, onCurve, box);
    EXPECT_TRUE(sameX && !sameY && sameKind && onCurve);
    EXPECT_EQ(x, 0);
}

TEST_F(LayerFixture, CommandStatesFollowTheSelection)
{
    // Rectangles at 0 to 50, 100 to 150 and 200 to 250, with gaps so that they never touch.
    for (int i = 0; i < 3; ++i)
        AddRect(main, 100 * i, 0, 100 * i + 50, 50);
    TGlyphLayerSelection &selection = layer.Selection();
    // One toFront flag stands for both BringToFront and BringForward, and one toBack flag for
    // SendToBack and SendBackward, because the members of a pair are expected to be equal.
    struct Case {
        QList<int> selected;
        bool anySelected, toFront, toBack, align, distribute;
    };
    // Element 0 counts as the front, so alone it can only go back, and 2 alone only forward. {0,
    // 1} enables both directions although it already fills the front. Align needs two elements,
    // Distribute three.
    const Case cases[] = {
        {{}, false, false, false, false, false},
        {{0}, true, false, true, false, false},  // first: only backwards
        {{2}, true, true, false, false, false},  // last: only forwards
        {{0, 1}, true, true, true, true, false},
        {{0, 1, 2}, true, false, false, true, true}, // all: no order command
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected.size());
        // The fixture's selection outlives a pass of the loop, so without clearing the rows would
        // add up.
        selection.ClearElementSelection();
        for (int i : c.selected)
            selection.AddElementSelection(i);
        const TElementCommandStates s = OutlineBase::GetElementCommandStates(layer);
        EXPECT_EQ(s.AnySelected, c.anySelected);
        EXPECT_EQ(s.BringToFront, c.toFront);
        EXPECT_EQ(s.BringForward, c.toFront);
        EXPECT_EQ(s.SendToBack, c.toBack);
        EXPECT_EQ(s.SendBackward, c.toBack);
        EXPECT_EQ(s.Align, c.align);
        EXPECT_EQ(s.Distribute, c.distribute);
        EXPECT_FALSE(s.SingleComponent);
    }

    // Points on two different contours can be joined but not split; below, two points of one
    // contour can be split. Two points are too few to distribute.
    selection.AddPointSelection(0, 0);
    selection.AddPointSelection(1, 0);
    TPointCommandStates points = OutlineBase::GetPointCommandStates(layer);
    EXPECT_TRUE(points.Join);
    EXPECT_FALSE(points.Split);
    EXPECT_TRUE(points.AddOverlap);
    // Without this, the point on contour 1 would stay selected and the split case would span two
    // contours.
    selection.ClearPointSelection();
    selection.AddPointSelection(0, 0);
    selection.AddPointSelection(0, 2);
    points = OutlineBase::GetPointCommandStates(layer);
    EXPECT_TRUE(points.Split);
    EXPECT_FALSE(points.Distribute);

    const TColorGlyphCommandStates colour = OutlineBase::GetColorGlyphCommandStates(layer);
    EXPECT_FALSE(colour.BringToFront || colour.SendToBack);
}

TEST_F(LayerFixture, SelectionOutsideTheOutlineIsEmptied)
{
    AddRect(main, 0, 0, 10, 10);
    TGlyphLayerSelection &selection = layer.Selection();
    selection.AddPointSelection(0, 1);
    // The rectangle has four points, so index 9 does not exist. One bad entry empties the whole
    // point list, the valid (0, 1) included, while the element list is judged on its own and
    // stays.
    selection.AddPointSelection(0, 9);
    selection.AddElementSelection(0);
    layers.PreventSelectionOutOfBounds();
    EXPECT_TRUE(selection.PointSelection().IsEmpty());
    EXPECT_EQ(selection.ElementSelection().List(), QList<int>{0});
    // The outline has a single element, so 3 is out of range and the valid 0 goes with it. This
    // time the call is made on the layer itself, not through the glyph's layers.
    selection.AddElementSelection(3);
    layer.PreventSelectionOutOfBounds();
    EXPECT_TRUE(selection.ElementSelection().IsEmpty());
}

TEST_F(LayerFixture, HitTestsAndBoxesByMode)
{
    AddRect(main, 0, 0, 100, 100);
    // (0, 50) lies exactly on the left edge, which counts as a hit.
    EXPECT_TRUE(layer.OutlineAtPos(CoordinatePoint(0, 50)));
    EXPECT_FALSE(layer.OutlineAtPos(CoordinatePoint(300, 50)));
    TElementSelection hits;
    // A leftover entry shows that a failed hit test clears the list it is given and does not
    // merely add nothing.
    hits.AddSelection(4);
    EXPECT_FALSE(layer.ColorGlyphAtPos(CoordinatePoint(0, 50), &hits));
    EXPECT_TRUE(hits.IsEmpty());
    EXPECT_EQ(layer.BoundingBoxByMode(gdmMonochrome).Right, 100);

    // An empty glyph spans its advance and the clipping heights.
    LayerGlyph &space = font.Add(QStringLiteral("space"));
    space.Main().Metrics().InitAW(250);
    TVariationMetrics &metrics = font.masters.DefaultMaster()->Metrics();
    metrics.SetWinAscent(900);
    metrics.SetWinDescent(-200);
    // Top holds the lower y and Bottom the higher one, so the descent of -200 lands in Top and the
    // ascent of 900 in Bottom.
    const TDoubleRect box = space.Main().BoundingBoxByMode(gdmMonochrome);
    EXPECT_EQ(box.Left, 0);
    EXPECT_EQ(box.Right, 250);
    EXPECT_EQ(box.Top, -200);
    EXPECT_EQ(box.Bottom, 900);
}

TEST_F(LayerFixture, MetricsIssues)
{
    TUnicodeNames names;
    // Supplies the general categories for the two code points used below: Zs for the space and Mn
    // for the combining accent.
    names.LoadFromBytes("0020;SPACE;Zs;0;WS;;;;;N;;;;;\n"
                        "0301;COMBINING ACUTE ACCENT;Mn;230;NSM;;;;;N;NON-SPACING ACUTE;;;;\n");
    // The global now points at a local object, so it must be reset before this test returns. The
    // checks use EXPECT, which does not return early, so the reset at the end is reached.
    GlobalUnicodeNames = &names;
    TVariationMetrics &fontMetrics = font.masters.DefaultMaster()->Metrics();
    fontMetrics.SetWinAscent(900);
    fontMetrics.SetWinDescent(-200);
    struct Case {
        const char *name;
        double left, bottom, right, top;
        double aw;
        QList<qint32> codePoints;
        bool mark;
        bool issue;
    };
    // The numbers run left, bottom, right, top, advance. The two space rows differ only in the
    // mark flag, which alone turns the finding off; the two accent rows show that for a combining
    // mark an advance of 600 is the fault and 0 is right.
    const Case cases[] = {
        {"plain", 50, 0, 450, 700, 500, {}, false, false},
        {"beyond the glyf range", 50, 0, 20000, 700, 20050, {}, false, true},
        {"far above the ascender", 50, 0, 450, 1900, 500, {}, false, true},
        {"advance far beyond the ink", 50, 0, 550, 700, 3000, {}, false, true},
        {"a space without advance", 0, 0, 0, 0, 0, {0x20}, false, true},
        {"a space without advance used as mark", 0, 0, 0, 0, 0, {0x20}, true, false},
        {"a combining mark with an advance", 50, 0, 450, 700, 600, {0x301}, false, true},
        {"a combining mark without advance", -200, 500, -50, 700, 0, {0x301}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one outline, so the rectangle of the previous row has to go first.
        main.Clear();
        // The space rows have left and right both 0 and leave the outline empty.
        if (c.right > c.left)
            AddRect(main, c.left, c.bottom, c.right, c.top);
        layer.Metrics().InitAW(c.aw);
        glyph.codePoints = c.codePoints;
        glyph.mark = c.mark;
        EXPECT_EQ(layer.HasOutlineMetricsIssues(), c.issue);
    }
    EXPECT_FALSE(layer.HasColorMetricsIssues());
    GlobalUnicodeNames = nullptr;
}

} // namespace
