// Seeded random, cut and mutated inputs for every reader of variation data:
// the project streams of axes, masters, instances, style attributes and
// variable-font definitions, the designspace location stream, the metrics
// stream, the avar segment map, the binary STAT axis-value records, the item
// variation store and one glyph's gvar variation data. Each
// must end normally or with its own error (a short stream or an index outside
// a list), never crash, hang or allocate what the data cannot hold (the
// sanitizers watch).
#include "VariationTestHelpers.h"

#include "model/variations/DSLocation.h"
#include "model/variations/FontMasters.h"
#include "model/variations/ItemVariationStore.h"
#include "model/variations/StyleAttributes.h"
#include "model/variations/TupleVariations.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariableFonts.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <gtest/gtest.h>

#include "support/FuzzMutation.h"

#include <random>

using namespace vt;
using namespace vt::test;

namespace {

// Runs the reader over mutations of the seed; answers how many ended in an
// error of their own. Any other exception escapes and fails the test.
int Fuzz(std::uint32_t aSeed, const QByteArray &aSample, const std::function<void(QIODevice &)> &aRead)
{
    // The generator is seeded by the caller, so each reader gets its own repeatable series of
    // inputs.
    std::mt19937 rng(aSeed);
    int errors = 0;
    for (int i = 0; i < 3000; ++i) {
        try {
            // The number of unread bytes is ignored: a mutated stream that is read without an
            // error may well leave some behind.
            ReadFrom(test::MutateSample(rng, aSample), aRead);
        } catch (const EStreamReadError &) {
            ++errors;
        } catch (const EArgumentOutOfRangeException &) {
            ++errors;
        }
    }
    // Callers compare this with a minimum. A reader that swallowed its errors, or a sample whose
    // mutations did no harm, would otherwise pass unnoticed.
    return errors;
}

// A small but filled model whose saved streams serve as samples. axes must stay the first member:
// the masters, instances and style attributes are constructed with it, and members are initialized
// in the order of their declaration.
struct Model {
    TVariationAxes axes;
    TFontMasters masters{axes};
    TVarInstances instances{axes};
    TStyleAttributes style{axes};
    TVFVariableFonts fonts;

    Model()
    {
        // The three maps give the axis stream some map records. The instance below uses the mapped
        // side: 80 is what the map gives for weight 400.
        TVariationAxis *weight = AddAxis(axes, "wght", 100, 400, 900, {{100, 20}, {400, 80}, {900, 200}});
        AddAxis(axes, "wdth", 50, 100, 100);
        masters.AddDefault()->SetName(QStringLiteral("Regular"));
        // The tuple is at the weight maximum and, as the width default equals its maximum, at the
        // width minimum of 50.
        masters.ForceIntermediate(masters.AddMaster(TVarTuple{1, -1}));
        TVarInstance *instance = instances.AddInstance();
        instance->Coordinates() = TVarCoordinates{80, 100};
        instance->StyleName().SetDefaultName(QStringLiteral("Regular"));
        TStatAxisValue *value = style.StatAxisValues.AddStatAxisValue();
        // Format 4 describes a combination of axes, so this value gets one entry for the weight
        // and one for the width.
        value->format = 4;
        value->AddAxisValue(weight, 400);
        value->AddAxisValue(axes[1], 100);
        TVFVariableFont *font = fonts.Add(std::make_unique<TVFVariableFont>());
        font->AddSubset()->SetUserValue(300);
    }
};

} // namespace

TEST(VariationsReaderFuzz, ProjectStreamReadersEndInTheirOwnErrors)
{
    Model model;
    // The samples come from the writers themselves, so each mutation starts from a stream the
    // reader accepts and gets past the first few bytes more often.
    const QByteArray axes = Written([&](QIODevice &s) { model.axes.SaveToProjectStream(s); });
    const QByteArray masters = Written([&](QIODevice &s) { model.masters.SaveToProjectStream(s); });
    const QByteArray instances = Written([&](QIODevice &s) { model.instances.SaveToProjectStream(s); });
    const QByteArray style = Written([&](QIODevice &s) { model.style.SaveToProjectStream(s); });
    const QByteArray fonts = Written([&](QIODevice &s) { model.fonts.SaveToStream(s); });

    // Each run reads into a new object, so what a broken stream left behind can't affect the next
    // one. The readers below are bound to the model's axes, which are not mutated. More than 100
    // of the 3000 runs must end in an error.
    EXPECT_GT(Fuzz(1, axes, [](QIODevice &s) { TVariationAxes().LoadFromProjectStream(s); }), 100);
    EXPECT_GT(Fuzz(2, masters, [&](QIODevice &s) { TFontMasters(model.axes).LoadFromProjectStream(s); }), 100);
    EXPECT_GT(Fuzz(3, instances, [&](QIODevice &s) { TVarInstances(model.axes).LoadFromProjectStream(s); }), 100);
    EXPECT_GT(Fuzz(4, style, [&](QIODevice &s) { TStyleAttributes(model.axes).LoadFromProjectStream(s); }), 100);
    EXPECT_GT(Fuzz(5, fonts, [](QIODevice &s) { TVFVariableFonts().LoadFromStream(s); }), 100);
}

TEST(VariationsReaderFuzz, UndoLocationMetricsAndTableReadersEndInTheirOwnErrors)
{
    Model model;
    TDSLocation location;
    location.SetName(QStringLiteral("Bold"));
    location.AddAxisValue(TTag("wght"), luUser, psNone, 700);
    const QByteArray locationBytes = Written([&](QIODevice &s) { location.SaveToStream(s); });
    EXPECT_GT(Fuzz(6, locationBytes, [](QIODevice &s) { TDSLocation().LoadFromStream(s); }), 100);

    const QByteArray metrics = Written([&](QIODevice &s) { model.masters[0]->Metrics().SaveToProjectStream(s); });
    // The error count is not checked here. The test still fails if an exception of another type
    // escapes.
    Fuzz(7, metrics, [](QIODevice &s) { TVariationMetricsInterpolated(TVarTuple{}).LoadFromProjectStream(s); });

    // The width axis is marked before the two undo samples are written, so both are taken in that
    // state. The metrics sample above is taken earlier.
    model.axes[1]->MarkForDeletion();
    const QByteArray statUndo = Written([&](QIODevice &s) { model.style.StatAxisValues.SaveToUndoStreamAxis(s); });
    EXPECT_GT(Fuzz(8, statUndo, [&](QIODevice &s) { TStatAxisValues(model.axes).LoadFromUndoStreamAxis(s); }), 100);
    const QByteArray masterUndo = Written([&](QIODevice &s) { model.masters.SaveToUndoStreamAxis(s); });
    // Unlike the other readers, this one loads into the model's own masters, so changes pile up
    // over the runs. The steps that follow use just the axes.
    Fuzz(9, masterUndo, [&](QIODevice &s) { model.masters.LoadFromUndoStreamAxis(s); });

    const QByteArray avar = Written([&](QIODevice &s) { model.axes[0]->SaveValueMapsToStream(s); });
    // The new axis gets the limits of the weight axis that wrote the sample, before the segment
    // map is read into it.
    Fuzz(10, avar, [&](QIODevice &s) {
        TVariationAxis axis;
        axis.minValue = 100;
        axis.defaultValue = 400;
        axis.maxValue = 900;
        axis.LoadValueMapsFromStream(s);
    });

    // One record of six bytes: the axis index 1, which is the width, and the value 100 as a 16.16
    // number. The record count is not part of the stream and is passed to the reader as 1.
    const QByteArray records = Written([](QIODevice &s) {
        fdt::WriteUInt16(s, 1);
        fdt::WriteFixed(s, 100 << 16);
    });
    EXPECT_GT(Fuzz(11, records, [&](QIODevice &s) { TAxisCombinations(model.axes).LoadFromStream(s, 1, model.axes); }),
              100);
}

TEST(VariationsReaderFuzz, ItemVariationStoreEndsInFontErrors)
{
    TItemVariationStore store;
    store.fVariationRegionList.Add(std::make_unique<TVariationRegion>(TVarTuple{0, 0}, TVarTuple{1, 0},
                                                                      TVarTuple{1, 0}, nullptr));
    store.fVariationRegionList.Add(std::make_unique<TVariationRegion>(TVarTuple{-1, 0}, TVarTuple{-1, 1},
                                                                      TVarTuple{0, 1}, nullptr));
    // The rows are chosen for their storage width. 300 needs 16 bits, and 70000 exceeds them and
    // forces 32-bit deltas. As each row has its own subtable, both forms occur in the sample.
    for (const TDeltaSet &row : {TDeltaSet{5, 300}, TDeltaSet{70000, -2}}) {
        auto *subtable = store.fItemVariationDataSubtables.Add(std::make_unique<TItemVariationDataSubtable>());
        subtable->RegionIndexes = {0, 1};
        subtable->DeltaSets.Add(std::make_unique<TDeltaSet>(row));
    }
    TByteWriter writer;
    store.SaveToStream(writer, 2);
    const QByteArray sample = writer.TakeData();

    std::mt19937 rng(11);
    int errors = 0;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray data = test::MutateSample(rng, sample);
        TItemVariationStore read;
        try {
            read.LoadFromStream(TByteReader(data), 2);
            // Loading without an error does not prove that the indexes fit together. The lookup
            // runs inside the same try block, as a subtable may for example have lost its row 0.
            for (int outer = 0; outer < read.fItemVariationDataSubtables.Count(); ++outer)
                read.GetDelta(TVarTuple{0.5, 0.5}, outer, 0);
        } catch (const FontException &) {
            ++errors;
        } catch (const EArgumentOutOfRangeException &) {
            ++errors;
        }
    }
    EXPECT_GT(errors, 100);
}

namespace {

// Two contours (a square and a triangle) and the four phantom points.
TGlyphVariationShape TwoContours()
{
    TGlyphVariationShape shape;
    shape.fPoints = {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {20, 20}, {50, 80}, {80, 20}};
    // Contour ends are the indexes of the last points: 0 to 3 is the square, 4 to 6 the triangle.
    // With the phantom points at 7 to 10 there are 11 deltas.
    shape.fContourEnds = {3, 6};
    return shape;
}

// Three headers on two axes: one moving every point (shared all-points set),
// one moving a single point of each contour (private point numbers, the
// rest inferred), and one with an intermediate region.
QByteArray GlyphVariationSample(const TGlyphVariationShape &aShape, TVarTuples &aSharedTuples)
{
    TTupleVariationHeaders headers(aShape, 0);
    // Answers a plain pointer to a header the list owns, so it may be used only while the list
    // exists. Init has already created all the deltas, which lets the callers set single ones by
    // index.
    auto add = [&](TVarTuple aStart, TVarTuple aPeak, TVarTuple aEnd) {
        auto header = std::make_unique<TTupleVariationHeader>(aShape, aStart, aPeak, aEnd, nullptr);
        header->fDeltas.Init(aShape.DeltaCount());
        return headers.Add(std::move(header));
    };
    TTupleVariationHeader *all = add({0, 0}, {1, 0}, {1, 0});
    // The x values stay within a byte, while most y values need a word. No point has both at zero:
    // at index 3 y is 0 but x is 11.
    for (int i = 0; i < aShape.DeltaCount(); ++i)
        all->fDeltas[i].delta = {double(i * 37 % 200 - 100), double(i * 300 - 900)};
    TTupleVariationHeader *few = add({-1, 0}, {-1, 1}, {0, 1});
    few->fDeltas[1].delta = {5, 0};
    few->fDeltas[5].delta = {-3, 7};
    // A peak of 0.5 alone would imply the region 0 to 0.5, so this start and end must be written
    // out. Every second delta moves, including the phantom points 8 and 10.
    TTupleVariationHeader *between = add({0.2, 0}, {0.5, 0}, {1, 0});
    for (int i = 0; i < aShape.DeltaCount(); i += 2)
        between->fDeltas[i].delta = {2, -2};
    TByteWriter writer;
    headers.SaveToStream(writer, aSharedTuples);
    return writer.TakeData();
}

} // namespace

TEST(VariationsReaderFuzz, GlyphVariationDataEndsInFontErrors)
{
    const TGlyphVariationShape shape = TwoContours();
    TVarTuples tuples;
    const QByteArray sample = GlyphVariationSample(shape, tuples);
    ASSERT_FALSE(sample.isEmpty());
    {
        // Checks first that the untouched sample loads with all three headers. Otherwise the
        // mutations could fail for reasons that have nothing to do with the mutation.
        TTupleVariationHeaders read(shape, 0);
        read.LoadFromStream(TByteReader(sample), 2, tuples);
        ASSERT_EQ(read.Count(), 3);
    }

    // Two components and the phantom points make 6 deltas, while the sample was written for 11.
    // Point numbers that are valid for the outline can thus be too high for this glyph.
    TGlyphVariationShape composite;
    composite.fComposite = true;
    composite.fComponentCount = 2;

    std::mt19937 rng(12);
    int errors = 0;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray data = test::MutateSample(rng, sample);
        const TGlyphVariationShape &target = (i % 5 == 0) ? composite : shape;
        TTupleVariationHeaders read(target, i);
        try {
            read.LoadFromStream(TByteReader(data), 2, tuples);
            // A load that succeeds must leave each header with a delta for every point, also where
            // the data named just a few.
            for (const auto &header : read)
                ASSERT_EQ(header->fDeltas.size(), target.DeltaCount());
        } catch (const FontException &) {
            ++errors;
        } catch (const EArgumentOutOfRangeException &) {
            ++errors;
        }
        // The forgiving reader never lets an error out and keeps nothing of a
        // glyph it could not read.
        TTupleVariationHeaders forgiving(target, i);
        // This call stands outside the try block, so an exception from it would fail the test.
        if (!forgiving.LoadOrDrop(TByteReader(data), 2, tuples)) {
            EXPECT_TRUE(forgiving.IsEmpty());
        }
    }
    EXPECT_GT(errors, 100);
}
