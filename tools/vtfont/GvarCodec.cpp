/*
 * Decodes a gvar table into one set of tuple variation headers per glyph and encodes such sets
 * into a new table. ReadGvarFrame checks the header and yields the offsets and shared tuples;
 * TVariedFont loads axes, outlines and shapes first, then cuts the table along those offsets. The
 * headers refer to the font's own shapes and axes, so they are usable only while that TVariedFont
 * lives and stays in place. WriteGvar needs nothing but the axis count and the header sets.
 */
#include "GvarCodec.h"

#include "FvarAxes.h"
#include "GlyfCodec.h"
#include "VtCommand.h"

#include "model/outlines/layers/OutlineVariations.h"

#include <cstdio>

namespace vt::tool {

namespace {

// Bytes before the offset array: four 16-bit fields, a 32-bit one, two 16-bit ones and a 32-bit
// one, 8 + 4 + 4 + 4 = 20.
constexpr int kGvarHeaderSize = 20;

} // namespace

TGvarFrame ReadGvarFrame(const QByteArray &aGvar, int aGlyphCount)
{
    TByteReader reader(aGvar);
    reader.Require(kGvarHeaderSize, 1, "gvar header");
    reader.Skip(4);
    TGvarFrame frame;
    frame.axisCount = reader.ReadUInt16();
    const int sharedTupleCount = reader.ReadUInt16();
    const quint32 sharedTuplesOffset = reader.ReadUInt32();
    const int glyphCount = reader.ReadUInt16();
    const bool longOffsets = (reader.ReadUInt16() & 1) != 0;
    const quint32 arrayOffset = reader.ReadUInt32();
    if (glyphCount != aGlyphCount)
        throw VtError(QStringLiteral("gvar holds %1 glyphs, maxp %2").arg(glyphCount).arg(aGlyphCount));
    // There is one offset more than there are glyphs, so that the last glyph has an end as well.
    reader.Require(qint64(glyphCount) + 1, longOffsets ? 4 : 2, "gvar offsets");
    for (int i = 0; i <= glyphCount; ++i) {
        // Short offsets are stored halved: a stored 16 means byte 32. Adding the array's start in
        // 64 bits makes them count from the start of the table without wrapping.
        const qint64 offset = longOffsets ? qint64(reader.ReadUInt32()) : 2 * qint64(reader.ReadUInt16());
        frame.offsets.push_back(arrayOffset + offset);
    }
    TByteReader tuples = reader.Slice(sharedTuplesOffset, aGvar.size() - qint64(sharedTuplesOffset));
    frame.sharedTuples.LoadFromStream(tuples, sharedTupleCount, frame.axisCount);
    return frame;
}

TVariedFont::TVariedFont(const QString &aPath) : sfnt(TRawSfnt::Load(aPath))
{
    LoadAxes(sfnt, axes);
    axes.RebuildIds();
    DecodeGlyf(sfnt, TGlyphNameFile(), font);
    // One shape per glyph, in glyph order. ReadGlyphs takes them by index, so they must be
    // complete before it runs.
    for (int i = 0; i < font.Count(); ++i)
        shapes.push_back(std::make_unique<TGlyphVariationShape>(VariationShapeOf(*font[i]->MainOutline())));
    ReadGlyphs();
}

void TVariedFont::ReadGlyphs()
{
    const QByteArray &gvar = sfnt.Table("gvar");
    frame = ReadGvarFrame(gvar, font.Count());
    // Emptied first so that the method can be run again; the shapes are kept, as they come from
    // the outlines and not from gvar.
    glyphs.clear();
    const TByteReader whole(gvar);
    for (int i = 0; i < font.Count(); ++i) {
        auto headers = std::make_unique<TTupleVariationHeaders>(*shapes[std::size_t(i)], i);
        const qint64 start = frame.offsets[std::size_t(i)], end = frame.offsets[std::size_t(i) + 1];
        // Equal offsets mean that the glyph has no variations. Its empty header set is still added
        // below, which keeps glyphs[i] in step with glyph i.
        if (end > start) {
            if (end > gvar.size())
                throw VtError(QStringLiteral("gvar data of glyph %1 ends beyond the table").arg(i));
            if (!headers->LoadOrDrop(whole.Slice(start, end - start), frame.axisCount, frame.sharedTuples))
                std::fprintf(stderr, "vtfont: %s\n", qPrintable(headers->fLastWarning));
        }
        for (const auto &header : *headers)
            header->fVariationAxes = &axes;
        glyphs.push_back(std::move(headers));
    }
}

QByteArray WriteGvar(int aAxisCount, std::vector<std::unique_ptr<TTupleVariationHeaders>> &aGlyphs)
{
    TVarTuples shared;
    TByteWriter data;
    std::vector<quint32> offsets;
    // Saving a glyph may add to the shared tuples, so the data is written to a buffer first and
    // the table header, which holds their count, only afterwards.
    for (auto &glyph : aGlyphs) {
        offsets.push_back(quint32(data.Position()));
        glyph->SaveToStream(data, shared);
    }
    offsets.push_back(quint32(data.Position()));
    // Three glyphs have four offsets, so their data starts at 20 + 4 * 4 = 36; with 100 bytes of
    // data the shared tuples then start at 136.
    const qint64 arrayOffset = kGvarHeaderSize + 4 * qint64(offsets.size());
    TByteWriter gvar;
    gvar.WriteUInt16(1);
    gvar.WriteUInt16(0);
    gvar.WriteUInt16(quint16(aAxisCount));
    gvar.WriteUInt16(quint16(shared.size()));
    gvar.WriteUInt32(quint32(arrayOffset + data.Position()));
    gvar.WriteUInt16(quint16(aGlyphs.size()));
    // Bit 0 set announces 32-bit offsets, which are stored as they are and not halved.
    gvar.WriteUInt16(1);
    gvar.WriteUInt32(quint32(arrayOffset));
    for (quint32 offset : offsets)
        gvar.WriteUInt32(offset);
    gvar.WriteBytes(data.Data());
    shared.SaveToStream(gvar);
    return gvar.TakeData();
}

} // namespace vt::tool
