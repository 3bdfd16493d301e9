// Outline metrics: derived side bearings, the setters that move the outline or
// an advance, change events, targets and expressions, the project and
// universal stream forms.
#include "LayerFakes.h"

#include "model/vocabulary/FontDataTypes.streams.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Checks outline metrics on a box glyph whose ink runs from 30 to 430 in an advance of 500. Every
// test gets a fresh fixture, so the expected numbers follow from that box and the calls in the
// test itself. The OnChange handler set here counts events and still passes them on to the layer
// through MetricsChanged. Setup calls on the metrics count as well, so a test that compares counts
// has to include them or reset the counter first.
struct MetricsFixture : ::testing::Test {
    LayerFont font;
    LayerGlyph &glyph = AddBox(font, QStringLiteral("x"), 30, 430, 500);
    TOutlineMetrics &metrics = glyph.Main().Metrics();
    int changes = 0;

    void SetUp() override { metrics.OnChange = [this] { ++changes; glyph.Main().MetricsChanged(); }; }
};

TEST_F(MetricsFixture, DerivedValuesFollowTheInkBoxAndTheAdvance)
{
    EXPECT_EQ(metrics.IntValueLSB(), 30);
    // The right bearing is what the advance leaves beyond the ink: 500 - 430 = 70.
    EXPECT_EQ(metrics.IntValueRSB(), 70);
    EXPECT_EQ(metrics.IntValueLSBSlanted(), 30);
    EXPECT_EQ(metrics.PosRSB(), 500);
    EXPECT_EQ(metrics.IntValueHmxtLSB(), 30);
}

TEST_F(MetricsFixture, AdvancesAreNeverNegativeAndTinyChangesAreNoChanges)
{
    metrics.InitAW(-5);
    EXPECT_EQ(metrics.AdvanceWidth(), 0);
    EXPECT_EQ(changes, 1);
    // This call is itself a change, so the counter is cleared after it; otherwise the check for no
    // event below would fail.
    metrics.InitAW(500);
    changes = 0;
    // A difference of 0.00005 is below the setter's tolerance: the stored 500 stays and no event
    // fires.
    metrics.InitAW(500.00005);
    EXPECT_EQ(metrics.AdvanceWidth(), 500);
    EXPECT_EQ(changes, 0);
    metrics.InitAH(-1);
    EXPECT_EQ(metrics.AdvanceHeight(), 0);
}

TEST_F(MetricsFixture, SettingTheLeftSideBearingMovesTheOutlineAndKeepsTheRightOne)
{
    // Moving the ink from 30 to 50 shifts the box by 20 and the advance grows by the same 20, so
    // the right bearing remains 520 - 450 = 70. The shift goes into the outline itself, which is
    // why HorizontalOffset still reads 0.
    metrics.SetLSBValueVX14(50);
    EXPECT_DOUBLE_EQ(glyph.MainOutline()->BoundingBoxInk().Left, 50);
    EXPECT_DOUBLE_EQ(metrics.AdvanceWidth(), 520);
    EXPECT_EQ(metrics.IntValueRSB(), 70);
    EXPECT_EQ(metrics.HorizontalOffset(), 0);

    // The right setter leaves the ink alone and changes the advance: right edge 450 + 10 = 460.
    metrics.SetRSBValueVX14(10);
    EXPECT_DOUBLE_EQ(metrics.AdvanceWidth(), 460);
    metrics.InitSB(5, 6);
    EXPECT_EQ(metrics.IntValueLSB(), 5);
    EXPECT_EQ(metrics.IntValueRSB(), 6);
}

TEST_F(MetricsFixture, VerticalSettersBuildOnTheRoundedAdvanceHeight)
{
    metrics.InitAH(1000.4);
    metrics.SetTSBValueVX14(-400); // TSB was 0 - 500 = -500
    // The step from -500 to -400 is 100. It lands in VerticalOffset and is added to the rounded
    // height: 1000.4 becomes 1000, then 1100 and not 1100.4.
    EXPECT_DOUBLE_EQ(metrics.VerticalOffset(), 100);
    EXPECT_DOUBLE_EQ(metrics.AdvanceHeight(), 1100);
    EXPECT_EQ(metrics.IntValueTSB(), -400);
    // Read first and then raised by 20, so the check does not depend on where the bottom bearing
    // stands after the top one moved.
    const int bsb = metrics.IntValueBSB();
    metrics.SetBSBValueVX14(bsb + 20);
    EXPECT_EQ(metrics.IntValueBSB(), bsb + 20);
}

TEST_F(MetricsFixture, InitMetricsCanMoveTheComponentsThatPlaceTheGlyph)
{
    LayerGlyph &user = font.Add(QStringLiteral("user"));
    TCompositeMember &member = AddMember(*user.MainOutline(), glyph, 100);
    // With true as the last argument, composites that use the glyph compensate. The ink moves 10
    // to the right and the member's offset drops from 100 to 90, so the placed left edge is 130
    // before and after.
    metrics.InitMetrics(40, 600, true);
    EXPECT_EQ(metrics.IntValueLSB(), 40);
    EXPECT_EQ(metrics.AdvanceWidth(), 600);
    EXPECT_DOUBLE_EQ(member.offsetX, 90); // the placed shape stays where it was
    // The hmtx bearing may differ from that of the ink: 35 against 40 is kept as the difference 35
    // - 40 = -5.
    metrics.InitHmtxMetrics(35, 600);
    EXPECT_DOUBLE_EQ(metrics.HorDiff(), -5);
}

TEST_F(MetricsFixture, TargetsAndExpressions)
{
    metrics.SetTarget(edAW, etReset);
    EXPECT_EQ(metrics.Target(edAW), etValue);
    EXPECT_EQ(changes, 1); // etReset differs from the stored etValue: a change
    metrics.SetTarget(edAW, etLayer);
    // Repeating the stored target fires no event, so these two calls add one change together.
    metrics.SetTarget(edAW, etLayer);
    EXPECT_EQ(changes, 2);

    // White space at both ends is trimmed before the text is stored and compared, so "o+1 " below
    // equals the stored text and the count stays at 3.
    metrics.SetExpression(edLSB, QStringLiteral(" \to+1\n"));
    EXPECT_EQ(metrics.Expression(edLSB), QStringLiteral("o+1"));
    metrics.SetExpression(edLSB, QStringLiteral("o+1 "));
    EXPECT_EQ(changes, 3);
    metrics.SetTarget(edAW, etValue);

    // The glyph's expression counts under etGlyph, whatever the layer holds.
    glyph.SetGlyphExpression(edLSB, QStringLiteral("base()"));
    // The layer still holds o+1 here, yet the glyph's base() decides. Under etLayer the layer's
    // own text counts and the answer turns false.
    metrics.SetTarget(edLSB, etGlyph);
    EXPECT_TRUE(metrics.UseBaseLeft());
    metrics.SetTarget(edLSB, etLayer);
    EXPECT_FALSE(metrics.UseBaseLeft());
    metrics.SetExpression(edLSB, QStringLiteral("base()"));
    metrics.SetExpression(edAW, QStringLiteral("base()"));
    metrics.SetTarget(edAW, etLayer);
    EXPECT_TRUE(metrics.UseBaseRight());
}

TEST_F(MetricsFixture, ProjectFormRoundTripsAndVersionFiveHasNoExpressions)
{
    metrics.SetExpression(edRSB, QStringLiteral("rsb(o)"));
    metrics.SetTarget(edRSB, etLayer);
    metrics.InitAH(1000);
    const QByteArray bytes = Written([&](QIODevice &s) { metrics.SaveToStreamVX14(s); });
    // That makes 58 bytes. The first 16 are the part the version 5 read below gets by with; the 12
    // matches the six characters of rsb(o) at two bytes each.
    EXPECT_EQ(bytes.size(), 16 + 6 * 4 + 12 + 6);

    LayerGlyph &other = AddBox(font, QStringLiteral("y"), 0, 100, 100);
    TOutlineMetrics &copy = other.Main().Metrics();
    // The copy starts with an advance of 100, so the 500 checked next must come from the stream.
    ReadFrom(bytes, [&](QIODevice &s) { copy.LoadFromStreamVX14(s, 14); });
    EXPECT_EQ(copy.AdvanceWidth(), 500);
    EXPECT_EQ(copy.Expression(edRSB), QStringLiteral("rsb(o)"));
    EXPECT_EQ(copy.Target(edRSB), etLayer);
    EXPECT_EQ(Written([&](QIODevice &s) { copy.SaveToStreamVX14(s); }), bytes);

    LayerGlyph &old = AddBox(font, QStringLiteral("z"), 0, 100, 100);
    TOutlineMetrics &oldMetrics = old.Main().Metrics();
    oldMetrics.SetExpression(edLSB, QStringLiteral("n"));
    // Only the leading 16 bytes are handed over. The advance is replaced, while the expression set
    // beforehand stays in place.
    ReadFrom(bytes.left(16), [&](QIODevice &s) { oldMetrics.LoadFromStreamVX14(s, 5); });
    EXPECT_EQ(oldMetrics.AdvanceWidth(), 500);
    EXPECT_EQ(oldMetrics.Expression(edLSB), QStringLiteral("n"));
}

TEST_F(MetricsFixture, UniversalFormScalesAndTakesOnlyTheFlaggedMetrics)
{
    metrics.SetLSBValueVX14(41); // AW 511
    const QByteArray bytes = Written([&](QIODevice &s) { metrics.SaveToUniversalStream(s); });

    LayerGlyph &target = AddBox(font, QStringLiteral("t"), 0, 400, 900);
    TOutlineMetrics &t = target.Main().Metrics();
    t.SetTarget(edLSB, etLayer);
    ReadFrom(bytes, [&](QIODevice &s) { t.LoadFromUniversalStream(s, 0.5, {gpMetrics}, {mpLSB}); });
    EXPECT_EQ(t.IntValueLSB(), 20); // 20.5 rounds to even
    // Loading a bearing also puts its target back to etValue, replacing the etLayer set above.
    EXPECT_EQ(t.Target(edLSB), etValue);

    ReadFrom(bytes, [&](QIODevice &s) { t.LoadFromUniversalStream(s, 1, {gpMetrics}, {mpLSB, mpAW}); });
    EXPECT_EQ(t.IntValueLSB(), 41);
    EXPECT_EQ(t.IntValueAW(), 511);

    // Without gpMetrics nothing changes.
    ReadFrom(bytes, [&](QIODevice &s) { t.LoadFromUniversalStream(s, 2, {}, {mpLSB, mpAW}); });
    // At scale 2 the advance would be 1022 if the flags in the last argument were enough by
    // themselves.
    EXPECT_EQ(t.IntValueAW(), 511);
}

TEST_F(MetricsFixture, VFIncMovesTheOutlineWithoutAChangeEvent)
{
    changes = 0;
    metrics.VFInc(0, 10, 5, 20);
    // The second increment adds to the advance, 500 + 10; the third and fourth go to the vertical
    // offset and the advance height.
    EXPECT_EQ(metrics.AdvanceWidth(), 510);
    EXPECT_EQ(metrics.VerticalOffset(), 5);
    EXPECT_EQ(metrics.AdvanceHeight(), 20);
    EXPECT_EQ(changes, 0);
    metrics.VFInc(7, 0, 0, 0);
    // The first increment moves the ink, from 30 to 37.
    EXPECT_EQ(metrics.IntValueLSB(), 37);
}

} // namespace
