// TTableCOLR: layered colour glyphs, version 0: each base glyph is drawn as a
// stack of ordinary glyphs, each in one palette entry (0xFFFF: the text
// colour). Version 1 is recognised and left unread; such a table holds
// nothing and writes nothing.
#pragma once

#include "sfnt/FontTable.h"

#include <vector>

namespace vt {

struct TColrBaseGlyph {
    quint16 GlyphIndex = 0;
    quint16 FirstLayerIndex = 0; // into GlyphLayers
    quint16 NumLayers = 0;
};

struct TColrGlyphLayer {
    quint16 GlyphIndex = 0;
    quint16 PaletteIndex = 0;
};

class TTableCOLR : public TFontTable {
public:
    explicit TTableCOLR(const TTag &aTag = "COLR");

    // Raises FontException "Unknown COLR table version (%d)" above version 1.
    void LoadFromStream(TByteReader &aReader) override;
    // Records in list order: the exporter adds base glyphs in glyph order.
    void SaveToStream(TByteWriter &aWriter) override;
    bool IsEmpty() const override { return BaseGlyphs.empty(); }
    void Clear();

    quint16 FVersion = 0;
    std::vector<TColrBaseGlyph> BaseGlyphs;
    std::vector<TColrGlyphLayer> GlyphLayers;
};

} // namespace vt
