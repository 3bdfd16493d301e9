// The gvar table of a raw font read into per-glyph tuple variation headers
// and written back. Shared by the gvar subcommands and the gvar benchmark;
// the font file input and output of the program will take over.
#pragma once

#include "RawSfnt.h"

#include "document/FontContainer.h"
#include "model/variations/TupleVariations.h"
#include "model/variations/VariationAxes.h"

#include <memory>
#include <vector>

namespace vt::tool {

// The parts of a gvar table the glyph data needs.
struct TGvarFrame {
    int axisCount = 0;
    TVarTuples sharedTuples;
    std::vector<qint64> offsets; // glyphCount + 1, from the table's start
};

// Raises VtError or FontException when the header, offsets or shared tuples
// do not fit the table or the glyph count differs from aGlyphCount.
TGvarFrame ReadGvarFrame(const QByteArray &aGvar, int aGlyphCount);

// A font's glyphs with their default outlines, shapes and variation headers.
struct TVariedFont {
    explicit TVariedFont(const QString &aPath);
    // (Re)reads every glyph's headers from the font's gvar; a glyph whose data
    // cannot be read loses its variations with a warning on the error output.
    void ReadGlyphs();

    TRawSfnt sfnt;
    TFontContainer font;
    TVariationAxes axes;
    TGvarFrame frame;
    std::vector<std::unique_ptr<TGlyphVariationShape>> shapes;
    std::vector<std::unique_ptr<TTupleVariationHeaders>> glyphs;
};

// A gvar with 32-bit offsets and the shared tuples after the glyph data.
QByteArray WriteGvar(int aAxisCount, std::vector<std::unique_ptr<TTupleVariationHeaders>> &aGlyphs);

} // namespace vt::tool
