/*
 * Converts between the SVG table's bytes and a list of uncompressed documents, using zlib for
 * gzip. Loading skips an entry that points outside the table, but a document that fails to inflate
 * ends the load with an exception. Saving compresses everything before writing the entries,
 * because they precede the documents and must state their sizes and offsets. Those offsets count
 * from the start of the document list, not of the table. Entries are written in the order of
 * SVGDocuments, without sorting.
 */
#include "sfnt/TableSVG.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QDomDocument>

#include <zlib.h>

namespace vt {

namespace {

// The header holds a 2-byte version, a 4-byte list offset and 4 reserved bytes, so the list starts
// at 10. An entry is two glyph numbers and two 32-bit values: 2 + 2 + 4 + 4 = 12.
constexpr qint64 kListOffset = 10;
constexpr qint64 kEntrySize = 12;
// Adding 16 to the window bits makes zlib write and expect the gzip wrapper instead of its own.
constexpr int kGzipWindowBits = 16 + MAX_WBITS;

bool IsGzip(const QByteArray &aData)
{
    // Tests the two gzip signature bytes and method 8, deflate. The casts matter where char is
    // signed, since 0x8B would otherwise compare as a negative number.
    return aData.size() >= 3 && quint8(aData[0]) == 0x1F && quint8(aData[1]) == 0x8B && quint8(aData[2]) == 0x08;
}

[[noreturn]] void RaiseInflateError(const char *aMessage)
{
    RaiseFontException(QStringLiteral("SVG document does not inflate: %1").arg(QLatin1String(aMessage)));
}

} // namespace

QByteArray GzipDeflate(const QByteArray &aData)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        RaiseFontException(QStringLiteral("zlib deflate could not start"));
    // deflateBound gives the worst-case size for the settings just initialised, so a single
    // Z_FINISH call has room to complete and no output loop is needed.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(aData.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(aData.constData()));
    stream.avail_in = uInt(aData.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    // Releases zlib's state before the result is checked, so the exception path does not leak it.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        RaiseFontException(QStringLiteral("zlib deflate failed"));
    return out;
}

QByteArray GzipInflate(const QByteArray &aData, qint64 aMaxSize)
{
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK)
        RaiseInflateError("zlib could not start");
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(aData.constData()));
    stream.avail_in = uInt(aData.size());
    QByteArray out;
    char chunk[64 * 1024];
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof(chunk);
        // When the input runs out before the end marker, inflate can make no progress and returns
        // Z_BUF_ERROR. That ends the loop, and as zlib sets no message for it, the text below
        // supplies one.
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) {
            const QByteArray message = stream.msg ? QByteArray(stream.msg) : QByteArray("data cut short");
            inflateEnd(&stream);
            RaiseInflateError(message.constData());
        }
        out.append(chunk, qsizetype(sizeof(chunk) - stream.avail_out));
        // Checked after each chunk, so the output exceeds the limit by at most 64 KB before it is
        // refused; exactly aMaxSize bytes still pass.
        if (out.size() > aMaxSize) {
            inflateEnd(&stream);
            RaiseFontException(QStringLiteral("SVG document inflates to more than %1 bytes").arg(aMaxSize));
        }
    }
    inflateEnd(&stream);
    return out;
}

TTableSVG::TTableSVG(const TTag &aTag) : TFontTable(aTag)
{
    RequireTag("TTableSVG", "SVG ");
}

void TTableSVG::LoadFromStream(TByteReader &aReader)
{
    Clear();
    aReader.Seek(0);
    fVersion = aReader.ReadUInt16();
    if (fVersion != 0)
        RaiseFontExceptionFmt(QStringLiteral("Unknown SVG table version (%d)"), {int(fVersion)});
    const qint64 listOffset = aReader.ReadUInt32();
    if (listOffset > aReader.Size()) {
        ReportRepair("svgDocumentListOffset", QStringLiteral("lies outside the table; no document read"));
        return;
    }
    TByteReader list = aReader.Slice(listOffset, aReader.Size() - listOffset);
    const qint64 entries = ClampCount(list, list.ReadUInt16(), kEntrySize, "numEntries");
    for (qint64 i = 0; i < entries; ++i) {
        // Finds each entry from its number, past the 2-byte count: entry 2 starts at 2 + 12 * 2 =
        // 26.
        list.Seek(2 + kEntrySize * i);
        TSVGDocument document;
        document.StartGlyphID = list.ReadUInt16();
        document.EndGlyphID = list.ReadUInt16();
        const qint64 offset = list.ReadUInt32();
        const qint64 length = list.ReadUInt32();
        if (offset > list.Size() || length > list.Size() - offset) {
            ReportRepair("svgDocOffset", QStringLiteral("the document of entry %1 lies outside the table; skipped").arg(i));
            continue;
        }
        const QByteArray bytes = list.Slice(offset, length).ReadBytes(length);
        document.Document = IsGzip(bytes) ? GzipInflate(bytes, kMaxInflatedSize) : bytes;
        SVGDocuments.push_back(std::move(document));
    }
}

void TTableSVG::SaveToStream(TByteWriter &aWriter)
{
    fVersion = 0;
    aWriter.WriteUInt16(0);
    aWriter.WriteUInt32(quint32(kListOffset));
    aWriter.WriteUInt32(0); // reserved
    std::vector<QByteArray> compressed;
    for (const TSVGDocument &document : SVGDocuments)
        compressed.push_back(GzipDeflate(document.Document));
    aWriter.WriteUInt16(quint16(SVGDocuments.size()));
    // Documents follow the entries directly. With two entries the first starts at 26, and if it
    // compresses to 100 bytes the second starts at 126. The last loop must therefore write them in
    // the same order and without padding.
    qint64 offset = 2 + kEntrySize * qint64(SVGDocuments.size());
    for (size_t i = 0; i < SVGDocuments.size(); ++i) {
        aWriter.WriteUInt16(SVGDocuments[i].StartGlyphID);
        aWriter.WriteUInt16(SVGDocuments[i].EndGlyphID);
        aWriter.WriteUInt32(quint32(offset));
        aWriter.WriteUInt32(quint32(compressed[i].size()));
        offset += compressed[i].size();
    }
    for (const QByteArray &bytes : compressed)
        aWriter.WriteBytes(bytes);
}

void TTableSVG::AddDocument(int aGlyphIndex, const QByteArray &aColorSVGDocument)
{
    TSVGDocument document;
    document.StartGlyphID = quint16(aGlyphIndex);
    document.EndGlyphID = quint16(aGlyphIndex);
    document.Document = aColorSVGDocument;
    QDomDocument dom;
    if (dom.setContent(aColorSVGDocument)) {
        QDomElement root = dom.documentElement();
        root.setAttribute(QStringLiteral("id"), QStringLiteral("glyph%1").arg(aGlyphIndex));
        // An indent of -1 makes Qt add no whitespace, which could otherwise change how text in the
        // document is drawn.
        const QByteArray serialized = dom.toByteArray(-1);
        if (!serialized.isEmpty())
            document.Document = serialized;
    }
    SVGDocuments.push_back(std::move(document));
}

} // namespace vt
