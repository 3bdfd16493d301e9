// The variation table writers on small fonts: STAT offsets and the axis
// known only from STAT, fvar's instance size with and without PostScript
// names, gvar's choice of offset format and its padding, MVAR's value
// records and store offset; and Inter's gvar, the same on one thread as on
// several and when its glyphs are encoded ahead.
#include "sfnt/variations/VarExporter.h"

#include "GlyfCodec.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/StatAxisValues.h"
#include "model/variations/StyleAttributes.h"
#include "model/variations/TupleVariations.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "sfnt/TableTestSupport.h"
#include "sfnt/variations/VarImporter.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

using namespace vt;
using test::Hex;

namespace {

int U16(const QByteArray &aData, int aOffset)
{
    return quint8(aData[aOffset]) << 8 | quint8(aData[aOffset + 1]);
}

quint32 U32(const QByteArray &aData, int aOffset)
{
    return quint32(U16(aData, aOffset)) << 16 | quint32(U16(aData, aOffset + 2));
}

TVariationAxis *AddAxis(TFontContainer &aFont, const char *aTag, double aMin, double aDefault, double aMax)
{
    TVariationAxis *axis = aFont.VariationAxes().AddVariationAxis();
    axis->InitByTag(QLatin1String(aTag));
    axis->minValue = aMin;
    axis->defaultValue = aDefault;
    axis->maxValue = aMax;
    aFont.VariationAxes().RebuildIds();
    aFont.FontMasters().AddVariationAxis(aFont.VariationAxes().Count() - 1);
    aFont.VarInstances().AddVariationAxis(aFont.VariationAxes().Count() - 1);
    return axis;
}

// A font with a weight axis 400..700, masters Regular (default) and Bold.
TFontMaster *MakeWeightFont(TFontContainer &aFont)
{
    aFont.Init(false, 0);
    AddAxis(aFont, "wght", 400, 400, 700);
    aFont.FontMasters().DefaultMaster()->SetCoordinates(TVarCoordinates{400});
    aFont.VarInstances().Items(0)->Coordinates() = TVarCoordinates{400};
    TFontMaster *bold = aFont.FontMasters().AddMaster();
    bold->SetName(QStringLiteral("Bold"));
    bold->SetCoordinates(TVarCoordinates{700});
    aFont.UpdateAxesValues();
    return bold;
}

template <class F> QByteArray Write(TFontContainer &aFont, F aWriter)
{
    TVarExporter exporter(aFont);
    TByteWriter writer;
    (exporter.*aWriter)(writer);
    return writer.TakeData();
}

} // namespace

TEST(VarExporter, STATLaysOutTwoAxesAndThreeValues)
{
    TFontContainer font;
    MakeWeightFont(font);
    // An axis known only from STAT: named there, but no part of the variation.
    TVariationAxis *italic = AddAxis(font, "ital", 0, 0, 1);
    italic->axisUsed = false;
    font.VariationAxes().RebuildIds();
    TVariationAxis *weight = font.VariationAxes().Items(0);
    TStatAxisValues &values = font.StyleAttributes().StatAxisValues;
    TStatAxisValue *regular = values.AddStatAxisValue();
    regular->format = 3;
    regular->valueNameID = 257;
    regular->SetElidable(true);
    regular->AddAxisValue(weight, 400);
    regular->linkedValue = 700;
    TStatAxisValue *upright = values.AddStatAxisValue();
    upright->format = 1;
    upright->valueNameID = 258;
    upright->AddAxisValue(italic, 0);
    TStatAxisValue *boldItalic = values.AddStatAxisValue();
    boldItalic->format = 4;
    boldItalic->valueNameID = 259;
    boldItalic->AddAxisValue(weight, 700);
    boldItalic->AddAxisValue(italic, 1);
    font.StyleAttributes().ElidedFallbackNameID = 256;

    const QByteArray stat = Write(font, &TVarExporter::SaveToStreamSTAT);
    EXPECT_EQ(stat.left(20), Hex("0001 0002 0008 0002 00000014 0003 00000024 0100"));
    EXPECT_EQ(stat.mid(20, 16), QByteArray("wght") + Hex("0000 0000") + QByteArray("ital") + Hex("0000 0001"));
    // Offsets from the offset array: after its 6 bytes come a format 3
    // value (16 bytes) and a format 1 value (12 bytes).
    EXPECT_EQ(stat.mid(36, 6), Hex("0006 0016 0022"));
    EXPECT_EQ(stat.mid(42, 16), Hex("0003 0000 0002 0101 01900000 02BC0000"));
    EXPECT_EQ(stat.mid(58, 12), Hex("0001 0001 0000 0102 00000000"));
    EXPECT_EQ(stat.mid(70), Hex("0004 0002 0000 0103 0000 02BC0000 0001 00010000"));

    // fvar leaves the STAT-only axis out.
    const QByteArray fvar = Write(font, &TVarExporter::SaveToStreamFvar);
    EXPECT_EQ(U16(fvar, 8), 1) << "axisCount";
    EXPECT_EQ(fvar.mid(16, 4), QByteArray("wght"));
}

TEST(VarExporter, STATOfAFontWithoutValues)
{
    TFontContainer font;
    MakeWeightFont(font);
    font.StyleAttributes().ElidedFallbackNameID = 2;
    const QByteArray stat = Write(font, &TVarExporter::SaveToStreamSTAT);
    EXPECT_EQ(stat, Hex("0001 0002 0008 0001 00000014 0000 00000000 0002") + QByteArray("wght") + Hex("0000 0000"));
}

TEST(VarExporter, FvarInstanceSizeFollowsThePostScriptNames)
{
    const struct {
        int postScriptNameID;
        int instanceSize;
    } cases[] = {{6, 12}, {kNoPostScriptNameID, 12}, {300, 14}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.postScriptNameID);
        TFontContainer font;
        MakeWeightFont(font);
        AddAxis(font, "wdth", 75, 100, 100);
        font.VarInstances().Items(0)->Coordinates() = TVarCoordinates{400, 100};
        font.VarInstances().Items(0)->SetInclude(true);
        font.VarInstances().Items(0)->SubfamilyNameID = 2;
        font.VarInstances().Items(0)->PostScriptNameID = 6;
        TVarInstance *condensedBold = font.VarInstances().AddInstance();
        condensedBold->Coordinates() = TVarCoordinates{700, 75};
        condensedBold->SetInclude(true);
        condensedBold->SubfamilyNameID = 257;
        condensedBold->PostScriptNameID = c.postScriptNameID;
        // Left out of fvar.
        TVarInstance *hidden = font.VarInstances().AddInstance();
        hidden->Coordinates() = TVarCoordinates{500, 100};
        hidden->PostScriptNameID = 301;

        const QByteArray fvar = Write(font, &TVarExporter::SaveToStreamFvar);
        EXPECT_EQ(fvar.left(14), Hex("0001 0000 0010 0002 0002 0014 0002"));
        EXPECT_EQ(U16(fvar, 14), c.instanceSize);
        EXPECT_EQ(fvar.mid(16, 20), QByteArray("wght") + Hex("01900000 01900000 02BC0000 0000") + fvar.mid(34, 2));
        const int instances = 16 + 2 * 20;
        EXPECT_EQ(fvar.size(), instances + 2 * c.instanceSize);
        EXPECT_EQ(fvar.mid(instances + c.instanceSize, 12), Hex("0101 0000 02BC0000 004B0000"));
        if (c.instanceSize == 14) {
            EXPECT_EQ(U16(fvar, instances + 12), 6);
            EXPECT_EQ(U16(fvar, instances + 26), 300);
        }
    }
}

TEST(VarExporter, GvarChoosesItsOffsetFormat)
{
    const struct {
        const char *name;
        QList<int> lengths;
        int flags;
        QList<quint32> offsets; // as written: halved for the short format
        int dataSize;
    } cases[] = {
        // Odd glyphs are padded; a glyph without variations takes no bytes.
        {"short, padded", {3, 0, 2, 1}, 0, {0, 2, 2, 3, 4}, 8},
        // 0x1FFFF bytes fit the short format, but padding the first glyph
        // moves the end to 0x20000.
        {"padded end too far", {1, 0x1FFFE}, 1, {0, 1, 0x1FFFF}, 0x1FFFF},
        {"long", {0x10000, 0x10000}, 1, {0, 0x10000, 0x20000}, 0x20000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data;
        TOffsets ends;
        ends.Add(0);
        for (int length : c.lengths) {
            data.append(QByteArray(length, char(0x11 * (ends.Count() % 15 + 1))));
            ends.Add(int(data.size()));
        }
        TVarTuples shared;
        shared.append(TVarTuple{1.0, -0.5});
        TByteWriter writer;
        TVarExporter::WriteGvarBody(writer, 2, shared, data, ends);
        const QByteArray body = writer.TakeData();
        const int glyphs = int(c.lengths.size());
        const int offsetSize = c.flags ? 4 : 2;
        const quint32 sharedAt = quint32(20 + (glyphs + 1) * offsetSize);
        // The body follows version and axis count.
        EXPECT_EQ(U16(body, 0), 1) << "sharedTupleCount";
        EXPECT_EQ(U32(body, 2), sharedAt);
        EXPECT_EQ(U16(body, 6), glyphs);
        EXPECT_EQ(U16(body, 8), c.flags);
        EXPECT_EQ(U32(body, 10), sharedAt + 4);
        for (int i = 0; i <= glyphs; ++i)
            EXPECT_EQ(c.flags ? U32(body, 14 + 4 * i) : quint32(U16(body, 14 + 2 * i)), c.offsets[i]) << i;
        EXPECT_EQ(body.mid(int(sharedAt) - 6, 4), Hex("4000 E000"));
        EXPECT_EQ(body.size() - (int(sharedAt) - 6 + 4), c.dataSize);
    }
}

TEST(VarExporter, GvarPadsOddGlyphDataWithZeros)
{
    TOffsets ends;
    for (int end : {0, 3, 3, 5})
        ends.Add(end);
    TByteWriter writer;
    TVarExporter::WriteGvarBody(writer, 1, TVarTuples(), QByteArray("abcde"), ends);
    EXPECT_EQ(writer.Data().right(6), QByteArray("abc\0de", 6));
}

TEST(VarExporter, MVAROfMastersDifferingInXHeightOnly)
{
    TFontContainer font;
    TFontMaster *bold = MakeWeightFont(font);
    font.FontMasters().DefaultMaster()->Metrics().SetxHeight(500);
    bold->Metrics().Assign(font.FontMasters().DefaultMaster()->Metrics());
    bold->Metrics().SetxHeight(520);
    font.FontMasters().InvalidateInstance();
    ASSERT_TRUE(font.FontMasters().HasVariableMetrics());

    const QByteArray mvar = Write(font, &TVarExporter::SaveToStreamMVAR);
    EXPECT_EQ(mvar.left(20), Hex("0001 0000 0000 0008 0001 0014") + QByteArray("xhgt") + Hex("0000 0000"));
    // The store: format 1, region list at 12, one data subtable: one region
    // peaking at wght 1.0, one item of delta 20.
    EXPECT_EQ(U16(mvar, 20), 1);
    EXPECT_EQ(U16(mvar, 26), 1) << "data subtable count";
    const QByteArray regions = mvar.mid(20 + int(U32(mvar, 22)));
    EXPECT_EQ(regions.left(10), Hex("0001 0001 0000 4000 4000"));
    const QByteArray subtable = mvar.mid(20 + int(U32(mvar, 28)));
    EXPECT_EQ(subtable, Hex("0001 0000 0001 0000 14"));
}

namespace {

// Inter's roman variable font read with its masters, as the importer
// oracle test reads it.
void ImportInter(TFontContainer &aFont)
{
    const tool::TRawSfnt sfnt =
        tool::TRawSfnt::Load(test::systemFont(QStringLiteral("truetype/inter-vf/Inter-roman.var.ttf")));
    tool::DecodeGlyf(sfnt, tool::TGlyphNameFile(), aFont);
    TVarImporter importer(aFont);
    importer.LoadFromStreamFvar(sfnt.Table("fvar"));
    importer.LoadFromStreamGvar(sfnt.Table("gvar"));
    if (sfnt.Has("avar"))
        importer.LoadFromStreamAvar(sfnt.Table("avar"));
    importer.InstantiateMasters();
}

} // namespace

TEST(VarExporter, GvarIsTheSameOnOneThreadAndOnSeveral)
{
    QList<QByteArray> tables;
    for (int threads : {1, 4}) {
        TFontContainer font;
        ImportInter(font);
        TVarExporter exporter(font);
        exporter.MaxThreads = threads;
        TByteWriter writer;
        exporter.SaveToStreamGvar(writer);
        tables.append(writer.TakeData());
    }
    const QByteArray &one = tables[0];
    ASSERT_GT(one.size(), 100000);
    // Both weight extremes are shared tuples, matched in glyph order.
    EXPECT_EQ(U16(one, 6), 2);
    EXPECT_EQ(one.size(), tables[1].size());
    EXPECT_TRUE(one == tables[1]);
}

// Encoded ahead, the glyphs give the table an encoding in one go gives; the
// result serves one table, the next is encoded afresh, and interpolators
// built only for the encoding are gone again while one built before stays.
TEST(VarExporter, GvarEncodedAheadIsTheSameTableAndLeavesTheGlyphsAsFound)
{
    TFontContainer font;
    ImportInter(font);
    ASSERT_GT(font.Count(), 2);
    for (int i = 0; i < font.Count(); ++i)
        font[i]->Layers().InvalidateInstance();
    font[1]->Layers().ForceInterpolator();
    TVarExporter exporter(font);
    const auto gvar = [&] {
        TByteWriter writer;
        exporter.SaveToStreamGvar(writer);
        return writer.TakeData();
    };
    const QByteArray inOneGo = gvar();
    exporter.EncodeGvarGlyphs();
    const QByteArray encodedAhead = gvar();
    const QByteArray afresh = gvar();
    ASSERT_GT(inOneGo.size(), 100000);
    EXPECT_TRUE(encodedAhead == inOneGo);
    EXPECT_TRUE(afresh == inOneGo);
    EXPECT_FALSE(font[0]->Layers().HasInterpolator());
    EXPECT_FALSE(font[font.Count() - 1]->Layers().HasInterpolator());
    EXPECT_TRUE(font[1]->Layers().HasInterpolator());
}
