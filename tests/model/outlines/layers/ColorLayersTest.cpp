// Colour layers as a glyph layer sees them: the normalised draw mode and the
// selection mode it gives, hits at a point, in a lasso and in a rectangle,
// the order command states, the colour selection box, the box by mode, the
// colour metrics test, and layers that name no glyph or the glyph itself.
#include "LayerFakes.h"

#include "model/outlines/Contour.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

using namespace vt;
using namespace vt::test;

namespace {

// "A" carries two overlapping colour layers: "A.l0" (0..300 wide, entry 0)
// under "A.l1" (200..500, entry 1); A's own outline lies apart (600..900).
// "empty" has a layer but no outline.
struct ColorFixture {
    // Declared first, because the glyph references below are taken from it while the fixture is
    // built.
    LayerFont font;
    LayerGlyph &l0 = AddBox(font, "A.l0", 0, 300, 1000);
    LayerGlyph &l1 = AddBox(font, "A.l1", 200, 500, 1000);
    LayerGlyph &a = AddBox(font, "A", 600, 900, 1000);
    LayerGlyph &empty = font.Add("empty");

    ColorFixture()
    {
        // The same advance width as the boxes, so a layer naming this glyph raises no metrics
        // issue.
        empty.Main().Metrics().InitAW(1000);
        // The list runs from the bottom layer to the top one, so index 1 is painted over index 0.
        // The indices in the tests are positions in this list; the second value of each pair is
        // the palette entry.
        a.colorLayers = {{&l0, 0}, {&l1, 1}};
    }
    TGlyphLayerMaster &layer() const { return a.Main(); }
};

// As a standard vector: comparing an empty QList passes a null pointer to
// memcmp, which the undefined-behaviour checker refuses.
std::vector<int> listed(const TElementSelection &aSelection)
{
    // Not sorted, since the hits at a point are compared in their order, topmost first.
    const QList<int> list = aSelection.List();
    return std::vector<int>(list.begin(), list.end());
}

// The result belongs to the caller. The lasso tests dereference it directly in the call, which
// works because the temporary lives until the full expression ends.
std::unique_ptr<TContour> rectContour(double aLeft, double aBottom, double aRight, double aTop)
{
    auto c = std::make_unique<TContour>(bcQuadraticTTF);
    c->AddNewPointDouble(aLeft, aBottom, true);
    c->AddNewPointDouble(aLeft, aTop, true);
    c->AddNewPointDouble(aRight, aTop, true);
    c->AddNewPointDouble(aRight, aBottom, true);
    return c;
}

} // namespace

TEST(ColorLayers, ModeNormalisationAndTheSelectionModeItGives)
{
    // The mode asked for goes into the normalisation alone. The selection mode is read from the
    // glyph, so it depends on the layers and svg flags and not on asked.
    struct Case {
        const char *label;
        bool layers;
        bool svg;
        TGlyphDrawMode asked;
        TGlyphDrawMode normalised;
        TElementSelectionMode selection;
    };
    // Just gdmColorIfAvailable is resolved by what the glyph has; the other modes asked for come
    // back unchanged, even SVG for a glyph without it. The selection mode prefers layers to SVG
    // and falls back to elements.
    const Case cases[] = {
        {"plain glyph", false, false, gdmColorIfAvailable, gdmMonochrome, smElement},
        {"layers", true, false, gdmColorIfAvailable, gdmColorCOLR, smColorCOLR},
        {"svg", false, true, gdmColorIfAvailable, gdmColorSVG, smColorSVG},
        {"both: layers win", true, true, gdmColorIfAvailable, gdmColorCOLR, smColorCOLR},
        {"asked monochrome", true, true, gdmMonochrome, gdmMonochrome, smColorCOLR},
        {"asked svg", true, false, gdmColorSVG, gdmColorSVG, smColorCOLR},
        {"asked dev", false, false, gdmColorDev, gdmColorDev, smElement},
    };
    for (const Case &c : cases) {
        ColorFixture f;
        // The fixture comes with two layers, so the rows without any have to remove them.
        if (!c.layers)
            f.a.colorLayers.clear();
        if (c.svg)
            f.a.svg = "<svg/>";
        EXPECT_EQ(f.a.ModeNormalized(c.asked), c.normalised) << c.label;
        EXPECT_EQ(f.layer().SelectionMode(), c.selection) << c.label;
    }
}

TEST(ColorLayers, HitsListEveryLayerTopmostFirstAtAPoint)
{
    struct Case {
        const char *label;
        TCoordinatePoint point;
        std::vector<int> hit;
    };
    // The layers share x 200 to 300, so 250 hits both and 100 or 400 hits one. At 700 there is ink
    // of A itself, which must not count as a layer.
    const Case cases[] = {
        {"both overlap", {250, 250}, {1, 0}},
        {"under only", {100, 250}, {0}},
        {"over only", {400, 250}, {1}},
        {"the glyph's own outline is no layer", {700, 250}, {}},
    };
    ColorFixture f;
    for (const Case &c : cases) {
        TElementSelection hit;
        hit.AddSelection(7); // emptied first
        EXPECT_EQ(f.layer().ColorGlyphAtPos(c.point, &hit), !c.hit.empty()) << c.label;
        EXPECT_EQ(listed(hit), c.hit) << c.label;
        // The list is optional: with a null pointer the call still answers whether anything was
        // hit.
        EXPECT_EQ(f.layer().ColorGlyphAtPos(c.point, nullptr), !c.hit.empty()) << c.label;
    }
}

TEST(ColorLayers, RectangleTakesLayersWhoseInkLiesInsideEdgesIncluded)
{
    struct Case {
        const char *label;
        TDoubleRect rect; // Left, Top (yMin), Right, Bottom (yMax)
        std::vector<int> inside;
    };
    // The under layer covers 0 to 300 by 0 to 500, so a right edge at 299 loses it. The last row
    // cuts through that layer between 200 and 300 and takes the over layer alone. Unlike hits at a
    // point, the result runs from the bottom layer up.
    const Case cases[] = {
        {"exactly the under layer's ink", {0, 0, 300, 500}, {0}},
        {"one unit short", {0, 0, 299, 500}, {}},
        {"around both", {-1, -1, 501, 501}, {0, 1}},
        {"given the wrong way round", {300, 500, 0, 0}, {0}},
        {"exactly the over layer's ink", {200, 0, 500, 500}, {1}},
    };
    ColorFixture f;
    for (const Case &c : cases) {
        TElementSelection inside;
        EXPECT_EQ(f.layer().ColorGlyphInRectangle(c.rect, &inside), !c.inside.empty()) << c.label;
        EXPECT_EQ(listed(inside), c.inside) << c.label;
    }
}

TEST(ColorLayers, LassoTakesLayersLyingWhollyInside)
{
    ColorFixture f;
    TElementSelection inside;
    // The left edge at 150 cuts the under layer, which starts at 0, while the over layer from 200
    // to 500 fits whole.
    EXPECT_TRUE(f.layer().ColorGlyphInContour(*rectContour(150, -10, 550, 510), &inside));
    EXPECT_EQ(listed(inside), std::vector<int>{1});
    EXPECT_TRUE(f.layer().ColorGlyphInContour(*rectContour(-10, -10, 550, 510), &inside));
    EXPECT_EQ(listed(inside), (std::vector<int>{0, 1}));
    // Lies to the right of both layers. The list still holds 0 and 1 from the call before, so a
    // miss has to empty it.
    EXPECT_FALSE(f.layer().ColorGlyphInContour(*rectContour(1000, 0, 1100, 100), &inside));
    EXPECT_TRUE(inside.IsEmpty());
}

TEST(ColorLayers, OrderCommandStatesFollowTheSingleSelectedLayer)
{
    struct Case {
        const char *label;
        QList<int> selected;
        bool front, back, forward, backward;
    };
    // A state is true when the single selected layer has somewhere to go: the bottom one can rise,
    // the top one can sink, the middle one can do both. With none or two selected all four are
    // false.
    const Case cases[] = {
        {"none", {}, false, false, false, false},
        {"the under layer", {0}, true, false, true, false},
        {"the top layer", {2}, false, true, false, true},
        {"the middle layer", {1}, true, true, true, true},
        {"two layers", {0, 1}, false, false, false, false},
    };
    for (const Case &c : cases) {
        ColorFixture f;
        // A third layer is needed for a middle position. It reuses the glyph of the first one, so
        // the states must go by the index and not by the glyph.
        f.a.colorLayers.append({&f.l0, 2});
        TGlyphLayerSelection &selection = f.layer().Selection();
        for (int index : c.selected)
            selection.AddColorGlyphSelection(index);
        const TColorGlyphCommandStates s = OutlineBase::GetColorGlyphCommandStates(f.layer());
        EXPECT_EQ(s.BringToFront, c.front) << c.label;
        EXPECT_EQ(s.SendToBack, c.back) << c.label;
        EXPECT_EQ(s.BringForward, c.forward) << c.label;
        EXPECT_EQ(s.SendBackward, c.backward) << c.label;
    }
}

TEST(ColorLayers, SelectAndInvertAllReachEveryLayerAndTheBoxFollows)
{
    ColorFixture f;
    TGlyphLayerSelection &selection = f.layer().Selection();
    selection.AddColorGlyphSelection(1);
    // The box is asked again after each change of the selection and must follow it, so a value
    // kept from an earlier call would show here.
    EXPECT_EQ(f.layer().SelectionBoundingBoxes().ColorGlyph(), DoubleRect(200, 0, 500, 500));
    selection.InvertAllColorGlyphs();
    EXPECT_EQ(listed(selection.ColorGlyphSelection()), std::vector<int>{0});
    EXPECT_EQ(f.layer().SelectionBoundingBoxes().ColorGlyph(), DoubleRect(0, 0, 300, 500));
    selection.SelectAllColorGlyphs();
    EXPECT_EQ(listed(selection.ColorGlyphSelection()), (std::vector<int>{0, 1}));
    // The union of 0 to 300 and 200 to 500. A's own outline from 600 to 900 stays out of it.
    EXPECT_EQ(f.layer().SelectionBoundingBoxes().ColorGlyph(), DoubleRect(0, 0, 500, 500));
    // An index that names no layer adds nothing to the box.
    selection.ClearColorGlyphSelection();
    // The selection accepts an index beyond the two layers, so the box has to skip it.
    selection.AddColorGlyphSelection(5);
    EXPECT_EQ(f.layer().SelectionBoundingBoxes().ColorGlyph(), TDoubleRect{});
}

TEST(ColorLayers, BoxByModeUsesTheLayersInTheColourModes)
{
    ColorFixture f;
    // Both colour modes join the ink of the layers, and monochrome takes A's own outline, which
    // lies apart so that the two cannot be confused.
    EXPECT_EQ(f.layer().BoundingBoxByMode(gdmColorIfAvailable), DoubleRect(0, 0, 500, 500));
    EXPECT_EQ(f.layer().BoundingBoxByMode(gdmColorDev), DoubleRect(0, 0, 500, 500));
    EXPECT_EQ(f.layer().BoundingBoxByMode(gdmMonochrome), DoubleRect(600, 0, 900, 500));
    f.a.colorLayers.clear();
    // With the layers gone the same mode falls back to the glyph's own outline.
    EXPECT_EQ(f.layer().BoundingBoxByMode(gdmColorIfAvailable), DoubleRect(600, 0, 900, 500));
}

TEST(ColorLayers, MetricsIssueWhenALayerAdvancesOtherwise)
{
    ColorFixture f;
    EXPECT_FALSE(f.layer().HasColorMetricsIssues());
    EXPECT_FALSE(f.a.HasColorMetricsIssues());
    // A and the other layer still advance by 1000, so one differing layer is enough to raise the
    // issue.
    f.l0.Main().Metrics().InitAW(700);
    EXPECT_TRUE(f.layer().HasColorMetricsIssues());
    EXPECT_TRUE(f.a.HasColorMetricsIssues());
    // A glyph without colour layers has none to disagree.
    EXPECT_FALSE(f.l0.HasColorMetricsIssues());
}

TEST(ColorLayers, LayersWithoutOutlineOrGlyphHitNothing)
{
    ColorFixture f;
    // One layer names a glyph without an outline, the other no glyph at all; both are legal
    // entries that each call below has to step over.
    f.a.colorLayers = {{&f.empty, 0}, {nullptr, 1}};
    TElementSelection hit;
    EXPECT_FALSE(f.layer().ColorGlyphAtPos({0, 0}, &hit));
    // Large enough to hold anything in the font, so a miss can come only from the lack of ink.
    EXPECT_FALSE(f.layer().ColorGlyphInRectangle({-5000, -5000, 5000, 5000}, &hit));
    EXPECT_FALSE(f.layer().ColorGlyphInContour(*rectContour(-5000, -5000, 5000, 5000), &hit));
    EXPECT_TRUE(hit.IsEmpty());
    // Both layers are selected here, yet neither adds to the box, which stays at its default.
    f.layer().Selection().SelectAllColorGlyphs();
    EXPECT_EQ(f.layer().SelectionBoundingBoxes().ColorGlyph(), TDoubleRect{});
    EXPECT_FALSE(f.layer().HasColorMetricsIssues());
    // Drawing them leaves the canvas as it was.
    QImage canvas(50, 50, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it needs a known colour before the comparison.
    canvas.fill(Qt::white);
    // Opaque red and green for entries 0 and 1, so anything painted by a layer would show on
    // white.
    f.font.palettes = {{0xFFFF0000u, 0xFF00FF00u}};
    TOutlineDrawOptions options;
    options.GlyphDrawMode = gdmColorIfAvailable;
    TOutlinePositionScaleTransformData transform;
    transform.Origin = QPointF(0, 50);
    // Maps 1000 units to the 50 pixels of the canvas. A's own outline would cover the columns from
    // 30 to 45, so falling back to it would be noticed too.
    transform.Scale = 0.05;
    f.layer().DrawOnBitmap(canvas, options, transform);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(canvas.pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
}

TEST(ColorLayers, ALayerPaintingItsOwnGlyphHitsItsOutline)
{
    ColorFixture f;
    // The layer leads back to the glyph that holds it. The hit must come from A's outline, since
    // following its colour layers again would not end.
    f.a.colorLayers = {{&f.a, 0}};
    TElementSelection hit;
    EXPECT_TRUE(f.layer().ColorGlyphAtPos({700, 250}, &hit));
    EXPECT_EQ(listed(hit), std::vector<int>{0});
    // The layer and the glyph share one advance width, so they cannot disagree.
    EXPECT_FALSE(f.layer().HasColorMetricsIssues());
}
