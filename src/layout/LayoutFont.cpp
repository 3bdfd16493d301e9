/*
 * Finds a glyph by name, scanning the glyphs in index order.
 */
#include "layout/LayoutFont.h"

namespace vt {

int TLayoutFont::GlyphIndexByName(const QString &aName) const
{
    for (int i = 0; i < GlyphCount(); ++i)
        if (GlyphName(i) == aName)
            return i;
    return -1;
}

} // namespace vt
