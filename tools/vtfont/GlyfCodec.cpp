/*
 * Moves TrueType outlines between the raw tables of a font and a font container. Decoding takes
 * the glyph count from maxp, creates the glyphs, reads the loca offsets in the format head names,
 * and loads each non-empty range of glyf. Encoding walks the glyphs in order, builds glyf and a
 * 32-bit loca together, and saving puts both into the raw font along with a matching head. Glyph
 * index is the shared key throughout, so the container's order must match the font's.
 */
#include "GlyfCodec.h"

#include "VtCommand.h"

#include "model/vocabulary/FontDataTypes.bytes.h"

#include <vector>

namespace vt::tool {

namespace {

constexpr int kIndexToLocFormatOffset = 50;
constexpr int kNumGlyphsOffset = 4;

std::vector<qint64> readLoca(const TRawSfnt &aSfnt, int aGlyphCount)
{
    const QByteArray &head = aSfnt.Table("head");
    TByteReader headReader(head);
    headReader.Require(kIndexToLocFormatOffset + 2, 1, "head");
    headReader.Seek(kIndexToLocFormatOffset);
    const bool longOffsets = headReader.ReadInt16() != 0;
    TByteReader loca(aSfnt.Table("loca"));
    if (!loca.CanRead(qint64(aGlyphCount + 1) * (longOffsets ? 4 : 2)))
        throw VtError(QStringLiteral("loca holds fewer than %1 offsets").arg(aGlyphCount + 1));
    std::vector<qint64> offsets(std::size_t(aGlyphCount) + 1);
    // Short offsets are stored halved, so a stored 100 means byte 200; long ones are byte offsets
    // already.
    for (qint64 &o : offsets)
        o = longOffsets ? qint64(loca.ReadUInt32()) : 2 * qint64(loca.ReadUInt16());
    return offsets;
}

} // namespace

void DecodeGlyf(const TRawSfnt &aSfnt, const TGlyphNameFile &aNames, TFontContainer &aFont)
{
    TByteReader maxp(aSfnt.Table("maxp"));
    maxp.Require(kNumGlyphsOffset + 2, 1, "maxp");
    maxp.Seek(kNumGlyphsOffset);
    const int count = maxp.ReadUInt16();
    // Clearing drops the masters too; the glyphs' layers need a default one.
    aFont.Clear();
    aFont.ForceDefaultInstance();
    for (int i = 0; i < count; ++i)
        aFont.AddGlyph(aNames.Name(i));
    DecodeGlyfOutlines(aSfnt, aFont);
}

void DecodeGlyfOutlines(const TRawSfnt &aSfnt, TFontContainer &aFont)
{
    const int count = aFont.Count();
    const std::vector<qint64> offsets = readLoca(aSfnt, count);
    const QByteArray &glyfData = aSfnt.Table("glyf");
    TByteReader glyf(glyfData);
    for (int i = 0; i < count; ++i) {
        // Glyph i lies between offsets i and i + 1, which is why loca has one entry more than
        // there are glyphs. Equal offsets mark an empty glyph.
        const qint64 start = offsets[std::size_t(i)], end = offsets[std::size_t(i) + 1];
        if (end > start)
            aFont[i]->MainOutline()->LoadFromGlyfStream(glyf, i, start, end);
    }
    // A second pass, because a composite may refer to a glyph with a higher index that the first
    // loop had not loaded yet.
    for (int i = 0; i < count; ++i)
        aFont[i]->MainOutline()->InitCompositeConnections();
}

void ApplyAdvanceWidths(const TRawSfnt &aSfnt, TFontContainer &aFont)
{
    const QList<int> advances = ReadAdvanceWidths(aSfnt, aFont.Count());
    for (int i = 0; i < aFont.Count(); ++i)
        aFont[i]->Layers().DefaultMaster()->Metrics().InitAW(advances[i]);
}

TEncodedGlyf EncodeGlyf(TFontContainer &aFont, bool aIncludeHinting)
{
    TByteWriter glyf, loca;
    for (int i = 0; i < aFont.Count(); ++i) {
        loca.WriteUInt32(quint32(glyf.Position()));
        aFont[i]->MainOutline()->SaveToStreamTTF(glyf, false, aIncludeHinting);
        glyf.Pad(4);
    }
    // The closing entry gives the last glyph its end.
    loca.WriteUInt32(quint32(glyf.Position()));
    return {glyf.TakeData(), loca.TakeData()};
}

void SaveWithGlyf(TRawSfnt &aSfnt, TFontContainer &aFont, bool aIncludeHinting, const QString &aPath)
{
    TEncodedGlyf encoded = EncodeGlyf(aFont, aIncludeHinting);
    QByteArray head = aSfnt.Table("head");
    TByteWriter longFormat;
    longFormat.WriteInt16(1);
    // EncodeGlyf writes 32-bit offsets, so head must say so, or readers would take loca for halved
    // 16-bit values.
    head.replace(kIndexToLocFormatOffset, 2, longFormat.Data());
    aSfnt.SetTable("head", head);
    aSfnt.SetTable("glyf", std::move(encoded.glyf));
    aSfnt.SetTable("loca", std::move(encoded.loca));
    aSfnt.Save(aPath);
}

} // namespace vt::tool
