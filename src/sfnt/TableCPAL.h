// TTableCPAL: colour palettes, version 0. Palettes index into one list of
// colour records; each record's four bytes (blue, green, red, alpha) are kept
// as stored. Version 1 is read without its label arrays; only version 0 is
// written.
#pragma once

#include "sfnt/FontTable.h"

#include <vector>

namespace vt {

struct TCPALPalette {
    quint16 FirstColorIndex = 0;
};

struct TCPALColor {
    // The record's bytes as one little-endian number: alpha, red, green, blue
    // from the high byte down.
    quint32 Color = 0;
};

class TTableCPAL : public TFontTable {
public:
    explicit TTableCPAL(const TTag &aTag = "CPAL");

    // Raises FontException "Unknown CPAL table version (%d)" above version 1.
    void LoadFromStream(TByteReader &aReader) override;
    void SaveToStream(TByteWriter &aWriter) override;
    // The lists only: the version and NumPaletteEntries stay.
    void Clear();

    quint16 FVersion = 0;
    quint16 NumPaletteEntries = 0;
    std::vector<TCPALPalette> Palettes;
    std::vector<TCPALColor> Colors;
};

} // namespace vt
