// Building headers from masters (regions, order, deltas measured against the
// headers built before), folding headers, and the font-metrics interpolators
// at and between the masters and beyond them.
#include "VariationTestHelpers.h"

#include "model/variations/FontMasters.h"
#include "model/variations/MetricsInterpolators.h"
#include "model/variations/VariationMetrics.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

struct Masters : ::testing::Test {
    // Declared before the masters, which take a reference to it when they are built; members are
    // built in the order of their declaration.
    TVariationAxes axes;
    TFontMasters masters{axes};

    // Has to run first in each test. It adds one or two axes and the default master with x-height
    // 500, from which the other masters' deltas are measured.
    void Axes(int aCount)
    {
        AddAxis(axes, "wght", 100, 400, 900);
        if (aCount > 1)
            AddAxis(axes, "wdth", 50, 100, 200);
        axes.RebuildIds();
        masters.AddDefault()->Metrics().SetxHeight(500);
    }
    TFontMaster *At(const TVarTuple &aTuple, int aXHeight)
    {
        TFontMaster *master = masters.AddMaster(aTuple);
        master->Metrics().SetxHeight(aXHeight);
        return master;
    }
    // Evaluates the x-height at any normalized location. The cached instance is dropped first, so
    // the result does not lean on an earlier evaluation.
    int XHeightAt(const TVarTuple &aTuple)
    {
        TVariationMetricsInterpolated metrics(aTuple);
        masters.InvalidateInstance();
        masters.Interpolator().Generate(metrics);
        return metrics.xHeight();
    }
    // Gives each header's region as start, peak and end tuple, so that a test can compare all
    // regions as plain lists.
    QList<QList<TVarTuple>> Regions()
    {
        QList<QList<TVarTuple>> regions;
        for (const auto &h : masters.Interpolator().fFontMetricsHeaders)
            regions.append({h->fStartTuple, h->fPeakTuple, h->fEndTuple});
        return regions;
    }
};

TEST_F(Masters, RegionsReachToTheBracketingMasters)
{
    Axes(1);
    At({-1}, 400);
    At({1}, 700);
    EXPECT_EQ(Regions(), (QList<QList<TVarTuple>>{{{-1}, {-1}, {0}}, {{0}, {1}, {1}}}));
    // Halfway to a master its delta counts half: 500 + 0.5 * (400 - 500) = 450 on the light side
    // and 500 + 0.5 * (700 - 500) = 600 on the other.
    EXPECT_EQ(XHeightAt({-0.5}), 450);
    EXPECT_EQ(XHeightAt({0.5}), 600);
    EXPECT_EQ(XHeightAt({1}), 700);
}

TEST_F(Masters, NearerMastersFirstAndMeasuredAgainstThem)
{
    Axes(1);
    At({1}, 800);
    // The straight line from 500 at 0 to 800 at 1 passes 650 at 0.5, so 700 is 50 off and the
    // master needs a header of its own.
    At({0.5}, 700);  // far off the straight line: no folding
    const auto regions = Regions();
    ASSERT_EQ(regions.size(), 2);
    EXPECT_TRUE(regions.contains(QList<TVarTuple>{{0}, {0.5}, {1}}));
    EXPECT_TRUE(regions.contains(QList<TVarTuple>{{0.5}, {1}, {1}}));
    // The master at 1 gets its full difference: the first header gives 0 there.
    for (const auto &h : masters.Interpolator().fFontMetricsHeaders) {
        if (h->fPeakTuple == TVarTuple{1})
            EXPECT_EQ(h->fDeltas[TVariationMetrics::TagIndex(TTag("xhgt"))], 300);
    }
    EXPECT_EQ(XHeightAt({0.5}), 700);
    // Both headers count half here, the one falling from 0.5 to 1 and the one rising over the same
    // stretch: 500 + 0.5 * 200 + 0.5 * 300 = 750.
    EXPECT_EQ(XHeightAt({0.75}), 750);
    EXPECT_EQ(XHeightAt({1.5}), 900);  // the last slope (200 a unit) continued
}

TEST_F(Masters, MasterOnTheLineIsFolded)
{
    Axes(1);
    At({1}, 800);
    // 650 is exactly the middle of 500 and 800. The master adds nothing to the line, and one
    // header from 0 to 1 with delta 300 is enough.
    At({0.5}, 650);
    const auto regions = Regions();
    ASSERT_EQ(regions.size(), 1);
    EXPECT_EQ(regions[0], (QList<TVarTuple>{{0}, {1}, {1}}));
    EXPECT_EQ(XHeightAt({0.5}), 650);
}

TEST_F(Masters, CornerMasterDeltasLeaveOutTheAxisMasters)
{
    Axes(2);
    At({1, 0}, 600);
    At({0, 1}, 520);
    // At this corner both axis masters already apply in full: 500 + 100 + 20 = 620. Only the
    // remaining 80 goes into the corner header.
    At({1, 1}, 700);
    const auto regions = Regions();
    ASSERT_EQ(regions.size(), 3);
    EXPECT_TRUE(regions.contains(QList<TVarTuple>{{0, 0}, {1, 1}, {1, 1}}));
    const int xhgt = TVariationMetrics::TagIndex(TTag("xhgt"));
    for (const auto &h : masters.Interpolator().fFontMetricsHeaders) {
        if (h->fPeakTuple == TVarTuple{1, 1})
            EXPECT_EQ(h->fDeltas[xhgt], 700 - 500 - 100 - 20);
    }
    EXPECT_EQ(XHeightAt({1, 1}), 700);
    // Each axis master counts half, giving 50 and 10. The corner counts 0.5 * 0.5 = 0.25, so its
    // 80 adds 20.
    EXPECT_EQ(XHeightAt({0.5, 0.5}), 500 + 50 + 10 + 20);
}

TEST_F(Masters, WithoutOtherMastersTheDefaultMetricsComeBack)
{
    Axes(1);
    EXPECT_FALSE(masters.Interpolator().HasVariableMetrics());
    EXPECT_EQ(XHeightAt({0.7}), 500);
    // A second master with the same metrics yields no difference, so the metrics still count as
    // not variable.
    At({1}, 500);
    EXPECT_FALSE(masters.Interpolator().HasVariableMetrics());
}

// Builds a header by hand, without masters, so that folding can be tested on chosen regions and
// deltas.
std::unique_ptr<TFontMetricsHeader> Header(TVarTuple aStart, TVarTuple aPeak, TVarTuple aEnd, QList<int> aDeltas)
{
    auto header = std::make_unique<TFontMetricsHeader>(aStart, aPeak, aEnd, nullptr);
    for (int d : aDeltas)
        header->fDeltas.Add(d);
    return header;
}

TEST(HeaderCombining, FoldsOnlyAlongOneAxisAndNeverIncompatibleHeaders)
{
    {
        TFontMetricsHeaders headers;
        // The two regions meet at 0, have the same peak and carry equal deltas, so they become one
        // header reaching from -1 to 1.
        headers.Add(Header({-1}, {0}, {0}, {10, 20}));
        headers.Add(Header({0}, {0}, {1}, {10, 20}));
        headers.DoCombineEx();
        ASSERT_EQ(headers.Count(), 1);
        EXPECT_EQ(headers[0]->fEndTuple, TVarTuple{1});
    }
    {
        TFontMetricsHeaders headers;
        headers.Add(Header({0, 0}, {1, 1}, {1, 1}, {10}));
        // The peaks differ on both axes at once, which rules out folding even though the regions
        // start and end alike.
        headers.Add(Header({0, 0}, {0.5, 0.5}, {1, 1}, {5}));
        headers.DoCombineEx();
        EXPECT_EQ(headers.Count(), 2);
    }
    {
        TFontMetricsHeaders headers;
        headers.Add(Header({0}, {1}, {1}, {10}));
        headers.Add(Header({0}, {0.5}, {1}, {5}));
        // This pair differs along a single axis only, unlike the one before. The mark on one of
        // the two headers is enough to keep both.
        headers[1]->fIncompatible = true;
        headers.DoCombineEx();
        EXPECT_EQ(headers.Count(), 2);
    }
}

} // namespace
