// TTableLoca: the glyph data offsets into glyf, NumGlyphs + 1 of them; glyph
// i occupies the bytes from offset i to offset i + 1. Format 0 stores each
// offset halved in 16 bits, format 1 as 32 bits. Reading needs the format
// (head) and NumGlyphs (from the table's own length).
#pragma once

#include "sfnt/FontTable.h"

#include <vector>

namespace vt {

class TTableLoca : public TFontTable {
public:
    explicit TTableLoca(const TTag &aTag = "loca");

    // Raises FontException "Wrong indexToLocFormat value %d".
    void LoadFromStream(TByteReader &aReader) override;
    // Raises FontException for NumGlyphs 0 and for a format other than 0 and 1.
    void SaveToStream(TByteWriter &aWriter) override;

    void AddOffset(quint32 aOffset) { IndexToLocationList.push_back(aOffset); }
    quint32 Get(int aIndex) const { return IndexToLocationList.at(size_t(aIndex)); }
    int Count() const { return int(IndexToLocationList.size()); }
    void Clear() { IndexToLocationList.clear(); }
    // 0 when every offset is even and the largest is below 0x20000, else 1.
    void UpdateIndexToLocFormat();

    std::vector<quint32> IndexToLocationList;
    qint16 indexToLocFormat = 0;
    quint16 NumGlyphs = 0;
};

} // namespace vt
