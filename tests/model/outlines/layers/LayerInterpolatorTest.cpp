// Layers at locations from the glyph's master layers: points and advances
// between and beyond the masters, and a master whose outline does not match;
// the advance-width headers of a glyph and the advances they give.
#include "LayerFakes.h"

#include "model/outlines/Contour.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayerInterpolator.h"
#include "model/outlines/layers/GlyphLayerInterpolatorAdvanceWidth.h"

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

TEST(AdvanceWidthInterpolator, HeadersAndAdvancesPerMasterSet)
{
    struct Master {
        double weight;
        double advance;
    };
    struct Probe {
        double location;
        int advance;
    };
    struct Case {
        const char *name;
        std::vector<Master> masters;  // besides the default at 400 with advance 500
        std::vector<std::tuple<double, double, double, int>> headers;  // start, peak, end, delta
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"both sides", {{100, 440}, {900, 600}},
         {{-1, -1, 0, -60}, {0, 1, 1, 100}},
         {{-1, 440}, {-0.5, 470}, {0, 500}, {0.5, 550}, {1, 600}, {1.5, 650}}},
        // The master at 650 lies on the line from the default to 900: its
        // header folds into the outer one.
        {"on the line", {{650, 550}, {900, 600}}, {{0, 1, 1, 100}}, {{0.5, 550}, {0.75, 575}, {1, 600}}},
        // Off the line: the inner master is built first; the outer one gets
        // its full difference, as the inner header gives 0 at its peak.
        {"kinked", {{650, 580}, {900, 600}},
         {{0, 0.5, 1, 80}, {0.5, 1, 1, 100}},
         {{0.25, 540}, {0.5, 580}, {0.75, 590}, {1, 600}}},
        {"same advance", {{900, 500}}, {}, {{1, 500}, {0.5, 500}}},
        // An advance under half a unit away rounds to the same integer width.
        {"rounded away", {{900, 500.4}}, {}, {{1, 500}}},
    };
    for (const Case &c : cases) {
        LayerFont font(true);
        LayerGlyph &glyph = AddBox(font, QStringLiteral("o"), 40, 460, 500);
        TGlyphLayers &layers = glyph.Layers();
        for (const Master &m : c.masters) {
            TGlyphLayerMaster *layer = layers.ForceMaster(font.AddMaster(m.weight, QStringLiteral("m")), true);
            layer->Metrics().InitAW(m.advance);
        }
        layers.Changed();

        TGlyphLayerInterpolatorAdvanceWidth interpolator(font.axes, layers);
        interpolator.Prepare();
        TTupleVariationHeadersAdvanceWidth &headers = interpolator.Headers();
        ASSERT_EQ(headers.Count(), int(c.headers.size())) << c.name;
        for (int i = 0; i < headers.Count(); ++i) {
            const auto &[start, peak, end, delta] = c.headers[std::size_t(i)];
            bool found = false;
            for (const auto &h : headers) {
                found = found
                    || (std::abs(h->fStartTuple[0] - start) < 1e-9 && std::abs(h->fPeakTuple[0] - peak) < 1e-9
                        && std::abs(h->fEndTuple[0] - end) < 1e-9 && h->fDeltaAdvanceWidth == delta);
            }
            EXPECT_TRUE(found) << c.name << " header " << i;
        }
        for (const Probe &p : c.probes) {
            TGlyphLayerInterpolated layer(&layers, TVarTuple{p.location});
            AddRect(*layer.Outline(), 0, 0, 10, 10);
            headers.InterpolateFromDeltas(layer, true);
            EXPECT_EQ(layer.Metrics().IntValueAW(), p.advance) << c.name << " at " << p.location;
            EXPECT_TRUE(layer.Outline()->IsEmpty()) << c.name;
        }
    }
}
