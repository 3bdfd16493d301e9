#include "model/variations/TupleVariationsEncoding.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QVarLengthArray>

namespace vt {

namespace {

constexpr quint16 kSharedPointNumbers = 0x8000;
constexpr quint16 kTupleIndexMask = 0x0FFF;
constexpr int kMaxSharedTuples = 4095;
constexpr int kMaxHeaders = 4095;

// Runs aWrite; a FontException it raises is raised again naming the glyph.
template <class F> void InGlyph(int aGlyphIndex, const F &aWrite)
{
    try {
        aWrite();
    } catch (const FontException &e) {
        RaiseFontExceptionFmt(QStringLiteral("Glyph %d: %s"), {aGlyphIndex, e.Message()});
    }
}

void Encode(TTupleVariationHeaders &aHeaders, TEncodedGlyphVariations &aEncoded)
{
    if (!aHeaders.FullyCompatible())
        return;
    const int glyph = aHeaders.fGlyphIndex;
    if (aHeaders.Count() > kMaxHeaders)
        RaiseFontExceptionFmt(QStringLiteral("Too many tuple variation headers (%d) for glyph %d"),
                              {aHeaders.Count(), glyph});
    // Every header's rounded deltas, kept from the sizing for the writing.
    QVarLengthArray<int, 4096> rounded;
    QVarLengthArray<qsizetype, 32> roundedAt(aHeaders.Count());
    for (int i = 0; i < aHeaders.Count(); ++i) {
        roundedAt[i] = rounded.size();
        rounded.resize(rounded.size() + 2 * aHeaders.Items(i)->fDeltas.size());
    }
    for (int i = aHeaders.Count() - 1; i >= 0; --i) {
        aHeaders.Items(i)->PrepareForSave(rounded.data() + roundedAt[i]);
        if (aHeaders.Items(i)->fEmpty) {
            aHeaders.Delete(i);
            roundedAt.remove(i);
        }
    }
    if (aHeaders.IsEmpty())
        return;
    TPackedPointNumbers shared;
    aHeaders.ChooseSharedPointNumbers(shared);
    // Written in place: the headers first, each variation data size and the
    // data offset filled in once the data behind them is written. The
    // headers take their peaks' indexes among the glyph's own peaks here.
    TByteWriter writer;
    writer.WriteUInt16(quint16(aHeaders.Count() | (shared.IsEmpty() ? 0 : kSharedPointNumbers)));
    writer.WriteUInt16(0);
    TVarTuples glyphPeaks;
    QVarLengthArray<qsizetype, 32> sizeAt(aHeaders.Count());
    aEncoded.tupleIndexAt.reserve(std::size_t(aHeaders.Count()));
    aEncoded.peaks.reserve(std::size_t(aHeaders.Count()));
    for (int i = 0; i < aHeaders.Count(); ++i) {
        const TTupleVariationHeader &header = *aHeaders.Items(i);
        sizeAt[i] = writer.Position();
        header.SaveHeader(writer, glyphPeaks);
        aEncoded.tupleIndexAt.push_back(sizeAt[i] + 2);
        aEncoded.peaks.push_back(header.fPeakTuple);
    }
    aEncoded.failedAfterHeaders = true;
    const qsizetype dataOffset = writer.Position();
    if (dataOffset > 0xFFFF)
        RaiseFontExceptionFmt(QStringLiteral("Tuple variation headers of glyph %d take %d bytes, more than 65535."),
                              {glyph, int(dataOffset)});
    writer.PatchUInt16(2, quint16(dataOffset));
    if (!shared.IsEmpty())
        shared.SaveToFontStream(writer);
    InGlyph(glyph, [&] {
        for (int i = 0; i < aHeaders.Count(); ++i) {
            TTupleVariationHeader &header = *aHeaders.Items(i);
            header.SaveVariationData(writer, shared, rounded.constData() + roundedAt[i]);
            writer.PatchUInt16(sizeAt[i], quint16(header.fVariationDataSize));
        }
    });
    aEncoded.failedAfterHeaders = false;
    aEncoded.bytes = writer.TakeData();
}

} // namespace

void EncodeGlyphVariations(TTupleVariationHeaders &aHeaders, TEncodedGlyphVariations &aEncoded)
{
    aEncoded = TEncodedGlyphVariations();
    aEncoded.glyphIndex = aHeaders.fGlyphIndex;
    try {
        Encode(aHeaders, aEncoded);
    } catch (...) {
        aEncoded.failure = std::current_exception();
    }
}

void TEncodedGlyphVariations::AppendTo(TByteWriter &aWriter, TVarTuples &aSharedTuples)
{
    if (failure && !failedAfterHeaders)
        std::rethrow_exception(failure);
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        int index = 0;
        InGlyph(glyphIndex, [&] {
            index = aSharedTuples.Force(peaks[i]);
            if (aSharedTuples.size() > kMaxSharedTuples)
                RaiseFontException(QStringLiteral("Too many shared tuples."));
        });
        // Data that failed behind the headers left no bytes; its peaks are
        // matched all the same, as a save in one go got that far.
        if (failure)
            continue;
        const qsizetype at = tupleIndexAt[i];
        const quint16 flags = quint16((uchar(bytes[at]) << 8 | uchar(bytes[at + 1])) & ~kTupleIndexMask);
        const quint16 field = quint16(flags | index);
        bytes[at] = char(field >> 8);
        bytes[at + 1] = char(field);
    }
    if (failure)
        std::rethrow_exception(failure);
    aWriter.WriteBytes(bytes);
}

} // namespace vt
