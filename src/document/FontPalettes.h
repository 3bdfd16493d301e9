// The font's colour palettes (the CPAL model): each palette a list of colours
// that colour layers refer to by entry index. Only what the font container
// needs is here so far: the entries, the two colours outside the list, and
// copying.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"

#include <QIODevice>
#include <QList>

#include <vector>

namespace vt {

struct TFontPalette {
    QList<TAlphaColor> fColors;
    TAlphaColor fForegroundColor = 0xFF000000;
    TAlphaColor fBackgroundColor = 0xFFFFFFFF;
    bool operator==(const TFontPalette &) const = default;
};

// Palette n is item n. Every palette has the entry count of the first.
using TPalettesList = std::vector<TFontPalette>;

// The palette list record: u16 BE palette count, then per palette its i32 LE
// colour count, foreground, background and colours (u32 LE each). Versions
// up to 19 read the older palette form (big-endian, Windows colours for
// foreground and background). The loader empties the list first.
inline constexpr int kFirstCurrentPaletteVersion = 20;
void SavePalettesToStream(const TPalettesList &aPalettes, QIODevice &aStream);
void LoadPalettesFromStream(TPalettesList &aPalettes, QIODevice &aStream, int aVersion);

} // namespace vt
