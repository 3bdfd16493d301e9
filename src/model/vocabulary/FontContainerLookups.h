// The look-ups of a font container that the code-page computation needs: the
// glyph a code point maps to, whether a range of code points is supported,
// the symbol-font flag and the global metrics. The font container derives
// from it; tests use a small fake.
#pragma once

#include "model/vocabulary/FontDataTypes.globalmetrics.h"

namespace vt {

class TFontContainerLookups {
public:
    virtual ~TFontContainerLookups() = default;

    // The index of the glyph the font maps to the code point, or -1 when none
    // does (glyph index 0 is a valid result).
    virtual qint32 GlyphIndexByCodepoint(qint64 aCodePoint) const = 0;
    // True when the code points of the inclusive range that the font maps to
    // glyphs are at least 1 percent of the range's size.
    virtual bool SupportsCharacterRange(qint64 aFirst, qint64 aLast) const = 0;

    bool fIsSymbol = false; // a symbol font: its characters live at 0xF000 to 0xF0FF
    TGlobalMetrics fGlobalMetrics;
};

} // namespace vt
