/*
 * Parses and writes the header and the two record lists of a version 0 table. Loading follows the
 * two offsets independently, so a bad offset for one list leaves the other readable. Saving
 * ignores the layout that was read and computes counts and offsets anew from the lists, with the
 * base glyphs right behind the header and the layers behind them.
 */
#include "sfnt/TableCOLR.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

namespace {
constexpr qint64 kHeaderSize = 14;
constexpr qint64 kBaseGlyphRecordSize = 6;
constexpr qint64 kLayerRecordSize = 4;
} // namespace

TTableCOLR::TTableCOLR(const TTag &aTag) : TFontTable(aTag)
{
    RequireTag("TTableCOLR", "COLR");
}

void TTableCOLR::Clear()
{
    BaseGlyphs.clear();
    GlyphLayers.clear();
}

void TTableCOLR::LoadFromStream(TByteReader &aReader)
{
    Clear();
    aReader.Seek(0);
    FVersion = aReader.ReadUInt16();
    // FVersion keeps the 1 while the lists stay empty, which is how SaveToStream later knows to
    // write nothing.
    if (FVersion == 1)
        return;
    if (FVersion > 1)
        RaiseFontExceptionFmt(QStringLiteral("Unknown COLR table version (%d)"), {int(FVersion)});
    const quint16 numBaseGlyphs = aReader.ReadUInt16();
    const qint64 baseGlyphsOffset = aReader.ReadUInt32();
    const qint64 layersOffset = aReader.ReadUInt32();
    const quint16 numLayers = aReader.ReadUInt16();
    if (numBaseGlyphs != 0) {
        // An offset equal to the table size passes and yields an empty window, so the count is
        // then limited by zero bytes.
        if (baseGlyphsOffset > aReader.Size()) {
            ReportRepair("baseGlyphRecordsOffset", QStringLiteral("lies outside the table; no base glyph read"));
        } else {
            // The window runs to the end of the table, not to the layer list, because the two
            // lists may be stored in either order.
            TByteReader records = aReader.Slice(baseGlyphsOffset, aReader.Size() - baseGlyphsOffset);
            const qint64 count = ClampCount(records, numBaseGlyphs, kBaseGlyphRecordSize, "numBaseGlyphRecords");
            for (qint64 i = 0; i < count; ++i) {
                TColrBaseGlyph base;
                base.GlyphIndex = records.ReadUInt16();
                base.FirstLayerIndex = records.ReadUInt16();
                base.NumLayers = records.ReadUInt16();
                BaseGlyphs.push_back(base);
            }
        }
    }
    if (numLayers != 0) {
        if (layersOffset > aReader.Size()) {
            ReportRepair("layerRecordsOffset", QStringLiteral("lies outside the table; no layer read"));
        } else {
            TByteReader records = aReader.Slice(layersOffset, aReader.Size() - layersOffset);
            const qint64 count = ClampCount(records, numLayers, kLayerRecordSize, "numLayerRecords");
            for (qint64 i = 0; i < count; ++i) {
                TColrGlyphLayer layer;
                layer.GlyphIndex = records.ReadUInt16();
                layer.PaletteIndex = records.ReadUInt16();
                GlyphLayers.push_back(layer);
            }
        }
    }
}

void TTableCOLR::SaveToStream(TByteWriter &aWriter)
{
    if (FVersion != 0)
        return;
    aWriter.WriteUInt16(0);
    aWriter.WriteUInt16(quint16(BaseGlyphs.size()));
    aWriter.WriteUInt32(quint32(kHeaderSize));
    // With 3 base glyphs the layers start at 14 + 6 * 3 = 32.
    aWriter.WriteUInt32(quint32(kHeaderSize + kBaseGlyphRecordSize * qint64(BaseGlyphs.size())));
    aWriter.WriteUInt16(quint16(GlyphLayers.size()));
    for (const TColrBaseGlyph &base : BaseGlyphs) {
        aWriter.WriteUInt16(base.GlyphIndex);
        aWriter.WriteUInt16(base.FirstLayerIndex);
        aWriter.WriteUInt16(base.NumLayers);
    }
    for (const TColrGlyphLayer &layer : GlyphLayers) {
        aWriter.WriteUInt16(layer.GlyphIndex);
        aWriter.WriteUInt16(layer.PaletteIndex);
    }
}

} // namespace vt
