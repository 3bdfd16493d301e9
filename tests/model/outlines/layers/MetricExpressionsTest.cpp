// Metric expressions evaluated on a layer: the grammar's edge cases through
// the layer's callback (other glyphs' metrics and boxes, components, font
// metrics, the metric's own value), the fixed order of evaluation and the
// rules for linked pairs.
#include "LayerFakes.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// The box arguments are left, right and advance, so o has 41 on both sides (500 - 459 = 41), n 60,
// a.sc 30, _part 10, and acute and test 100. The differing side bearings tell from a result which
// glyph was read.
struct ExpressionFont {
    LayerFont font;
    LayerGlyph &o = AddBox(font, QStringLiteral("o"), 41, 459, 500);
    LayerGlyph &n = AddBox(font, QStringLiteral("n"), 60, 440, 500);
    LayerGlyph &asc = AddBox(font, QStringLiteral("a.sc"), 30, 370, 400);
    LayerGlyph &part = AddBox(font, QStringLiteral("_part"), 10, 90, 100);
    LayerGlyph &acute = AddBox(font, QStringLiteral("acute"), 100, 200, 300, 500, 700);
    LayerGlyph &test = AddBox(font, QStringLiteral("test"), 100, 300, 400);

    ExpressionFont() { font.masters.DefaultMaster()->Metrics().SetxHeight(450); }

    // Sets the layer expression of one metric of aGlyph and evaluates.
    TOutlineMetrics &Evaluate(LayerGlyph &aGlyph, TExpressionDestination aMetric, const QString &aExpression)
    {
        // The expression, its target and the new update all have to be in place before
        // UpdateLinkedMetrics evaluates. The returned metrics belong to aGlyph's main layer.
        TOutlineMetrics &m = aGlyph.Main().Metrics();
        m.SetExpression(aMetric, aExpression);
        m.SetTarget(aMetric, etLayer);
        font.NewUpdate();
        m.UpdateLinkedMetrics();
        return m;
    }
};

struct Case {
    TExpressionDestination metric;
    const char *expression;
    bool valid;
    int value; // the metric afterwards (its value before when invalid)
};

// Lets the table name a metric by its destination. The default branch serves edAH.
int IntValue(const TOutlineMetrics &m, TExpressionDestination aMetric)
{
    switch (aMetric) {
    case edLSB:
        return m.IntValueLSB();
    case edRSB:
        return m.IntValueRSB();
    case edAW:
        return m.IntValueAW();
    case edTSB:
        return m.IntValueTSB();
    case edBSB:
        return m.IntValueBSB();
    default:
        return m.IntValueAH();
    }
}

// Halves round to the even number: 2.5 gives 2, 10.5 gives 10, but 7/2 = 3.5 gives 4. A name with
// a leading underscore works in quotes or inside a function, not bare. bw(o)-400 is 459 - 41 - 400
// = 18, and snap(xheight) moves the top from 500 to 450, hence -50. A metric may not refer to
// itself, so aw()+1 fails for the advance while lsb()+aw(o) gives 600. A negative advance becomes
// 0.
TEST(MetricExpressions, TableOfCases)
{
    // "test" starts with LSB 100, RSB 100, AW 400, TSB -500, BSB 0.
    const Case cases[] = {
        {edLSB, "=o", true, 41},
        {edLSB, "o", true, 41},
        {edLSB, "lsb(o)", true, 41},
        {edLSB, "lsb(a.sc)+5", true, 35},
        {edLSB, "lsb(_part)", true, 10},
        {edLSB, "_part", false, 100},
        {edLSB, "\"_part\"", true, 10},
        {edLSB, "lsb(\"_part\")", true, 10},
        {edLSB, "min(lsb(n), lsb(o))", true, 41},
        {edLSB, "max(lsb(n),lsb(o))", true, 60},
        {edLSB, "min(5 6)", false, 100},
        {edLSB, "1/0", false, 100},
        {edLSB, "round(2.5)", true, 2},
        {edLSB, "7/2", true, 4},
        {edLSB, "abs(-12)", true, 12},
        {edLSB, "(lsb(o) + 9) * 2", true, 100},
        {edLSB, "10.5", true, 10},
        {edLSB, "lsb()", false, 100},
        {edLSB, "rsb()", true, 100},
        {edLSB, "rsb(n)", true, 60},
        {edLSB, "lsb", false, 100},
        {edLSB, "LSB(o)", false, 100},
        {edLSB, "lsb(o", false, 100},
        {edLSB, "lsb(o, x, y)", false, 100},
        {edLSB, "lsb(o, NoSuchMaster)", false, 100},
        {edLSB, "lsb(missing)", false, 100},
        {edLSB, "bw(o)-400", true, 18},
        {edLSB, "bl(acute)+bb(acute)", true, 600},
        {edLSB, "snap(xheight)", false, 100},
        {edLSB, "5 6", false, 100},
        {edLSB, "o#", false, 100},
        {edLSB, "comp(acute)", false, 100},
        {edRSB, "rsb(acute)*2", true, 200},
        {edRSB, "umm(acute)", false, 100},
        {edAW, "aw(o)", true, 500},
        {edAW, "aw()+1", false, 400},
        {edAW, "aw(test)+1", false, 400},
        {edAW, "lsb()+aw(o)", true, 600},
        {edAW, "-5", true, 0},
        {edTSB, "snap(xheight)", true, -50},
        {edTSB, "snap(origin)", true, -500},
        {edTSB, "snap(nonsense)", false, -500},
        {edBSB, "snap(baseline)", true, 0},
    };
    for (const Case &c : cases) {
        // A new font for each row, since an evaluated row changes the metrics that the next one
        // would start from.
        ExpressionFont f;
        TOutlineMetrics &m = f.Evaluate(f.test, c.metric, QString::fromUtf8(c.expression));
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(m.ExpressionValid(c.metric), c.valid);
        EXPECT_EQ(IntValue(m, c.metric), c.value);
    }
}

// An expression relative to the metric's own value is refused until the glyph is marked as
// positioned, and the value then stays at 100.
TEST(MetricExpressions, SelfAnswersOnlyOncePositionedInThisUpdate)
{
    ExpressionFont f;
    TOutlineMetrics &m = f.Evaluate(f.test, edRSB, QStringLiteral("+=10"));
    EXPECT_FALSE(m.ExpressionValidRSB());
    EXPECT_EQ(m.IntValueRSB(), 100);

    // Sets by hand the state that the self reference waits for. The same expression now evaluates
    // to 100 + 10 = 110.
    f.test.ChangeStates({gsAutoAttachProcessed}, {});
    m.UpdateLinkedMetrics();
    EXPECT_TRUE(m.ExpressionValidRSB());
    EXPECT_EQ(m.IntValueRSB(), 110);
    // Works from the current 110, not from the starting value, and so returns to 100. The target
    // is still the layer from the first call.
    m.SetExpression(edRSB, QStringLiteral("-=10"));
    m.UpdateLinkedMetrics();
    EXPECT_EQ(m.IntValueRSB(), 100);
}

// Two linked side bearings and the ink already fix the advance, so a third link would contradict
// them. It is marked invalid, and the advance follows as 41 + 200 + 60 = 301 instead of 999.
TEST(MetricExpressions, AnAdvanceBetweenTwoLinkedSideBearingsIsNotApplied)
{
    ExpressionFont f;
    TOutlineMetrics &m = f.test.Main().Metrics();
    m.SetExpression(edLSB, QStringLiteral("lsb(o)"));
    m.SetExpression(edRSB, QStringLiteral("rsb(n)"));
    m.SetExpression(edAW, QStringLiteral("999"));
    for (TExpressionDestination d : {edLSB, edRSB, edAW})
        m.SetTarget(d, etLayer);
    m.UpdateLinkedMetrics();
    EXPECT_TRUE(m.ExpressionValidLSB());
    EXPECT_TRUE(m.ExpressionValidRSB());
    EXPECT_FALSE(m.ExpressionValidAW());
    EXPECT_EQ(m.IntValueLSB(), 41);
    EXPECT_EQ(m.IntValueRSB(), 60);
    EXPECT_EQ(m.IntValueAW(), 41 + 200 + 60);
}

// With the advance and the right side linked, the left side takes up the rest: 500 - 60 - 200 of
// ink = 240.
TEST(MetricExpressions, ALinkedRightSideBearingSurvivesALinkedAdvance)
{
    ExpressionFont f;
    TOutlineMetrics &m = f.test.Main().Metrics();
    m.SetExpression(edRSB, QStringLiteral("rsb(n)"));
    m.SetExpression(edAW, QStringLiteral("aw(o)"));
    m.SetTarget(edRSB, etLayer);
    m.SetTarget(edAW, etLayer);
    m.UpdateLinkedMetrics();
    EXPECT_EQ(m.IntValueAW(), 500);
    EXPECT_EQ(m.IntValueRSB(), 60);
    EXPECT_EQ(m.IntValueLSB(), 240);
}

TEST(MetricExpressions, GlyphExpressionsAreSharedAndReferencedGlyphsUpdateFirst)
{
    ExpressionFont f;
    // o takes its LSB from n; test takes its LSB from o.
    f.o.SetGlyphExpression(edLSB, QStringLiteral("lsb(n)"));
    // The etGlyph target selects the expression stored on the glyph, where Evaluate uses the
    // layer's own.
    f.o.Main().Metrics().SetTarget(edLSB, etGlyph);
    TOutlineMetrics &m = f.Evaluate(f.test, edLSB, QStringLiteral("o"));
    // o must be updated before test reads it: n gives 60 to o, and o gives it on. Reading o too
    // early would yield its old 41.
    EXPECT_EQ(m.IntValueLSB(), 60);
    EXPECT_EQ(f.o.Main().Metrics().IntValueLSB(), 60);
    // Two glyphs that refer to each other end, through the update guard.
    f.n.SetGlyphExpression(edLSB, QStringLiteral("lsb(o)"));
    f.n.Main().Metrics().SetTarget(edLSB, etGlyph);
    f.font.NewUpdate();
    // o asks n, which asks o again. The call has to return, and the link of o still counts as
    // valid.
    f.o.UpdateLinkedMetrics(false);
    EXPECT_TRUE(f.o.Main().Metrics().ExpressionValidLSB());
}

TEST(MetricExpressions, ComponentsAreMeasuredFirstOrLastByMetric)
{
    ExpressionFont f;
    LayerGlyph &twice = f.font.Add(QStringLiteral("twice"));
    AddMember(*twice.MainOutline(), f.acute, 0);
    // The two copies have ink at 100 to 200 and at 300 to 400.
    AddMember(*twice.MainOutline(), f.acute, 200);
    twice.Main().Metrics().InitAW(500); // ink 100..400
    // The last acute ends at 400: its own RSB 100 is kept from there.
    TOutlineMetrics &m = f.Evaluate(twice, edRSB, QStringLiteral("comp(acute)"));
    EXPECT_TRUE(m.ExpressionValidRSB());
    EXPECT_EQ(m.IntValueRSB(), 100);
    // For LSB the first one counts: its LSB 100 from its left edge.
    f.Evaluate(twice, edLSB, QStringLiteral("comp(acute)"));
    EXPECT_EQ(m.IntValueLSB(), 100);

    LayerGlyph &mixed = f.font.Add(QStringLiteral("mixed"));
    AddRect(*mixed.MainOutline(), 0, 0, 50, 100);
    AddMember(*mixed.MainOutline(), f.acute, 300); // ink 400..500
    mixed.Main().Metrics().InitAW(600);
    TOutlineMetrics &mm = f.Evaluate(mixed, edLSB, QStringLiteral("comp(acute)"));
    EXPECT_TRUE(mm.ExpressionValidLSB());
    // acute has an LSB of 100, so with its ink at 400 its origin lies at 300. Measured from there,
    // the rectangle's left edge at 0 is at -300.
    EXPECT_EQ(mm.IntValueLSB(), -300);
    // "base" needs a component first.
    f.Evaluate(mixed, edRSB, QStringLiteral("base()"));
    // The first element of this glyph is the rectangle, so base() finds no component to measure,
    // although one follows.
    EXPECT_FALSE(mm.ExpressionValidRSB());
    // Both side bearings are still linked from above, and a linked pair would keep the advance
    // from being applied.
    m.SetTarget(edLSB, etValue);
    m.SetTarget(edRSB, etValue);
    f.Evaluate(twice, edAW, QStringLiteral("base()"));
    // The first component is acute, whose advance is 300.
    EXPECT_EQ(m.IntValueAW(), 300);
}

// An expression that cannot be evaluated loses its link and the metric becomes a plain value; the
// valid RSB link beside it keeps its layer target.
TEST(MetricExpressions, ClearInvalidExpressionsTurnsInvalidLinksIntoValues)
{
    ExpressionFont f;
    TOutlineMetrics &m = f.Evaluate(f.test, edLSB, QStringLiteral("lsb(missing)"));
    m.SetExpression(edRSB, QStringLiteral("rsb(o)"));
    m.SetTarget(edRSB, etLayer);
    f.test.Layers().ClearInvalidExpressions();
    EXPECT_EQ(m.Target(edLSB), etValue);
    EXPECT_EQ(m.Target(edRSB), etLayer);
}

} // namespace
