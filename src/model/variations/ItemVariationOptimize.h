// Laying out many items of an item variation store at once: entries are
// collected, their columns ordered so 16-bit deltas come first, equal rows
// stored once, subtables merged while a merge makes the store smaller, and
// every entry finally learns its (outer, inner) index.
#pragma once

#include "model/variations/ItemVariationStore.h"

#include <QList>

namespace vt {

class TItemVariationOptimizeEntry : public TObjectEx {
public:
    TIntegerList fRegionIndexes;
    TDeltaSet fDeltaSet;
    TVarValueRecord fValueRecord;
    // The store row that holds the entry's deltas (not owned).
    TDeltaSet *fConnectedDeltaSet = nullptr;

    // Moves region aRegion, with its delta, to the first column.
    void MoveRegionToFront(int aRegion);
};

class TItemVariationOptimizeEntries : public TOwningList<TItemVariationOptimizeEntry> {};

// Entries with equal region index lists (not owned).
class TItemVariationOptimizeGroup : public QList<TItemVariationOptimizeEntry *> {};

class TItemVariationOptimizeGroups : public TOwningList<TItemVariationOptimizeGroup> {
public:
    TItemVariationOptimizeGroup *FindByRegions(const TIntegerList &aRegionIndexes) const;
};

struct TFitRecord {
    int RegionIndex = 0;
    int Counter = 0;
};

class TNoFitList : public QList<TFitRecord> {
public:
    // Ascending by Counter, then by RegionIndex.
    void SortByCounter();
};

class TCombinedItems : public TObjectEx {
public:
    TItemVariationDataSubtable *Item1 = nullptr;
    TItemVariationDataSubtable *Item2 = nullptr;
    int Savings = 0;
};

class TCandidates : public TOwningList<TCombinedItems> {
public:
    void AddCombi(TItemVariationDataSubtable *aItem1, TItemVariationDataSubtable *aItem2, int aSavings);
    void DeleteItem(const TItemVariationDataSubtable *aItem);
};

} // namespace vt
