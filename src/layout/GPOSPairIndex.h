// The index behind TGPOSPairList::FindPair: the pairs of a list by a hash of
// both classes' glyphs, so that a reader checking every new pair of a large
// kerning subtable against those before it does not scan the list per pair.
//
// It follows the list by its revision: pairs appended since the last search
// are added, any other change of the list (insert, removal, reordering)
// rebuilds it. The glyphs of a listed pair's classes are taken to stay as
// they were while the list is searched, as they do while a source is read.
#pragma once

#include "model/variations/OwningList.h"

#include <QHash>

#include <cstdint>
#include <vector>

namespace vt {

class TGlyphClass;
class TGPOSPair;

class TGPOSPairIndex {
public:
    // The first pair of aPairs, in list order, whose classes hold the same
    // glyphs as the two given; nil when none does.
    TGPOSPair *Find(const TOwningList<TGPOSPair> &aPairs, const TGlyphClass &aFirst, const TGlyphClass &aSecond);

private:
    void CatchUp(const TOwningList<TGPOSPair> &aPairs);

    QHash<size_t, std::vector<int>> fByGlyphs;
    std::uint64_t fRevision = 0;
    int fCount = 0;
    // The last pair indexed, which an insert before it would have moved.
    const TGPOSPair *fLast = nullptr;
};

} // namespace vt
