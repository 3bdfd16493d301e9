// The item variation store: a shared region list and data subtables, each a
// matrix of integer deltas (one row per item, one column per region the
// subtable uses). Items are addressed by (outer, inner) = (subtable, row).
//
// The binary form is the OpenType ItemVariationStore, read from and written
// to bytes that start at the store. Columns whose deltas need more than 16
// bits are read and written in the long form (bit 0x8000 of wordDeltaCount),
// so no delta is ever cut.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/variations/OwningList.h"
#include "model/variations/VariationMetrics.h"
#include "model/variations/VariationRegion.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.lists.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <QHash>
#include <QList>

#include <memory>

namespace vt {

class TFontMaster;
class TItemVariationOptimizeEntry;
class TItemVariationOptimizeEntries;
class TVariationAxes;

// A non-owning list of tuples without duplicates by TVarTuple equality.
class TVarTupleRefs : public QList<const TVarTuple *> {
public:
    int AddUnique(const TVarTuple *aTuple);
};

class TVariationRegionList : public TOwningList<TVariationRegion> {
public:
    // A list whose axis count differs from aAxesCount stays empty.
    void LoadFromStream(TByteReader &aReader, int aAxesCount);
    void SaveToStream(TByteWriter &aWriter, int aAxisCount) const;
    int FindEqualRegion(const TVariationRegion &aRegion) const;
};

class TDeltaSet : public TIntegerList {
public:
    using TIntegerList::TIntegerList;
    // One plus the index of the last value outside -128..127, 0 when none.
    int CalcShortDeltaCount() const;
    // One plus the index of the last value outside -32768..32767, 0 when none.
    int CalcLongDeltaCount() const;
    bool SameValues(const TDeltaSet &aOther) const { return Values() == aOther.Values(); }
};

class TDeltaSets : public TOwningList<TDeltaSet> {
public:
    // Appends deep copies of aOther's rows.
    void Assign(const TDeltaSets &aOther);
    bool Matches(const TDeltaSets &aOther) const;
    bool AllZero() const;
    void InsertZero(int aIndex);
    bool IndexFitsInINT8(int aIndex) const;
    int CalcShortDeltaCount() const;
    int CalcLongDeltaCount() const;
    int CalcOptimizedShortDeltaCount() const;
    bool AddDeltaSetMaintainsOptimizedShortDeltaCount(const TDeltaSet &aDeltaSet) const;
};

class TItemVariationDataSubtable : public TObjectEx {
public:
    TDeltaSet *AddDeltaSet();
    void Assign(const TItemVariationDataSubtable &aSource);
    void Clear();
    int FindEqualSet(const TDeltaSet &aSet) const;
    bool Same(const TItemVariationDataSubtable &aOther) const;
    void LoadFromStream(TByteReader &aReader);
    void SaveToStream(TByteWriter &aWriter) const;

    // Store layout (see ItemVariationOptimize.cpp).
    bool Merge(const TItemVariationDataSubtable &aOther);
    void Optimize();
    // The estimated byte size, computed on first request and then kept.
    int OptimizedSubtableSize();

    int fOptimizedSubtableSize = 0;
    TIntegerList RegionIndexes;
    TDeltaSets DeltaSets;
};

class TItemVariationDataSubtables : public TOwningList<TItemVariationDataSubtable> {
public:
    int FindEqualRegion(const TIntegerList &aRegionIndexes) const;
    int FindEqualSubtable(const TItemVariationDataSubtable &aOther, int aIndexStart, int aIndexEnd) const;
    int FindByOuterIndexAndShortDeltaCount(const TItemVariationOptimizeEntry &aEntry) const;
};

// An MVAR value record: the metric's tag and its delta-set indexes.
class TMVValueRecord : public TVarValueRecord {
public:
    TTag valueTag;
};

class TMVValueRecords : public TOwningList<TMVValueRecord> {
public:
    // Ascending by tag read as a big-endian number, as MVAR requires.
    void SortByTag();
};

// One value record per glyph (not owned): the HVAR/VVAR mapping.
class TDeltaSetIndexMap : public QList<TVarValueRecord *> {
public:
    // Drops a repeated tail (the last entry then stands for every later glyph),
    // then writes the format-0 map with the narrowest entry.
    void SaveToStream(TByteWriter &aWriter);
    void TrimRepeatedTail();
};

class TItemVariationStore : public TObjectEx {
public:
    TItemVariationStore();
    ~TItemVariationStore() override;

    void Clear();
    bool IsEmpty() const { return fItemVariationDataSubtables.IsEmpty(); }

    // aReader covers the store from its first byte. A format other than 1
    // leaves the store untouched; data that ends early raises FontException.
    void LoadFromStream(TByteReader aReader, int aAxesCount);
    void SaveToStream(TByteWriter &aWriter, const TVariationAxes &aVariationAxes) const;
    void SaveToStream(TByteWriter &aWriter, int aAxisCount) const;

    int GetDelta(const TVarTuple &aTuple, int aDeltaOuter, int aDeltaInner) const;
    // The subtable's regions weighted with explicit deltas (a CFF2 blend's
    // operands); an invalid outer index or too few deltas raise the list's
    // range error.
    int GetCFF2Delta(const TVarTuple &aTuple, int aDeltaOuter, const TIntegerList &aDeltaSet) const;
    void Apply(TFontMaster &aFontMaster, const TMVValueRecord &aValueRecord) const;

    void AllTuples(TVarTupleRefs &aVarTupleList) const;
    void ApplicableTuples(int aDeltaOuter, TVarTupleRefs &aVarTupleList) const;
    int ForceRegion(const TVariationRegion &aVariationRegion);
    // Stores one item given as a temporary subtable of its region indexes and
    // one row; all-zero items get (0xFFFF, 0xFFFF).
    void MergeVariation(const TItemVariationDataSubtable &aItem, TVarValueRecord &aValueRecord);

    // Many items at once: collect every entry (the store owns it), then lay
    // them out together; afterwards every entry's value record holds its
    // indexes.
    void CollectVariation(std::unique_ptr<TItemVariationOptimizeEntry> aEntry);
    void ProcessCollectedEntries();

    // How far the regions, subtables and rows reach at one moment. A table
    // written only to measure its size merges its items like the real
    // writing does; rolling back to the extent taken before drops them
    // again, so the store numbers its rows in the order the table is
    // finally written, whatever was measured first.
    struct TExtent {
        int fRegions = 0;
        QList<int> fRows;
    };
    TExtent Extent() const;
    void RollBack(const TExtent &aExtent);

    void LogDeltas(int, int) const {}
    void LogStore() const;

    TVariationRegionList fVariationRegionList;
    TItemVariationDataSubtables fItemVariationDataSubtables;
    std::unique_ptr<TItemVariationOptimizeEntries> fItemVariationOptimizeEntries;

private:
    // What MergeVariation looks up in one subtable: its 16-bit column count
    // and the first row of each set of values, so a merge costs no pass over
    // the rows. An entry is taken only while its subtable has the rows and
    // columns it was built from, and is built anew otherwise.
    struct TMergeIndex {
        const TItemVariationDataSubtable *fSubtable = nullptr;
        int fRowCount = -1;
        int fColumnCount = -1;
        int fShortDeltaCount = 0;
        QHash<QList<int>, int> fFirstRows;
    };

    double Evaluate(const TVarTuple &aTuple, const TItemVariationDataSubtable &aSubtable,
                    const TIntegerList &aRow) const;
    TMergeIndex &MergeIndex(int aOuter);
    // The first subtable with the same regions whose 16-bit column count,
    // halved, matches the item's; -1 when none.
    int FindOptimalOuterIndex(const TItemVariationDataSubtable &aItem);

    QList<TMergeIndex> fMergeIndexes;
};

} // namespace vt
