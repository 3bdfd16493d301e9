// Laying a shaped run out: pens in both directions, value placements that
// move only their glyph, attached marks, line breaks, wrapping, alignment,
// vertical writing, picking glyphs by position or rectangle and tabular
// figures.
#include "ShapingTestFont.h"

#include "document/ColorGlyphs.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/variations/FontMasters.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Glyphs with outlines: the letters 500 units wide, the marks 100, all with
// 50 units of side bearing; marks act as marks.
struct LaidOut {
    TShapingFont font;
    TGlyphRun run{&font.font};
    TRunLayoutMetrics metrics{800, -200, 1000};

    LaidOut()
    {
        for (const char *name : {"a", "b", "x", "alef", "bet"})
            Outline(name, 500, false);
        for (const char *name : {"acutecomb", "patah"})
            Outline(name, 100, true);
        font.font.fGlobalMetrics.SetUnitsPerEm(1000);
        TGlyphContainer *space = nullptr;
        font.font.GlyphByName(QStringLiteral("space"), space);
        space->Layers().DefaultMaster()->Metrics().InitAW(250);
    }
    void Outline(const char *aName, int aWidth, bool aMark)
    {
        TGlyphContainer *glyph = nullptr;
        ASSERT_TRUE(font.font.GlyphByName(QString::fromLatin1(aName), glyph));
        glyph->Layers().DefaultMaster()->AddMissingGlyphOutlines(aWidth, 700, 20, 50);
        if (aMark)
            glyph->SetOTType(gotMark);
    }
    void Shape(const QString &aText)
    {
        run.AddString(aText, nullptr);
        run.Prepare(0);
    }
    // One line height (1000 units) per line: a glyph's line is its base
    // line's distance from the first, in line heights.
    void Wrap(double aWidth, TWritingMode aMode = wmHorizontalTB, double aHeight = 10000)
    {
        run.CalcPositions({0, 0, aWidth, aHeight}, {0, 800}, gdmMonochrome, false, false, metrics, aMode, true, false,
                          1);
    }
    void Layout(double aScale = 1, bool aForceLeft = false)
    {
        run.CalcPositions({0, 0, 10000, 10000}, {10, 20}, gdmMonochrome, aForceLeft, false, metrics, wmHorizontalTB,
                          false, false, aScale);
    }
    // "x", "a" and an acute placed 200 units right of the a's origin, laid
    // out at scale 2.
    TScriptSegment &MarkOverBase()
    {
        Shape(QStringLiteral("xa\u0301"));
        TScriptSegment &s = *run[0];
        s[2]->fPlacementGlyphMarkPos = s[1];
        s[2]->fXPlacementMrk = 200;
        Layout(2);
        return s;
    }
};

} // namespace

TEST(RunLayout, AdvancesMoveThePenAndValuePlacementsOnlyTheirGlyph)
{
    struct Case {
        const char *what;
        int xAdvance, xPlacementVal; // on the first glyph
        double scale;
    };
    const Case cases[] = {
        {"plain", 0, 0, 1}, {"advance", -100, 0, 1}, {"placement", 0, 40, 1}, {"both, scaled", -100, 40, 0.5}};
    for (const Case &c : cases) {
        LaidOut l;
        l.Shape(QStringLiteral("xab"));
        ASSERT_EQ(l.run.Count(), 1);
        TScriptSegment &s = *l.run[0];
        const double aw = s[0]->AdvanceWidth();
        ASSERT_GT(aw, 0);
        s[0]->fXAdvance = qint16(c.xAdvance);
        s[0]->fXPlacementVal = qint16(c.xPlacementVal);
        l.Layout(c.scale);
        EXPECT_DOUBLE_EQ(s[0]->fLeft, 10 + c.xPlacementVal * c.scale) << c.what;
        EXPECT_DOUBLE_EQ(s[1]->fLeft, 10 + (aw + c.xAdvance) * c.scale) << c.what;
        EXPECT_DOUBLE_EQ(s[2]->fLeft, 10 + (2 * aw + c.xAdvance) * c.scale) << c.what;
        EXPECT_DOUBLE_EQ(s[2]->fRight, s[2]->fLeft + aw * c.scale) << c.what;
        EXPECT_DOUBLE_EQ(s[1]->fBase, 20) << c.what;
        EXPECT_DOUBLE_EQ(s[1]->fTop, 20 - std::nearbyint(800 * c.scale)) << c.what;
        EXPECT_DOUBLE_EQ(s[1]->fBottom, 20 + std::nearbyint(200 * c.scale)) << c.what;
        EXPECT_EQ(l.run.LineCount(), 1) << c.what;
    }
}

TEST(RunLayout, RightToLeftMarkSitsOnItsBaseWithoutMovingThePen)
{
    LaidOut l;
    l.Shape(QStringLiteral("\u05D0\u05B7\u05D1"));
    ASSERT_EQ(l.run.Count(), 1);
    TScriptSegment &s = *l.run[0];
    ASSERT_TRUE(s[1]->ActsAsMark());
    s[1]->fPlacementGlyphMarkPos = s[0];
    s[1]->fXPlacementMrk = 30;
    s[1]->fYPlacement = -150;
    const double aw = s[0]->AdvanceWidth();
    l.Layout(1, true);
    // Left-justified: the leftmost glyph, the bet, starts at the origin.
    EXPECT_DOUBLE_EQ(s[2]->fLeft, 10);
    EXPECT_DOUBLE_EQ(s[0]->fLeft, 10 + aw);
    EXPECT_DOUBLE_EQ(s[1]->fLeft, s[0]->fLeft + 30);
    EXPECT_DOUBLE_EQ(s[1]->fBase, 20 + 150);

    // Right alignment, from the first strong glyph, puts the alef at the right.
    l.Layout(1, false);
    EXPECT_DOUBLE_EQ(s[0]->fRight, 10000);
    EXPECT_DOUBLE_EQ(s[2]->fLeft, 10000 - 2 * aw);
}

TEST(RunLayout, LineBreakStartsTheNextSegmentAtTheOriginOneLineLower)
{
    LaidOut l;
    l.Shape(QStringLiteral("ab\nxa"));
    ASSERT_GE(l.run.Count(), 2);
    const TScriptSegment &last = *l.run[l.run.Count() - 1];
    l.Layout(1, true);
    EXPECT_DOUBLE_EQ(last[last.Count() - 2]->fLeft, 10);
    EXPECT_DOUBLE_EQ(last[last.Count() - 2]->fBase, 20 + 1000);
    EXPECT_EQ(l.run.LineCount(), 2);
    EXPECT_EQ(l.run.Bottom(), 1020 - 800);
}

TEST(RunLayout, MarkOverItsBaseIsHitFirst)
{
    LaidOut l;
    TScriptSegment &s = l.MarkOverBase();
    ASSERT_EQ(l.run.Count(), 1);
    const double a = s[1]->fLeft;
    // The mark's outline spans 250..350 units right of the base's origin.
    EXPECT_EQ(l.run.GlyphAtPos(a + 2 * 300, 20 - 2 * 300), s[2]);
    EXPECT_EQ(l.run.GlyphAtPos(a + 2 * 100, 20 - 2 * 300), s[1]);
    EXPECT_EQ(l.run.GlyphAtPos(a + 2 * 100, 20 + 2 * 300), nullptr);

    // Scrolling moves the boxes and the hits with them.
    l.run.Scroll(5, 7);
    EXPECT_EQ(l.run.GlyphAtPos(a + 5 + 2 * 300, 27 - 2 * 300), s[2]);
    EXPECT_DOUBLE_EQ(s[0]->fBase, 27);
    l.run.Adjust(-5);
    EXPECT_DOUBLE_EQ(s[0]->fLeft, 10);

    l.run.ResetPositions();
    EXPECT_EQ(s[2]->fXPlacementMrk, 0);
    EXPECT_DOUBLE_EQ(s[2]->fLeft, 0);
    EXPECT_EQ(s[2]->fPlacementGlyphMarkPos, s[1]);
}

namespace {

// The b becomes two squares, 50..150 and 450..550 by 0..100, with a gap
// between them inside its outline box.
void TwoSquares(TShapingFont &aFont)
{
    TGlyphContainer *b = nullptr;
    ASSERT_TRUE(aFont.font.GlyphByName(QStringLiteral("b"), b));
    TOutlineBase &outline = *b->Layers().DefaultMaster()->Outline();
    outline.Clear();
    for (const double left : {50.0, 450.0}) {
        TContour &square = outline.Elements().AddPath(bcQuadraticTTF)->Contour();
        for (const auto &[x, y] : {std::pair{left, 0.0}, {left, 100.0}, {left + 100, 100.0}, {left + 100, 0.0}})
            square.AddNewPointDouble(x, y, true);
    }
    outline.Changed();
    b->Layers().DefaultMaster()->Metrics().InitAW(600);
}

} // namespace

// Without aPrecise the outline box answers for a glyph; with it a point must
// lie in one of its contours. A mark is still tried before its base.
TEST(RunLayout, PreciseHitsTakeTheGlyphsContours)
{
    LaidOut l;
    TwoSquares(l.font);
    l.Shape(QStringLiteral("b\u0301"));
    ASSERT_EQ(l.run.Count(), 1);
    TScriptSegment &s = *l.run[0];
    // The mark's frame spans 250..350 by 0..700 units from the b's origin.
    s[1]->fPlacementGlyphMarkPos = s[0];
    s[1]->fXPlacementMrk = 200;
    l.Layout(2);
    const double origin = s[0]->fLeft;
    const struct {
        const char *what;
        double x, y;
        int coarse, precise; // the glyph hit, -1 for none
    } cases[] = {
        {"the first square", 100, 50, 0, 0},
        {"the mark over the gap", 300, 50, 1, 1},
        {"the gap left of the mark", 200, 50, 0, -1},
        {"the gap right of the mark", 400, 50, 0, -1},
        {"the mark above the squares", 300, 400, 1, 1},
        {"above the squares", 200, 400, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const double x = origin + 2 * c.x, y = 20 - 2 * c.y;
        EXPECT_EQ(l.run.GlyphAtPos(x, y), c.coarse < 0 ? nullptr : s[c.coarse]);
        EXPECT_EQ(l.run.GlyphAtPos(x, y, true), c.precise < 0 ? nullptr : s[c.precise]);
        EXPECT_EQ(l.run.GlyphAtPos(QPointF(x / 2, y / 2), true), c.precise < 0 ? nullptr : s[c.precise]);
    }
}

// In the colour modes a glyph's box is its cell; a precise hit takes the
// colour layers (COLR) or the whole box (SVG), not the glyph's own contours.
TEST(RunLayout, PreciseHitsOnAColourGlyphTakeItsColourLayers)
{
    LaidOut l;
    TwoSquares(l.font);
    TGlyphContainer *b = nullptr, *mark = nullptr;
    ASSERT_TRUE(l.font.font.GlyphByName(QStringLiteral("b"), b));
    ASSERT_TRUE(l.font.font.GlyphByName(QStringLiteral("acutecomb"), mark));
    TVariationMetrics &metrics = l.font.font.FontMasters().DefaultMaster()->Metrics();
    metrics.SetWinAscent(1000);
    metrics.SetWinDescent(0);
    // The colour layer is the mark's frame, 50..150 by 0..700.
    b->EditColorGlyphs().Add(mark, 0);
    l.Shape(QStringLiteral("b"));
    TScriptSegment &s = *l.run[0];
    const struct {
        TGlyphDrawMode mode;
        double x, y;
        bool hit;
    } cases[] = {
        {gdmColorCOLR, 60, 300, true},   {gdmColorCOLR, 500, 50, false}, {gdmMonochrome, 500, 50, true},
        {gdmMonochrome, 60, 300, false}, {gdmColorSVG, 300, 500, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.x << "," << c.y);
        l.run.CalcPositions({0, 0, 10000, 10000}, {10, 20}, c.mode, true, false, l.metrics, wmHorizontalTB, false,
                            false, 1);
        EXPECT_EQ(l.run.GlyphAtPos(s[0]->fLeft + c.x, 20 - c.y, true), c.hit ? s[0] : nullptr);
    }
}

TEST(RunLayout, InkOverAnEmptyGlyphsCellIsHitBeforeTheCell)
{
    LaidOut l;
    l.Shape(QStringLiteral(" a"));
    TScriptSegment &s = *l.run[0];
    // The a's ink reaches back over the space.
    s[1]->fXPlacementVal = -200;
    l.Layout(1, true);
    const double x = s[0]->fLeft + 150;
    EXPECT_EQ(l.run.GlyphAtPos(x, 20), s[1]);
    EXPECT_EQ(l.run.GlyphAtPos(x, 20 - 690), s[1]);
    EXPECT_FALSE(s[0]->HasOutlines());
}

namespace {

// Each glyph as "line:left" (lines counted from 0 by base line), in logical order.
QString Lines(const TGlyphRun &aRun)
{
    QStringList out;
    for (int s = 0; s < aRun.Count(); ++s) {
        const TScriptSegment &segment = *aRun[s];
        for (int i = 0; i < segment.Count(); ++i)
            out << QStringLiteral("%1:%2").arg((segment[i]->fBase - 800) / 1000).arg(segment[i]->fLeft);
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

TEST(RunLayout, WrappingBreaksAfterSpacesOrInsideLongWords)
{
    // Letters advance 600 (500 ink, 50 bearings), spaces 250.
    struct Case {
        const char *what;
        const char *text;
        double width;
        const char *lines;
    };
    const Case cases[] = {
        {"two words, room for one", "ab ab", 1500, "0:0 0:600 0:1200 1:0 1:600"},
        {"two words fit", "ab ab", 3000, "0:0 0:600 0:1200 0:1450 0:2050"},
        {"trailing spaces stay on the first line", "ab  ab", 1500, "0:0 0:600 0:1200 0:1450 1:0 1:600"},
        {"the last word moves, not the overflowing glyph", "a abb", 1900, "0:0 0:600 1:0 1:600 1:1200"},
        {"a word wider than the line is split", "aaaa", 1300, "0:0 0:600 1:0 1:600"},
        {"a glyph wider than the line stands alone", "aaa", 400, "0:0 1:0 2:0"},
        {"a mark stays with its base", "a\u0301a\u0301", 1000, "0:0 0:600 1:0 1:600"},
    };
    for (const Case &c : cases) {
        LaidOut l;
        l.Shape(QString::fromUtf8(c.text));
        l.Wrap(c.width);
        EXPECT_EQ(Lines(l.run), QString::fromLatin1(c.lines)) << c.what;
    }
}

TEST(RunLayout, RightAlignedWrappedLinesIgnoreTrailingSpaces)
{
    LaidOut l;
    l.Shape(QStringLiteral("\u05D0\u05D1 \u05D0\u05D1"));
    l.Wrap(1500);
    // Right to left: each line's first glyph meets the right edge; the
    // space trails on the left of the first line.
    EXPECT_EQ(Lines(l.run), QStringLiteral("0:900 0:300 0:50 1:900 1:300"));
    EXPECT_EQ(l.run.LineCount(), 2);
}

TEST(RunLayout, ColumnsInVerticalWriting)
{
    struct Case {
        const char *what;
        TWritingMode mode;
        double height;
        // Per glyph: column (counted leftwards) and top in ems.
        std::vector<std::pair<int, int>> places;
    };
    const Case cases[] = {
        {"one column", wmVerticalRL, 10, {{0, 0}, {0, 1}, {0, 2}}},
        {"wrapped into the next column to the left", wmVerticalRL, 2.5, {{0, 0}, {0, 1}, {1, 0}}},
        {"left to right: boxes but no columns", wmVerticalLR, 2.5, {{0, 0}, {0, 1}, {0, 2}}},
    };
    for (const Case &c : cases) {
        LaidOut l;
        const double em = 1000;
        l.Shape(QStringLiteral("aba"));
        l.run.CalcPositions({0, 0, 5000, c.height * em}, {0, 0}, gdmMonochrome, false, false, l.metrics, c.mode, true,
                            false, 1);
        const TScriptSegment &s = *l.run[0];
        for (int i = 0; i < s.Count(); ++i) {
            const auto [column, top] = c.places[size_t(i)];
            EXPECT_DOUBLE_EQ(s[i]->fRight, 5000 - 1000 * column) << c.what << " glyph " << i;
            EXPECT_DOUBLE_EQ(s[i]->fLeft, s[i]->fRight - 600) << c.what << " glyph " << i;
            EXPECT_DOUBLE_EQ(s[i]->fTop, top * em) << c.what << " glyph " << i;
            EXPECT_DOUBLE_EQ(s[i]->fBottom, (top + 1) * em) << c.what << " glyph " << i;
        }
    }
}

TEST(RunLayout, GlyphsInRectAreThoseWhoseInkMeetsIt)
{
    LaidOut l;
    l.Shape(QStringLiteral("xab"));
    l.Layout(1, true);
    const TScriptSegment &s = *l.run[0];
    // Ink boxes: 50..550 right of each glyph's left, 0..700 above the base line (20).
    const double b = s[1]->fLeft;
    struct Case {
        const char *what;
        TDoubleRect rect;
        std::vector<int> glyphs;
    };
    const Case cases[] = {
        {"inside the second glyph's ink", {b + 100, -200, b + 200, 0}, {1}},
        {"over the gap between two inks", {b + 560, -200, b + 640, 0}, {}},
        {"touching an ink edge only", {b + 550, -200, b + 640, 0}, {}},
        {"across two glyphs", {b + 500, -200, b + 700, 0}, {1, 2}},
        {"below the base line", {b, 30, b + 1000, 100}, {}},
    };
    for (const Case &c : cases) {
        TGlyphPositioningList list;
        l.run.AddGlyphsInRect(c.rect, list);
        TGlyphPositioningList expected;
        for (int i : c.glyphs)
            expected << s[i];
        EXPECT_EQ(list, expected) << c.what;
    }
}

TEST(RunLayout, TabularFiguresGiveDigitsOneCentredWidth)
{
    struct Case {
        const char *what;
        int setting;
        double fraction;
        int width; // expected advance of every digit; 0: unchanged
    };
    // Ink widths 300 and 500: the mean is 400.
    const Case cases[] = {
        {"1.05 times the mean ink width", 0, 0, 420},
        {"a tenth more", 0, 0.1, 462},
        {"setting 1 changes nothing", 1, 0, 0},
    };
    for (const Case &c : cases) {
        LaidOut l;
        l.Outline("one", 300, false);
        l.Outline("two", 500, false);
        l.Shape(QStringLiteral("1a2"));
        const TScriptSegment &s = *l.run[0];
        const int before1 = s[0]->AdvanceWidth() + s[0]->fXAdvance;
        l.run.TabularFigures(c.setting, c.fraction);
        if (c.width == 0) {
            EXPECT_EQ(s[0]->AdvanceWidth() + s[0]->fXAdvance, before1) << c.what;
            continue;
        }
        for (int i : {0, 2}) {
            const int ink = i == 0 ? 300 : 500;
            EXPECT_EQ(s[i]->AdvanceWidth() + s[i]->fXAdvance, c.width) << c.what;
            // Centred: the ink starts (width - ink) / 2 into the advance.
            EXPECT_EQ(50 + s[i]->fXPlacementVal, (c.width - ink) / 2) << c.what;
        }
        EXPECT_EQ(s[1]->fXAdvance, 0) << c.what;
    }

    LaidOut l;
    l.Shape(QStringLiteral("12"));
    l.run[0]->Items(0)->fXAdvance = 40;
    l.run.TabularFigures(2, 0);
    EXPECT_EQ(l.run[0]->Items(0)->fXAdvance, 0);
}

TEST(RunLayout, TabularFiguresNeedMappedDigits)
{
    TShapingFont font({0x31, 0x32});
    TGlyphRun run(&font.font);
    run.AddString(QStringLiteral("a1"), nullptr);
    run.Prepare(0);
    run.TabularFigures(0, 0);
    for (int i = 0; i < run[0]->Count(); ++i)
        EXPECT_EQ(run[0]->Items(i)->fXAdvance, 0);
}
