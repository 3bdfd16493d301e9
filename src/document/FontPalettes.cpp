/*
 * Looks up, compares, saves and loads the colour palettes of a font. Saving writes the current
 * record form, while loading picks the form from the version it is given and converts the Windows
 * colours of older records. Counts read from a stream pass CheckCount before memory is reserved
 * for them. TPalettesList writes its own count and leaves each palette's record to TFontPalette.
 */
#include "document/FontPalettes.h"

#include "model/vocabulary/FontDataTypes.streams.h"

#include <iterator>

namespace vt {

namespace {

// Written as 0xAARRGGBB: 0xFFFF0000 is opaque red.
constexpr TAlphaColor kDefaultColors[] = {
    0xFF000000, 0xFF808080, 0xFFC0C0C0, 0xFFFFFFFF, 0xFFFF0000, 0xFFFF7B00, 0xFFFFD438,
    0xFFFFF000, 0xFF08FF00, 0xFF99FF00, 0xFFB2F23D, 0xFF00FFF0, 0xFF00DDFF, 0xFFA7F5F0,
    0xFF0040FF, 0xFF0088FF, 0xFFBB00FF, 0xFFFF0088, 0xFFFF67B2,
};

// Old palette records could name a system colour (window text, button face,
// ...). The model answers them without asking a desktop: with the classic
// default colours of those roles, 0xRRGGBB by system colour index.
constexpr quint32 kSystemColors[] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

constexpr quint32 kSystemColorFlag = 0xFF000000;

// A count of items of aItemBytes each that the stream cannot hold means the
// record is damaged; refused before any allocation.
void CheckCount(QIODevice &aStream, qint64 aCount, qint64 aItemBytes)
{
    // A negative result means that the remaining length is unknown, and then only a negative count
    // is refused. Otherwise 100 colours of 4 bytes need 400 bytes, and 399 left raises the error.
    // The 64-bit parameters keep the product of a 32-bit count from overflowing.
    const qint64 remaining = fdt::StreamRemaining(aStream);
    if (aCount < 0 || (remaining >= 0 && aCount * aItemBytes > remaining))
        throw EStreamReadError(QStringLiteral("The palette record is damaged"));
}

int Square(int aValue)
{
    return aValue * aValue;
}

} // namespace

TAlphaColor TFontPalette::GetColor(qint32 aEntry) const
{
    if (!ValidEntry(aEntry))
        return 0xFF000000;
    // Must come before the list access, because 0xFFFF passes ValidEntry without being a position
    // in fColors.
    if (aEntry == kForegroundPaletteEntry)
        return fForegroundColor;
    return fColors.at(aEntry);
}

int TFontPalette::FindClosestColor(TAlphaColor aColor) const
{
    // Takes the smallest sum of squared channel differences. For grey 0x808080, black is 3 * 128^2
    // = 49152 away and white 3 * 127^2 = 48387, so white wins.
    const int red = (aColor >> 16) & 0xFF, green = (aColor >> 8) & 0xFF, blue = aColor & 0xFF;
    // Above the largest possible distance, 3 * 255^2.
    int best = 0x30000;
    int result = 0;
    for (int entry = 0; entry < Count(); ++entry) {
        const TAlphaColor c = fColors.at(entry);
        const int distance =
            Square(int((c >> 16) & 0xFF) - red) + Square(int((c >> 8) & 0xFF) - green) + Square(int(c & 0xFF) - blue);
        // The strict comparison keeps the lowest entry among equals, and the high starting value
        // lets entry 0 win the first round.
        if (distance < best) {
            best = distance;
            result = entry;
        }
    }
    return result;
}

void TFontPalette::SaveToStream(QIODevice &aStream) const
{
    // The order of count, foreground, background and colours has to match the current branch of
    // LoadFromStream.
    fdt::WriteInteger(aStream, Count());
    fdt::WriteColor(aStream, fForegroundColor);
    fdt::WriteColor(aStream, fBackgroundColor);
    for (TAlphaColor c : fColors)
        fdt::WriteColor(aStream, c);
}

void TFontPalette::LoadFromStream(QIODevice &aStream, int aVersion)
{
    fColors.clear();
    if (aVersion >= kCurrentPaletteVersion) {
        const qint32 count = fdt::ReadInteger(aStream);
        fForegroundColor = fdt::ReadColor(aStream);
        fBackgroundColor = fdt::ReadColor(aStream);
        // Both base colours are already read here, so only the entries still have to fit. If this
        // raises, the palette is left with the new base colours and no entries.
        CheckCount(aStream, count, 4);
        fColors.reserve(count);
        for (qint32 i = 0; i < count; ++i)
            fColors.append(fdt::ReadColor(aStream));
        return;
    }
    // The older form has a 16-bit count and Windows values for the two base colours, while its
    // entries are alpha colours already and are taken unconverted.
    const quint16 count = fdt::ReadUInt16(aStream);
    fForegroundColor = WindowsColorToAlphaColor(fdt::ReadInt32(aStream));
    fBackgroundColor = WindowsColorToAlphaColor(fdt::ReadInt32(aStream));
    CheckCount(aStream, count, 4);
    fColors.reserve(count);
    for (int i = 0; i < count; ++i)
        fColors.append(fdt::ReadUInt32(aStream));
}

TFontPalette DefaultFontPalette()
{
    TFontPalette palette;
    // Foreground and background keep the struct's defaults, opaque black and opaque white.
    palette.fColors = QList<TAlphaColor>(std::begin(kDefaultColors), std::end(kDefaultColors));
    return palette;
}

TAlphaColor WindowsColorToAlphaColor(qint32 aColor)
{
    const quint32 value = quint32(aColor);
    quint32 rgb = 0;
    // A top byte of 0xFF selects the table: 0xFF00000D is index 13 and gives 0xFF3399FF. Indexes
    // past the table's end, 31 and up, give black. Any other value has red and blue swapped, so
    // 0x00112233 becomes 0xFF332211.
    if ((value & 0xFF000000) == kSystemColorFlag) {
        const quint32 index = value & 0xFF;
        rgb = index < std::size(kSystemColors) ? kSystemColors[index] : 0;
    } else {
        // 0x00BBGGRR: red in the lowest byte.
        rgb = ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
    }
    return 0xFF000000 | rgb;
}

void TPalettesList::SaveToStream(QIODevice &aStream) const
{
    fdt::WriteUInt16(aStream, quint16(size()));
    // Each palette is written in the current form, so loading this data needs an aVersion of at
    // least kCurrentPaletteVersion.
    for (const TFontPalette &palette : *this)
        palette.SaveToStream(aStream);
}

void TPalettesList::LoadFromStream(QIODevice &aStream, int aVersion)
{
    clear();
    // The minimum record size is 4 + 4 + 4 = 12 bytes in the current form and 2 + 4 + 4 = 10 in
    // the older one, so three current palettes need at least 36 bytes.
    const quint16 count = fdt::ReadUInt16(aStream);
    // Every palette record holds at least its count and two colours.
    CheckCount(aStream, count, aVersion >= kCurrentPaletteVersion ? 12 : 10);
    for (int i = 0; i < count; ++i) {
        TFontPalette palette;
        palette.LoadFromStream(aStream, aVersion);
        push_back(std::move(palette));
    }
}

} // namespace vt
