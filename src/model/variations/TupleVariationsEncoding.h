// One glyph's GlyphVariationData encoded apart from the font's other glyphs,
// so that a font's glyphs can be encoded at once on several threads. Only the
// shared tuples are left to a serial step: the bytes keep a glyph-local
// tuple index in every header, and AppendTo replaces it by the peak's index
// among the font's shared tuples, glyph after glyph, so the shared tuples and
// the bytes are the same however the encoding was spread over threads.
#pragma once

#include "model/variations/TupleVariations.h"

#include <exception>
#include <vector>

namespace vt {

struct TEncodedGlyphVariations {
    int glyphIndex = -1;
    QByteArray bytes;
    // Per header: where its tuple index lies in bytes, and its peak.
    std::vector<qsizetype> tupleIndexAt;
    std::vector<TVarTuple> peaks;
    // What the encoding raised, and whether before or after the headers were
    // written: AppendTo raises it where a save in one go would have.
    std::exception_ptr failure;
    bool failedAfterHeaders = false;

    // Appends the glyph's data to aWriter, each peak among aSharedTuples
    // (appended when new); raises the encoding's failure, or FontException
    // naming the glyph when the shared tuples overflow.
    void AppendTo(TByteWriter &aWriter, TVarTuples &aSharedTuples);
};

// Encodes aHeaders (as TTupleVariationHeaders::SaveToStream saves them),
// touching nothing but aHeaders and aEncoded; failures are kept in aEncoded,
// not raised.
void EncodeGlyphVariations(TTupleVariationHeaders &aHeaders, TEncodedGlyphVariations &aEncoded);

} // namespace vt
