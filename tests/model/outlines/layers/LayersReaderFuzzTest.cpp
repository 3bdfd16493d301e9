// Seeded random, cut and mutated inputs for every reader of layer data: the
// four selection lists, the metrics' project and universal forms, the layer
// records and the glyph-layer forms (project, outlines only, master undo,
// universal). Each must end normally or with an error of the program's own
// family (a short stream, an index outside a list, an unknown element), never
// crash, hang or allocate what the data cannot hold (the sanitizers watch).
#include "LayerFakes.h"

#include "framework/Exception.h"

#include <gtest/gtest.h>

#include "support/FuzzMutation.h"

#include <random>

using namespace vt;
using namespace vt::test;

namespace {

// Feeds 1500 mutated copies of aSample to aRead and returns how many were refused with the
// program's Exception. An exception of another type is not caught here and fails the test.
int Fuzz(std::uint32_t aSeed, const QByteArray &aSample, const std::function<void(QIODevice &)> &aRead)
{
    // A fixed seed replays the same sequence of inputs, so a failure can be repeated.
    std::mt19937 rng(aSeed);
    int errors = 0;
    for (int i = 0; i < 1500; ++i) {
        try {
            // The target object is not reset between passes: a load that stops halfway leaves its
            // state to the next one, so readers are also tried on partly loaded objects.
            ReadFrom(test::MutateSample(rng, aSample), aRead);
        } catch (const Exception &) {
            ++errors;
        }
    }
    return errors;
}

// A small font whose glyph has a second layer with plenty in it. The font must come first, as the
// other members are made from it.
struct FuzzFont {
    LayerFont font{true};
    TFontMaster *bold = font.AddMaster(700, QStringLiteral("Bold"));
    LayerGlyph &dot = AddBox(font, QStringLiteral("dot"), 0, 10, 20);
    LayerGlyph &glyph = AddBox(font, QStringLiteral("o"), 40, 460, 500);

    FuzzFont()
    {
        // The bold layer gets a component, a mask path and a metric expression, so that saved
        // samples hold these records too and mutations can reach the code that reads them.
        TGlyphLayerMaster *b = glyph.Layers().ForceMaster(bold, true);
        AddMember(*b->Outline(), dot, 30);
        b->Mask().Outline()->Elements().AddPath(bcCubicCFF)->Contour().AddNewPointDouble(1, 2, true);
        b->Metrics().SetExpression(edRSB, QStringLiteral("rsb(dot)"));
        bold->MarkForDeletion();
    }
};

// Each list holds an entry, so the sample has contents to damage and not just an empty list. A
// count above 0 proves that some inputs really ran into the readers' checks.
TEST(LayersReaderFuzz, SelectionLists)
{
    TElementSelection e;
    TContourSelection c;
    TPointSelection p;
    TAnchorSelection a;
    e.AddSelection(4);
    c.AddSelection(2);
    p.AddSelection(1, 7);
    a.AddSelection(2, true, 1);
    // The sample is a call argument, so it is written before the first pass; later loads overwrite
    // the list but not the sample.
    EXPECT_GT(Fuzz(1, Written([&](QIODevice &s) { e.SaveToStream(s); }), [&](QIODevice &s) { e.LoadFromStream(s); }), 0);
    EXPECT_GT(Fuzz(2, Written([&](QIODevice &s) { c.SaveToStream(s); }), [&](QIODevice &s) { c.LoadFromStream(s); }), 0);
    EXPECT_GT(Fuzz(3, Written([&](QIODevice &s) { p.SaveToStream(s); }), [&](QIODevice &s) { p.LoadFromStream(s); }), 0);
    EXPECT_GT(Fuzz(4, Written([&](QIODevice &s) { a.SaveToStream(s); }), [&](QIODevice &s) { a.LoadFromStream(s); }), 0);
}

TEST(LayersReaderFuzz, MetricsAndLayerRecords)
{
    FuzzFont f;
    // Index 1 is the bold layer, the one the fixture filled.
    TGlyphLayerMaster &layer = *f.glyph.Layers()[1];
    TOutlineMetrics &m = layer.Metrics();
    // The error count of the two metrics readers is not checked. They may accept every mutation,
    // but a failure has to be an Exception.
    Fuzz(5, Written([&](QIODevice &s) { m.SaveToStreamVX14(s); }), [&](QIODevice &s) { m.LoadFromStreamVX14(s, 14); });
    Fuzz(6, Written([&](QIODevice &s) { m.SaveToUniversalStream(s); }), [&](QIODevice &s) {
        m.LoadFromUniversalStream(s, 0.5, {gpMetrics, gpExpressions}, {mpLSB, mpRSB, mpAW, mpTSB, mpBSB, mpAH});
    });
    // This sample is saved after the metrics were fuzzed, so it carries whatever values those
    // loads left behind.
    EXPECT_GT(Fuzz(7, Written([&](QIODevice &s) { layer.SaveToStreamVX14(s); }),
                   [&](QIODevice &s) { layer.LoadFromStreamVX14(s, 20); }),
              0);
    EXPECT_GT(Fuzz(8, Written([&](QIODevice &s) { layer.SaveToUniversalStream(s); }),
                   [&](QIODevice &s) {
                       layer.LoadFromUniversalStream(s, false, 1, {gpOutline, gpMask, gpMetrics, gpNoteTagExport},
                                                     {mpLSB, mpAW});
                   }),
              0);
}

TEST(LayersReaderFuzz, GlyphLayerForms)
{
    FuzzFont f;
    TGlyphLayers &layers = f.glyph.Layers();
    // All four samples are taken before the first read, because the loads below change the very
    // layers they were saved from.
    const QByteArray project = Written([&](QIODevice &s) { layers.SaveToStreamVX14(s); });
    const QByteArray outlines = Written([&](QIODevice &s) { layers.OutlinesSaveToStream(s); });
    const QByteArray undo = Written([&](QIODevice &s) { layers.SaveToUndoStreamMasters(s); });
    const QByteArray universal = Written([&](QIODevice &s) { layers.SaveToUniversalStream(s); });
    EXPECT_GT(Fuzz(9, project, [&](QIODevice &s) { layers.LoadGlyphFromStreamVX14(s, 20); }), 0);
    EXPECT_GT(Fuzz(10, outlines, [&](QIODevice &s) { layers.OutlinesLoadFromStream(s); }), 0);
    EXPECT_GT(Fuzz(11, undo, [&](QIODevice &s) {
                  // Removes the bold layer in each pass, so that the undo data has to bring it
                  // back and does not meet one left by the pass before.
                  layers.DeleteMaster(f.bold);
                  layers.LoadFromUndoStreamMasters(s);
              }),
              0);
    EXPECT_GT(Fuzz(12, universal, [&](QIODevice &s) {
                  layers.LoadFromUniversalStream(s, false, 1, {gpOutline, gpMask, gpMetrics}, {mpAW});
              }),
              0);
}

} // namespace
