// The layout tables of a font file through the model and back, as the
// importer and the exporter move them: GDEF, GSUB and GPOS read into a font,
// cleaned up after loading, the font copied, the copy cleaned up before the
// split, split, and GSUB, GPOS and GDEF written. Shared by "otl-roundtrip",
// "kern-convert" and the benchmark.
#pragma once

#include "LayoutTables.h"
#include "RawSfnt.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace vt {
class TFontContainer;
class TOpenTypeFeatureSet;
}

namespace vt::tool {

// Exit code of a font whose lookups include a kind the model does not carry
// yet: its tables would come back without those lookups.
inline constexpr int kNotCarriedExitCode = 2;

// Glyphs named from post, the cmap's code points, and no OpenType glyph
// types: those come from GDEF only.
void LoadLayoutGlyphs(const TRawSfnt &aSfnt, TFontContainer &aFont);
// GDEF, GSUB and GPOS read into the font's feature set. Raises VtError with
// kNotCarriedExitCode naming the first lookup of a kind not carried yet, and
// VtError for a lookup that could not be read.
void ReadLayoutTables(const TRawSfnt &aSfnt, TFontContainer &aFont);
// Both of the above.
void LoadLayoutFont(const TRawSfnt &aSfnt, TFontContainer &aFont);

// Each table is absent when not written: GSUB and GPOS only when their part
// has a script, GDEF when either of them was written or the font has
// ligature carets.
struct TLayoutTableBytes {
    std::optional<QByteArray> gsub;
    std::optional<QByteArray> gpos;
    std::optional<QByteArray> gdef;
};

// Cleans aFont's set up after loading, lets aEdit change it (when given),
// copies the font as the exporter does and writes the copy's tables.
TLayoutTableBytes WriteLayoutTables(TFontContainer &aFont,
                                    const std::function<void(TOpenTypeFeatureSet &)> &aEdit = {});
// The exporter's part on the set of the font's copy: clean-up before the
// split, split, GSUB, GPOS and GDEF written.
TLayoutTableBytes WriteSplitLayoutTables(TOpenTypeFeatureSet &aSet);

// GSUB, GPOS and GDEF of aSfnt replaced by aTables, or dropped.
void ReplaceLayoutTables(TRawSfnt &aSfnt, const TLayoutTableBytes &aTables);

} // namespace vt::tool
