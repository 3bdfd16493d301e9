#include "document/ColorGlyphs.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

void TColorGlyphs::Add(TGlyphContainer *aGlyph, qint32 aPaletteEntryIndex)
{
    fColorGlyphs.append({aGlyph, aPaletteEntryIndex});
    changed();
}

void TColorGlyphs::Delete(int aIndex)
{
    if (aIndex < 0 || aIndex >= Count())
        RaiseArgumentOutOfRange();
    fColorGlyphs.removeAt(aIndex);
    changed();
}

void TColorGlyphs::Clear()
{
    if (fColorGlyphs.isEmpty())
        return;
    fColorGlyphs.clear();
    changed();
}

bool TColorGlyphs::UsesEntry(qint32 aPaletteEntryIndex) const
{
    for (const TColorGlyph &c : fColorGlyphs)
        if (c.fPaletteEntryIndex == aPaletteEntryIndex)
            return true;
    return false;
}

void TColorGlyphs::changed()
{
    if (fOnChange)
        fOnChange();
}

} // namespace vt
