// The operations that move values between the tables and the font's global
// metrics, the default master's metrics and the default instance. The metrics
// are interpolated ones, at a place of their own: the tables see only the base
// classes.
#include "TableTestSupport.h"

#include "model/variations/VarInstances.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.globalmetrics.h"
#include "model/vocabulary/FontDataTypes.records.h"
#include "sfnt/TableGasp.h"
#include "sfnt/TableHead.h"
#include "sfnt/TableHhea.h"
#include "sfnt/TableOS_2.h"
#include "sfnt/TablePost.h"
#include "sfnt/TableVhea.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(MetricsExchangeTest, HeadExportClampsAndRebuildsMacStyle)
{
    TGlobalMetrics globals;
    globals.SetLowestRecPPEM(0);
    globals.SetUnitsPerEm(1000);
    globals.SetFlags(0x000B);
    TVarInstance instance;
    instance.SetSelection(0x21); // italic, bold
    TCalculatedProperties calculated;
    // The x values lie outside the signed 16-bit range and are clamped. The y values end in .5 to
    // show the rounding.
    calculated.BoundingBoxInfo.BoundingBox = {-40000, -12.5, 40000, 880.5};
    TTableHead head;
    head.MetricsExport(globals, instance, calculated);
    // A lowest size of 0 is replaced by 7, while the 9 set further down is kept.
    EXPECT_EQ(head.LowestRecPPEM, 7);
    // The bits sit elsewhere in the two fields: italic is bit 0 of the selection and bit 1 of
    // MacStyle, bold is bit 5 and bit 0.
    EXPECT_EQ(head.MacStyle, 3);
    EXPECT_EQ(head.UnitsPerEm(), 1000);
    EXPECT_EQ(head.Flags(), 0x000B);
    EXPECT_EQ(head.xMin, -32768);
    EXPECT_EQ(head.xMax, 32767);
    EXPECT_EQ(head.yMin, -12); // ties to even
    EXPECT_EQ(head.yMax, 880);
    // The same head is exported again. Underscore (bit 1) and outlined (bit 3) become bits 2 and
    // 3, 0x0C, and the 3 from the first export must be gone: MacStyle is built anew, not added to.
    instance.SetSelection(0x0A); // underscore, outlined
    globals.SetLowestRecPPEM(9);
    head.MetricsExport(globals, instance, calculated);
    EXPECT_EQ(head.MacStyle, 0x0C);
    EXPECT_EQ(head.LowestRecPPEM, 9);
}

TEST(MetricsExchangeTest, HheaAndVheaRoundTripThroughTheMasterMetrics)
{
    TTableHhea hhea;
    hhea.Ascender = 900;
    hhea.Descender = -200;
    hhea.LineGap = 10;
    hhea.CaretSlopeRun = 3;
    TVariationMetricsInterpolated metrics{TVarTuple()};
    TVariationMetricsExInterpolated extended{TVarTuple()};
    // The values are split over two objects: the ascender goes to the extended metrics, the caret
    // slope to the plain ones. The export needs both to restore the table.
    hhea.VariationMetricsImport(metrics, extended);
    EXPECT_EQ(extended.Ascender(), 900);
    EXPECT_EQ(metrics.CaretSlopeRun(), 3);

    TCalculatedProperties calculated;
    calculated.AdvanceWidthMax = 70000;
    calculated.MinLeftSideBearing = -40000;
    TTableHhea exported;
    // A value is put in here so that the 0 expected below can come only from the export.
    exported.FReserved2 = 5;
    exported.MetricsExport(TGlobalMetrics(), metrics, 0, calculated, extended);
    EXPECT_EQ(exported.Descender, -200);
    EXPECT_EQ(exported.CaretSlopeRun, 3);
    // The advance is unsigned and stops at 65535; the side bearing is signed and stops at -32768.
    EXPECT_EQ(exported.AdvanceWidthMax, 65535);
    EXPECT_EQ(exported.MinLeftSideBearing, -32768);
    EXPECT_EQ(exported.FReserved2, 0);

    TTableVhea vhea;
    vhea.VertTypoAscender = 500;
    vhea.CaretOffset = 7;
    // The vertical values have fields of their own in the same metrics object, such as
    // VertCaretOffset beside the horizontal caret values.
    vhea.VariationMetricsImport(metrics);
    EXPECT_EQ(metrics.VertTypoAscender(), 500);
    EXPECT_EQ(metrics.VertCaretOffset(), 7);
    TTableVhea vexported;
    calculated.AdvanceHeightMax = -3;
    vexported.MetricsExport(metrics, calculated);
    EXPECT_EQ(vexported.VertTypoAscender, 500);
    EXPECT_EQ(vexported.CaretOffset, 7);
    // The unsigned maximum is clamped at the lower end too: -3 becomes 0 and does not wrap to
    // 65533.
    EXPECT_EQ(vexported.advanceHeightMax, 0);
    EXPECT_EQ(vexported.TableVersionNumber(), 0x00011000);
}

TEST(MetricsExchangeTest, OS2ExportOfASymbolFontAndTheClippingDescender)
{
    TTableOS_2 source;
    source.usWinDescent = 434;
    source.sxHeight = 520;
    source.fsSelection = 0x0040;
    source.panose.FamilyType = 2;
    TVariationMetricsInterpolated metrics{TVarTuple()};
    source.VariationMetricsImport(metrics);
    // The table stores the descent as a positive distance, the metrics as a position below the
    // baseline. The sign turns on import and turns back on export.
    EXPECT_EQ(metrics.WinDescent(), -434);
    EXPECT_EQ(metrics.xHeight(), 520);
    TVarInstance instance;
    source.VarInstanceImport(instance);
    EXPECT_EQ(instance.Selection(), 0x0040);
    // The weight was not set on the source, so 400 is a default.
    EXPECT_EQ(instance.WeightClass(), 400);

    TGlobalMetrics globals;
    globals.SetUseTypoMetrics(true);
    globals.SetVendID(TTag("ABCD"));
    TCalculatedProperties calculated;
    // This lies above the 16-bit range, so the table gets 0xFFFF as its first character.
    calculated.FirstCharacter = 0x1F600;
    calculated.BreakChar = 32;
    TTableOS_2 exported;
    exported.ExportData(globals, metrics, true, calculated, instance);
    EXPECT_EQ(exported.usWinDescent, 434);
    // The selection 0x0040 comes from the instance, and the typo metrics setting adds bit 7:
    // 0x0040 + 0x0080 = 0x00C0.
    EXPECT_EQ(exported.fsSelection, 0x00C0);
    EXPECT_EQ(exported.usFirstCharIndex, 0xFFFF);
    EXPECT_EQ(exported.usBreakChar, 32);
    EXPECT_EQ(exported.achVendID, TTag("ABCD"));
    // The symbol form is 10 bytes shorter, because it ends before the x-height, cap height,
    // default and break characters and the maximum context. The break character is still set in
    // the object, as checked above.
    EXPECT_EQ(exported.SaveToBytes().size(), 86);
    exported.ExportData(globals, metrics, false, calculated, instance);
    EXPECT_EQ(exported.SaveToBytes().size(), 96);
}

TEST(MetricsExchangeTest, PostItalicAngleUnderlineAndFixedPitch)
{
    TTablePost post;
    // In 16.16 fixed point this is -12.5. The fraction is exact in binary, so the raw values can
    // be compared after the round trip.
    post.SetItalicAngle(TFixedRec::FromRaw(-12 * 65536 - 32768));
    post.SetUnderlinePosition(-150);
    TVariationMetricsExInterpolated extended{TVarTuple()};
    TVariationMetricsInterpolated metrics{TVarTuple()};
    post.GlobalMetricsImport(extended);
    post.VariationMetricsImport(metrics);
    EXPECT_DOUBLE_EQ(extended.ItalicAngle(), -12.5);
    EXPECT_EQ(metrics.UnderlinePosition(), -150);
    EXPECT_EQ(metrics.UnderlineThickness(), 150);

    TVarInstance instance;
    TPanose panose;
    panose.FamilyType = 2;
    // For a Latin text family (2), proportion 9 means monospaced. Exporting again with 3 must
    // clear the flag that the first export set.
    panose.Proportion = 9;
    instance.SetPanose(panose);
    TTablePost exported;
    exported.ExportData(metrics, extended, instance);
    EXPECT_EQ(exported.IsFixedPitch(), 1u);
    EXPECT_EQ(exported.ItalicAngle().Raw(), post.ItalicAngle().Raw());
    panose.Proportion = 3;
    instance.SetPanose(panose);
    exported.ExportData(metrics, extended, instance);
    EXPECT_EQ(exported.IsFixedPitch(), 0u);
}

TEST(MetricsExchangeTest, GaspThresholdsOfTheFirstTenRanges)
{
    TTableGasp gasp;
    // Eleven ranges, from 10 to 110, are one more than the ten thresholds that the metrics hold
    // (gsp0 to gsp9).
    for (int i = 1; i <= 11; ++i)
        gasp.AddRange(i * 10, 2);
    TVariationMetricsInterpolated metrics{TVarTuple()};
    gasp.VariationMetricsImport(metrics);
    EXPECT_EQ(metrics.gsp0(), 10);
    EXPECT_EQ(metrics.gsp9(), 100);
    metrics.SetGasp(0, 12);
    // The export writes thresholds into the ranges that are there. The eleventh keeps its 110 and
    // the behaviours stay as they were.
    gasp.MetricsExport(metrics);
    EXPECT_EQ(gasp.Get(0)->RangeMaxPPEM, 12);
    EXPECT_EQ(gasp.Get(10)->RangeMaxPPEM, 110);
    EXPECT_EQ(gasp.Get(0)->RangeGaspBehavior, 2);
}

} // namespace
} // namespace vt
