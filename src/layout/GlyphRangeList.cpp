/*
 * Turns glyph lists into ranges, and keeps glyph and class entries that are searched one by one.
 * Assign cuts the runs and calls the virtual SetRangeData as each run closes, so the kind of list
 * decides the number a range carries. Sorting coverage ranges changes those numbers, so they are
 * then counted afresh.
 */
#include "layout/GlyphRangeList.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <algorithm>

namespace vt {

const TGlyphRangeEntry &TAbstractGlyphRangeList::Items(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        RaiseArgumentOutOfRange();
    return fRanges[aIndex];
}

// Appends to the ranges already held. In a coverage list, ids 5 6 7 10 11 give 5..7 with data 0
// and 10..11 with data 3.
void TAbstractGlyphRangeList::Assign(const TGlyphIdList &aGlyphList)
{
    if (aGlyphList.IsEmpty())
        return;
    TGlyphRangeEntry range{aGlyphList[0], aGlyphList[0], 0};
    for (int i = 1; i < aGlyphList.Count(); ++i) {
        const quint32 id = aGlyphList[i];
        // The sum is 32 bits wide, so 65535 + 1 does not wrap and a following id 0 starts a new
        // range.
        if (id == range.EndGlyph + 1) {
            range.EndGlyph = id;
            continue;
        }
        SetRangeData(range);
        fRanges.append(range);
        range = {id, id, 0};
    }
    // The last run meets no break in the loop, so it is closed here.
    SetRangeData(range);
    fRanges.append(range);
}

void TAbstractGlyphRangeList::SortByRange()
{
    std::stable_sort(fRanges.begin(), fRanges.end(),
                     [](const TGlyphRangeEntry &a, const TGlyphRangeEntry &b) { return a.StartGlyph < b.StartGlyph; });
}

void TCoverageRangeList::SetRangeData(TGlyphRangeEntry &aRange)
{
    // The running index carries on from one Assign call to the next.
    aRange.Data = fCoverageIndex;
    fCoverageIndex += aRange.GlyphCount();
}

void TCoverageRangeList::SortByRange()
{
    TAbstractGlyphRangeList::SortByRange();
    quint32 index = 0;
    for (TGlyphRangeEntry &range : fRanges) {
        range.Data = index;
        index += range.GlyphCount();
    }
}

namespace ranges {

void TGlyphClassList::AddGlyphList(const TGlyphIdList &aGlyphList, quint32 aClassId)
{
    for (GlyphID id : aGlyphList)
        fEntries.append({id, aClassId});
}

quint32 TGlyphClassList::GlyphClass(quint32 aGlyphId) const
{
    for (const TGlyphClassEntry &entry : fEntries)
        if (entry.GlyphId == aGlyphId)
            return entry.ClassId;
    return 0;
}

void TGlyphClassList::SortByGlyphId()
{
    std::stable_sort(fEntries.begin(), fEntries.end(),
                     [](const TGlyphClassEntry &a, const TGlyphClassEntry &b) { return a.GlyphId < b.GlyphId; });
}

} // namespace ranges
} // namespace vt
