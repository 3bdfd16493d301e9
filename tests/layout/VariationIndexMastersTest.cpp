// The masters varying values read from GPOS spread over, kept per store
// subtable (or pair of them) for one table read.
#include "AnchorFakes.h"

#include "layout/VariationIndexMasters.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Given as the first of a pair, kNone leaves the second subtable to answer alone; given as both,
// the answer is an empty list.
constexpr int kNone = TVariationIndexMasters::kNoSubtable;

// Builds a region on a single axis. Subtables name a region by its place in fVariationRegionList,
// so the order of these calls fixes the numbers passed to AddSubtable.
void AddRegion(TItemVariationStore &aStore, double aStart, double aPeak, double aEnd)
{
    auto region = std::make_unique<TVariationRegion>();
    region->fStartTuple = TVarTuple{aStart};
    region->fPeakTuple = TVarTuple{aPeak};
    region->fEndTuple = TVarTuple{aEnd};
    aStore.fVariationRegionList.Add(std::move(region));
}

void AddSubtable(TItemVariationStore &aStore, const QList<int> &aRegions)
{
    auto subtable = std::make_unique<TItemVariationDataSubtable>();
    for (int region : aRegions)
        subtable->RegionIndexes.Add(region);
    aStore.fItemVariationDataSubtables.Add(std::move(subtable));
}

// Subtable 0 varies towards bold, subtable 1 towards light and a medium
// weight the font has no master for yet.
void FillStore(TItemVariationStore &aStore)
{
    AddRegion(aStore, 0, 1, 1);
    AddRegion(aStore, -1, -1, 0);
    AddRegion(aStore, 0, 0.5, 1);
    AddSubtable(aStore, {0});
    AddSubtable(aStore, {1, 2});
}

// Collects the tuples in list order, checking on the way that each entry's master really sits at
// the tuple it is listed under.
QList<TVarTuple> Tuples(const TVariationIndexMasters::TTupleMasters &aMasters)
{
    QList<TVarTuple> tuples;
    for (const auto &entry : aMasters) {
        EXPECT_TRUE(entry.fMaster->Tuple().Equals(*entry.fTuple));
        tuples << *entry.fTuple;
    }
    return tuples;
}

} // namespace

TEST(VariationIndexMastersTest, SubtableMastersAreMadeOnceAndKept)
{
    TAnchorFont font;
    FillStore(font.fStore);
    TVariationIndexMasters memo;

    const auto &bold = memo.Masters(font.fStore, font.fMasters, 0);
    // Region 0 has start 0, peak 1 and end 1; the repeated 1 is listed once.
    EXPECT_EQ(Tuples(bold), (QList<TVarTuple>{{0.0}, {1.0}}));
    EXPECT_EQ(bold[0].fMaster, font.fRegular);
    EXPECT_EQ(bold[1].fMaster, font.fBold);
    EXPECT_EQ(font.fMasters.Count(), 2);

    const auto &lightAndMedium = memo.Masters(font.fStore, font.fMasters, 1);
    // Regions 1 and 2 give -1, -1, 0 and 0, 0.5, 1, which leaves four distinct tuples. The font
    // already has masters at 0 and 1, so two are added and the count goes from 2 to 4.
    EXPECT_EQ(Tuples(lightAndMedium), (QList<TVarTuple>{{-1.0}, {0.0}, {0.5}, {1.0}}));
    ASSERT_EQ(font.fMasters.Count(), 4);
    // The tuples are the store's own, in the order the store lists them.
    TVarTupleRefs listed;
    font.fStore.ApplicableTuples(1, listed);
    ASSERT_EQ(listed.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lightAndMedium[std::size_t(i)].fTuple, listed[i]);

    // Asked again, the kept list answers and no master is added.
    EXPECT_EQ(&memo.Masters(font.fStore, font.fMasters, 1), &lightAndMedium);
    // Addresses are compared, so the reference taken for subtable 0 must also have stayed valid
    // while the list for subtable 1 was made.
    EXPECT_EQ(&memo.Masters(font.fStore, font.fMasters, kNone, 0), &bold);
    EXPECT_EQ(font.fMasters.Count(), 4);
}

TEST(VariationIndexMastersTest, PairListsTheSecondSubtablesNewTuplesAfterTheFirst)
{
    TAnchorFont font;
    FillStore(font.fStore);
    TVariationIndexMasters memo;

    EXPECT_EQ(Tuples(memo.Masters(font.fStore, font.fMasters, 0, 1)),
              (QList<TVarTuple>{{0.0}, {1.0}, {-1.0}, {0.5}}));
    // In this order subtable 1 already covers 0 and 1, so subtable 0 has nothing to append.
    EXPECT_EQ(Tuples(memo.Masters(font.fStore, font.fMasters, 1, 0)),
              (QList<TVarTuple>{{-1.0}, {0.0}, {0.5}, {1.0}}));
    // Out-of-range subtables vary over nothing.
    EXPECT_TRUE(memo.Masters(font.fStore, font.fMasters, 7).empty());
    EXPECT_TRUE(memo.Masters(font.fStore, font.fMasters, kNone, kNone).empty());
}

TEST(VariationIndexMastersTest, AnotherStoreIsNotAnsweredFromTheFirst)
{
    TAnchorFont font;
    FillStore(font.fStore);
    TVariationIndexMasters memo;
    EXPECT_EQ(Tuples(memo.Masters(font.fStore, font.fMasters, 0)), (QList<TVarTuple>{{0.0}, {1.0}}));

    TItemVariationStore other;
    AddRegion(other, -1, -1, 0);
    AddSubtable(other, {0});
    // The subtable number is 0 again and only the store differs; an answer kept by number alone
    // would be 0 and 1.
    const auto &light = memo.Masters(other, font.fMasters, 0);
    EXPECT_EQ(Tuples(light), (QList<TVarTuple>{{-1.0}, {0.0}}));
    // Start and peak are both -1 here, and the entry refers to the start tuple, the first one met.
    EXPECT_EQ(light[0].fTuple, &other.fVariationRegionList[0]->fStartTuple);
}
