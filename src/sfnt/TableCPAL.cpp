/*
 * Parses and writes the palette start indices and the colour list they point into. Loading fills
 * the palettes first and the colours second, and saving lays both out again directly behind the
 * header.
 */
#include "sfnt/TableCPAL.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

namespace {
constexpr qint64 kHeaderSize = 12;
constexpr qint64 kColorRecordSize = 4;
} // namespace

TTableCPAL::TTableCPAL(const TTag &aTag) : TFontTable(aTag)
{
    RequireTag("TTableCPAL", "CPAL");
}

void TTableCPAL::Clear()
{
    Palettes.clear();
    Colors.clear();
}

void TTableCPAL::LoadFromStream(TByteReader &aReader)
{
    Clear();
    aReader.Seek(0);
    FVersion = aReader.ReadUInt16();
    if (FVersion > 1)
        RaiseFontExceptionFmt(QStringLiteral("Unknown CPAL table version (%d)"), {int(FVersion)});
    NumPaletteEntries = aReader.ReadUInt16();
    const quint16 numPalettes = aReader.ReadUInt16();
    const quint16 numColorRecords = aReader.ReadUInt16();
    const qint64 colorRecordsOffset = aReader.ReadUInt32();
    // NumPaletteEntries is already set here and survives, though both lists stay empty.
    if (NumPaletteEntries == 0 || numPalettes == 0 || numColorRecords == 0)
        return;
    // The palette indices follow the 12-byte header directly, so the reader goes on without a
    // seek.
    const qint64 palettes = ClampCount(aReader, numPalettes, 2, "numPalettes");
    for (qint64 i = 0; i < palettes; ++i)
        Palettes.push_back({aReader.ReadUInt16()});
    // The palettes read so far are kept; only the colours are missing.
    if (colorRecordsOffset > aReader.Size()) {
        ReportRepair("colorRecordsArrayOffset", QStringLiteral("lies outside the table; no colour read"));
        return;
    }
    TByteReader records = aReader.Slice(colorRecordsOffset, aReader.Size() - colorRecordsOffset);
    const qint64 colors = ClampCount(records, numColorRecords, kColorRecordSize, "numColorRecords");
    // Stored bytes 10 20 30 FF (hexadecimal) become 0xFF302010, and the little-endian write
    // restores them.
    for (qint64 i = 0; i < colors; ++i)
        Colors.push_back({records.ReadUInt32LE()});
}

void TTableCPAL::SaveToStream(TByteWriter &aWriter)
{
    if (FVersion != 0)
        return;
    aWriter.WriteUInt16(0);
    aWriter.WriteUInt16(NumPaletteEntries);
    aWriter.WriteUInt16(quint16(Palettes.size()));
    aWriter.WriteUInt16(quint16(Colors.size()));
    // With 2 palettes the colours start at 12 + 2 * 2 = 16.
    aWriter.WriteUInt32(quint32(kHeaderSize + 2 * qint64(Palettes.size())));
    for (const TCPALPalette &palette : Palettes)
        aWriter.WriteUInt16(palette.FirstColorIndex);
    for (const TCPALColor &color : Colors)
        aWriter.WriteUInt32LE(color.Color);
}

} // namespace vt
