// A font file loaded just far enough to shape text with it: one glyph per
// maxp entry, named from post (else "gidN"), the Unicode cmap and the hmtx
// advance widths. No outlines: shaping reads none. Shared by the shaping
// subcommands and the shaping benchmark.
#pragma once

#include "RawSfnt.h"

#include "document/FontContainer.h"

namespace vt::tool {

// Raises VtError when maxp, hhea or hmtx is missing or too short.
void LoadShapingFont(const TRawSfnt &aSfnt, TFontContainer &aFont);

} // namespace vt::tool
