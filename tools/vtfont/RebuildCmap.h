// "vtfont retable --rebuild-cmap": a cmap built as the exporter builds it,
// from the Unicode mappings and variation sequences of the font's own cmap.
#pragma once

#include <memory>

namespace vt {
class TTableCmap;
}

namespace vt::tool {

struct TCmapRebuildOptions {
    bool Symbol = false; // the record set of a symbol font
    bool Legacy = true;  // with the Macintosh Roman record
};

// The exporter's records for the source's code points, then every code point
// its (3, 1) or (3, 10) subtable maps ((3, 1) wins), in code-point order, then
// its (0, 5) sequences, each a default sequence when its glyph is the one its
// base character maps to.
std::unique_ptr<TTableCmap> RebuildCmap(const TTableCmap &aSource, const TCmapRebuildOptions &aOptions);

} // namespace vt::tool
