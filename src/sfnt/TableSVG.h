// TTableSVG: the SVG documents of a colour font, each with the glyph range it
// draws. Documents are held uncompressed; gzip-compressed ones are inflated on
// load (refused past kMaxInflatedSize) and every document is written as one
// gzip member at the maximum level, never shared between entries.
#pragma once

#include "sfnt/FontTable.h"

#include <QByteArray>

#include <vector>

namespace vt {

struct TSVGDocument {
    quint16 StartGlyphID = 0;
    quint16 EndGlyphID = 0;
    QByteArray Document; // uncompressed
};

class TTableSVG : public TFontTable {
public:
    // A document inflating past this raises FontException: a few kilobytes
    // of crafted gzip data could otherwise claim gigabytes.
    static constexpr qint64 kMaxInflatedSize = 64 * 1024 * 1024;

    explicit TTableSVG(const TTag &aTag = "SVG ");

    // Raises FontException "Unknown SVG table version (%d)" for a version
    // other than 0, and for a document that does not inflate.
    void LoadFromStream(TByteReader &aReader) override;
    void SaveToStream(TByteWriter &aWriter) override;
    bool IsEmpty() const override { return SVGDocuments.empty(); }
    void Clear() { SVGDocuments.clear(); }

    // A document for exactly one glyph, its root element's id set to
    // "glyph<index>"; bytes that are not well-formed XML are kept unchanged.
    void AddDocument(int aGlyphIndex, const QByteArray &aColorSVGDocument);

    quint16 fVersion = 0;
    std::vector<TSVGDocument> SVGDocuments;
};

// zlib in gzip mode. GzipInflate raises FontException when the data do not
// inflate or inflate past aMaxSize.
QByteArray GzipDeflate(const QByteArray &aData);
QByteArray GzipInflate(const QByteArray &aData, qint64 aMaxSize);

} // namespace vt
