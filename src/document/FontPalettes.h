// The font's colour palettes (the CPAL model): each palette a list of colours
// that colour layers refer to by entry index, plus a foreground and a
// background colour outside the list. Entry 0xFFFF always stands for the
// foreground colour. Insertion and deletion of entries act on every palette
// at once (the font container does that), so all palettes keep the entry
// count of the first.
//
// Stream records: the current palette record is little-endian (version 20
// and above); the older one (up to 19) and the list header are big-endian.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"

#include <QIODevice>
#include <QList>

#include <vector>

namespace vt {

// The entry that paints with the foreground colour.
constexpr qint32 kForegroundPaletteEntry = 0xFFFF;
// The first palette record version with the little-endian form.
constexpr int kCurrentPaletteVersion = 20;

struct TFontPalette {
    // Entry n is item n.
    QList<TAlphaColor> fColors;
    TAlphaColor fForegroundColor = 0xFF000000;
    TAlphaColor fBackgroundColor = 0xFFFFFFFF;
    bool operator==(const TFontPalette &) const = default;

    int Count() const { return int(fColors.size()); }
    // 0 to Count() - 1, or the foreground entry.
    bool ValidEntry(qint32 aEntry) const
    {
        return (aEntry >= 0 && aEntry < Count()) || aEntry == kForegroundPaletteEntry;
    }
    // Opaque black for an entry that is not valid, the foreground colour for
    // 0xFFFF, else the entry's colour.
    TAlphaColor GetColor(qint32 aEntry) const;
    // The entry nearest in red, green and blue (alpha ignored); the lowest of
    // equally near entries; 0 for an empty palette.
    int FindClosestColor(TAlphaColor aColor) const;

    // Always the current (little-endian) record.
    void SaveToStream(QIODevice &aStream) const;
    // The current record for version 20 and above, else the older one. The
    // palette is emptied first; a colour count beyond the stream's bytes
    // raises EStreamReadError.
    void LoadFromStream(QIODevice &aStream, int aVersion);
};

// The 19 opaque colours of a new font's palette.
TFontPalette DefaultFontPalette();

// An older record's Windows colour value (0x00BBGGRR, or a system colour
// constant 0xFF0000nn) as an opaque TAlphaColor.
TAlphaColor WindowsColorToAlphaColor(qint32 aColor);

// Palette n is item n.
class TPalettesList : public std::vector<TFontPalette> {
public:
    using std::vector<TFontPalette>::vector;

    bool ValidIndex(int aIndex) const { return aIndex >= 0 && aIndex < int(size()); }
    // The first palette's rule; false without palettes.
    bool ValidEntryIndex(qint32 aEntry) const { return !empty() && front().ValidEntry(aEntry); }

    // A big-endian u16 palette count, then each palette's record.
    void SaveToStream(QIODevice &aStream) const;
    // Empties the list first; every palette reads with aVersion.
    void LoadFromStream(QIODevice &aStream, int aVersion);
};

} // namespace vt
