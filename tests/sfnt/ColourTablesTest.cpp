// COLR, CPAL and SVG: the layouts the exporter relies on, versions, and
// repairs of counts, offsets and documents.
#include "TableTestSupport.h"

#include "sfnt/TableCOLR.h"
#include "sfnt/TableCPAL.h"
#include "sfnt/TableSVG.h"

#include <QDomDocument>
#include <gtest/gtest.h>
#include <zlib.h>

namespace vt {
namespace {

using test::Hex;

// The tests fill COLR, CPAL and SVG tables by hand, compare the written bytes with hex layouts and
// load them back. Damaged input follows two paths: an unknown version or a document that cannot be
// inflated throws FontException, while a count or offset that does not fit the bytes is repaired
// and reported as a warning. SvgTable wraps one document in a minimal SVG table, and GzipBomb
// supplies a small document that inflates beyond the limit.
TEST(ColourTablesTest, COLRLayoutAndVersions)
{
    TTableCOLR colr;
    EXPECT_TRUE(colr.IsEmpty());
    // Base glyphs are glyph, first layer and layer count: glyph 5 uses layers 0 and 1, glyph 7
    // uses layers 2 to 4, which accounts for the five layers added below.
    colr.BaseGlyphs = {{5, 0, 2}, {7, 2, 3}};
    for (quint16 glyph = 10; glyph < 15; ++glyph)
        colr.GlyphLayers.push_back({glyph, quint16(glyph == 14 ? 0xFFFF : glyph - 10)});
    const QByteArray written = colr.SaveToBytes();
    // The base glyphs start at 0x0e, right after the 14-byte header, and the layers at 14 + 2 * 6
    // = 26 = 0x1a.
    EXPECT_EQ(written, Hex("0000 0002 0000000e 0000001a 0005 0005 0000 0002 0007 0002 0003"
                           "000a 0000 000b 0001 000c 0002 000d 0003 000e ffff"));
    TTableCOLR read;
    read.LoadFromBytes(written);
    EXPECT_TRUE(read.Equals(colr));

    // Version 1 is accepted, but its records are not taken over: the table counts as empty and
    // writes no bytes.
    read.LoadFromBytes(Hex("0001 0002 0000000e 0000001a 0005"));
    EXPECT_EQ(read.FVersion, 1);
    EXPECT_TRUE(read.IsEmpty());
    EXPECT_TRUE(read.SaveToBytes().isEmpty());
    try {
        read.LoadFromBytes(Hex("0002"));
        ADD_FAILURE() << "loaded";
    } catch (const FontException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown COLR table version (2)"));
    }

    // Counts beyond the bytes are cut, offsets outside the table skipped.
    test::TWarningCapture warnings;
    // After the 14-byte header there is room for one 6-byte record, so 0xffff is cut to 1. The
    // layer offset lies outside the 20 bytes, and the base glyph stays although its layers were
    // not read.
    read.LoadFromBytes(Hex("0000 ffff 0000000e 00ffffff 0004 0005 0000 0002"));
    EXPECT_EQ(read.BaseGlyphs.size(), 1u);
    EXPECT_TRUE(read.GlyphLayers.empty());
    EXPECT_EQ(warnings.Warnings().size(), 2);
    EXPECT_TRUE(warnings.Warnings().first().startsWith("[fixed] COLR numBaseGlyphRecords:"));
}

TEST(ColourTablesTest, CPALLayoutKeepsColourBytes)
{
    TTableCPAL cpal;
    cpal.NumPaletteEntries = 3;
    // A palette is stored as the index of its first colour; two palettes of three entries need the
    // six colours added below.
    cpal.Palettes = {{0}, {3}};
    const QByteArray colours = Hex("0000ffff 00ff00ff ff0000ff 00000080 ffffffff 12345678");
    for (int i = 0; i < 6; ++i) {
        TByteReader reader(colours);
        reader.Seek(4 * i);
        // The file order is blue, green, red, alpha, so a little-endian read gives alpha in the
        // top byte: 00 00 ff ff becomes 0xFFFF0000.
        cpal.Colors.push_back({reader.ReadUInt32LE()});
    }
    const QByteArray written = cpal.SaveToBytes();
    // The colours start at 0x10: a 12-byte header and two 2-byte palette indices.
    EXPECT_EQ(written, Hex("0000 0003 0002 0006 00000010 0000 0003") + colours);
    TTableCPAL read;
    read.LoadFromBytes(written);
    EXPECT_TRUE(read.Equals(cpal));
    EXPECT_EQ(read.Colors[0].Color, 0xFFFF0000u); // opaque red: alpha, red, green, blue

    read.Clear();
    // Clear leaves the number of palette entries as it was.
    EXPECT_EQ(read.NumPaletteEntries, 3);
    EXPECT_THROW(read.LoadFromBytes(Hex("0002")), FontException);
    test::TWarningCapture warnings;
    // The colour offset 0xff is beyond the 14 bytes, yet the palette index before it is still
    // read.
    read.LoadFromBytes(Hex("0001 0001 0001 0002 000000ff 0000"));
    EXPECT_EQ(read.Palettes.size(), 1u);
    EXPECT_TRUE(read.Colors.empty());
    EXPECT_EQ(warnings.Warnings(),
              QStringList{"[fixed] CPAL colorRecordsArrayOffset: lies outside the table; no colour read"});
}

// Builds a table with one document for glyphs 3 to 4. Document offsets count from the document
// list at byte 10, so 14 (the 2-byte count and one 12-byte record) puts the document at byte 24.
QByteArray SvgTable(const QByteArray &document)
{
    TByteWriter w;
    w.WriteUInt16(0);
    w.WriteUInt32(10);
    w.WriteUInt32(0);
    w.WriteUInt16(1);
    w.WriteUInt16(3);
    w.WriteUInt16(4);
    w.WriteUInt32(14);
    w.WriteUInt32(quint32(document.size()));
    w.WriteBytes(document);
    return w.TakeData();
}

TEST(ColourTablesTest, SVGDocumentsAreWrittenCompressed)
{
    TTableSVG svg;
    // Without documents the table still gets its header and a zero count.
    EXPECT_EQ(svg.SaveToBytes(), Hex("0000 0000000a 00000000 0000"));
    svg.AddDocument(7, "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"x\"><g/></svg>");
    // This text is not well-formed XML, so no id can be set and it is stored unchanged, whereas
    // the other two get an id made from their glyph number.
    svg.AddDocument(8, "<svg><unclosed></svg>");
    svg.AddDocument(9, "<svg/>");
    QDomDocument dom;
    ASSERT_TRUE(dom.setContent(svg.SVGDocuments[0].Document));
    EXPECT_EQ(dom.documentElement().attribute("id"), QStringLiteral("glyph7"));
    EXPECT_EQ(dom.documentElement().firstChildElement().tagName(), QStringLiteral("g"));
    EXPECT_EQ(svg.SVGDocuments[1].Document, QByteArray("<svg><unclosed></svg>"));

    const QByteArray written = svg.SaveToBytes();
    TByteReader reader(written);
    // The first document follows the count and three 12-byte records, 38 bytes from the start of
    // the list.
    qint64 expectedOffset = 2 + 3 * 12;
    for (int i = 0; i < 3; ++i) {
        // Record i starts at 12 + 12 * i; the extra 4 steps over its first and last glyph.
        reader.Seek(12 + 12 * i + 4);
        const qint64 offset = reader.ReadUInt32();
        const qint64 length = reader.ReadUInt32();
        EXPECT_EQ(offset, expectedOffset);
        EXPECT_EQ(written.mid(10 + offset, 3), Hex("1f8b08"));
        // Summing the lengths proves that the documents lie back to back, and the check after the
        // loop that nothing follows the last.
        expectedOffset += length;
    }
    EXPECT_EQ(10 + expectedOffset, written.size());
    TTableSVG read;
    read.LoadFromBytes(written);
    ASSERT_EQ(read.SVGDocuments.size(), 3u);
    EXPECT_EQ(read.SVGDocuments[2].Document, QByteArray("<svg id=\"glyph9\"/>"));
    EXPECT_EQ(read.SVGDocuments[2].StartGlyphID, 9);

    // A plain document loads as it is and is written compressed.
    read.LoadFromBytes(SvgTable("<svg/>"));
    ASSERT_EQ(read.SVGDocuments.size(), 1u);
    EXPECT_EQ(read.SVGDocuments[0].Document, QByteArray("<svg/>"));
    EXPECT_EQ(read.SVGDocuments[0].EndGlyphID, 4);
    EXPECT_EQ(read.SaveToBytes().mid(24, 3), Hex("1f8b08"));
}

// Zeros past the inflate ceiling, as one gzip member; run-length coding keeps
// making it quick.
QByteArray GzipBomb()
{
    // Zeroed memory leaves the allocator callbacks null, which zlib requires for choosing its own;
    // they must be set before deflateInit2.
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format.
    deflateInit2(&stream, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_RLE);
    const QByteArray chunk(1024 * 1024, '\0');
    QByteArray out(1024 * 1024, Qt::Uninitialized);
    qint64 fed = 0;
    // Feeds whole chunks until the total first exceeds the ceiling, so it passes it by at most one
    // chunk. That last chunk is sent with Z_FINISH to end the member.
    while (fed <= TTableSVG::kMaxInflatedSize) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(chunk.constData()));
        stream.avail_in = uInt(chunk.size());
        fed += chunk.size();
        const int flush = fed > TTableSVG::kMaxInflatedSize ? Z_FINISH : Z_NO_FLUSH;
        do {
            // total_out doubles as the write position, so the whole member has to fit the single 1
            // MiB buffer.
            stream.next_out = reinterpret_cast<Bytef *>(out.data() + stream.total_out);
            stream.avail_out = uInt(out.size() - qsizetype(stream.total_out));
            deflate(&stream, flush);
        } while (stream.avail_in > 0);
    }
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

TEST(ColourTablesTest, SVGRefusesWhatItCannotTrust)
{
    TTableSVG svg;
    EXPECT_THROW(svg.LoadFromBytes(Hex("0001 0000000a")), FontException);
    // A document inflating past the ceiling, and one that does not inflate.
    const QByteArray bomb = GzipBomb();
    // The compressed form stays below 1 MiB, so a check on the stored size alone would not catch
    // it.
    EXPECT_LT(bomb.size(), 1024 * 1024);
    EXPECT_EQ(bomb.left(3), Hex("1f8b08"));
    EXPECT_THROW(svg.LoadFromBytes(SvgTable(bomb)), FontException);
    // The ten header bytes are valid, but 0xff opens a deflate block of the reserved type 3, which
    // inflate rejects.
    EXPECT_THROW(svg.LoadFromBytes(SvgTable(Hex("1f8b08 00 00000000 0003 ffffffff"))), FontException);
    // A document outside the table is skipped.
    test::TWarningCapture warnings;
    QByteArray outside = SvgTable("<svg/>");
    // Byte 20 is the top byte of the document's length, as the offset occupies bytes 16 to 19. The
    // length becomes 0x7F000006 and runs past the table; the warning names the offset field.
    outside[20] = char(0x7F);
    svg.LoadFromBytes(outside);
    EXPECT_TRUE(svg.IsEmpty());
    EXPECT_TRUE(warnings.Warnings().first().startsWith("[fixed] SVG svgDocOffset:"));
}

} // namespace
} // namespace vt
