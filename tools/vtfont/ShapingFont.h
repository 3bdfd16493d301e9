// A font file loaded just far enough to shape text with it: one glyph per
// maxp entry, named from post (else "gidN"), the Unicode cmap and the hmtx
// advance widths, and GDEF, GSUB and GPOS read into the font's feature set
// through the table readers. Outlines only when asked: shaping reads none.
// Shared by the shaping subcommands, the shaping benchmark and the run
// drawing tests.
#pragma once

#include "RawSfnt.h"

#include "document/FontContainer.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"
#include "model/vocabulary/UnicodeUnit4IC.h"

namespace vt::tool {

// The Unicode data shaping reads (properties, scripts, joining types,
// mirroring pairs) from a folder of the Unicode files, installed as the
// process-wide instances while it lives. Lighter than the whole reference
// data module, which also builds the glyph-name lists (so the trace names
// missing characters only by their control-code names here).
class TShapingReferenceData {
public:
    explicit TShapingReferenceData(const QString &aUnicodeFolder);
    ~TShapingReferenceData();
    TShapingReferenceData(const TShapingReferenceData &) = delete;
    TShapingReferenceData &operator=(const TShapingReferenceData &) = delete;

private:
    TUnicodeNames fNames;
    TUnicodeScripts fScripts;
    TUnicodeArabicShapingEntries fShaping;
    TUnicodeOMPL fMirroring;
};

// The font emptied, then one glyph per maxp entry, named from post, and the
// Unicode cmap's characters. Raises VtError when maxp is missing.
void LoadNamedGlyphs(const TRawSfnt &aSfnt, TFontContainer &aFont);

// Raises VtError when maxp, hhea or hmtx is missing or too short. With
// aOutlines the glyf outlines are decoded too, for drawing shaped text.
void LoadShapingFont(const TRawSfnt &aSfnt, TFontContainer &aFont, bool aOutlines = false);

} // namespace vt::tool
