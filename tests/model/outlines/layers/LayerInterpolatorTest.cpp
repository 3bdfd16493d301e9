// Layers at locations from the glyph's master layers: points and advances
// between and beyond the masters, a master whose outline does not match, and
// the scale of a composite glyph's component; the advance-width headers of a
// glyph and the advances they give; layers generated for masters from a
// glyph's deltas.
#include "LayerFakes.h"

#include "model/outlines/Contour.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayerInterpolator.h"
#include "model/outlines/layers/GlyphLayerInterpolatorAdvanceWidth.h"
#include "model/outlines/layers/OutlineVariations.h"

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

TCompositeMember &FirstMember(TGlyphLayerNew &aLayer)
{
    const TOutlineElements &elements = aLayer.Outline()->Elements();
    for (int e = 0; e < elements.Count(); ++e) {
        if (elements[e]->ElementType() == etComponent)
            return elements[e]->AsComponent()->Component();
    }
    throw std::logic_error("no component");
}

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

// A composite glyph whose masters scale its component: the scale follows the
// location, a master that only scales keeps its header, and a master whose
// scale lies off the line is not folded away although its offsets are.
TEST(GlyphLayerInterpolator, ComponentScaleDeltas)
{
    struct MasterScale {
        double weight;
        double xScale, yScale, scale01;
        double offsetX;
    };
    struct Probe {
        double location;
        double xScale, yScale, scale01;
        double offsetX;
    };
    struct Case {
        const char *name;
        std::vector<MasterScale> masters;  // the default at 400 has scale 1, offset 0
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"scale only", {{900, 0.8, 1, 0, 0}}, {{0.5, 0.9, 1, 0, 0}, {1, 0.8, 1, 0, 0}, {1.5, 0.7, 1, 0, 0}}},
        {"scale and offset", {{900, 0.5, 1, 0.25, 100}}, {{0.5, 0.75, 1, 0.125, 50}, {-0.5, 1, 1, 0, 0}}},
        // Offsets on the line from the default to 900, the y scale not: the
        // master at 650 keeps its own header.
        {"scale off the line", {{650, 1, 0.9, 0, 50}, {900, 1, 0.5, 0, 100}},
         {{0.5, 1, 0.9, 0, 50}, {0.75, 1, 0.7, 0, 75}, {1, 1, 0.5, 0, 100}}},
    };
    for (const Case &c : cases) {
        LayerFont font(true);
        LayerGlyph &base = AddBox(font, QStringLiteral("a"), 0, 100, 200);
        LayerGlyph &glyph = font.Add(QStringLiteral("c"));
        AddMember(*glyph.MainOutline(), base, 0);
        TGlyphLayers &layers = glyph.Layers();
        for (const MasterScale &m : c.masters) {
            TGlyphLayerMaster *layer = layers.ForceMaster(font.AddMaster(m.weight, QStringLiteral("m")), true);
            TCompositeMember &member = FirstMember(*layer);
            member.xScale = m.xScale;
            member.yScale = m.yScale;
            member.scale01 = m.scale01;
            member.offsetX = m.offsetX;
            layer->Outline()->Changed();
        }
        layers.Changed();
        for (const Probe &p : c.probes) {
            TGlyphLayerInterpolated layer(&layers, TVarTuple{p.location});
            layers.InterpolateLayer(layer);
            const TCompositeMember &member = FirstMember(layer);
            EXPECT_NEAR(member.xScale, p.xScale, 1e-9) << c.name << " at " << p.location;
            EXPECT_NEAR(member.yScale, p.yScale, 1e-9) << c.name << " at " << p.location;
            EXPECT_NEAR(member.scale01, p.scale01, 1e-9) << c.name << " at " << p.location;
            EXPECT_NEAR(member.offsetX, p.offsetX, 1e-9) << c.name << " at " << p.location;
        }
    }
}

// A glyph's layer for a master made from deltas read for the glyph: filled at
// the master's location without extrapolation, an existing layer left alone,
// an incompatible header applying there leaves an empty outline with the
// default advance.
TEST(GenerateLayer, FromTheGlyphsDeltas)
{
    struct Delta {
        int index;  // 0..3 the box's points, 4 the origin, 5 the advance
        double x;
    };
    struct Header {
        double start, peak, end;
        std::vector<Delta> deltas;
        bool incompatible = false;
    };
    struct Case {
        const char *name;
        std::vector<Header> headers;
        double weight;    // the master's location
        bool existing;    // the master has a layer already (its box ends at 700)
        bool empty;
        double right;     // x of the box's third point
        int advance;
    };
    const Header bolder{0, 1, 1, {{2, 60}, {5, 100}}};
    const Header lighter{-1, -1, 0, {{2, -30}, {4, 10}}};
    const Header narrow{0, 0.5, 0.5, {{2, 20}}};
    const Case cases[] = {
        {"at the peak", {bolder, lighter}, 900, false, false, 520, 600},
        {"half way", {bolder, lighter}, 650, false, false, 490, 550},
        // The origin moves by 10: the outline by -10 from it, the advance by -10.
        {"origin moved", {bolder, lighter}, 100, false, false, 420, 490},
        {"outside a region", {narrow}, 900, false, false, 460, 500},
        {"existing layer", {bolder}, 900, true, false, 700, 500},
        {"incompatible", {bolder, {0, 1, 1, {}, true}}, 650, false, true, 0, 500},
    };
    for (const Case &c : cases) {
        LayerFont font(true);
        LayerGlyph &glyph = AddBox(font, QStringLiteral("o"), 40, 460, 500);
        TGlyphLayers &layers = glyph.Layers();
        TFontMaster *master = font.AddMaster(c.weight, QStringLiteral("m"));
        if (c.existing) {
            TGlyphLayerMaster *layer = layers.AddMaster(master);
            AddRect(*layer->Outline(), 40, 0, 700, 500);
            layer->Metrics().InitAW(500);
        }
        const TGlyphVariationShape shape = VariationShapeOf(*glyph.MainOutline());
        TTupleVariationHeaders headers(shape, glyph.index);
        for (const Header &h : c.headers) {
            auto header = std::make_unique<TTupleVariationHeader>(shape, TVarTuple{h.start}, TVarTuple{h.peak},
                                                                  TVarTuple{h.end}, &font.axes);
            header->fIncompatible = h.incompatible;
            header->fDeltas.Init(shape.DeltaCount());
            for (const Delta &d : h.deltas)
                header->fDeltas[d.index].ProcessDelta(d.x, 0);
            headers.Add(std::move(header));
        }
        TGlyphLayerMaster *before = layers.FindByMaster(master);
        TGlyphLayerMaster *layer = GenerateLayer(headers, layers, master);
        ASSERT_NE(layer, nullptr) << c.name;
        EXPECT_EQ(layer->Master(), master) << c.name;
        if (c.existing) {
            EXPECT_EQ(layer, before) << c.name;
        }
        EXPECT_EQ(layer->Outline()->IsEmpty(), c.empty) << c.name;
        if (!c.empty) {
            const auto *path = static_cast<const TOutlinePath *>(layer->Outline()->Elements()[0]);
            EXPECT_NEAR(path->Contour()[2]->Coordinate.X, c.right, 1e-9) << c.name;
        }
        EXPECT_EQ(layer->Metrics().IntValueAW(), c.advance) << c.name;
        EXPECT_EQ(GenerateLayer(headers, layers, master), layer) << c.name << ": a second call finds the layer";
    }
}
