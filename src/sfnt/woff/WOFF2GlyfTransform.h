// The WOFF 2.0 transform of the glyf/loca pair: the glyphs split into seven
// streams (contour counts, point counts, flags, point data, component records,
// boxes, instructions), and the reverse, which rebuilds glyf and loca.
//
// The transform takes its glyphs from a TWOFF2GlyphSource. Today the only
// source is TRawGlyfSource, which decodes the font's own glyf bytes; a source
// over an imported font container can take its place without touching the
// encoder. Every glyph's points, on-curve flags, contour ends, instructions
// and component records pass through unchanged, since instructions name
// points by number; component records are carried byte for byte.
#pragma once

#include <QByteArray>

#include <vector>

namespace vt {

class TSimpleTrueTypeFont;

struct TWOFF2GlyphPoint {
    qint32 X = 0;
    qint32 Y = 0;
    bool OnCurve = true;
};

// One glyph as the transform sees it.
struct TWOFF2Glyph {
    enum class TKind { Empty, Simple, Composite };
    TKind Kind = TKind::Empty;
    std::vector<quint16> PointsPerContour; // simple glyphs
    std::vector<TWOFF2GlyphPoint> Points;  // simple glyphs, all contours in order
    QByteArray ComponentRecords;           // composite glyphs, in the glyf record form
    bool HasInstructions = false;          // composites: the last record asks for instructions
    QByteArray Instructions;
    qint16 XMin = 0, YMin = 0, XMax = 0, YMax = 0; // composites: their box
};

class TWOFF2GlyphSource {
public:
    virtual ~TWOFF2GlyphSource() = default;
    virtual int NumGlyphs() const = 0;
    // 0 for short loca offsets, 1 for long ones.
    virtual int IndexFormat() const = 0;
    // Raises FontException for a glyph it cannot decode.
    virtual TWOFF2Glyph Glyph(int aIndex) const = 0;
};

// The glyphs of a raw font's glyf, loca, head and maxp tables. Raises
// FontException "Input font does not contain a (valid) loca table" when loca
// cannot hold the glyph count's offsets or they leave glyf.
class TRawGlyfSource : public TWOFF2GlyphSource {
public:
    explicit TRawGlyfSource(const TSimpleTrueTypeFont &aFont);

    int NumGlyphs() const override { return fNumGlyphs; }
    int IndexFormat() const override { return fIndexFormat; }
    TWOFF2Glyph Glyph(int aIndex) const override;

private:
    QByteArray fGlyf;
    std::vector<quint32> fOffsets;
    int fNumGlyphs = 0;
    int fIndexFormat = 0;
};

// The transformed glyf table (transform version 0).
QByteArray BuildTransformedGlyf(const TWOFF2GlyphSource &aSource);

struct TRebuiltGlyf {
    QByteArray Glyf;
    QByteArray Loca;
};

// Raises EWOFFException with the reader's texts for a damaged transform.
TRebuiltGlyf RebuildGlyfAndLoca(const QByteArray &aTransformed);

// One point step in the triplet encoding: the flag byte's triplet index
// (without the off-curve bit) and the data bytes appended to aData.
quint8 EncodeTriplet(qint32 aDx, qint32 aDy, QByteArray &aData);

} // namespace vt
