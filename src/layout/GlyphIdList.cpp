/*
 * Bounds-checked reading and removal by value for the list of glyph ids; a miss in either raises
 * the same range error.
 */
#include "layout/GlyphIdList.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

GlyphID TGlyphIdList::Items(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        RaiseArgumentOutOfRange();
    return fIds[aIndex];
}

void TGlyphIdList::Remove(GlyphID aId)
{
    const int index = IndexOf(aId);
    if (index < 0)
        RaiseArgumentOutOfRange();
    // Later ids move down one place, so their indexes change.
    fIds.removeAt(index);
}

} // namespace vt
