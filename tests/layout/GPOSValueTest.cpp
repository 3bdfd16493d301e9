// Positioning values: the value itself, its layers per master with their
// interpolation, the project stream, and binary ValueRecords read and
// written with their variation through the item variation store.
#include "AnchorFakes.h"

#include "layout/GPOSLookup.h"
#include "layout/GPOSValue.h"
#include "layout/GPOSValueInterpolator.h"
#include "layout/TableOptimizer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

struct Values {
    TAnchorFont font;
    TOpenTypeFeatureSet set{&font};
    TGPOSValueLayers layers{&set};

    void Put(TFontMaster *aMaster, int aXPla, int aYPla, int aXAdv, int aYAdv = 0)
    {
        TOTGPOSValue &v = layers.ForceMaster(aMaster, false)->Value();
        v.SetXPlacement(aXPla);
        v.SetYPlacement(aYPla);
        v.SetXAdvance(aXAdv);
        v.SetYAdvance(aYAdv);
    }
};

TOTGPOSValue Value(int aXPla, int aYPla, int aXAdv, int aYAdv)
{
    TOTGPOSValue v;
    v.SetXPlacement(aXPla);
    v.SetYPlacement(aYPla);
    v.SetXAdvance(aXAdv);
    v.SetYAdvance(aYAdv);
    return v;
}

// A subtable kind with no items, for the record writers.
class TRecordWriter : public TAbstractGPOSLookupSub {
public:
    using TAbstractGPOSLookupSub::TAbstractGPOSLookupSub;
};

int FieldAt(const TByteWriter &aOut, qint64 aPos)
{
    TByteReader r(aOut.Data());
    r.Seek(aPos);
    return r.ReadUInt16();
}

} // namespace

TEST(GPOSValueTest, InfoStringFormatsAndComparison)
{
    struct Case {
        TOTGPOSValue value;
        QString info;
        quint16 formats;
    };
    const Case cases[] = {
        {Value(0, 0, -50, 0), "wh (-50, 0)", 0x0004},
        {Value(10, 5, 0, 0), "xy (10, 5)", 0x0003},
        {Value(0, 0, 0, 0), "no change", 0x0000},
        {Value(3, 0, 0, 7), "xy (3, 0) wh (0, 7)", 0x0009},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.value.ToInfoString(), c.info);
        EXPECT_EQ(c.value.ValueFormats(), c.formats) << c.info.toStdString();
    }
    const TOTGPOSValue a = Value(1, 2, 3, 4);
    EXPECT_TRUE(a.Matches(&a));
    EXPECT_FALSE(a.Matches(nullptr));
    EXPECT_TRUE(a.HasEqualValues(Value(2, 1, 3, 5), 1));
    EXPECT_FALSE(a.HasEqualValues(Value(3, 2, 3, 4), 1));
    TOTGPOSValue b;
    b.SetValueByFormat(vfXAdvance, 70000); // truncated to 16 bits
    b.SetValueByFormat(vfXAdvDevice, 9);   // not a field
    EXPECT_EQ(b.XAdvance(), qint16(70000 & 0xFFFF));
    EXPECT_EQ(b.ValueByFormat(vfXAdvDevice), 0);
}

TEST(GPOSValueTest, LayersInterpolateForceAndReinterpolate)
{
    Values s;
    s.Put(s.font.fRegular, 0, 0, -50);
    s.Put(s.font.fBold, 0, 0, -70);
    EXPECT_EQ(s.layers.GetValueFormats(), 0x0044);
    EXPECT_EQ(s.layers.DefaultMaster()->Master(), s.font.fRegular);

    // Halfway between the masters, and the instance owns that layer.
    TLayerInterpolated middle(TVarTuple{0.5});
    const auto instance = s.layers.InstanceNeededEx(middle);
    EXPECT_TRUE(instance->OwnsLayer());
    EXPECT_EQ(instance->Layer()->Value().XAdvance(), -60);
    EXPECT_FALSE(s.layers.InstanceNeededEx(*s.font.fBold)->OwnsLayer());

    // A new master gets an interpolated layer; its own old value plays no
    // part when it is reinterpolated.
    TFontMaster *half = s.font.fMasters.AddMaster(TVarTuple{0.5});
    EXPECT_EQ(s.layers.ForceMaster(half, true)->Value().XAdvance(), -60);
    s.layers.FindByLayer(half)->Value().SetXAdvance(999);
    EXPECT_EQ(s.layers.Reinterpolate(half)->Value().XAdvance(), -60);
    EXPECT_FALSE(s.layers.FindByLayer(half)->Ignore());

    s.layers.LayersToDefault();
    EXPECT_EQ(s.layers.GetValueFormats(), 0x0004);
    s.layers.DeleteVarLayers();
    EXPECT_EQ(s.layers.Count(), 1);
    s.layers.ForceIntersections();
    EXPECT_EQ(s.layers.Count(), 3);
    EXPECT_EQ(s.layers.FindByLayer(s.font.fBold)->Value().XAdvance(), -50);
    s.layers.DeleteMaster(s.font.fBold);
    EXPECT_EQ(s.layers.FindByLayer(s.font.fBold), nullptr);

    TGPOSValueLayers empty(&s.set);
    EXPECT_EQ(empty.ContainsMasterMarkedForDeletion(), drAll);
    EXPECT_TRUE(empty.AllEmpty());
    EXPECT_EQ(empty.DefaultMaster(), nullptr);
    EXPECT_THROW(empty.GetValueFormats(), Exception);
    empty.SetEmpty();
    ASSERT_EQ(empty.Count(), 1);
    EXPECT_TRUE(empty.AllEmpty());
}

// A sum halfway between two integers goes to the even one, so an instance
// halfway between kerning -50 and -45 kerns -48.
TEST(GPOSValueTest, InterpolatedSumsRoundHalfToEven)
{
    struct Case {
        int regular, bold, expected;
    };
    const Case cases[] = {
        {-50, -45, -48}, // -50 + 2.5
        {0, 5, 2},       // 2.5
        {0, 7, 4},       // 3.5
        {0, -5, -2},     // -2.5
        {0, -7, -4},     // -3.5
        {0, 3, 2},       // 1.5
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.regular << " to " << c.bold);
        Values s;
        s.Put(s.font.fRegular, c.regular, 0, c.regular);
        s.Put(s.font.fBold, c.bold, 0, c.bold);
        TLayerInterpolated middle(TVarTuple{0.5});
        const auto instance = s.layers.InstanceNeededEx(middle);
        const TOTGPOSValue &value = instance->Layer()->Value();
        EXPECT_EQ(value.XAdvance(), c.expected);
        EXPECT_EQ(value.XPlacement(), c.expected);
    }
}

// A master on the straight line between the default and an outer master
// adds nothing the outer master's header does not give: its header is
// folded into that one, whose region then starts at the default.
TEST(GPOSValueTest, InterpolatorCombinesHeadersOnAStraightLine)
{
    struct Case {
        const char *name;
        int middle;
        int headers;
        double start;
    };
    const Case cases[] = {
        {"on the line", -25, 1, 0.0},
        {"off the line", -40, 2, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Values s;
        TFontMaster *half = s.font.fMasters.AddMaster(TVarTuple{0.5});
        s.Put(s.font.fRegular, 0, 0, 0);
        s.Put(half, 0, 0, c.middle);
        s.Put(s.font.fBold, 0, 0, -50);
        TGPOSValueInterpolator interpolator(s.font.fAxes, s.layers);
        interpolator.Prepare();
        ASSERT_EQ(interpolator.Headers().Count(), c.headers);
        const TGPOSValueHeader &outer = *interpolator.Headers()[0];
        EXPECT_DOUBLE_EQ(outer.fPeakTuple[0], 1.0);
        EXPECT_DOUBLE_EQ(outer.fStartTuple[0], c.start);
        // The masters keep their values either way.
        TGPOSValueLayerInterpolated at(TVarTuple{0.5});
        interpolator.Generate(at);
        EXPECT_EQ(at.Value().XAdvance(), c.middle);
    }
}

TEST(GPOSValueTest, MatchesAndAssignAcrossFonts)
{
    Values s;
    s.Put(s.font.fRegular, 0, 0, -50);
    s.Put(s.font.fBold, 0, 0, -70);
    TGPOSValueLayers copy(&s.set);
    copy.Assign(s.layers);
    EXPECT_TRUE(copy.Matches(s.layers));
    copy.FindByLayer(s.font.fBold)->Value().SetXAdvance(-71);
    EXPECT_FALSE(copy.Matches(s.layers)); // not the first layer only

    // Another font: masters matched by name; one without a namesake gets nothing.
    TAnchorFont other;
    s.font.fRegular->SetName(QStringLiteral("Regular"));
    s.font.fBold->SetName(QStringLiteral("Bold"));
    other.fRegular->SetName(QStringLiteral("Regular"));
    other.fBold->SetName(QStringLiteral("Other"));
    TOpenTypeFeatureSet otherSet(&other);
    TGPOSValueLayers foreign(&otherSet);
    foreign.Assign(s.layers);
    ASSERT_EQ(foreign.Count(), 1);
    EXPECT_EQ(foreign.First()->Master(), other.fRegular);
    EXPECT_EQ(foreign.First()->Value().XAdvance(), -50);

    // Unnamed masters all share the empty name: each value goes to the
    // namesake at its own location, not to the first unnamed master (a
    // copy of the font, as the exporter makes, has them in the same order).
    TAnchorFont sourceFont, copyFont; // Regular, then unnamed at +1 and at -1
    TFontMaster *thin = sourceFont.fMasters.AddMaster(TVarTuple{-1.0});
    copyFont.fMasters.AddMaster(TVarTuple{-1.0});
    sourceFont.fRegular->SetName(QStringLiteral("Regular"));
    copyFont.fRegular->SetName(QStringLiteral("Regular"));
    TOpenTypeFeatureSet sourceSet(&sourceFont), copySet(&copyFont);
    TGPOSValueLayers thinKern(&sourceSet), thinCopy(&copySet);
    thinKern.ForceMaster(sourceFont.fRegular, false)->Value().SetXAdvance(-48);
    thinKern.ForceMaster(thin, false)->Value().SetXAdvance(-88);
    ASSERT_TRUE(thin->Name().isEmpty() && sourceFont.fBold->Name().isEmpty());
    thinCopy.Assign(thinKern);
    ASSERT_EQ(thinCopy.Count(), 2);
    ASSERT_NE(thinCopy.FindByLayer(copyFont.fMasters.Items(2)), nullptr);
    EXPECT_EQ(thinCopy.FindByLayer(copyFont.fMasters.Items(2))->Value().XAdvance(), -88);
    EXPECT_EQ(thinCopy.FindByLayer(copyFont.fBold), nullptr);
}

TEST(GPOSValueTest, ProjectStreamsRoundTrip)
{
    Values s;
    s.Put(s.font.fRegular, 1, -2, -50, 4);
    s.Put(s.font.fBold, 0, 0, -70);
    const QByteArray bytes = Written([&](QIODevice &d) { s.layers.SaveToStreamVX14(d); });
    EXPECT_EQ(bytes.size(), 4 + 2 * (4 + 8));
    TGPOSValueLayers back(&s.set);
    ReadFrom(bytes, [&](QIODevice &d) { back.LoadFromStreamVX14(d); });
    EXPECT_TRUE(back.Matches(s.layers));

    QByteArray bad = bytes;
    bad[4] = 9; // the first layer's master position is outside the list
    TGPOSValueLayers failed(&s.set);
    EXPECT_ANY_THROW(ReadFrom(bad, [&](QIODevice &d) { failed.LoadFromStreamVX14(d); }));

    TGPOSValueLayers old(&s.set);
    ReadFrom(Written([&](QIODevice &d) { s.layers.First()->Value().SaveToStreamVX14(d); }),
             [&](QIODevice &d) { old.LoadFromStreamVX13(d); });
    EXPECT_EQ(old.First()->Value().ToInfoString(), "xy (1, -2) wh (-50, 4)");
}

TEST(GPOSValueTest, ValueRecordsOfStaticFonts)
{
    Values s;
    struct Case {
        quint16 format;
        QByteArray bytes;
        QString info;
        qint64 consumed;
    };
    const Case cases[] = {
        {0x0000, QByteArray::fromHex("1234"), "no change", 0},
        {0x0004, QByteArray::fromHex("ffce"), "wh (-50, 0)", 2},
        {0x000F, QByteArray::fromHex("000a0005ffce0003"), "xy (10, 5) wh (-50, 3)", 8},
        // A device offset is read and skipped; nothing is followed.
        {0x0044, QByteArray::fromHex("ffce7fff"), "wh (-50, 0)", 4},
    };
    for (const Case &c : cases) {
        TByteReader r(c.bytes);
        s.layers.ReadValueRecord(r, 0, c.format);
        ASSERT_EQ(s.layers.Count(), 1);
        EXPECT_EQ(s.layers.First()->Master(), s.font.fRegular);
        EXPECT_EQ(s.layers.First()->Value().ToInfoString(), c.info);
        EXPECT_EQ(r.Position(), c.consumed) << c.format;
    }
}

TEST(GPOSValueTest, VariableValueRecordWrittenAndReadBack)
{
    Values s;
    s.font.fHasStore = true;
    s.Put(s.font.fRegular, 10, 0, -50);
    s.Put(s.font.fBold, 10, 0, -70);
    TRecordWriter writer(&s.set, nullptr);

    // Format 0x0054: XPlacement, XAdvance, XPlaDevice (no variation: NULL)
    // and XAdvDevice (a VariationIndex of -20 at the bold master).
    TByteWriter out;
    TTableOptimizer optimizer(&out, 0);
    optimizer.SetFeatureSet(&s.set);
    writer.WriteValueRecord(out, 0x0055, optimizer, s.layers);
    optimizer.ProcessAll(out);
    EXPECT_EQ(FieldAt(out, 0), 10);
    EXPECT_EQ(qint16(FieldAt(out, 2)), -50);
    EXPECT_EQ(FieldAt(out, 4), 0);
    const int device = FieldAt(out, 6);
    ASSERT_GT(device, 0);
    EXPECT_EQ(FieldAt(out, device + 4), 0x8000);
    EXPECT_EQ(s.font.fStore.GetDelta(TVarTuple{1.0}, FieldAt(out, device), FieldAt(out, device + 2)), -20);

    // Read into a font whose masters are only the default: the bold master
    // is made from the store's region.
    TAnchorFont reader;
    reader.fMasters.DeleteNonDefault();
    reader.fHasStore = true;
    TByteWriter store;
    s.font.fStore.SaveToStream(store, 1);
    reader.fStore.LoadFromStream(TByteReader(store.Data()), 1);
    TOpenTypeFeatureSet readerSet(&reader);
    TGPOSValueLayers back(&readerSet);
    TByteReader r(out.Data());
    back.ReadValueRecord(r, 0, 0x0055);
    EXPECT_EQ(r.Position(), 8); // right after the record
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Items(0)->Value().ToInfoString(), "xy (10, 0) wh (-50, 0)");
    EXPECT_EQ(back.Items(1)->Master()->Tuple(), TVarTuple{1.0});
    EXPECT_EQ(back.Items(1)->Value().ToInfoString(), "xy (10, 0) wh (-70, 0)");

    // All masters equal: the device slot stays NULL.
    s.layers.LayersToDefault();
    TByteWriter flat;
    TTableOptimizer flatOptimizer(&flat, 0);
    writer.WriteValueRecord(flat, 0x0040, flatOptimizer, s.layers);
    EXPECT_EQ(flat.Data().toHex(), "0000");
    TByteWriter empty;
    TRecordWriter::WriteEmptyValueRecord(empty, 0x0055);
    EXPECT_EQ(empty.Data().toHex(), "0000000000000000");
}
