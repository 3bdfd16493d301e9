#include "document/FontPalettes.h"

#include "framework/utils.streams.h"
#include "layout/FeatureSetStream.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QtEndian>

namespace vt {

namespace {

// Colour and foreground and background, 4 bytes each.
constexpr int kColorSize = 4;

qint64 BytesLeft(const QIODevice &aStream) { return aStream.size() - aStream.pos(); }

void RequireColors(const QIODevice &aStream, qint64 aCount)
{
    if (aCount < 0 || aCount * kColorSize > BytesLeft(aStream))
        throw EReadError(QStringLiteral("Stream read error: palette colour count %1 exceeds the data").arg(aCount));
}

quint32 ReadBE32(QIODevice &aStream)
{
    const QByteArray bytes = ReadExactly(aStream, 4);
    return qFromBigEndian<quint32>(bytes.constData());
}

// A Windows colour 0x00BBGGRR, opaque. System colour constants have no
// system to ask here and keep their low bytes.
TAlphaColor WindowsColorToAlpha(quint32 aColor)
{
    return 0xFF000000u | ((aColor & 0xFFu) << 16) | (aColor & 0xFF00u) | ((aColor >> 16) & 0xFFu);
}

void LoadPalette(TFontPalette &aPalette, QIODevice &aStream, int aVersion)
{
    aPalette.fColors.clear();
    if (aVersion >= kFirstCurrentPaletteVersion) {
        const qint32 count = fss::ReadI32(aStream);
        RequireColors(aStream, qint64(count) + 2);
        aPalette.fForegroundColor = fss::ReadU32(aStream);
        aPalette.fBackgroundColor = fss::ReadU32(aStream);
        for (qint32 i = 0; i < count; ++i)
            aPalette.fColors.append(fss::ReadU32(aStream));
        return;
    }
    const QByteArray countBytes = ReadExactly(aStream, 2);
    const int count = qFromBigEndian<quint16>(countBytes.constData());
    RequireColors(aStream, qint64(count) + 2);
    aPalette.fForegroundColor = WindowsColorToAlpha(ReadBE32(aStream));
    aPalette.fBackgroundColor = WindowsColorToAlpha(ReadBE32(aStream));
    for (int i = 0; i < count; ++i)
        aPalette.fColors.append(ReadBE32(aStream));
}

} // namespace

void SavePalettesToStream(const TPalettesList &aPalettes, QIODevice &aStream)
{
    fdt::WriteUInt16(aStream, quint16(aPalettes.size()));
    for (const TFontPalette &palette : aPalettes) {
        fss::WriteI32(aStream, qint32(palette.fColors.size()));
        fss::WriteU32(aStream, palette.fForegroundColor);
        fss::WriteU32(aStream, palette.fBackgroundColor);
        for (TAlphaColor color : palette.fColors)
            fss::WriteU32(aStream, color);
    }
}

void LoadPalettesFromStream(TPalettesList &aPalettes, QIODevice &aStream, int aVersion)
{
    aPalettes.clear();
    const QByteArray countBytes = ReadExactly(aStream, 2);
    const int count = qFromBigEndian<quint16>(countBytes.constData());
    // Every palette holds at least its colour count.
    RequireColors(aStream, count);
    aPalettes.resize(size_t(count));
    for (TFontPalette &palette : aPalettes)
        LoadPalette(palette, aStream, aVersion);
}

} // namespace vt
