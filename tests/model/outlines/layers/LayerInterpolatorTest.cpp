// Layers at locations from the glyph's master layers: points and advances
// between and beyond the masters, and a master whose outline does not match.
#include "LayerFakes.h"

#include "model/outlines/Contour.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayerInterpolator.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

struct InterpolatorFixture : ::testing::Test {
    LayerFont font{true};
    TFontMaster *regular = font.masters.DefaultMaster();
    TFontMaster *bold = font.AddMaster(900, QStringLiteral("Black"));
    LayerGlyph &glyph = AddBox(font, QStringLiteral("o"), 40, 460, 500);
    TGlyphLayers &layers = glyph.Layers();

    // The bold layer: the box 60 units wider to the right, advance 600.
    void Bold()
    {
        TGlyphLayerMaster *layer = layers.ForceMaster(bold, true);
        layer->Outline()->Clear();
        AddRect(*layer->Outline(), 40, 0, 520, 500);
        layer->Metrics().InitAW(600);
        layers.Changed();
    }
    TCoordinatePoint Point(TGlyphLayerNew &aLayer, int aIndex)
    {
        const auto *path = static_cast<const TOutlinePath *>(aLayer.Outline()->Elements()[0]);
        return path->Contour()[aIndex]->Coordinate;
    }
};

} // namespace

TEST_F(InterpolatorFixture, PointsAndAdvanceBetweenAndBeyondTheMasters)
{
    Bold();
    for (const auto &[weight, right, advance] : {std::tuple{650.0, 490.0, 550}, {900.0, 520.0, 600}, {400.0, 460.0, 500}}) {
        TGlyphLayerInterpolated layer(&layers, TVarTuple{(weight - 400) / 500});
        layers.InterpolateLayer(layer);
        EXPECT_NEAR(Point(layer, 2).X, right, 1e-9) << weight;
        EXPECT_EQ(layer.Metrics().IntValueAW(), advance) << weight;
    }
    // Beyond the black master the slope continues.
    TGlyphLayerInterpolated beyond(&layers, TVarTuple{1.5});
    layers.InterpolateLayer(beyond);
    EXPECT_NEAR(Point(beyond, 2).X, 550, 1e-9);
}

TEST_F(InterpolatorFixture, IncompatibleMasterEmptiesLayersInItsRegion)
{
    TGlyphLayerMaster *layer = layers.ForceMaster(bold, true);
    AddRect(*layer->Outline(), 600, 0, 700, 100);  // a second contour
    layers.Changed();
    TGlyphLayerInterpolated between(&layers, TVarTuple{0.5});
    layers.InterpolateLayer(between);
    EXPECT_TRUE(between.Outline()->IsEmpty());
    EXPECT_EQ(between.Metrics().IntValueAW(), 500);
}
