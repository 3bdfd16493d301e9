/*
 * Finds the first pair with the same glyphs through a hash of both classes' glyph lists. Find
 * first lets CatchUp bring the hash level with the list, which indexes just the new tail or starts
 * again from nothing. Candidates are then compared in full, because different glyphs can share a
 * hash.
 */
#include "layout/GPOSPairIndex.h"

#include "layout/GPOSPair.h"
#include "layout/GlyphClass.h"

namespace vt {

namespace {

size_t PairKey(const TGlyphClass &aFirst, const TGlyphClass &aSecond)
{
    const QList<int> &first = aFirst.Glyphs();
    const QList<int> &second = aSecond.Glyphs();
    return qHashRange(second.begin(), second.end(), qHashRange(first.begin(), first.end(), first.size()));
}

} // namespace

void TGPOSPairIndex::CatchUp(const TOwningList<TGPOSPair> &aPairs)
{
    // With 5 pairs indexed at revision 9, 7 pairs at revision 11 count as appended if the fifth is
    // still fLast.
    const bool onlyAppended = aPairs.Count() >= fCount &&
                              aPairs.Revision() - fRevision == std::uint64_t(aPairs.Count() - fCount) &&
                              (fCount == 0 || aPairs.Items(fCount - 1) == fLast);
    if (!onlyAppended) {
        fByGlyphs.clear();
        fCount = 0;
    }
    for (; fCount < aPairs.Count(); ++fCount) {
        const TGPOSPair *pair = aPairs.Items(fCount);
        if (pair->IsValid())
            fByGlyphs[PairKey(*pair->ClassFirst(), *pair->ClassSecond())].push_back(fCount);
    }
    fRevision = aPairs.Revision();
    fLast = fCount > 0 ? aPairs.Items(fCount - 1) : nullptr;
}

TGPOSPair *TGPOSPairIndex::Find(const TOwningList<TGPOSPair> &aPairs, const TGlyphClass &aFirst,
                                const TGlyphClass &aSecond)
{
    CatchUp(aPairs);
    const auto candidates = fByGlyphs.constFind(PairKey(aFirst, aSecond));
    if (candidates == fByGlyphs.cend())
        return nullptr;
    // Positions were pushed in ascending order, so the first match is also first in the list.
    for (int i : *candidates) {
        TGPOSPair *pair = aPairs.Items(i);
        if (pair->IsValid() && pair->ClassFirst()->Matches(aFirst) && pair->ClassSecond()->Matches(aSecond))
            return pair;
    }
    return nullptr;
}

} // namespace vt
