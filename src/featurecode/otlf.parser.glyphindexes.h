// The glyph look-ups of a parse through indexes instead of scans: glyph
// names through the font's name index, single-glyph classes through the
// class list's table by glyph id. A source of a large font names tens of
// thousands of glyphs, and a scan of 65 000 glyphs or classes per name made
// reading it quadratic.
#pragma once

#include "document/FastGlyphNameSearch.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"

#include <optional>

namespace vt {

// While it lives the parse must rename no glyph and remove no class: both
// indexes are made when it starts and kept only as far as adding goes. The
// name index is made again at the next parse only when names or the glyph
// list changed meanwhile.
class TGlyphIndexesInUse {
public:
    // aFont: the font the set's glyphs are named in, or nil for the set's
    // own font when that is a font container.
    explicit TGlyphIndexesInUse(TOpenTypeFeatureSet &aSet, TFontContainer *aFont = nullptr)
        : fClasses(aSet.GlyphClasses())
    {
        if (TFontContainer *font = aFont ? aFont : dynamic_cast<TFontContainer *>(aSet.Font()))
            fNames.emplace(*font);
        fClasses.BeginFastGlyphId();
    }
    ~TGlyphIndexesInUse() { fClasses.EndFastGlyphId(); }
    TGlyphIndexesInUse(const TGlyphIndexesInUse &) = delete;
    TGlyphIndexesInUse &operator=(const TGlyphIndexesInUse &) = delete;

private:
    std::optional<TFastGlyphNameSearch> fNames;
    TGlyphClassList &fClasses;
};

} // namespace vt
