// Laying a shaped run out: pens in both directions, value placements that
// move only their glyph, attached marks, line breaks, alignment and picking
// a glyph by position.
#include "ShapingTestFont.h"

#include "model/outlines/layers/GlyphLayer.h"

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
    void Layout(double aScale = 1, bool aForceLeft = false)
    {
        run.CalcPositions({0, 0, 10000, 10000}, {10, 20}, aForceLeft, false, metrics, aScale);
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
    l.Shape(QStringLiteral("xa\u0301"));
    ASSERT_EQ(l.run.Count(), 1);
    TScriptSegment &s = *l.run[0];
    s[2]->fPlacementGlyphMarkPos = s[1];
    s[2]->fXPlacementMrk = 200;
    l.Layout(2);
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
