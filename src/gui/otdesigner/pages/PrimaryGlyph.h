// The glyph a page shows first for a glyph class: its primary glyph, or
// none for an empty class or one whose primary index the font lacks.
#pragma once

namespace vt {

class TFontContainer;
class TGlyphClass;
class TGlyphContainer;

namespace otdesigner {

TGlyphContainer *PrimaryGlyphOf(TFontContainer &aFont, const TGlyphClass *aClass);

} // namespace otdesigner
} // namespace vt
