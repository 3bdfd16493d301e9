// The item variation store: binary form (with shared subtables and the long
// form), evaluation, single items, the delta-set index map and the layout of
// collected entries.
#include "model/variations/ItemVariationOptimize.h"
#include "model/variations/ItemVariationStore.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

TDeltaSet Row(std::initializer_list<int> aValues)
{
    return TDeltaSet(aValues);
}

// The store owns the new subtable; the returned pointer is only a view of it. Row lengths are not
// checked against the number of regions, which lets a test build a row that is too short.
TItemVariationDataSubtable *AddSubtable(TItemVariationStore &aStore, std::initializer_list<int> aRegions,
                                        std::initializer_list<std::initializer_list<int>> aRows)
{
    auto *subtable = aStore.fItemVariationDataSubtables.Add(std::make_unique<TItemVariationDataSubtable>());
    for (int r : aRegions)
        subtable->RegionIndexes.Add(r);
    for (const auto &row : aRows)
        subtable->DeltaSets.Add(std::make_unique<TDeltaSet>(row));
    return subtable;
}

// Adds a region on a single axis. Its index is its place in the order of the calls, and subtables
// refer to it by that index.
void AddRegion(TItemVariationStore &aStore, double aStart, double aPeak, double aEnd)
{
    aStore.fVariationRegionList.Add(std::make_unique<TVariationRegion>(TVarTuple{aStart}, TVarTuple{aPeak},
                                                                       TVarTuple{aEnd}, nullptr));
}

QByteArray Saved(const TItemVariationStore &aStore, int aAxisCount = 1)
{
    TByteWriter writer;
    aStore.SaveToStream(writer, aAxisCount);
    return writer.TakeData();
}

// A row stores its wide columns first, so the count of wide columns has to reach up to the last
// one that needs the width, and narrow columns before it are widened too. In {5, 300, -2} the last
// wide value is in the second column: two 16-bit values and one byte make 5 bytes. The high bit
// 0x8000 marks the long form, where {5, -40000, 300} takes 4 + 4 + 2 = 10 bytes.
TEST(ItemVariationStore, WordDeltaCountFollowsLastWideColumn)
{
    struct Case {
        std::initializer_list<int> row;
        quint16 wordDeltaCount;
        int rowBytes;
    };
    const Case cases[] = {
        {{300, 5, -2}, 1, 4},
        {{5, 300, -2}, 2, 5},          // the first column is written as int16 too
        {{5, 7, -2}, 0, 3},
        {{70000, 5, -2}, 0x8001, 8},   // long form: 32-bit, then 16-bit columns
        {{5, -40000, 300}, 0x8002, 10},
    };
    for (const Case &c : cases) {
        TItemVariationDataSubtable subtable;
        subtable.RegionIndexes = {0, 1, 2};
        subtable.DeltaSets.Add(std::make_unique<TDeltaSet>(c.row));
        TByteWriter writer;
        subtable.SaveToStream(writer);
        TByteReader reader(writer.Data());
        // Skips the number of rows, which comes before the word count.
        reader.Skip(2);
        EXPECT_EQ(reader.ReadUInt16(), c.wordDeltaCount);
        // The first 6 bytes are the row count, the word count and the region count, the next 6 the
        // three region indexes of 16 bits each. What is left is the single row.
        EXPECT_EQ(writer.Data().size(), 6 + 6 + c.rowBytes);

        TByteReader back(writer.Data());
        TItemVariationDataSubtable read;
        read.LoadFromStream(back);
        EXPECT_TRUE(read.Same(subtable));
    }
}

TEST(ItemVariationStore, RoundTripSharesIdenticalSubtables)
{
    TItemVariationStore store;
    AddRegion(store, 0, 1, 1);
    AddRegion(store, -1, -1, 0);
    AddSubtable(store, {0, 1}, {{10, -20}, {300, 4}});
    AddSubtable(store, {1}, {{100000}});
    // Repeats the first subtable value for value, so both can point to one copy in the file. The
    // one between them needs the long form because of 100000.
    AddSubtable(store, {0, 1}, {{10, -20}, {300, 4}});
    const QByteArray bytes = Saved(store);

    TByteReader header(bytes);
    // The format, the offset of the region list and the number of subtables take 2 + 4 + 2 bytes.
    // The subtable offsets follow, and equal offsets show that the data is shared.
    header.Skip(8);
    const quint32 first = header.ReadUInt32(), second = header.ReadUInt32(), third = header.ReadUInt32();
    EXPECT_EQ(first, third);
    EXPECT_NE(first, second);

    TItemVariationStore read;
    read.LoadFromStream(TByteReader(bytes), 1);
    ASSERT_EQ(read.fVariationRegionList.Count(), 2);
    ASSERT_EQ(read.fItemVariationDataSubtables.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(read.fItemVariationDataSubtables[i]->Same(*store.fItemVariationDataSubtables[i]));
    // Saving what was read has to give the same bytes, so the sharing survives a round trip
    // although the store read back holds three separate subtables.
    EXPECT_EQ(Saved(read), bytes);

    // Another axis count leaves the regions out; another format reads nothing.
    TItemVariationStore wrongAxes;
    wrongAxes.LoadFromStream(TByteReader(bytes), 2);
    EXPECT_EQ(wrongAxes.fVariationRegionList.Count(), 0);
    // The subtables point to regions that were left out, so the delta comes out as 0 instead of
    // raising an error.
    EXPECT_EQ(wrongAxes.GetDelta({1}, 0, 0), 0);
    QByteArray format2 = bytes;
    // The format is a big-endian 16-bit number, so its low byte is the second one.
    format2[1] = 2;
    TItemVariationStore none;
    none.LoadFromStream(TByteReader(format2), 1);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(ItemVariationStore, ShortDataRaisesFontException)
{
    TItemVariationStore store;
    AddRegion(store, 0, 1, 1);
    AddSubtable(store, {0}, {{1}, {2}, {3}});
    const QByteArray bytes = Saved(store);
    // Cuts the data at each length below the full one, so that the end falls once at each position
    // in the header, the offsets, the region list and the rows. The reader has to notice each of
    // them.
    for (int cut = 0; cut < bytes.size(); ++cut) {
        TItemVariationStore read;
        const QByteArray cutBytes = bytes.left(cut);
        EXPECT_THROW(read.LoadFromStream(TByteReader(cutBytes), 1), FontException) << cut;
    }
}

TEST(ItemVariationStore, EvaluatesDeltas)
{
    TItemVariationStore store;
    AddRegion(store, 0, 1, 1);
    AddRegion(store, -1, -1, 0);
    // The third column names region 7, which the store does not have, so its 9 adds nothing. The
    // second row is one value short of the three columns.
    AddSubtable(store, {0, 1, 7}, {{100, -50, 9}, {3, 3}});
    // The first region counts half at 0.5 and gives 50. The second one only covers negative
    // positions and gives nothing.
    EXPECT_EQ(store.GetDelta({0.5}, 0, 0), 50);
    EXPECT_EQ(store.GetDelta({-0.25}, 0, 0), -12);  // -12.5 rounds to even
    // The index pair 0xFFFF, 0xFFFF stands for no variation. This pair, a missing subtable and a
    // missing row all give 0; a row that exists but lacks a column raises an exception.
    EXPECT_EQ(store.GetDelta({1}, 0xFFFF, 0xFFFF), 0);
    EXPECT_EQ(store.GetDelta({1}, 5, 0), 0);
    EXPECT_EQ(store.GetDelta({1}, 0, 9), 0);
    EXPECT_THROW(store.GetDelta({1}, 0, 1), EArgumentOutOfRangeException);  // row too short

    // For CFF2 the deltas come from the caller, and the subtable only supplies the regions: 40 *
    // 0.5 = 20.
    EXPECT_EQ(store.GetCFF2Delta({0.5}, 0, TIntegerList{40, 0, 0}), 20);
    // There is only subtable 0. Unlike GetDelta, this call raises an exception for an index past
    // the end.
    EXPECT_THROW(store.GetCFF2Delta({0.5}, 1, TIntegerList{40}), EArgumentOutOfRangeException);

    TVarTupleRefs tuples;
    store.AllTuples(tuples);
    EXPECT_EQ(tuples.size(), 3);  // 0, 1 and -1
}

TEST(ItemVariationStore, MergeVariationSharesRowsAndSkipsZeros)
{
    TItemVariationStore store;
    // Makes a subtable with a single row, the form in which one item is handed to the merge. The
    // merge fills the record with the place the row ended up in.
    auto item = [](std::initializer_list<int> regions, std::initializer_list<int> row) {
        auto subtable = std::make_unique<TItemVariationDataSubtable>();
        for (int r : regions)
            subtable->RegionIndexes.Add(r);
        subtable->DeltaSets.Add(std::make_unique<TDeltaSet>(row));
        return subtable;
    };
    TVarValueRecord a, b, zero, wide;
    store.MergeVariation(*item({0, 1}, {5, 6}), a);
    store.MergeVariation(*item({0, 1}, {5, 6}), b);
    // A row of zeros needs no storage. Its record gets the index pair for no variation instead.
    store.MergeVariation(*item({0, 1}, {0, 0}), zero);
    // 600 does not fit in a byte. Putting this row into the first subtable would widen a column
    // for the rows already there, so it starts a second subtable with the same regions.
    store.MergeVariation(*item({0, 1}, {5, 600}), wide);
    EXPECT_TRUE(a.EqualIndexes(b));
    EXPECT_EQ(zero.deltaSetOuterIndex, 0xFFFF);
    EXPECT_EQ(zero.deltaSetInnerIndex, 0xFFFF);
    EXPECT_EQ(wide.deltaSetOuterIndex, 1);  // its 16-bit pattern differs
    EXPECT_EQ(store.fItemVariationDataSubtables.Count(), 2);
}

// Rows, subtables and regions merged after an extent was taken go on a
// roll back; what is merged afterwards is numbered as if they had never been
// there, also where a subtable grows back to the rows it had.
TEST(ItemVariationStore, RollBackDropsWhatWasMergedSince)
{
    TItemVariationStore store;
    AddRegion(store, 0, 1, 1);
    // Merges a single row and returns its outer and inner index, that is, its subtable and its
    // row.
    auto merge = [&store](std::initializer_list<int> regions, std::initializer_list<int> row) {
        TItemVariationDataSubtable item;
        for (int r : regions)
            item.RegionIndexes.Add(r);
        item.DeltaSets.Add(std::make_unique<TDeltaSet>(row));
        TVarValueRecord record;
        store.MergeVariation(item, record);
        return std::pair<int, int>(record.deltaSetOuterIndex, record.deltaSetInnerIndex);
    };
    using Indexes = std::pair<int, int>;
    EXPECT_EQ(merge({0}, {5}), Indexes(0, 0));
    // Marks the state with one region, one subtable and one row, to which the roll back returns.
    const TItemVariationStore::TExtent extent = store.Extent();
    EXPECT_EQ(merge({0}, {6}), Indexes(0, 1));
    EXPECT_EQ(merge({0}, {7}), Indexes(0, 2));
    AddRegion(store, -1, -1, 0);
    // A different list of regions cannot share the subtable, so this row opens subtable 1.
    EXPECT_EQ(merge({0, 1}, {1, 2}), Indexes(1, 0));
    store.RollBack(extent);
    EXPECT_EQ(store.fVariationRegionList.Count(), 1);
    EXPECT_EQ(store.fItemVariationDataSubtables.Count(), 1);
    EXPECT_EQ(store.fItemVariationDataSubtables[0]->DeltaSets.Count(), 1);
    // Two other rows bring the subtable back to three.
    EXPECT_EQ(merge({0}, {7}), Indexes(0, 1));
    EXPECT_EQ(merge({0}, {8}), Indexes(0, 2));
    // By now the subtable has had three rows again, as many as before the roll back, so the row
    // count alone would not show that its content changed. The row is given the new index 3, not
    // its old index 1.
    EXPECT_EQ(merge({0}, {6}), Indexes(0, 3));
    // The row from before the extent is still known and found again, not added twice.
    EXPECT_EQ(merge({0}, {5}), Indexes(0, 0));
}

// Merges look rows and 16-bit column counts up instead of scanning the
// subtables; rows, columns or subtables changed between merges are seen.
TEST(ItemVariationStore, MergeVariationSeesSubtablesChangedBetweenMerges)
{
    TItemVariationStore store;
    auto merge = [&store](std::initializer_list<int> regions, std::initializer_list<int> row) {
        TItemVariationDataSubtable item;
        for (int r : regions)
            item.RegionIndexes.Add(r);
        item.DeltaSets.Add(std::make_unique<TDeltaSet>(row));
        TVarValueRecord record;
        store.MergeVariation(item, record);
        return std::pair<int, int>(record.deltaSetOuterIndex, record.deltaSetInnerIndex);
    };
    using Indexes = std::pair<int, int>;
    EXPECT_EQ(merge({0, 1}, {5, 6}), Indexes(0, 0));
    EXPECT_EQ(merge({0, 1}, {7, 8}), Indexes(0, 1));
    EXPECT_EQ(merge({0, 1}, {5, 6}), Indexes(0, 0));
    // A row added from outside with two 16-bit columns moves 8-bit items on.
    TItemVariationDataSubtable &first = *store.fItemVariationDataSubtables[0];
    first.DeltaSets.Add(std::make_unique<TDeltaSet>(Row({300, 300})));
    // The row {7, 8} is still in subtable 0, but that subtable now has two 16-bit columns while
    // this item needs none. The patterns differ, so the item goes to a new subtable.
    EXPECT_EQ(merge({0, 1}, {7, 8}), Indexes(1, 0));
    // Two wide values match the changed pattern of subtable 0, where three rows already stand, so
    // this one becomes row 3.
    EXPECT_EQ(merge({0, 1}, {400, 400}), Indexes(0, 3));
    // A column inserted from outside: the rows are found again with it.
    first.RegionIndexes.Insert(0, 2);
    // Puts a zero at the front of each row, to match the region inserted at the front. Regions and
    // rows have to stay in step, or the deltas would be read against the wrong regions.
    first.DeltaSets.InsertZero(0);
    EXPECT_EQ(merge({2, 0, 1}, {0, 300, 300}), Indexes(0, 2));
    // The regions {0, 1} now fit only subtable 1, where {7, 8} is row 0.
    EXPECT_EQ(merge({0, 1}, {9, 9}), Indexes(1, 1));
    // A cleared store starts afresh.
    store.Clear();
    EXPECT_EQ(merge({0, 1}, {7, 8}), Indexes(0, 0));
    // Subtables replaced from outside.
    store.fItemVariationDataSubtables.Clear();
    AddSubtable(store, {0, 1}, {{1, 1}, {7, 8}, {7, 8}});
    // The row stands in the subtable twice, and the first of the two is taken.
    EXPECT_EQ(merge({0, 1}, {7, 8}), Indexes(0, 1));
}

TEST(DeltaSetIndexMap, EntryFormatsAndTrimmedTail)
{
    struct Case {
        QList<std::pair<int, int>> entries;
        quint16 format;
        int mapCount;
    };
    // The low four bits of the format hold the number of inner index bits less one, the next two
    // the entry size in bytes less one. In the second case 300 needs 9 bits and the outer index 2
    // needs 2 more: 11 bits take two bytes, which gives 0x0018. In the third case the equal
    // entries at the end shrink to one, because an index past the end of the map uses the last
    // entry.
    const Case cases[] = {
        {{{0, 1}, {0, 5}, {0, 3}}, 0x0002, 3},
        {{{2, 300}, {0, 1}}, 0x0018, 2},
        {{{0, 1}, {0, 5}, {0, 5}, {0, 5}}, 0x0002, 2},
        {{{0, 0}}, 0x0000, 1},
    };
    for (const Case &c : cases) {
        // Sized in full before the loop because the map keeps pointers to the records; a vector
        // that grew later would move them.
        std::vector<TVarValueRecord> records(c.entries.size());
        TDeltaSetIndexMap map;
        for (int i = 0; i < c.entries.size(); ++i) {
            records[i].deltaSetOuterIndex = quint16(c.entries[i].first);
            records[i].deltaSetInnerIndex = quint16(c.entries[i].second);
            map.append(&records[i]);
        }
        TByteWriter writer;
        map.SaveToStream(writer);
        TByteReader reader(writer.Data());
        EXPECT_EQ(reader.ReadUInt16(), c.format);
        EXPECT_EQ(reader.ReadUInt16(), c.mapCount);
        const int entrySize = ((c.format >> 4) & 3) + 1;
        // The format and the entry count take 2 bytes each before the entries.
        EXPECT_EQ(writer.Data().size(), 4 + c.mapCount * entrySize);
    }
}

std::unique_ptr<TItemVariationOptimizeEntry> Entry(std::initializer_list<int> aRegions, std::initializer_list<int> aDeltas)
{
    auto entry = std::make_unique<TItemVariationOptimizeEntry>();
    for (int r : aRegions)
        entry->fRegionIndexes.Add(r);
    for (int d : aDeltas)
        entry->fDeltaSet.Add(d);
    return entry;
}

TEST(ItemVariationOptimize, MergesDifferentPatternsWhenSmaller)
{
    TItemVariationStore store;
    AddRegion(store, 0, 1, 1);
    AddRegion(store, -1, -1, 0);
    // The two entries need 16 bits in opposite columns, since 200 and 250 do not fit in a signed
    // byte. Apart, each takes a subtable of 10 bytes before a row of 3, together 26 bytes. Joined,
    // both columns are wide, but 10 + 2 * 4 = 18 bytes are enough.
    auto first = Entry({0, 1}, {200, 3});
    auto second = Entry({0, 1}, {4, 250});
    auto same = Entry({0, 1}, {4, 250});
    // The plain pointers are taken before the entries are moved into the store. They are used
    // again after processing to read the index pairs written into the entries.
    TItemVariationOptimizeEntry *e1 = first.get(), *e2 = second.get(), *e3 = same.get();
    store.CollectVariation(std::move(first));
    store.CollectVariation(std::move(second));
    store.CollectVariation(std::move(same));
    store.ProcessCollectedEntries();

    ASSERT_EQ(store.fItemVariationDataSubtables.Count(), 1);
    const TItemVariationDataSubtable &subtable = *store.fItemVariationDataSubtables[0];
    // The columns come out in the order of regions 1 and 0, and the rows follow: {4, 250} is
    // stored as {250, 4} and {200, 3} as {3, 200}.
    EXPECT_EQ(subtable.RegionIndexes.Values(), QList<int>({1, 0}));
    ASSERT_EQ(subtable.DeltaSets.Count(), 2);
    EXPECT_EQ(subtable.DeltaSets[0]->Values(), QList<int>({250, 4}));
    EXPECT_EQ(subtable.DeltaSets[1]->Values(), QList<int>({3, 200}));
    EXPECT_EQ(e2->fValueRecord.deltaSetInnerIndex, 0);
    EXPECT_EQ(e1->fValueRecord.deltaSetInnerIndex, 1);
    EXPECT_TRUE(e2->fValueRecord.EqualIndexes(e3->fValueRecord));
    // At position 1 region 0 applies in full and region 1 not at all, so the result has to be the
    // entry's own delta for region 0: 200 for the first and 4 for the second. This shows that
    // reordering the columns kept the values with their regions.
    for (TItemVariationOptimizeEntry *e : {e1, e2})
        EXPECT_EQ(store.GetDelta({1}, e->fValueRecord.deltaSetOuterIndex, e->fValueRecord.deltaSetInnerIndex),
                  e->fDeltaSet[e->fRegionIndexes.IndexOf(0)]);
}

TEST(ItemVariationOptimize, MergeNeedsSubsequenceAndOptimizeMovesByteColumns)
{
    TItemVariationDataSubtable wide;
    wide.RegionIndexes = {0, 1, 2};
    wide.DeltaSets.Add(std::make_unique<TDeltaSet>(Row({1, 2, 3})));
    TItemVariationDataSubtable narrow;
    narrow.RegionIndexes = {0, 2};
    narrow.DeltaSets.Add(std::make_unique<TDeltaSet>(Row({7, 8})));
    TItemVariationDataSubtable other;
    other.RegionIndexes = {0, 3};
    other.DeltaSets.Add(std::make_unique<TDeltaSet>(Row({7, 8})));
    // Region 3 is unknown to the wide subtable, so the merge is refused and nothing is changed.
    EXPECT_FALSE(wide.Merge(other));
    EXPECT_EQ(wide.DeltaSets.Count(), 1);
    // Regions 0 and 2 occur in the wide list in the same order. The column for region 1 that the
    // narrow row lacks is filled with 0.
    EXPECT_TRUE(wide.Merge(narrow));
    EXPECT_EQ(wide.DeltaSets[1]->Values(), QList<int>({7, 0, 8}));

    // Columns a (8-bit), b (16-bit), c (8-bit), d (16-bit) become b, d, a, c.
    TItemVariationDataSubtable columns;
    columns.RegionIndexes = {10, 11, 12, 13};
    columns.DeltaSets.Add(std::make_unique<TDeltaSet>(Row({1, 300, 2, -400})));
    // This row would fit in bytes throughout. A column is wide as soon as one of its rows needs
    // it, so 4 and 6 are stored as 16-bit values as well.
    columns.DeltaSets.Add(std::make_unique<TDeltaSet>(Row({3, 4, 5, 6})));
    columns.Optimize();
    EXPECT_EQ(columns.RegionIndexes.Values(), QList<int>({11, 13, 10, 12}));
    EXPECT_EQ(columns.DeltaSets[0]->Values(), QList<int>({300, -400, 1, 2}));
    // 6 bytes for the counts, 8 for four region indexes, and two rows of two words and two bytes:
    // 26 in all.
    EXPECT_EQ(columns.OptimizedSubtableSize(), 6 + 8 + 2 * (4 + 2));
}

TEST(ItemVariationOptimize, DisjointRegionsStaySeparate)
{
    TItemVariationStore store;
    for (int i = 0; i < 3; ++i)
        AddRegion(store, 0, 1, 1);
    store.CollectVariation(Entry({0}, {1}));
    // Neither region list contains the other, so the entries cannot share a subtable. The regions
    // themselves are equal in shape, but only their indexes are compared.
    store.CollectVariation(Entry({1}, {2}));
    store.ProcessCollectedEntries();
    EXPECT_EQ(store.fItemVariationDataSubtables.Count(), 2);
}

} // namespace
