// The font's kerning between two glyphs for composite positioning: a glyph
// run of the two glyphs at the master, shaped with the feature 'kern' alone.
#pragma once

namespace vt {

class TFontContainer;
class TFontMaster;

// The first glyph's advance and placement change; false when the run does
// not form one script segment of two glyphs or shaping fails.
bool TwoGlyphKerning(TFontContainer &aFont, int aFirst, int aSecond, TFontMaster *aMaster, int &aXAdvance,
                     int &aXPlacement);

// Makes composite positioning use TwoGlyphKerning.
void InstallCompositeKerning();

} // namespace vt
