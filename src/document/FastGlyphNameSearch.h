// A fast glyph-name search over a font, ended on every exit.
#pragma once

#include "document/FontContainer.h"

namespace vt {

// Glyph look-ups by name go through the font's name index while it lives;
// the names must not change meanwhile.
class TFastGlyphNameSearch {
public:
    explicit TFastGlyphNameSearch(TFontContainer &aFont) : fFont(aFont) { fFont.BeginFastGlyphNameSearch(); }
    ~TFastGlyphNameSearch() { fFont.EndFastGlyphNameSearch(); }
    TFastGlyphNameSearch(const TFastGlyphNameSearch &) = delete;
    TFastGlyphNameSearch &operator=(const TFastGlyphNameSearch &) = delete;

private:
    TFontContainer &fFont;
};

} // namespace vt
