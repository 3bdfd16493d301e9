#include "layout/LookupGlyphIndex.h"

namespace vt {

void TLookupFingerprint::AddDiffering(quint64 aValue)
{
    if (fSame) {
        fValues.resize(fPosition);
        fSame = false;
    }
    fValues.push_back(aValue);
    ++fPosition;
}

} // namespace vt
