// The glyph data block of the glyph clipboard: a 32-bit glyph count N, the
// offsets of the name list and of four sections (glyph data records,
// shown-instance outlines, all layers, anchors), the name list (a count and
// N strings), then each section as a count N, N record offsets and the
// records. Offsets count from the block's start; integers are little-endian.
//
// The block may come from another program through the clipboard, so the
// reader checks every count and offset against the block's bytes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace vt {

class TBaseLayer;
class TFontContainer;

struct TGlyphDataBlock {
    int fGlyphCount = 0;
    QStringList fGlyphNames;
    // Record offsets from the block's start, one per glyph.
    QList<int> fOffsetGlyphs;
    QList<int> fOffsetInstances;
    QList<int> fOffsetLayers;
    QList<int> fOffsetAnchors;
};

// The block of the font's glyphs aGlyphs, in that order, with the outlines as
// shown at aShownLayer.
QByteArray SaveGlyphDataBlock(TFontContainer &aFont, const QList<int> &aGlyphs, const TBaseLayer &aShownLayer);
// The block at aStart of aData; raises EStreamReadError "The glyph data block
// is damaged" when a count, name or offset does not fit the bytes.
TGlyphDataBlock ReadGlyphDataBlock(const QByteArray &aData, qint64 aStart);

} // namespace vt
