// The export choices the document keeps per glyph and per export: which
// destinations a glyph goes to, and which composites an export decomposes.
// Their ordinals are stored in projects and settings: never reorder them.
#pragma once

#include "model/vocabulary/FontDataTypes.sets.h"

namespace vt {

// A glyph's export choice; a glyph holds a set of them. No export selects
// eoNone or the reserved values.
enum TGlyphExportOption : quint8 {
    eoAll, eoNone, eoDesktop, eoWeb, eoReserved4, eoReserved5, eoReserved6, eoReserved7, eoReserved8
};
using TGlyphExportOptions = TEnumSet<TGlyphExportOption, quint16>;
// Which composite glyphs are decomposed on export.
enum TComponentAction : quint8 {
    comNoChange, comDecomposeOverlapping, comDecomposeScaled, comDecomposeOverScal, comDecomposeAll
};

} // namespace vt
