/*
 * Lays out the entries collected for an item variation store so that they take few bytes, and
 * gives each entry its outer and inner index. Entries enter through CollectVariation;
 * ProcessCollectedEntries then orders their columns, places equal rows once in shared subtables,
 * merges subtables by the bytes a pair would save, and looks the rows up again. The row object
 * ties the steps together: fConnectedDeltaSet points to it from step 2 on, and merging hands rows
 * over without copying them. The indexes are therefore final only after the last step, and value
 * records outside the collected entries are not renumbered.
 */
#include "model/variations/ItemVariationOptimize.h"

#include <algorithm>

namespace vt {

namespace {

bool NeedsWord(int aValue)
{
    return aValue < -128 || aValue > 127;
}

// The bytes a subtable costs in the store's offset array.
constexpr int kOffsetSize = 4;

// The bytes gained by moving aA's rows into aB, tried on a copy so that both keep their rows. aB's
// regions must occur within aA's in the same order, otherwise Merge refuses and the result is 0:
// aA on regions 0, 1, 2 and aB on 0, 2 works, the reverse does not. A negative result means that
// added zeros or widened columns cost more than the saved header, region indexes and offset.
int MergeSavings(TItemVariationDataSubtable &aA, TItemVariationDataSubtable &aB)
{
    TItemVariationDataSubtable merged;
    merged.Assign(aA);
    if (!merged.Merge(aB))
        return 0;
    return (aA.OptimizedSubtableSize() + kOffsetSize) + (aB.OptimizedSubtableSize() + kOffsetSize)
        - (merged.OptimizedSubtableSize() + kOffsetSize);
}

// aA is the side that will be emptied and deleted, aB the one that survives, so the two orders of
// a pair are separate candidates.
void AddCandidate(TCandidates &aCandidates, TItemVariationDataSubtable *aA, TItemVariationDataSubtable *aB)
{
    const int savings = MergeSavings(*aA, *aB);
    if (savings > 0)
        aCandidates.AddCombi(aA, aB, savings);
}

// aA's columns are inserted where aB lacks them, then aA's rows move to aB.
void MergeInto(TItemVariationDataSubtable &aA, TItemVariationDataSubtable &aB)
{
    // MergeSavings has accepted the pair, so aB ends with exactly aA's region list. With aA on 0,
    // 1, 2 and aB on 0, 2, region 1 is inserted at j = 1 and a row (7, 9) of aB becomes (7, 0, 9),
    // which evaluates to the same value.
    for (int j = 0; j < aA.RegionIndexes.Count(); ++j) {
        if (j >= aB.RegionIndexes.Count() || aB.RegionIndexes[j] != aA.RegionIndexes[j]) {
            aB.RegionIndexes.Insert(j, aA.RegionIndexes[j]);
            aB.DeltaSets.InsertZero(j);
        }
    }
    // The row objects change owner but not address; step 4 relies on that.
    while (!aA.DeltaSets.IsEmpty()) {
        aB.DeltaSets.Add(aA.DeltaSets.Extract(0));
    }
}

} // namespace

void TItemVariationOptimizeEntry::MoveRegionToFront(int aRegion)
{
    const int position = fRegionIndexes.IndexOf(aRegion);
    // The region is absent or already first. Otherwise both lists must change together, because
    // column j of one belongs to column j of the other.
    if (position <= 0)
        return;
    const int delta = fDeltaSet.Items(position);
    fRegionIndexes.Delete(position);
    fRegionIndexes.Insert(0, aRegion);
    fDeltaSet.Delete(position);
    fDeltaSet.Insert(0, delta);
}

TItemVariationOptimizeGroup *TItemVariationOptimizeGroups::FindByRegions(const TIntegerList &aRegionIndexes) const
{
    // Comparing with the first member is enough: a group is filled with entries of equal region
    // lists, and later moves are applied to the whole group.
    for (const auto &group : *this) {
        if (!group->isEmpty() && group->first()->fRegionIndexes.Values() == aRegionIndexes.Values())
            return group.get();
    }
    return nullptr;
}

void TNoFitList::SortByCounter()
{
    // Regions are moved to the front in this order, so the highest counter ends up first. The
    // region index settles ties, as std::sort keeps no order among equal records.
    std::sort(begin(), end(), [](const TFitRecord &a, const TFitRecord &b) {
        return a.Counter != b.Counter ? a.Counter < b.Counter : a.RegionIndex < b.RegionIndex;
    });
}

void TCandidates::AddCombi(TItemVariationDataSubtable *aItem1, TItemVariationDataSubtable *aItem2, int aSavings)
{
    auto combi = std::make_unique<TCombinedItems>();
    combi->Item1 = aItem1;
    combi->Item2 = aItem2;
    combi->Savings = aSavings;
    Add(std::move(combi));
}

void TCandidates::DeleteItem(const TItemVariationDataSubtable *aItem)
{
    // Backwards, so that a deletion does not shift the candidates still to be visited.
    for (int i = Count() - 1; i >= 0; --i) {
        if (Items(i)->Item1 == aItem || Items(i)->Item2 == aItem)
            Delete(i);
    }
}

// ---- subtable operations used by the layout ----

int TDeltaSets::CalcOptimizedShortDeltaCount() const
{
    if (IsEmpty())
        return 0;
    int count = 0;
    // Counts wide columns wherever they stand, which is the 16-bit count reached once Optimize has
    // moved the narrow ones back. Rows (5, 300, 1) and (2, 7, 400) give 2, while
    // CalcShortDeltaCount gives 3.
    for (int j = 0; j < First()->Count(); ++j) {
        for (const auto &set : *this) {
            if (j < set->Count() && NeedsWord(set->Items(j))) {
                ++count;
                break;
            }
        }
    }
    return count;
}

bool TDeltaSets::AddDeltaSetMaintainsOptimizedShortDeltaCount(const TDeltaSet &aDeltaSet) const
{
    if (IsEmpty())
        return true;
    // The first row stands for the others, because step 2 adds a row only after this test. A row
    // (300, 5) may join (-200, 9) but not (4, 5), whose first column fits in 8 bits. The caller
    // has already matched the region lists, so the column counts agree.
    const TDeltaSet &first = *First();
    for (int j = 0; j < first.Count(); ++j) {
        if (NeedsWord(aDeltaSet.Items(j)) != NeedsWord(first.Items(j)))
            return false;
    }
    return true;
}

int TItemVariationDataSubtable::OptimizedSubtableSize()
{
    if (fOptimizedSubtableSize == 0) {
        const int r = RegionIndexes.Count();
        const int n = DeltaSets.Count();
        const int s = DeltaSets.CalcOptimizedShortDeltaCount();
        // A header of 6 bytes, 2 for each region index, then rows of s two-byte and r - s one-byte
        // deltas. With 3 regions, 10 rows and 1 wide column that is 6 + 6 + 10 * (2 + 2) = 52.
        fOptimizedSubtableSize = r == 0 ? 6 : 6 + 2 * r + n * (2 * s + (r - s));
    }
    return fOptimizedSubtableSize;
}

bool TItemVariationDataSubtable::Merge(const TItemVariationDataSubtable &aOther)
{
    // The columns are widened on copies, so a refused merge leaves this subtable as it was.
    TIntegerList regions = aOther.RegionIndexes;
    TDeltaSets rows;
    rows.Assign(aOther.DeltaSets);
    for (int j = 0; j < RegionIndexes.Count(); ++j) {
        if (j < regions.Count() && regions[j] == RegionIndexes[j])
            continue;
        regions.Insert(j, RegionIndexes[j]);
        rows.InsertZero(j);
    }
    // Fails when aOther has a region missing here or in another order: with 0, 2 here and 0, 1, 2
    // there, the loop builds 0, 2, 1, 2.
    if (regions.Values() != RegionIndexes.Values())
        return false;
    while (!rows.IsEmpty())
        DeltaSets.Add(rows.Extract(0));
    return true;
}

void TItemVariationDataSubtable::Optimize()
{
    int p = 0;
    const int columns = RegionIndexes.Count();
    for (int step = 0; step < columns; ++step) {
        // After a narrow column goes to the end, the next one slides into p, so p advances only
        // past wide columns. The fixed number of steps visits each original column once and stops
        // before the moved ones come round again. Narrow, wide, narrow becomes wide, first narrow,
        // second narrow.
        if (!DeltaSets.IndexFitsInINT8(p)) {
            ++p;
            continue;
        }
        const int region = RegionIndexes[p];
        RegionIndexes.Delete(p);
        RegionIndexes.Add(region);
        for (const auto &set : DeltaSets) {
            const int value = set->Items(p);
            set->Delete(p);
            set->Add(value);
        }
    }
}

int TItemVariationDataSubtables::FindByOuterIndexAndShortDeltaCount(const TItemVariationOptimizeEntry &aEntry) const
{
    for (int i = 0; i < Count(); ++i) {
        const TItemVariationDataSubtable &subtable = *Items(i);
        if (subtable.RegionIndexes.Values() == aEntry.fRegionIndexes.Values()
            && subtable.DeltaSets.AddDeltaSetMaintainsOptimizedShortDeltaCount(aEntry.fDeltaSet))
            return i;
    }
    return -1;
}

// ---- the four steps ----

void TItemVariationStore::ProcessCollectedEntries()
{
    // The layout below deletes and rewrites subtables.
    fMergeIndexes.clear();
    TItemVariationOptimizeEntries &entries = *fItemVariationOptimizeEntries;
    const int regionCount = fVariationRegionList.Count();

    // Step 1: columns in ascending region order, then per group of equal
    // region lists the regions that most often need 16 bits first.
    for (int r = regionCount - 1; r >= 0; --r) {
        // Moving the highest region first and region 0 last leaves ascending columns: 2, 0 becomes
        // 0, 2. Without this, entries with the same regions in different order would land in
        // different groups.
        for (const auto &entry : entries)
            entry->MoveRegionToFront(r);
    }
    TItemVariationOptimizeGroups groups;
    for (const auto &entry : entries) {
        TItemVariationOptimizeGroup *group = groups.FindByRegions(entry->fRegionIndexes);
        if (!group)
            group = groups.Add(std::make_unique<TItemVariationOptimizeGroup>());
        group->append(entry.get());
    }
    for (const auto &group : groups) {
        TNoFitList records;
        for (int r = 0; r < regionCount; ++r) {
            TFitRecord record{r, 0};
            for (TItemVariationOptimizeEntry *entry : *group) {
                const int position = entry->fRegionIndexes.IndexOf(r);
                if (entry->fRegionIndexes.Count() >= 2 && position >= 0 && NeedsWord(entry->fDeltaSet[position]))
                    ++record.Counter;
            }
            records.append(record);
        }
        records.SortByCounter();
        // Counters 2, 0, 5 for regions 0, 1, 2 give the moves 1, 0, 2 and the final order 2, 0, 1.
        for (const TFitRecord &record : records) {
            for (TItemVariationOptimizeEntry *entry : *group)
                entry->MoveRegionToFront(record.RegionIndex);
        }
    }

    // Step 2: every entry to a subtable with its regions and 8/16-bit pattern.
    for (const auto &entry : entries) {
        int outer = fItemVariationDataSubtables.FindByOuterIndexAndShortDeltaCount(*entry);
        if (outer < 0) {
            auto subtable = std::make_unique<TItemVariationDataSubtable>();
            subtable->RegionIndexes = entry->fRegionIndexes;
            fItemVariationDataSubtables.Add(std::move(subtable));
            outer = fItemVariationDataSubtables.Count() - 1;
        }
        TItemVariationDataSubtable &subtable = *fItemVariationDataSubtables[outer];
        const int inner = subtable.FindEqualSet(entry->fDeltaSet);
        entry->fConnectedDeltaSet = inner >= 0 ? subtable.DeltaSets[inner]
                                               : subtable.DeltaSets.Add(std::make_unique<TDeltaSet>(entry->fDeltaSet));
    }

    // Step 3: greedy merging while it saves bytes, then 8-bit columns last.
    TCandidates candidates;
    for (int a = 0; a < fItemVariationDataSubtables.Count(); ++a) {
        for (int b = 0; b < fItemVariationDataSubtables.Count(); ++b) {
            if (a != b)
                AddCandidate(candidates, fItemVariationDataSubtables[a], fItemVariationDataSubtables[b]);
        }
    }
    while (!candidates.IsEmpty()) {
        int best = 0;
        for (int i = 1; i < candidates.Count(); ++i) {
            if (candidates[i]->Savings > candidates[best]->Savings)
                best = i;
        }
        TItemVariationDataSubtable *a = candidates[best]->Item1;
        TItemVariationDataSubtable *b = candidates[best]->Item2;
        MergeInto(*a, *b);
        // Candidates with a would point to a deleted subtable, and those with b were formed before
        // it took over a's rows. The pairs with b are formed again below, once a is gone from the
        // list.
        candidates.DeleteItem(a);
        candidates.DeleteItem(b);
        fItemVariationDataSubtables.Delete(fItemVariationDataSubtables.IndexOf(a));
        for (const auto &s : fItemVariationDataSubtables) {
            if (s.get() == b)
                continue;
            AddCandidate(candidates, s.get(), b);
            AddCandidate(candidates, b, s.get());
        }
    }
    for (const auto &subtable : fItemVariationDataSubtables)
        subtable->Optimize();

    // Step 4: indexes from the connected rows.
    for (const auto &entry : entries) {
        bool found = false;
        for (int i = 0; i < fItemVariationDataSubtables.Count() && !found; ++i) {
            // Searched by address, since merging may have changed both the subtable and the
            // position of the row, and an equal row elsewhere may belong to other regions.
            const int j = fItemVariationDataSubtables[i]->DeltaSets.IndexOf(entry->fConnectedDeltaSet);
            if (j >= 0) {
                entry->fValueRecord.deltaSetOuterIndex = quint16(i);
                entry->fValueRecord.deltaSetInnerIndex = quint16(j);
                found = true;
            }
        }
        if (!found)
            RaiseFontException(QStringLiteral("Could not find variation value record info!"));
    }
}

} // namespace vt
