// The font's colour palettes (the CPAL model): each palette a list of colours
// that colour layers refer to by entry index. Only what the font container
// needs is here so far: the entries, the two colours outside the list, and
// copying.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"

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

} // namespace vt
