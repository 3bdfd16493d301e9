// TVarExporter: writes the variation tables of an exported font from its
// working copy: STAT (also for a static font that has axes), and for a
// variable font avar, fvar, gvar and MVAR. HVAR and VVAR are never written:
// a variable export always has TrueType outlines, whose advances vary
// through gvar's phantom points.
//
// Each writer appends one whole table to an empty writer, offsets counting
// from its first byte. The exporter calls them after the axis, style
// attribute and instance names are in the name table, so every name ID is
// set. The encodings' limits (shared tuples, headers per glyph, items) are
// reported by the variation model and fail the export.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/variations/TupleVariationsEncoding.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.lists.h"
#include "sfnt/variations/VarImporter.h"

#include <QByteArray>
#include <QList>

#include <vector>

namespace vt {

class TFontContainer;
class TVarTuples;

class TVarExporter : public TObjectEx {
public:
    VT_LOG_TAG("VarExporter")

    explicit TVarExporter(TFontContainer &aFontContainer);

    void SaveToStreamSTAT(TByteWriter &aWriter);
    void SaveToStreamAvar(TByteWriter &aWriter);
    void SaveToStreamFvar(TByteWriter &aWriter);
    void SaveToStreamGvar(TByteWriter &aWriter);
    void SaveToStreamMVAR(TByteWriter &aWriter);

    // Encodes every glyph's gvar data ahead of SaveToStreamGvar, which then
    // only matches the shared tuples. It builds and reads nothing but the
    // glyphs' layers and interpolators and reads the masters' locations and
    // the axes' used flags and positions; never the names, the value maps
    // or any table. A glyph without an interpolator is left without one.
    // Failures are kept and raised by SaveToStreamGvar, where an encoding in
    // one go would raise them. The next SaveToStreamGvar uses the result,
    // whatever changed since, and the one after encodes afresh.
    void EncodeGvarGlyphs();

    // The threads gvar's glyphs are encoded on at most; 0: as many as the
    // system has. The table is the same whatever the number.
    int MaxThreads = 0;

    // The gvar table after its axis count: aData holds the glyphs'
    // variation data end to end, glyph i ending at aEnds[i] (aEnds[0] = 0).
    // Short offsets pad every glyph's data to an even length; when the padded
    // end would not fit them, long offsets take the data as it is.
    static void WriteGvarBody(TByteWriter &aWriter, int aAxisCount, const TVarTuples &aSharedTuples,
                              const QByteArray &aData, const TOffsets &aEnds);

protected:
    TExceptionClass ExceptionClass() const override { return &ThrowAs<EVARException>; }

private:
    TFontContainer &fFontContainer;
    // EncodeGvarGlyphs' result, by glyph index.
    std::vector<TEncodedGlyphVariations> fGvarGlyphs;
    bool fGvarEncoded = false;
};

} // namespace vt
