/*
 * Holds the out-of-line rest of the glyph index: recording a changed fingerprint and numbering
 * epochs.
 */
#include "layout/LookupGlyphIndex.h"

#include <atomic>

namespace vt {

void TLookupFingerprint::AddDiffering(quint64 aValue)
{
    if (fSame) {
        // Drops the old values from here on; later ones are appended.
        fValues.resize(fPosition);
        fSame = false;
    }
    fValues.push_back(aValue);
    ++fPosition;
}

quint64 TLookupGlyphIndex::NextEpoch()
{
    static std::atomic<quint64> next{1};
    return next++;
}

} // namespace vt
