// The text tool's run and the shaped line made from it: replacing an item
// by the glyphs the shaping engine turned it into, when the user picks one of
// them.
#pragma once

namespace vt {

class TGlyphPositioning;
class TSmartText;

// Every glyph of the picked glyph's script segment that comes from the same
// item takes that item's place, in segment order; the picked one becomes
// current.
void ForceCharacter(TSmartText &aText, const TGlyphPositioning &aPicked);

} // namespace vt
