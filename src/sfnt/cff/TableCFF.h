// TTableCFF: the 'CFF ' table of a font with PostScript outlines. It owns the
// table's content (TCFFFont) and hands out glyph names and outlines of its
// first font; it writes a table holding exactly one font.
#pragma once

#include "sfnt/FontTable.h"
#include "sfnt/cff/CFFFont.h"

namespace vt {

class TOutlineElements;
class TTableCmap;

class TTableCFF : public TFontTable {
public:
    explicit TTableCFF(const TTag &aTag = "CFF ");

    // The importer sets head's units per em before loading.
    int fUnitsPerEm = 1000;

    void LoadFromStream(TByteReader &aReader) override;
    void SaveToStream(TByteWriter &aWriter) override;
    void Clear() {}

    TCFFFont &Font() { return fCFFFont; }
    // Nil when the table held no font.
    TCFFFontEntry *FirstFont() const { return fFirstFont; }
    int GlyphCount() const;
    // Empty without a first font or outside its charset.
    QString GetGlyphName(int aGlyph) const;
    // Raises FontException for a glyph whose charstring fails; the caller
    // clears that glyph and goes on.
    void GetGlyphOutlines(int aGlyph, const TTableCmap *aCmap, TOutlineElements &aTarget);

private:
    TCFFFont fCFFFont;
    TCFFFontEntry *fFirstFont = nullptr;
};

} // namespace vt
