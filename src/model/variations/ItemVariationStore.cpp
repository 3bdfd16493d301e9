/*
 * Keeps an OpenType item variation store: regions of the design space, and subtables of delta rows
 * in which each column belongs to one region. Reading fills both lists from font data, and
 * GetDelta turns a tuple and an outer and inner index into one rounded delta. Building starts with
 * ForceRegion for the region indexes; then MergeVariation places a row at once, or
 * CollectVariation queues entries until ProcessCollectedEntries lays them out. The merge indexes
 * are a cache over the subtables and must be dropped when rows are rewritten or removed. Extent
 * and RollBack take back what was appended in between.
 */
#include "model/variations/ItemVariationStore.h"

#include "model/variations/FontMaster.h"
#include "model/variations/ItemVariationOptimize.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// The top bit of the word delta count says that columns are 32 and 16 bits wide instead of 16 and
// 8; the other 15 bits hold the number of wide columns.
constexpr quint16 kLongWords = 0x8000;
constexpr quint16 kWordCountMask = 0x7FFF;

bool NeedsWord(int aValue)
{
    return aValue < -128 || aValue > 127;
}

bool NeedsLong(int aValue)
{
    return aValue < -32768 || aValue > 32767;
}

// Serialized subtables; a subtable whose bytes equal an earlier one's is
// written once and referenced by both offsets.
class TVarDataOptimizer {
public:
    // aOffset is where the first subtable will stand, counted from the start of the store. Stream
    // must be written exactly there, after the last GetOffset call.
    explicit TVarDataOptimizer(int aOffset) : fOffset(aOffset) {}

    // With a start offset of 26 and a first subtable of 14 bytes, the first call returns 26, a
    // different subtable 40, and one equal to the first 26 again. Comparing the written bytes
    // ignores differences that do not reach the font.
    int GetOffset(const TItemVariationDataSubtable &aSubtable)
    {
        TByteWriter writer;
        aSubtable.SaveToStream(writer);
        const QByteArray bytes = writer.TakeData();
        for (const Entry &entry : fEntries) {
            if (entry.fBytes == bytes)
                return fOffset + entry.fOffset;
        }
        const int position = int(fStream.size());
        fEntries.append(Entry{position, bytes});
        fStream.append(bytes);
        return fOffset + position;
    }
    const QByteArray &Stream() const { return fStream; }

private:
    struct Entry {
        // Counted from the start of fStream, not of the store.
        int fOffset;
        QByteArray fBytes;
    };
    QList<Entry> fEntries;
    int fOffset;
    QByteArray fStream;
};

} // namespace

// Returns the position of an equal tuple or of the appended one. The pointer itself is kept, so
// the tuple must outlive this list.
int TVarTupleRefs::AddUnique(const TVarTuple *aTuple)
{
    for (int i = 0; i < size(); ++i) {
        if (at(i)->Equals(*aTuple))
            return i;
    }
    append(aTuple);
    return int(size()) - 1;
}

// ---- region list ----

void TVariationRegionList::LoadFromStream(TByteReader &aReader, int aAxesCount)
{
    const int axisCount = aReader.ReadUInt16();
    // A list made for another number of axes adds no regions. Evaluate and ApplicableTuples skip
    // region indexes that do not resolve, so such a store yields no variation.
    if (axisCount != aAxesCount)
        return;
    const int regionCount = aReader.ReadUInt16();
    // Each axis of a region takes 6 bytes, three F2Dot14 values, so 4 regions on 2 axes need 48.
    // The product is formed in 64 bits, as two 16-bit counts can exceed an int. Checking here
    // avoids creating regions for data that is not there.
    aReader.Require(qint64(regionCount) * axisCount, 6, "variation regions");
    for (int r = 0; r < regionCount; ++r) {
        auto region = std::make_unique<TVariationRegion>();
        for (int a = 0; a < axisCount; ++a) {
            region->fStartTuple.append(aReader.ReadF2Dot14());
            region->fPeakTuple.append(aReader.ReadF2Dot14());
            region->fEndTuple.append(aReader.ReadF2Dot14());
        }
        Add(std::move(region));
    }
}

void TVariationRegionList::SaveToStream(TByteWriter &aWriter, int aAxisCount) const
{
    aWriter.WriteUInt16(quint16(aAxisCount));
    aWriter.WriteUInt16(quint16(Count()));
    for (const auto &region : *this) {
        for (int a = 0; a < aAxisCount; ++a) {
            // A tuple shorter than the axis count is filled up with 0, because each region must
            // take the same number of bytes.
            auto at = [a](const TVarTuple &t) { return a < t.Count() ? t[a] : 0.0; };
            aWriter.WriteF2Dot14(at(region->fStartTuple));
            aWriter.WriteF2Dot14(at(region->fPeakTuple));
            aWriter.WriteF2Dot14(at(region->fEndTuple));
        }
    }
}

int TVariationRegionList::FindEqualRegion(const TVariationRegion &aRegion) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->EqualsEx(aRegion))
            return i;
    }
    return -1;
}

// ---- delta sets ----

int TDeltaSet::CalcShortDeltaCount() const
{
    // The format puts wide columns first, so the last column that needs 16 bits fixes the count
    // and the narrow ones before it are written wide too: (5, 300, 7) gives 2.
    for (int j = Count() - 1; j >= 0; --j) {
        if (NeedsWord(Items(j)))
            return j + 1;
    }
    return 0;
}

int TDeltaSet::CalcLongDeltaCount() const
{
    for (int j = Count() - 1; j >= 0; --j) {
        if (NeedsLong(Items(j)))
            return j + 1;
    }
    return 0;
}

// Appends copies and does not clear first; the caller starts with an empty list or wants the rows
// added.
void TDeltaSets::Assign(const TDeltaSets &aOther)
{
    for (const auto &set : aOther)
        Add(std::make_unique<TDeltaSet>(*set));
}

bool TDeltaSets::Matches(const TDeltaSets &aOther) const
{
    if (Count() != aOther.Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        if (!Items(i)->SameValues(*aOther.Items(i)))
            return false;
    }
    return true;
}

bool TDeltaSets::AllZero() const
{
    for (const auto &set : *this) {
        for (int v : *set) {
            if (v != 0)
                return false;
        }
    }
    return true;
}

// Opens a column in each row; the caller inserts the region index at the same position to keep
// columns and regions paired.
void TDeltaSets::InsertZero(int aIndex)
{
    for (const auto &set : *this)
        set->Insert(aIndex, 0);
}

// True when there are no rows.
bool TDeltaSets::IndexFitsInINT8(int aIndex) const
{
    for (const auto &set : *this) {
        if (NeedsWord(set->Items(aIndex)))
            return false;
    }
    return true;
}

int TDeltaSets::CalcShortDeltaCount() const
{
    // One split between wide and narrow columns holds for the whole subtable, so the widest row
    // decides.
    int count = 0;
    for (const auto &set : *this)
        count = std::max(count, set->CalcShortDeltaCount());
    return count;
}

int TDeltaSets::CalcLongDeltaCount() const
{
    int count = 0;
    for (const auto &set : *this)
        count = std::max(count, set->CalcLongDeltaCount());
    return count;
}

// ---- data subtable ----

TDeltaSet *TItemVariationDataSubtable::AddDeltaSet()
{
    return DeltaSets.Add(std::make_unique<TDeltaSet>());
}

void TItemVariationDataSubtable::Assign(const TItemVariationDataSubtable &aSource)
{
    // Clearing comes first because the rows are appended; aSource must therefore be a different
    // subtable.
    Clear();
    RegionIndexes = aSource.RegionIndexes;
    DeltaSets.Assign(aSource.DeltaSets);
}

void TItemVariationDataSubtable::Clear()
{
    DeltaSets.Clear();
    RegionIndexes.Clear();
}

int TItemVariationDataSubtable::FindEqualSet(const TDeltaSet &aSet) const
{
    for (int i = 0; i < DeltaSets.Count(); ++i) {
        if (DeltaSets[i]->SameValues(aSet))
            return i;
    }
    return -1;
}

bool TItemVariationDataSubtable::Same(const TItemVariationDataSubtable &aOther) const
{
    return RegionIndexes.Values() == aOther.RegionIndexes.Values() && DeltaSets.Matches(aOther.DeltaSets);
}

// Expects an empty subtable, since region indexes and rows are appended.
void TItemVariationDataSubtable::LoadFromStream(TByteReader &aReader)
{
    const int itemCount = aReader.ReadUInt16();
    const quint16 wordDeltaCount = aReader.ReadUInt16();
    const int regionIndexCount = aReader.ReadUInt16();
    const bool longWords = (wordDeltaCount & kLongWords) != 0;
    const int wordCount = wordDeltaCount & kWordCountMask;
    // Without this check the narrow part of the row size below would become negative.
    if (wordCount > regionIndexCount)
        RaiseFontExceptionFmt(QStringLiteral("Item variation data: %d word deltas for %d regions."),
                              {wordCount, regionIndexCount});
    aReader.Require(regionIndexCount, 2, "item variation region indexes");
    for (int j = 0; j < regionIndexCount; ++j)
        RegionIndexes.Add(aReader.ReadUInt16());
    const int wordSize = longWords ? 4 : 2;
    // With 3 regions and 1 wide column a row takes 2 + 2 * 1 = 4 bytes, or 4 + 2 * 2 = 8 with long
    // words.
    const int rowSize = wordCount * wordSize + (regionIndexCount - wordCount) * (wordSize / 2);
    aReader.Require(itemCount, rowSize, "item variation deltas");
    for (int i = 0; i < itemCount; ++i) {
        TDeltaSet *set = AddDeltaSet();
        for (int j = 0; j < regionIndexCount; ++j) {
            if (longWords)
                set->Add(j < wordCount ? aReader.ReadInt32() : aReader.ReadInt16());
            else
                set->Add(j < wordCount ? aReader.ReadInt16() : aReader.ReadInt8());
        }
    }
}

void TItemVariationDataSubtable::SaveToStream(TByteWriter &aWriter) const
{
    // One delta beyond 16 bits switches the whole subtable to long words. The count reaches the
    // last such column, so what follows fits the smaller size and the casts below lose nothing:
    // (40000, 300, 5) is written as 4 + 2 + 2 bytes. Rows and columns keep their order, so indexes
    // already handed out stay valid.
    const int longCount = DeltaSets.CalcLongDeltaCount();
    const bool longWords = longCount > 0;
    const int wordCount = longWords ? longCount : DeltaSets.CalcShortDeltaCount();
    aWriter.WriteUInt16(quint16(DeltaSets.Count()));
    aWriter.WriteUInt16(quint16(wordCount | (longWords ? kLongWords : 0)));
    aWriter.WriteUInt16(quint16(RegionIndexes.Count()));
    for (int index : RegionIndexes)
        aWriter.WriteUInt16(quint16(index));
    for (const auto &set : DeltaSets) {
        for (int j = 0; j < RegionIndexes.Count(); ++j) {
            const int value = set->Items(j);
            if (longWords) {
                if (j < wordCount)
                    aWriter.WriteInt32(value);
                else
                    aWriter.WriteInt16(qint16(value));
            } else if (j < wordCount) {
                aWriter.WriteInt16(qint16(value));
            } else {
                aWriter.WriteInt8(qint8(value));
            }
        }
    }
}

// ---- subtable list ----

int TItemVariationDataSubtables::FindEqualRegion(const TIntegerList &aRegionIndexes) const
{
    // The order of the regions counts too, as it decides which delta belongs to which region.
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->RegionIndexes.Values() == aRegionIndexes.Values())
            return i;
    }
    return -1;
}

int TItemVariationDataSubtables::FindEqualSubtable(const TItemVariationDataSubtable &aOther, int aIndexStart,
                                                   int aIndexEnd) const
{
    // aIndexEnd is included in the search; a range reaching outside the list is cut to it.
    for (int i = std::max(aIndexStart, 0); i <= aIndexEnd && i < Count(); ++i) {
        if (Items(i)->Same(aOther))
            return i;
    }
    return -1;
}

// ---- MVAR records and the index map ----

void TMVValueRecords::SortByTag()
{
    // Readers of the MVAR table may search it by tag, so the records must be in ascending tag
    // order.
    Sort([](const TMVValueRecord &a, const TMVValueRecord &b) {
        return TagToUInt32(a.valueTag) < TagToUInt32(b.valueTag);
    });
}

// A reader uses the last entry for any index beyond the map, so repeats of it at the end need not
// be stored: (0, 1), (0, 3), (0, 3), (0, 3) shrinks to two entries. At least one entry is kept.
void TDeltaSetIndexMap::TrimRepeatedTail()
{
    while (size() > 1 && at(size() - 1)->EqualIndexes(*at(size() - 2)))
        removeLast();
}

void TDeltaSetIndexMap::SaveToStream(TByteWriter &aWriter)
{
    // Shortens the map itself, and must come before the count is written.
    TrimRepeatedTail();
    auto bitsOf = [](quint32 value) {
        int bits = 0;
        while (value) {
            ++bits;
            value >>= 1;
        }
        return bits;
    };
    quint32 maxOuter = 0, maxInner = 0;
    for (const TVarValueRecord *record : *this) {
        maxOuter = std::max<quint32>(maxOuter, record->deltaSetOuterIndex);
        maxInner = std::max<quint32>(maxInner, record->deltaSetInnerIndex);
    }
    const int outerBits = bitsOf(maxOuter);
    // The format stores this number minus one, so it has to be at least 1 even when the inner
    // indexes are 0.
    const int innerBits = std::max(1, bitsOf(maxInner));
    // The bits are rounded up to whole bytes. A highest outer index of 2 and inner index of 300
    // need 2 + 9 = 11 bits, so 2 bytes; the pair (1, 5) is then written as (1 << 9) + 5 = 517.
    const int entrySize = (outerBits + innerBits - 1) / 8 + 1;
    aWriter.WriteUInt16(quint16(((entrySize - 1) << 4) | (innerBits - 1)));
    aWriter.WriteUInt16(quint16(size()));
    for (const TVarValueRecord *record : *this)
        aWriter.WriteUIntN(entrySize, (quint64(record->deltaSetOuterIndex) << innerBits) + record->deltaSetInnerIndex);
}

// ---- the store ----

TItemVariationStore::TItemVariationStore() : fItemVariationOptimizeEntries(std::make_unique<TItemVariationOptimizeEntries>())
{
}

// Defined here, where the type of the collected entries is complete, as std::unique_ptr needs that
// to delete them.
TItemVariationStore::~TItemVariationStore() = default;

void TItemVariationStore::Clear()
{
    // The cache remembers subtables by address; a new subtable at a reused address could otherwise
    // be taken for the old one.
    fMergeIndexes.clear();
    fVariationRegionList.Clear();
    fItemVariationDataSubtables.Clear();
    fItemVariationOptimizeEntries->Clear();
}

void TItemVariationStore::LoadFromStream(TByteReader aReader, int aAxesCount)
{
    aReader.Require(8, 1, "item variation store");
    // Another format leaves the store as it was. The subtables read below are appended, so the
    // store should be empty for their outer indexes to match the data.
    if (aReader.ReadUInt16() != 1)
        return;
    const quint32 regionListOffset = aReader.ReadUInt32();
    const int dataCount = aReader.ReadUInt16();
    aReader.Require(dataCount, 4, "item variation data offsets");
    if (regionListOffset > quint32(aReader.Size()))
        RaiseFontException(QStringLiteral("Item variation store: region list offset beyond the data."));
    TByteReader regions = aReader.Slice(regionListOffset, aReader.Size() - regionListOffset);
    regions.Require(2, 1, "variation region list");
    fVariationRegionList.LoadFromStream(regions, aAxesCount);
    for (int i = 0; i < dataCount; ++i) {
        // The offsets are read by position, the third one at 8 + 4 * 2 = 16, because the array
        // follows the 8 header bytes.
        aReader.Seek(8 + 4 * qint64(i));
        const quint32 offset = aReader.ReadUInt32();
        // Added before the offset is examined, so a null offset still takes up its outer index, as
        // a subtable without rows.
        TItemVariationDataSubtable *subtable = fItemVariationDataSubtables.Add(std::make_unique<TItemVariationDataSubtable>());
        if (offset == 0)
            continue;
        if (offset > quint32(aReader.Size()))
            RaiseFontException(QStringLiteral("Item variation store: data offset beyond the data."));
        TByteReader data = aReader.Slice(offset, aReader.Size() - offset);
        data.Require(6, 1, "item variation data");
        subtable->LoadFromStream(data);
    }
}

void TItemVariationStore::SaveToStream(TByteWriter &aWriter, const TVariationAxes &aVariationAxes) const
{
    SaveToStream(aWriter, aVariationAxes.Used());
}

void TItemVariationStore::SaveToStream(TByteWriter &aWriter, int aAxisCount) const
{
    const int headerSize = 8 + 4 * fItemVariationDataSubtables.Count();
    // The regions are serialized first because their size decides where the subtables start. Two
    // subtables and one region on one axis give a header of 16 bytes and a region list of 4 + 6,
    // so the first subtable stands at 26.
    TByteWriter regions;
    fVariationRegionList.SaveToStream(regions, aAxisCount);
    const qsizetype start = aWriter.Position();
    aWriter.WriteUInt16(1);
    aWriter.WriteUInt32(quint32(headerSize));
    aWriter.WriteUInt16(quint16(fItemVariationDataSubtables.Count()));
    TVarDataOptimizer optimizer(headerSize + int(regions.Data().size()));
    for (const auto &subtable : fItemVariationDataSubtables)
        aWriter.WriteUInt32(quint32(optimizer.GetOffset(*subtable)));
    Q_ASSERT(aWriter.Position() - start == headerSize);
    aWriter.WriteBytes(regions.Data());
    aWriter.WriteBytes(optimizer.Stream());
}

double TItemVariationStore::Evaluate(const TVarTuple &aTuple, const TItemVariationDataSubtable &aSubtable,
                                     const TIntegerList &aRow) const
{
    // The sum stays unrounded; the callers round once at the end. Two deltas of 1 at scalars of
    // 0.4 give 0.8 and so 1, where rounding each would give 0. aRow needs a value for each column
    // of the subtable.
    double sum = 0;
    for (int j = 0; j < aSubtable.RegionIndexes.Count(); ++j) {
        const int region = aSubtable.RegionIndexes[j];
        const int delta = aRow.Items(j);
        if (!fVariationRegionList.ValidIndex(region))
            continue;
        sum += delta * fVariationRegionList[region]->CalcAxisScalar(aTuple, false);
    }
    return sum;
}

int TItemVariationStore::GetDelta(const TVarTuple &aTuple, int aDeltaOuter, int aDeltaInner) const
{
    // The pair that stands for no variation, as MergeVariation hands out for rows without effect.
    // Other indexes outside the store give 0 as well.
    if (aDeltaOuter == 0xFFFF && aDeltaInner == 0xFFFF)
        return 0;
    if (!fItemVariationDataSubtables.ValidIndex(aDeltaOuter))
        return 0;
    const TItemVariationDataSubtable &subtable = *fItemVariationDataSubtables[aDeltaOuter];
    if (!subtable.DeltaSets.ValidIndex(aDeltaInner))
        return 0;
    return int(RoundToInt(Evaluate(aTuple, subtable, *subtable.DeltaSets[aDeltaInner])));
}

int TItemVariationStore::GetCFF2Delta(const TVarTuple &aTuple, int aDeltaOuter, const TIntegerList &aDeltaSet) const
{
    // The subtable supplies just the regions, while the deltas come from the caller. aDeltaOuter
    // must be a valid subtable index.
    return int(RoundToInt(Evaluate(aTuple, *fItemVariationDataSubtables.Items(aDeltaOuter), aDeltaSet)));
}

void TItemVariationStore::Apply(TFontMaster &aFontMaster, const TMVValueRecord &aValueRecord) const
{
    const int delta = GetDelta(aFontMaster.Tuple(), aValueRecord.deltaSetOuterIndex, aValueRecord.deltaSetInnerIndex);
    if (delta != 0)
        aFontMaster.Metrics().ProcessDelta(aValueRecord.valueTag, delta);
}

// The list receives pointers into the regions, so it may be used only while those regions exist;
// Clear and RollBack can delete them.
void TItemVariationStore::AllTuples(TVarTupleRefs &aVarTupleList) const
{
    for (const auto &region : fVariationRegionList) {
        aVarTupleList.AddUnique(&region->fStartTuple);
        aVarTupleList.AddUnique(&region->fPeakTuple);
        aVarTupleList.AddUnique(&region->fEndTuple);
    }
}

void TItemVariationStore::ApplicableTuples(int aDeltaOuter, TVarTupleRefs &aVarTupleList) const
{
    if (!fItemVariationDataSubtables.ValidIndex(aDeltaOuter))
        return;
    // Asked for every varying value and anchor of a font read: the list
    // grows once, not tuple by tuple.
    const auto &regions = fItemVariationDataSubtables[aDeltaOuter]->RegionIndexes;
    aVarTupleList.reserve(aVarTupleList.size() + 3 * qsizetype(regions.Count()));
    for (int index : regions) {
        if (!fVariationRegionList.ValidIndex(index))
            continue;
        const TVariationRegion &region = *fVariationRegionList[index];
        aVarTupleList.AddUnique(&region.fStartTuple);
        aVarTupleList.AddUnique(&region.fPeakTuple);
        aVarTupleList.AddUnique(&region.fEndTuple);
    }
}

TItemVariationStore::TExtent TItemVariationStore::Extent() const
{
    // Records counts and no contents, which is enough for RollBack as long as regions, subtables
    // and rows have only been appended since.
    TExtent extent;
    extent.fRegions = fVariationRegionList.Count();
    for (const auto &subtable : fItemVariationDataSubtables)
        extent.fRows.append(subtable->DeltaSets.Count());
    return extent;
}

void TItemVariationStore::RollBack(const TExtent &aExtent)
{
    // With recorded rows 3, 5 and present rows 4, 5, 2, the third subtable goes first and then the
    // last row of the first one. After this loop each remaining subtable has a recorded row count.
    // Entries queued by CollectVariation are not touched.
    while (fItemVariationDataSubtables.Count() > aExtent.fRows.size())
        fItemVariationDataSubtables.Delete(fItemVariationDataSubtables.Count() - 1);
    for (int i = 0; i < fItemVariationDataSubtables.Count(); ++i) {
        TDeltaSets &rows = fItemVariationDataSubtables[i]->DeltaSets;
        while (rows.Count() > aExtent.fRows[i])
            rows.Delete(rows.Count() - 1);
    }
    while (fVariationRegionList.Count() > aExtent.fRegions)
        fVariationRegionList.Delete(fVariationRegionList.Count() - 1);
    // The merge indexes may describe rows that are gone; they are built anew.
    fMergeIndexes.clear();
}

int TItemVariationStore::ForceRegion(const TVariationRegion &aVariationRegion)
{
    // An equal region is reused and a new one goes to the end, so region indexes already stored in
    // subtables keep their meaning.
    const int index = fVariationRegionList.FindEqualRegion(aVariationRegion);
    if (index >= 0)
        return index;
    auto region = std::make_unique<TVariationRegion>();
    region->Assign(aVariationRegion);
    fVariationRegionList.Add(std::move(region));
    return fVariationRegionList.Count() - 1;
}

// Gives the lookup data of one subtable, rebuilt when needed. The reference holds until the cache
// is resized, so a subtable must be added before its index is fetched.
TItemVariationStore::TMergeIndex &TItemVariationStore::MergeIndex(int aOuter)
{
    if (fMergeIndexes.size() < fItemVariationDataSubtables.Count())
        fMergeIndexes.resize(fItemVariationDataSubtables.Count());
    const TItemVariationDataSubtable &subtable = *fItemVariationDataSubtables[aOuter];
    TMergeIndex &index = fMergeIndexes[aOuter];
    // Notices another subtable at this position and added or removed rows or columns, but not
    // values changed in place; code that rewrites rows has to clear the cache.
    if (index.fSubtable == &subtable && index.fRowCount == subtable.DeltaSets.Count()
        && index.fColumnCount == subtable.RegionIndexes.Count())
        return index;
    index.fSubtable = &subtable;
    index.fRowCount = subtable.DeltaSets.Count();
    index.fColumnCount = subtable.RegionIndexes.Count();
    index.fShortDeltaCount = subtable.DeltaSets.CalcShortDeltaCount();
    index.fFirstRows.clear();
    // Backwards, so the first of equal rows is the one kept.
    for (int i = subtable.DeltaSets.Count() - 1; i >= 0; --i)
        index.fFirstRows.insert(subtable.DeltaSets[i]->Values(), i);
    return index;
}

int TItemVariationStore::FindOptimalOuterIndex(const TItemVariationDataSubtable &aItem)
{
    // Halving puts counts 2 and 3 in one class, 4 and 5 in the next, so a row with 3 wide columns
    // joins a subtable with 2 or 3 but not one with 4. Joining raises the subtable's count at most
    // to the larger of the two, which stays in the same class.
    const int wanted = aItem.DeltaSets.CalcShortDeltaCount() / 2;
    for (int i = 0; i < fItemVariationDataSubtables.Count(); ++i) {
        if (fItemVariationDataSubtables[i]->RegionIndexes.Values() == aItem.RegionIndexes.Values()
            && MergeIndex(i).fShortDeltaCount / 2 == wanted)
            return i;
    }
    return -1;
}

// Stores the first row of aItem, or finds an equal one, and writes its position to aValueRecord.
// Other rows of aItem are not stored.
void TItemVariationStore::MergeVariation(const TItemVariationDataSubtable &aItem, TVarValueRecord &aValueRecord)
{
    // Without regions, without rows or with nothing but zeros there is nothing to store; GetDelta
    // answers 0 for the pair set here.
    if (aItem.RegionIndexes.IsEmpty() || aItem.DeltaSets.IsEmpty() || aItem.DeltaSets.First()->Values().count(0) == aItem.DeltaSets.First()->Count()) {
        aValueRecord.deltaSetOuterIndex = 0xFFFF;
        aValueRecord.deltaSetInnerIndex = 0xFFFF;
        return;
    }
    int outer = FindOptimalOuterIndex(aItem);
    if (outer < 0) {
        auto subtable = std::make_unique<TItemVariationDataSubtable>();
        subtable->RegionIndexes = aItem.RegionIndexes;
        fItemVariationDataSubtables.Add(std::move(subtable));
        outer = fItemVariationDataSubtables.Count() - 1;
    }
    TItemVariationDataSubtable &subtable = *fItemVariationDataSubtables[outer];
    TMergeIndex &index = MergeIndex(outer);
    const TDeltaSet &row = *aItem.DeltaSets.First();
    int inner = index.fFirstRows.value(row.Values(), -1);
    if (inner < 0) {
        subtable.DeltaSets.Add(std::make_unique<TDeltaSet>(row));
        inner = subtable.DeltaSets.Count() - 1;
        // The cache is brought up to date by hand. Otherwise the changed row count would make
        // MergeIndex go through the whole subtable again for each added row.
        index.fRowCount = subtable.DeltaSets.Count();
        index.fShortDeltaCount = std::max(index.fShortDeltaCount, row.CalcShortDeltaCount());
        index.fFirstRows.insert(row.Values(), inner);
    }
    aValueRecord.deltaSetOuterIndex = quint16(outer);
    aValueRecord.deltaSetInnerIndex = quint16(inner);
}

// The store takes the entry over, and its fValueRecord is filled in by ProcessCollectedEntries,
// which leaves the entry in the list. Read the indexes after that call and before Clear.
void TItemVariationStore::CollectVariation(std::unique_ptr<TItemVariationOptimizeEntry> aEntry)
{
    fItemVariationOptimizeEntries->Add(std::move(aEntry));
}

void TItemVariationStore::LogStore() const
{
    QString listing;
    // Writes one line for each row and no mark between subtables, so line numbers match inner
    // indexes just for the first subtable.
    for (const auto &subtable : fItemVariationDataSubtables) {
        for (const auto &set : subtable->DeltaSets) {
            for (int v : *set)
                listing += QStringLiteral("  %1").arg(v);
            listing += QLatin1Char('\n');
        }
    }
    LogTrace(listing);
}

} // namespace vt
