// The variation importer on small hand-made tables: fvar instances with and
// without PostScript name IDs, the masters and layers that gvar regions give
// (and their neutralizing), HVAR advance mappings of both DeltaSetIndexMap
// formats, and the refusals of avar and STAT data that name missing axes.
#include "sfnt/variations/VarImporter.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/StatAxisValues.h"
#include "model/variations/StyleAttributes.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "sfnt/TableTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

using namespace vt;
using test::Hex;

namespace {

// fvar with one axis (tag, min, default, max as whole Fixed values) and two
// instances at 300 and 700; aPostScriptNames adds their name IDs 300 and 301.
QByteArray Fvar(const char *aTag, int aMin, int aDefault, int aMax, bool aPostScriptNames)
{
    TByteWriter table;
    // The last value is the size of an instance record: 4 bytes of name ID and flags plus 4 for
    // the single coordinate make 8, and an optional PostScript name ID makes 10. The size must
    // agree with what the loop below writes, or the second record would be read from the wrong
    // place.
    for (int v : {1, 0, 16, 2, 1, 20, 2, aPostScriptNames ? 10 : 8})
        table.WriteUInt16(quint16(v));
    table.WriteBytes(QByteArray(aTag, 4));
    // Whole values move to the upper 16 bits of a 16.16 number, so 400 is written as 0x01900000.
    // The cast comes first so that the shift works on an unsigned value.
    for (int v : {aMin, aDefault, aMax})
        table.WriteUInt32(quint32(v) << 16);
    table.WriteUInt16(1); // hidden
    table.WriteUInt16(256);
    for (int i = 0; i < 2; ++i) {
        table.WriteUInt16(quint16(257 + i));
        table.WriteUInt16(0);
        table.WriteUInt32(quint32(i == 0 ? 300 : 700) << 16);
        if (aPostScriptNames)
            table.WriteUInt16(quint16(300 + i));
    }
    return table.TakeData();
}

// gvar for aGlyphs glyphs without outlines, each with two tuples with
// embedded peaks 1 and -1 that move the phantom points (all points, shared).
QByteArray GvarTwoRegions(int aGlyphs)
{
    // The two tuple headers of 6 bytes follow a 4-byte start, which puts the data at 4 + 6 + 6 =
    // 16. The shared point byte belongs to neither tuple's 10 bytes. With 1 + 10 + 10 bytes of
    // data, a glyph takes 37 bytes in all.
    const QByteArray glyph = Hex("8002 0010"       // 2 tuples, shared points; data at 16
                                 "000a 8000 4000"  // 10 bytes, embedded peak +1
                                 "000a 8000 c000"  // embedded peak -1
                                 "00"              // shared points: all
                                 "03 05 00 00 00 03 00 00 00 00"  // x 5 0 0 0, y 0 0 0 0
                                 "03 fb 00 00 00 03 00 00 00 00"); // x -5 ...
    TByteWriter table;
    // The glyph data follows a 20-byte header and one offset more than there are glyphs: for two
    // glyphs, 20 + 4 * 3 = 32.
    const int arrayOffset = 20 + 4 * (aGlyphs + 1);
    for (int v : {1, 0, 1, 0})
        table.WriteUInt16(quint16(v));
    table.WriteUInt32(quint32(arrayOffset + aGlyphs * glyph.size())); // no shared tuples
    table.WriteUInt16(quint16(aGlyphs));
    // Selects 32-bit offsets. The short form stores halved offsets and could not express the odd
    // glyph size of 37.
    table.WriteUInt16(1);
    table.WriteUInt32(quint32(arrayOffset));
    // The loop runs one past the last glyph, because a glyph's length is the difference between
    // its offset and the next. Two glyphs give 0, 37 and 74.
    for (int g = 0; g <= aGlyphs; ++g)
        table.WriteUInt32(quint32(g * glyph.size()));
    for (int g = 0; g < aGlyphs; ++g)
        table.WriteBytes(glyph);
    return table.TakeData();
}

class VarImporterTest : public ::testing::Test {
protected:
    // Adds empty named glyphs. Tests call it before loading gvar, whose glyph count must equal the
    // number added here.
    void AddGlyphs(int aCount)
    {
        for (int i = 0; i < aCount; ++i)
            fFont.AddGlyph(QStringLiteral("g%1").arg(i));
    }
    // Reads the first coordinate of each master, which is enough because these fonts have a single
    // axis. The set hides duplicates, so it shows where masters are, not how many there are.
    std::set<double> MasterLocations() const
    {
        std::set<double> locations;
        for (const auto &master : fFont.FontMasters())
            locations.insert(master->Tuple().value(0));
        return locations;
    }
    // Runs a step and returns the message of its EVARException. Exceptions of other types pass
    // through and fail the test, and a step that succeeds gives a text that matches no expected
    // message.
    QString Failure(const std::function<void()> &aStep)
    {
        try {
            aStep();
        } catch (const EVARException &error) {
            return error.Message();
        }
        return QStringLiteral("no failure");
    }

    // The font is declared before the importer because members are built in declaration order and
    // destroyed in reverse, and the importer is constructed from the font.
    TFontContainer fFont;
    TVarImporter fImporter{fFont};
};

TEST_F(VarImporterTest, FvarReadsAxesAndInstancesWithOrWithoutPostScriptNames)
{
    // Each pass uses a new font and importer, so the counts below cannot include axes or instances
    // from the pass before.
    for (const bool withNames : {false, true}) {
        TFontContainer font;
        TVarImporter importer(font);
        importer.LoadFromStreamFvar(Fvar("wght", 100, 400, 900, withNames));
        ASSERT_EQ(font.VariationAxes().Count(), 1);
        const TVariationAxis &axis = *font.VariationAxes()[0];
        EXPECT_EQ(TagToString(axis.AxisTag), QStringLiteral("wght"));
        EXPECT_EQ(axis.minValue, 100);
        EXPECT_EQ(axis.defaultValue, 400);
        EXPECT_EQ(axis.maxValue, 900);
        EXPECT_TRUE(axis.axisHidden);
        EXPECT_EQ(axis.axisNameID, 256);
        EXPECT_TRUE(axis.Selected());
        ASSERT_EQ(font.VarInstances().Count(), 2);
        for (int i = 0; i < 2; ++i) {
            const TVarInstance &instance = *font.VarInstances()[i];
            EXPECT_TRUE(instance.Include());
            EXPECT_EQ(instance.SubfamilyNameID, 257 + i);
            EXPECT_EQ(instance.Coordinates(), TVarCoordinates({i == 0 ? 300.0f : 700.0f}));
            // Without the optional field the ID is -1, which no stored unsigned 16-bit value can
            // be mistaken for.
            EXPECT_EQ(instance.PostScriptNameID, withNames ? 300 + i : -1) << withNames;
        }
    }
}

TEST_F(VarImporterTest, RegionsOnBothSidesGiveThreeMastersAndLayers)
{
    AddGlyphs(2);
    fImporter.LoadFromStreamFvar(Fvar("wght", 100, 400, 900, false));
    fImporter.LoadFromStreamGvar(GvarTwoRegions(2));
    fImporter.InstantiateMasters();
    // The peaks at -1 and 1 give one master each, and the default location 0 is there in any case.
    EXPECT_EQ(MasterLocations(), (std::set<double>{-1, 0, 1}));
    // Both glyphs vary in both regions, so each has a layer for the default and one for each of
    // the two other masters.
    for (int g = 0; g < 2; ++g)
        EXPECT_EQ(fFont[g]->Layers().Count(), 3) << g;
    // Instances are kept in design-space units after the masters are made.
    EXPECT_EQ(fFont.VarInstances()[1]->Coordinates(), TVarCoordinates({700.0f}));
}

TEST_F(VarImporterTest, RegionBelowAnAxisThatStartsAtItsDefaultIsNeutralized)
{
    // The axis has its minimum equal to its default, 100, so there is no room below 0. The region
    // peaking at -1 falls back to 0, where the default master already stands, leaving only 0 and
    // 1.
    AddGlyphs(1);
    fImporter.LoadFromStreamFvar(Fvar("wdth", 100, 100, 200, false));
    fImporter.LoadFromStreamGvar(GvarTwoRegions(1));
    fImporter.InstantiateMasters();
    EXPECT_EQ(MasterLocations(), (std::set<double>{0, 1}));
}

TEST_F(VarImporterTest, GvarCountsMustMatchTheFont)
{
    // Three glyphs against a table written for two make the glyph count the value that fails.
    AddGlyphs(3);
    fImporter.LoadFromStreamFvar(Fvar("wght", 100, 400, 900, false));
    EXPECT_EQ(Failure([&] { fImporter.LoadFromStreamGvar(GvarTwoRegions(2)); }),
              QStringLiteral("Unexpected value for GlyphCount in gvar"));
    // Here the glyph count is right, so that the axis count alone can be refused. Byte 5 is the
    // low byte of the 16-bit axis count, which follows the 4-byte version.
    QByteArray twoAxes = GvarTwoRegions(3);
    twoAxes[5] = 2;
    EXPECT_EQ(Failure([&] { fImporter.LoadFromStreamGvar(twoAxes); }),
              QStringLiteral("Unexpected value for AxisCount in gvar"));
}

// A store with regions (0, 1, 1) and (-1, -1, 0) whose item i holds the
// deltas 10 (i + 1) and -(i + 1).
QByteArray Store()
{
    // The region list takes 4 + 2 * 6 = 16 bytes from offset 12, so the item data starts at 28, or
    // 0x1c. Changing the number of regions means changing that offset too.
    return Hex("0001 0000000c 0001 0000001c"              // format 1, regions at 12, one data
               "0001 0002 0000 4000 4000 c000 c000 0000" // 1 axis, 2 regions
               "0005 0000 0002 0000 0001"                // 5 items, byte deltas, regions 0 1
               "0aff 14fe 1efd 28fc 32fb");
}

// HVAR (or, with aVertical, VVAR) over Store(); aMap is the advance mapping,
// if any; VVAR maps the vertical origins through the same map.
QByteArray Hvar(const QByteArray &aMap, bool aVertical = false)
{
    const QByteArray store = Store();
    // The vertical table has one more 32-bit offset, for the origin map, hence 24 bytes instead of
    // 20. The store follows the header directly and the map follows the store, so both offsets
    // depend on this size.
    const int header = aVertical ? 24 : 20;
    // A zero offset says that there is no map; the importer then takes the glyph index as the item
    // index.
    const quint32 mapOffset = aMap.isEmpty() ? 0 : quint32(header + store.size());
    TByteWriter table;
    table.WriteUInt32(0x00010000);
    table.WriteUInt32(quint32(header));
    table.WriteUInt32(mapOffset);
    table.WriteUInt32(0);
    table.WriteUInt32(0);
    if (aVertical)
        table.WriteUInt32(mapOffset);
    table.WriteBytes(store);
    table.WriteBytes(aMap);
    return table.TakeData();
}

TEST_F(VarImporterTest, HvarMapsAdvancesThroughEitherMapFormat)
{
    AddGlyphs(5);
    fImporter.LoadFromStreamFvar(Fvar("wght", 100, 400, 900, false));
    TFontMasters &masters = fFont.FontMasters();
    QList<TFontMaster *> others;
    // The masters are made by hand because no gvar is loaded. The order matters below: others[0]
    // is at +1 and takes the store's positive deltas, others[1] is at -1 and takes the negative
    // ones.
    for (double peak : {1.0, -1.0}) {
        TVarTuple tuple{peak};
        others.append(masters.ForceMaster(tuple, true));
    }
    for (int g = 0; g < 5; ++g) {
        // Only the default layer gets a width. The other layers must exist but need no value,
        // because the import sets theirs from the default's 500 plus a delta.
        fFont[g]->Layers().ForceMaster(masters.DefaultMaster(), false)->Metrics().InitAW(500);
        for (TFontMaster *master : others)
            fFont[g]->Layers().ForceMaster(master, false);
    }
    // The map's entry per glyph (the last one standing for later glyphs).
    struct Case {
        const char *name;
        QByteArray map;
        QList<int> items;
    };
    // Each list gives the item expected for glyphs 0 to 4. In the last case only the entries 3 and
    // 4 are present although the count claims more, so glyph 1 and all later ones use item 4.
    const Case cases[] = {
        {"none: glyph i is item i", {}, {0, 1, 2, 3, 4}},
        {"format 0, 3 entries", Hex("00 02 0003 02 01 00"), {2, 1, 0, 0, 0}},
        {"format 1, 32-bit count", Hex("01 02 00000003 02 01 00"), {2, 1, 0, 0, 0}},
        {"format 1, count beyond the bytes", Hex("01 02 ffffffff 02 01 00"), {2, 1, 0, 0, 0}},
        {"format 0, count beyond the bytes", Hex("00 02 ffff 03 04"), {3, 4, 4, 4, 4}},
    };
    // All cases run on the same layers. The expected widths stay based on 500, so every load must
    // replace the previous widths and not add to them. Item 2, for example, gives 500 + 30 = 530
    // at +1 and 500 - 3 = 497 at -1.
    for (const Case &c : cases) {
        fImporter.LoadFromStreamHVAR(Hvar(c.map));
        for (int g = 0; g < 5; ++g) {
            const int item = c.items[g];
            TGlyphLayers &layers = fFont[g]->Layers();
            EXPECT_EQ(layers.FindByMaster(others[0])->Metrics().AdvanceWidth(), 500 + 10 * (item + 1)) << c.name << g;
            EXPECT_EQ(layers.FindByMaster(others[1])->Metrics().AdvanceWidth(), 500 - (item + 1)) << c.name << g;
            EXPECT_EQ(layers.DefaultMaster()->Metrics().AdvanceWidth(), 500);
        }
    }
    // Only the case without a map adds a warning; the counts that exceed the bytes present are
    // accepted silently.
    EXPECT_EQ(fImporter.Warnings(), QStringList{QStringLiteral("Advance width -> mapping table is not provided!")});

    // VVAR: advance heights and vertical origins, both through the map.
    for (int g = 0; g < 5; ++g) {
        // The default layers need a height and an origin before the import, as the deltas are
        // added to these values.
        TOutlineMetrics &metrics = fFont[g]->Layers().DefaultMaster()->Metrics();
        metrics.InitAH(1000);
        metrics.SetVerticalOffset(880);
    }
    // The map has two entries, so glyph 0 uses item 1 and the rest use item 3. At +1 that gives
    // heights of 1020 and 1040 and origins of 900 and 920; at -1 the origins are 878 and 876.
    fImporter.LoadFromStreamVVAR(Hvar(Hex("00 02 0002 01 03"), true));
    for (int g = 0; g < 5; ++g) {
        const int item = g == 0 ? 1 : 3;
        const TOutlineMetrics &up = fFont[g]->Layers().FindByMaster(others[0])->Metrics();
        EXPECT_EQ(up.AdvanceHeight(), 1000 + 10 * (item + 1)) << g;
        EXPECT_EQ(up.VerticalOffset(), 880 + 10 * (item + 1)) << g;
        EXPECT_EQ(fFont[g]->Layers().FindByMaster(others[1])->Metrics().VerticalOffset(), 880 - (item + 1)) << g;
    }
}

TEST_F(VarImporterTest, MvarDeltasReachThePrimaryMastersMetrics)
{
    AddGlyphs(1);
    fImporter.LoadFromStreamFvar(Fvar("wght", 100, 400, 900, false));
    fImporter.LoadFromStreamGvar(GvarTwoRegions(1));
    // The base value must be set before the masters are made, since theirs are this value plus the
    // delta.
    fFont.FontMasters().DefaultMaster()->Metrics().SetxHeight(500);
    TByteWriter mvar;
    // The last three values are the record size, the record count and the store's offset: 12 bytes
    // of header and one record of 8 put the store at 20.
    for (int v : {1, 0, 0, 8, 1, 20})
        mvar.WriteUInt16(quint16(v));
    mvar.WriteBytes(QByteArray("xhgt", 4));
    mvar.WriteUInt16(0);
    mvar.WriteUInt16(2); // item 2: +30 at +1, -3 at -1
    mvar.WriteBytes(Store());
    fImporter.LoadFromStreamMVAR(mvar.Data());
    // The deltas loaded above show up in the metrics once the masters exist, so the heights are
    // read after this call: 500 + 30 = 530 at +1 and 500 - 3 = 497 at -1.
    fImporter.InstantiateMasters();
    std::map<double, int> heights;
    for (const auto &master : fFont.FontMasters())
        heights[master->Tuple().value(0)] = master->Metrics().xHeight();
    EXPECT_EQ(heights, (std::map<double, int>{{-1, 497}, {0, 500}, {1, 530}}));
}

TEST_F(VarImporterTest, GlyphDataBeyondTheTableIsCutWithAWarning)
{
    AddGlyphs(2);
    fImporter.LoadFromStreamFvar(Fvar("wght", 100, 400, 900, false));
    // The last glyph's data loses its final bytes: its deltas run short.
    fImporter.LoadFromStreamGvar(GvarTwoRegions(2).chopped(3));
    // The first glyph keeps both variations. The second loses both, although only the last 3 bytes
    // of its second tuple are gone: a glyph's data is taken whole or not at all.
    EXPECT_EQ(fImporter.GlyphVariations()[0].Count(), 2);
    EXPECT_EQ(fImporter.GlyphVariations()[1].Count(), 0);
    // One warning reports the range that was cut to the table, the other the glyph whose data then
    // ran short.
    ASSERT_EQ(fImporter.Warnings().size(), 2);
    EXPECT_EQ(fImporter.Warnings()[0], QStringLiteral("Glyph variation data out of bounds"));
    EXPECT_TRUE(fImporter.Warnings()[1].startsWith(QStringLiteral("Glyph 1: variation data dropped"))) << fImporter.Warnings()[1].toStdString();
}

TEST_F(VarImporterTest, AvarAndStatNamingMissingAxesRaiseEVARException)
{
    // No glyphs are added, since these two tables are checked against axes alone.
    fImporter.LoadFromStreamFvar(Fvar("wght", 100, 400, 900, false));
    EXPECT_EQ(Failure([&] { fImporter.LoadFromStreamAvar(Hex("0001 0000 0000 0002 0000 0000")); }),
              QStringLiteral("The avar table maps 2 axes, but the font has 1"));
    // One design axis (wght); the value names design axis 1.
    const QByteArray stat = Hex("0001 0001 0008 0001 00000014 0001 0000001c 0002"
                                "77676874 0100 0000"
                                "0002 0001 0001 0000 0101 00640000");
    // Design axes count from zero, so index 1 asks for a second axis while the table lists one.
    EXPECT_EQ(Failure([&] { fImporter.LoadFromStreamSTAT(stat); }),
              QStringLiteral("STAT axis value names design axis 1, but the table has 1"));
}

TEST_F(VarImporterTest, StatKeepsAxesOnlyItNamesAndSkipsUnknownFormats)
{
    fImporter.LoadFromStreamFvar(Fvar("wght", 100, 400, 900, false));
    // Design axes wght and ital; values: format 1 on ital, format 5, format 2 on wght.
    const QByteArray stat = Hex("0001 0002 0008 0002 00000014 0003 00000024 0002"
                                "77676874 0100 0001 6974616c 0101 0000"
                                "0006 0012 0014"
                                "0001 0001 0002 0102 00010000"
                                "0005"
                                "0002 0000 0000 0103 01900000 00c80000 02260000");
    fImporter.LoadFromStreamSTAT(stat);
    const TVariationAxes &axes = fFont.VariationAxes();
    // The wght record joins the axis that fvar made, while ital is added, giving two axes and not
    // three.
    ASSERT_EQ(axes.Count(), 2);
    const TVariationAxis &italic = *axes.FindByTag(QStringLiteral("ital"));
    // An axis known only from STAT is kept but marked as unused, which separates it from the axes
    // the font really varies along.
    EXPECT_FALSE(italic.axisUsed);
    EXPECT_EQ(italic.axisNameID, 0x101);
    EXPECT_EQ(axes.FindByTag(QStringLiteral("wght"))->axisOrdering, 1);
    EXPECT_EQ(fFont.StyleAttributes().ElidedFallbackNameID, 2);
    const TStatAxisValues &values = fFont.StyleAttributes().StatAxisValues;
    // Three values are stored, but the one with format 5 is passed over, so values[1] is the third
    // in the table. Its neighbours must still be read correctly.
    ASSERT_EQ(values.Count(), 2);
    EXPECT_EQ(values[0]->format, 1);
    EXPECT_EQ(values[0]->Flags(), 2);
    EXPECT_EQ(values[0]->valueNameID, 0x102);
    // Compares addresses: the value must refer to the font's own axis object and not to another
    // with the same tag.
    EXPECT_EQ(values[0]->axisCombinations[0]->axis, &italic);
    EXPECT_EQ(values[0]->axisCombinations[0]->value, 1);
    EXPECT_EQ(values[1]->format, 2);
    EXPECT_EQ(values[1]->axisCombinations[0]->value, 400);
    EXPECT_EQ(values[1]->rangeMinValue.Major, 200);
    EXPECT_EQ(values[1]->rangeMaxValue.Major, 550);
}

} // namespace
