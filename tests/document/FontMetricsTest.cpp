/*
 * Checks the measurements a font container derives from its glyphs and settings, such as line
 * spacing, script offsets, average widths and caret offsets. The glyphs are plain boxes, so their
 * bounds are known from the arguments and the expected values can be worked out by hand. Each test
 * builds its own font with InitFont, adds boxes inside an update bracket where it needs them, runs
 * a calculation and reads back what it returned or stored.
 */
#include "DocumentTestData.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationMetrics.h"

using namespace vt;
using namespace vt::test;

namespace {

// A glyph mapped from the code point (none for -1) with one box contour,
// x 0..aWidth.
TGlyphContainer *AddBoxGlyph(TFontContainer &aFont, qint32 aCodepoint, double aBottom, double aTop,
                             int aAdvance = 600, double aWidth = 500)
{
    const QList<qint32> codepoints = aCodepoint < 0 ? QList<qint32>{} : QList<qint32>{aCodepoint};
    // The count is taken before the glyph is added, so the names differ within a font: after
    // .notdef and space the first box is g2.
    TGlyphContainer *glyph = AddMapped(aFont, QStringLiteral("g%1").arg(aFont.Count()), codepoints);
    TContour &c = glyph->MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
    c.AddNewPointDouble(0, aBottom, true);
    c.AddNewPointDouble(0, aTop, true);
    c.AddNewPointDouble(aWidth, aTop, true);
    c.AddNewPointDouble(aWidth, aBottom, true);
    // The advance is set apart from the box: by default 600 for a box 500 wide.
    glyph->Layers().DefaultMaster()->Metrics().InitAW(aAdvance);
    return glyph;
}

// A font of 1000 units per em with .notdef and space.
void InitFont(TFontContainer &aFont)
{
    aFont.Init(false, 0);
    aFont.fGlobalMetrics.SetUnitsPerEm(1000);
}

// The reference points into the font and ends with it.
TVariationMetrics &DefaultMetrics(TFontContainer &aFont)
{
    return aFont.FontMasters().DefaultMaster()->Metrics();
}

} // namespace

TEST(FontMetrics, PerformMetricsHorizontalSpansOneEm)
{
    struct Case {
        const char *label;
        double unmappedBottom, unmappedTop; // a glyph without code point; no glyph when equal
        int ascender, descender, gap, clipTop, clipBottom;
    };
    // The gap is what the full height has beyond the em of 1000, at most 200: -200..900 is 1100
    // high and leaves 100, while -400..1100 is 1500 high and its 500 is cut to 200. The unmapped
    // glyph moves the clipping values but not the ascender and descender, and the lower clipping
    // value keeps its negative sign.
    for (const Case &c : {Case{"all within 0..700", 0, 0, 1000, 0, 0, 700, 0},
                          Case{"an unmapped glyph reaches further", -200, 900, 1000, 0, 100, 900, -200},
                          Case{"the gap is at most a fifth em", -400, 1100, 1000, 0, 200, 1100, -400}}) {
        SCOPED_TRACE(c.label);
        TFontContainer font;
        InitFont(font);
        font.BeginUpdate();
        AddBoxGlyph(font, 0x0041, 0, 700);
        AddBoxGlyph(font, 0x0048, 0, 700);
        if (c.unmappedBottom != c.unmappedTop) {
            AddBoxGlyph(font, -1, c.unmappedBottom, c.unmappedTop);
        }
        font.PerformMetricsHorizontal();
        font.EndUpdate();
        const TVariationMetrics &m = DefaultMetrics(font);
        EXPECT_EQ(m.TypoAscender(), c.ascender);
        EXPECT_EQ(m.TypoDescender(), c.descender);
        EXPECT_EQ(m.TypoLineGap(), c.gap);
        EXPECT_EQ(m.WinAscent(), c.clipTop);
        EXPECT_EQ(m.WinDescent(), c.clipBottom);
        EXPECT_EQ(font.FontMasters().DefaultMaster()->MetricsEx().Ascender(), c.clipTop);
        EXPECT_EQ(font.FontMasters().DefaultMaster()->MetricsEx().LineGap(), 0);
    }
}

TEST(FontMetrics, AdditionalMetricsMeasureTheFigures)
{
    // The inferior figure below the baseline moves subscripts down by that
    // distance: the offset is stored positive, as the font tables want it.
    struct Case {
        const char *label;
        bool figures;
        double inferiorBottom;
        int subscriptOffset, superscriptOffset, xSize;
    };
    // With figures the size is 500, half the em, since the superior form is 250 wide against 500;
    // the superscript offset 400 is the bottom of its box. An inferior bottom of -200 gives the
    // offset 200, while at -30 the value 150 used without figures comes back.
    for (const Case &c : {Case{"no figures", false, 0, 150, 450, 700},
                          Case{"inferior 200 below", true, -200, 200, 400, 500},
                          Case{"inferior too close to measure", true, -30, 150, 400, 500}}) {
        SCOPED_TRACE(c.label);
        TFontContainer font;
        InitFont(font);
        font.BeginUpdate();
        if (c.figures) {
            // The superior form is half as wide and high as the figure.
            AddBoxGlyph(font, 0x0030, 0, 700);
            AddBoxGlyph(font, 0x2070, 400, 750, 600, 250);
            AddBoxGlyph(font, 0x2080, c.inferiorBottom, c.inferiorBottom + 350, 600, 250);
        }
        font.AutoCalcAdditionalMetrics();
        font.EndUpdate();
        const TVariationMetrics &m = DefaultMetrics(font);
        EXPECT_EQ(m.SubscriptYOffset(), c.subscriptOffset);
        EXPECT_EQ(m.SuperscriptYOffset(), c.superscriptOffset);
        EXPECT_EQ(m.SubscriptXSize(), c.xSize);
        EXPECT_EQ(m.UnderlinePosition(), -50);
    }
}

TEST(FontMetrics, SlantDataClampsTheAngle)
{
    struct Case {
        double italicAngle, slant;
    };
    // The slant is limited to -60..60, so -70 becomes -60 and 75 becomes 60, while -12.5 passes
    // unchanged.
    for (const Case &c : {Case{-70, -60}, Case{-12.5, -12.5}, Case{75, 60}}) {
        SCOPED_TRACE(c.italicAngle);
        TFontContainer font;
        InitFont(font);
        TFontMaster &master = *font.FontMasters().DefaultMaster();
        master.MetricsEx().SetItalicAngle(c.italicAngle);
        master.Metrics().SetCaretOffset(-7);
        const TSlantData data = font.SlantData(master);
        EXPECT_DOUBLE_EQ(data.SlantAngle, c.slant);
        EXPECT_EQ(data.SlantOffset, -7);
    }
}

TEST(FontMetrics, MonospacedAverageWidthFollowsTheLetterA)
{
    struct Case {
        quint8 proportion;
        int average;
    };
    // Advances 400 (a) and 800 average 600; 600 × 0.7 = 420 exceeds 400.
    for (const Case &c : {Case{9, 400}, Case{3, 600}}) {
        SCOPED_TRACE(int(c.proportion));
        TFontContainer font;
        InitFont(font);
        font.BeginUpdate();
        // Glyphs without an advance do not count: 400 and 800 average 600 over two glyphs, where
        // all four would give 300.
        font.Items(0)->Layers().DefaultMaster()->Metrics().InitAW(0);
        font.Items(1)->Layers().DefaultMaster()->Metrics().InitAW(0);
        AddBoxGlyph(font, 0x0061, 0, 500, 400);
        AddBoxGlyph(font, 0x0062, 0, 700, 800);
        TPanose panose = font.GetDefaultVarInstance().Panose();
        panose.Proportion = c.proportion;
        font.GetDefaultVarInstance().SetPanose(panose);
        font.EndUpdate();
        EXPECT_EQ(font.CalculateAvgCharWidth(), c.average);
    }
}

TEST(FontMetrics, HeightAveragesSkipAscendersAndFallBackToTheEm)
{
    TFontContainer font;
    InitFont(font);
    EXPECT_EQ(font.CalcxHeightAverage(*font.FontMasters().DefaultMaster()), 700) << "no letters";
    font.BeginUpdate();
    AddBoxGlyph(font, 'x', 0, 500);
    AddBoxGlyph(font, 'o', 0, 511);
    // Were these letters counted, the average would be 7761 / 11, about 706, instead of 506.
    for (char ascender : {'b', 'd', 'f', 'h', 'i', 'j', 'k', 'l', 't'})
        AddBoxGlyph(font, ascender, 0, 750);
    AddBoxGlyph(font, 'H', 0, 690);
    font.EndUpdate();
    TFontMaster &master = *font.FontMasters().DefaultMaster();
    EXPECT_EQ(font.CalcxHeightAverage(master), 506); // round(1011 / 2), ties to even
    EXPECT_EQ(font.CalcCapHeightAverage(master), 690);
    font.PerformMetricsCapx();
    EXPECT_EQ(master.Metrics().CapHeight(), 690);
    // The stored x-height is the top of the x, not the average 506 computed above.
    EXPECT_EQ(master.Metrics().xHeight(), 500);
}

TEST(FontMetrics, UpdateGaspFillsOnlyAFontWithoutRanges)
{
    TFontContainer font;
    InitFont(font);
    // A reference, so the checks below see the values that UpdateGasp stores later.
    TVariationMetrics &m = DefaultMetrics(font);
    font.UpdateGasp();
    EXPECT_EQ(font.GaspRanges().size(), 1u) << "Init made one range";
    // With a range present the call above left the list alone; once emptied it gets three ranges,
    // the last ending at 65535 as a gasp table requires.
    font.GaspRanges().clear();
    font.UpdateGasp();
    ASSERT_EQ(font.GaspRanges().size(), 3u);
    EXPECT_EQ(m.gsp0(), 8);
    EXPECT_EQ(m.gsp1(), 17);
    EXPECT_EQ(m.gsp2(), 65535);
}

TEST(FontMetrics, CaretOffsetOnlyForASlantedMaster)
{
    struct Case {
        double italicAngle;
        bool changes;
    };
    for (const Case &c : {Case{0, false}, Case{-12, true}}) {
        SCOPED_TRACE(c.italicAngle);
        TFontContainer font;
        InitFont(font);
        font.BeginUpdate();
        AddBoxGlyph(font, 'I', 0, 700, 700, 200);
        font.EndUpdate();
        TFontMaster &master = *font.FontMasters().DefaultMaster();
        master.MetricsEx().SetItalicAngle(c.italicAngle);
        font.ItalicAngleChanged();
        // Set to zero after the angle change, so that a nonzero offset below can come only from
        // CalcCaretOffsets.
        master.Metrics().SetCaretOffset(0);
        font.CalcCaretOffsets();
        // Checks whether the offset is nonzero, not its size or sign; the value is printed on
        // failure.
        EXPECT_EQ(master.Metrics().CaretOffset() != 0, c.changes) << master.Metrics().CaretOffset();
    }
}
