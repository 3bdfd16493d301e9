// The glyf and loca tables of a raw font decoded into a font container's
// outlines and encoded back. Shared by the glyf subcommands and the glyf
// benchmark; the font file input and output of the program will take over.
#pragma once

#include "RawSfnt.h"

#include "document/FontContainer.h"

namespace vt::tool {

// Fills aFont with one glyph per maxp entry, named by aNames, decodes every
// non-empty loca entry and connects the components. Raises VtError when the
// tables are missing or too short for their counts.
void DecodeGlyf(const TRawSfnt &aSfnt, const TGlyphNameFile &aNames, TFontContainer &aFont);
// Decodes the outlines of the glyphs aFont already holds, one per maxp
// entry, and connects the components.
void DecodeGlyfOutlines(const TRawSfnt &aSfnt, TFontContainer &aFont);

// Every glyph's default layer gets its hmtx advance (ReadAdvanceWidths).
void ApplyAdvanceWidths(const TRawSfnt &aSfnt, TFontContainer &aFont);

struct TEncodedGlyf {
    QByteArray glyf;
    QByteArray loca; // long offsets
};

// Every glyph's description padded to four bytes, no overlap flag.
TEncodedGlyf EncodeGlyf(TFontContainer &aFont, bool aIncludeHinting);

// Writes aSfnt to aPath with aFont's glyf and long loca tables.
void SaveWithGlyf(TRawSfnt &aSfnt, TFontContainer &aFont, bool aIncludeHinting, const QString &aPath);

} // namespace vt::tool
