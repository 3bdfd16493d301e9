/*
 * Checks what is read from PDF files built in memory: the content of the first page, its box and
 * the embedded Illustrator data, then the stream filters on their own. Each document test
 * describes objects to a builder, has it write the cross-reference data, loads the bytes and
 * compares the results. The cases separate two kinds of failure. Broken or refused structure, such
 * as loops, encryption or offsets outside the file, ends quietly with empty results, while corrupt
 * or oversized compressed data raises EZDecompressionError. All loads go through one shared
 * document object, so a result must be checked before the next load.
 */
#include "ArtworkTestSupport.h"

#include "formats/artwork/PDFFilters.h"
#include "formats/artwork/PSDocument.h"
#include "framework/utils.streams.h"

#include <QMap>

#include <gtest/gtest.h>

namespace vt {
namespace {

using test::TPDFBuilder;

const QByteArray kContent = "0 0 m 100 0 l 100 100 l h f";

TPSDocument *loaded(const QByteArray &aData)
{
    // One object serves all calls, so a pointer from an earlier call shows the latest load. It
    // also means that each load must clear what the one before left behind.
    static TPSDocument document;
    document.LoadFromStream(aData);
    return &document;
}

TEST(PSDocument, ReadsTheFirstPageContentAndBox)
{
    TPDFBuilder pdf;
    pdf.Pages("/MediaBox [-1.5 0 612 792.25] /Contents 4 0 R");
    pdf.Stream(4, "", kContent);
    const TPSDocument *document = loaded(pdf.Classic());
    EXPECT_EQ(document->Header(), "%PDF-1.5");
    EXPECT_EQ(document->ContentsStream(), kContent);
    ASSERT_TRUE(document->BoundingBoxValid());
    EXPECT_EQ(document->BoundingBoxLeft(), -1.5);
    EXPECT_EQ(document->BoundingBoxBottom(), 0);
    EXPECT_EQ(document->BoundingBoxRight(), 612);
    EXPECT_EQ(document->BoundingBoxTop(), 792.25);
}

TEST(PSDocument, CropBoxWinsAndInheritedBoxesAreNotLookedUp)
{
    TPDFBuilder crop;
    // Both boxes are present and differ in each number but the first two of neither pair, so a
    // right edge of 3 identifies the crop box and 10 would be the media box.
    crop.Pages("/MediaBox [0 0 10 10] /CropBox [1 2 3 4] /Contents 4 0 R");
    crop.Stream(4, "", kContent);
    const TPSDocument *document = loaded(crop.Classic());
    EXPECT_EQ(document->BoundingBoxRight(), 3);
    TPDFBuilder inherited;
    // The second argument places the box on the parent node instead of the page. The box then
    // counts as absent, but the content is still delivered.
    inherited.Pages("/Contents 4 0 R", "/MediaBox [0 0 10 10]");
    inherited.Stream(4, "", kContent);
    document = loaded(inherited.Classic());
    EXPECT_FALSE(document->BoundingBoxValid());
    EXPECT_EQ(document->ContentsStream(), kContent);
}

TEST(PSDocument, NewerSectionWinsThroughPrev)
{
    TPDFBuilder pdf;
    pdf.Pages("/MediaBox [0 0 10 10] /Contents 4 0 R");
    pdf.Stream(4, "", "old content");
    const qsizetype older = pdf.Section("/Root 1 0 R");
    pdf.Stream(4, "", kContent);
    // The newer section lists object 4 alone. Catalog and page must therefore be found through
    // /Prev, while the older entry for object 4 must not replace the newer one.
    const qsizetype newer = pdf.Section("/Root 1 0 R /Prev " + QByteArray::number(older), {4});
    EXPECT_EQ(loaded(pdf.Finish(newer))->ContentsStream(), kContent);
}

TEST(PSDocument, PrevLoopDeliversNothing)
{
    TPDFBuilder pdf;
    pdf.Pages("/MediaBox [0 0 10 10] /Contents 4 0 R");
    pdf.Stream(4, "", kContent);
    // The size before the section is written is the offset where the section will start, so its
    // /Prev points to itself. The chain has to be recognised as a loop, and the whole document is
    // then given up.
    const qsizetype offset = pdf.Size();
    const QByteArray data = pdf.Finish(pdf.Section("/Root 1 0 R /Prev " + QByteArray::number(offset)));
    const TPSDocument *document = loaded(data);
    EXPECT_TRUE(document->ContentsStream().isEmpty());
    EXPECT_FALSE(document->BoundingBoxValid());
}

TEST(PSDocument, EncryptedDocumentDeliversNothing)
{
    TPDFBuilder pdf;
    pdf.Pages("/MediaBox [0 0 10 10] /Contents 4 0 R");
    pdf.Stream(4, "", kContent);
    pdf.Object(5, "<< /Filter /Standard /V 1 >>");
    // The streams here are readable as they stand; the /Encrypt entry in the trailer is enough to
    // refuse the document.
    const TPSDocument *document = loaded(pdf.Classic("/Root 1 0 R /Encrypt 5 0 R"));
    EXPECT_TRUE(document->ContentsStream().isEmpty());
    EXPECT_FALSE(document->BoundingBoxValid());
}

TEST(PSDocument, ContentsArrayIsJoinedOrEmptied)
{
    TPDFBuilder pdf;
    pdf.Pages("/MediaBox [0 0 10 10] /Contents [4 0 R 5 0 R]");
    pdf.Stream(4, "", "0 0 m ");
    // Each piece is decoded by its own filter before joining. The pieces are joined without a
    // separator, so the space after m has to come from the first stream.
    pdf.Stream(5, "/Filter /FlateDecode", ZlibCompress("10 0 l", -1));
    EXPECT_EQ(loaded(pdf.Classic())->ContentsStream(), "0 0 m 10 0 l");

    TPDFBuilder indirect;
    indirect.Pages("/MediaBox [0 0 10 10] /Contents 6 0 R");
    indirect.Stream(4, "", "0 0 m ");
    // Object 5 exists but is no stream. One bad piece empties the whole content, so that half a
    // drawing is not delivered as if it were complete.
    indirect.Object(5, "(not a stream)");
    indirect.Object(6, "[4 0 R 5 0 R]");
    // The load before this one did deliver content, so an empty result also shows that it was
    // cleared.
    EXPECT_TRUE(loaded(indirect.Classic())->ContentsStream().isEmpty());
}

TEST(PSDocument, ContentsRepeatingOneStreamAreBounded)
{
    TPDFBuilder pdf;
    QByteArray pieces = "/MediaBox [0 0 10 10] /Contents [";
    for (int i = 0; i < 80; ++i)
        pieces += "4 0 R ";
    pdf.Pages(pieces + "]");
    // The file stays small because its one stream of 1 MiB of spaces packs well, but 80 references
    // to it ask for 80 MiB. The bound therefore has to cover what the pieces give together.
    pdf.Stream(4, "/Filter /FlateDecode", ZlibCompress(QByteArray(1 << 20, ' '), -1));
    EXPECT_THROW(loaded(pdf.Classic()), EZDecompressionError);
}

TEST(PSDocument, LengthByReference)
{
    TPDFBuilder pdf;
    pdf.Pages("/MediaBox [0 0 10 10] /Contents 4 0 R");
    // The length is held in object 5, which comes later in the file, so it has to be resolved
    // through the cross-reference table. It counts the 27 bytes of kContent, and the bytes between
    // them and endstream must not be delivered.
    pdf.Object(4, "<< /Length 5 0 R >>\nstream\n" + kContent + "trailing bytes\nendstream");
    pdf.Object(5, QByteArray::number(kContent.size()));
    EXPECT_EQ(loaded(pdf.Classic())->ContentsStream(), kContent);
}

TEST(PSDocument, LengthBeyondTheDataDecodesNothing)
{
    TPDFBuilder pdf;
    pdf.Pages("/MediaBox [0 0 10 10] /Contents 4 0 R");
    // The declared length runs past the end of the file. The reader does not search for endstream
    // to repair it; the content is empty, while the box, which comes from the page dictionary,
    // stays valid.
    pdf.Object(4, "<< /Length 99999999 >>\nstream\n" + kContent + "\nendstream");
    const TPSDocument *document = loaded(pdf.Classic());
    EXPECT_TRUE(document->ContentsStream().isEmpty());
    EXPECT_TRUE(document->BoundingBoxValid());
}

TEST(PSDocument, PageTreeLoopEnds)
{
    TPDFBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // Nodes 2 and 3 name each other as children and no page exists, so a walk without a loop check
    // would not return.
    pdf.Object(3, "<< /Type /Pages /Kids [2 0 R] /Count 1 >>");
    const TPSDocument *document = loaded(pdf.Classic());
    EXPECT_FALSE(document->BoundingBoxValid());
}

TEST(PSDocument, OffsetsOutsideTheFileAreRefused)
{
    TPDFBuilder pdf;
    pdf.Pages("/MediaBox [0 0 10 10] /Contents 4 0 R");
    pdf.Stream(4, "", kContent);
    QByteArray data = pdf.Classic();
    // The offset in the table is ten digits padded with zeros. A replacement of the same width
    // keeps all other offsets right, and its value does not fit in 32 bits.
    data.replace(QByteArray::number(pdf.OffsetOf(4)).rightJustified(10, '0'), "9999999999");
    EXPECT_TRUE(loaded(data)->ContentsStream().isEmpty());
    // Here the entries are left alone and the starting offset of the cross-reference data itself
    // lies outside the file.
    EXPECT_TRUE(loaded(pdf.Finish(99999999))->ContentsStream().isEmpty());
}

TEST(PSDocument, IllustratorBlocksAreJoined)
{
    TPDFBuilder pdf;
    pdf.Pages("/MediaBox [0 0 10 10] /Contents 4 0 R /PieceInfo << /Illustrator 5 0 R >>");
    pdf.Stream(4, "", "");
    pdf.Object(5, "<< /Private 6 0 R >>");
    // The page leads through /PieceInfo and /Private to this dictionary. The metadata comes first,
    // followed by as many numbered blocks as /NumBlock states, in the order of their numbers.
    pdf.Object(6, "<< /NumBlock 2 /AIMetaData 7 0 R /AIPrivateData1 8 0 R /AIPrivateData2 9 0 R >>");
    pdf.Stream(7, "", "meta ");
    pdf.Stream(8, "", "first ");
    pdf.Stream(9, "", "second");
    EXPECT_EQ(loaded(pdf.Classic())->IllustratorStream(), "meta first second");

    TPDFBuilder missing;
    missing.Pages("/MediaBox [0 0 10 10] /Contents 4 0 R /PieceInfo << /Illustrator 5 0 R >>");
    missing.Stream(4, "", "");
    missing.Object(5, "<< /Private 6 0 R >>");
    // Two blocks are announced but AIPrivateData2 is absent, so nothing is delivered, not even the
    // parts that were found.
    missing.Object(6, "<< /NumBlock 2 /AIMetaData 7 0 R /AIPrivateData1 7 0 R /Other 1 >>");
    missing.Stream(7, "", "meta ");
    EXPECT_TRUE(loaded(missing.Classic())->IllustratorStream().isEmpty());
}

// Rows of a cross-reference stream, encoded with the PNG Up filter.
QByteArray upEncoded(const QList<QByteArray> &aRows)
{
    QByteArray out;
    // The first row has no row above it and is encoded against zeros. The list must not be empty,
    // and its rows must be equally long.
    QByteArray previous(aRows.first().size(), '\0');
    for (const QByteArray &row : aRows) {
        out += '\x02';
        // Subtraction wraps modulo 256. After the row 02 00 05 00 the row 02 00 05 01 becomes 00
        // 00 00 01, preceded by the filter tag 2.
        for (qsizetype i = 0; i < row.size(); ++i)
            out += char(quint8(row[i]) - quint8(previous[i]));
        previous = row;
    }
    return out;
}

QByteArray field(qint64 aValue, int aWidth)
{
    QByteArray out;
    // The highest byte comes first: field(300, 2) gives 01 2C. Bytes beyond the eighth are written
    // as zero, since shifting a 64-bit value by 64 or more is undefined.
    for (int i = aWidth - 1; i >= 0; --i)
        out += i < 8 ? char((aValue >> (8 * i)) & 0xFF) : char(0);
    return out;
}

// Entries is put into the dictionary of the cross-reference stream, which also plays the part of
// the trailer.
struct TXrefStreamCase {
    int OffsetWidth;
    bool Valid;
    const char *Entries = "";
};

class PSDocumentXrefStream : public testing::TestWithParam<TXrefStreamCase> {};

// Catalog, pages and page packed in object stream 5; the content stream and
// the cross-reference stream are plain objects.
TEST_P(PSDocumentXrefStream, FindsTheCompressedObjects)
{
    const int width = GetParam().OffsetWidth;
    TPDFBuilder pdf;
    const QByteArray objects[] = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                  "<< /Type /Page /MediaBox [0 0 10 10] /Contents 4 0 R >>"};
    QByteArray header, body;
    // The header pairs each object number with its offset inside the body. The first object and
    // its line end take 34 bytes, so the header begins with 1 0 2 34.
    for (int i = 0; i < 3; ++i) {
        header += QByteArray::number(i + 1) + ' ' + QByteArray::number(body.size()) + ' ';
        body += objects[i] + '\n';
    }
    pdf.Stream(4, "", kContent);
    pdf.Stream(5, "/Type /ObjStm /N 3 /First " + QByteArray::number(header.size()) + " /Filter /FlateDecode",
               ZlibCompress(header + body, -1));
    // Taken before object 6 is written, so it is the offset where the cross-reference stream
    // itself begins.
    const qsizetype xref = pdf.Size();
    // Rows stand for objects 0 to 6 in order, so their sequence matters. Type 0 marks the free
    // entry, type 2 gives the object stream and the index in it, and type 1 gives a file offset.
    QList<QByteArray> rows{field(0, 1) + field(0, width) + field(255, 1)};
    for (int i = 0; i < 3; ++i)
        rows << field(2, 1) + field(5, width) + field(i, 1);
    rows << field(1, 1) + field(pdf.OffsetOf(4), width) + field(0, 1);
    rows << field(1, 1) + field(pdf.OffsetOf(5), width) + field(0, 1);
    rows << field(1, 1) + field(xref, width) + field(0, 1);
    // The type and the last field take one byte each, hence width + 2. The filter tag in front of
    // each row is not counted.
    const QByteArray columns = QByteArray::number(width + 2);
    pdf.Stream(6,
               "/Type /XRef /Size 7 /Root 1 0 R " + QByteArray(GetParam().Entries) + " /W [1 " +
                   QByteArray::number(width) +
                   " 1] /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns " + columns + " >>",
               ZlibCompress(upEncoded(rows), -1));
    const TPSDocument *document = loaded(pdf.Finish(xref));
    // An unreadable cross-reference stream must lead to empty content, not to an exception.
    EXPECT_EQ(document->ContentsStream(), GetParam().Valid ? kContent : QByteArray());
}

INSTANTIATE_TEST_SUITE_P(Widths, PSDocumentXrefStream,
                         testing::Values(TXrefStreamCase{2, true}, TXrefStreamCase{3, true},
                                         // Fields wider than 64 bits make the stream unreadable.
                                         TXrefStreamCase{9, false},
                                         // Encrypted streams are not read.
                                         TXrefStreamCase{2, false, "/Encrypt 4 0 R"}));

TEST(PDFFilters, PredictorsSubAndUp)
{
    // Sub adds the byte to the left: 1 2 3 becomes 1 3 6. The second row carries the tag 9, yet
    // decodes the same way, so the predictor argument decides and not the tag.
    EXPECT_EQ(ApplyPredictor(QByteArray("\x01\x01\x02\x03\x09\x05\x05\x05", 8), 11, 3),
              QByteArray("\x01\x03\x06\x05\x0a\x0f", 6));
    // Up adds the byte above: the second row 1 1 on top of 1 2 gives 2 3.
    EXPECT_EQ(ApplyPredictor(QByteArray("\x02\x01\x02\x02\x01\x01\x02", 7), 12, 2), QByteArray("\x01\x02\x02\x03", 4));
    // A trailing partial row is left out; 13 to 15 give nothing; below 11 passes.
    EXPECT_EQ(ApplyPredictor(QByteArray("\x02\x01\x02\x02", 4), 12, 2), QByteArray("\x01\x02", 2));
    EXPECT_TRUE(ApplyPredictor("abcdef", 13, 2).isEmpty());
    EXPECT_EQ(ApplyPredictor("abcdef", 2, 2), "abcdef");
}

TEST(PDFFilters, ASCII85)
{
    EXPECT_EQ(ASCII85Decode("87cURD]j7BEbo7~>"), "Hello world");
    EXPECT_EQ(ASCII85Decode("87cUR\r\nD]j7BEbo7~>"), "Hello world");
    // A short last group of n characters gives n - 1 bytes, so two characters make one letter.
    EXPECT_EQ(ASCII85Decode("5l~>"), "A");
    EXPECT_EQ(ASCII85Decode("z@:B~>"), QByteArray("\0\0\0\0ab", 6));
    // Without the end mark ~> nothing is delivered, even though the groups are complete.
    EXPECT_TRUE(ASCII85Decode("87cURD]j7BEbo7").isEmpty());
    // A group above 2^32 - 1 gives nothing.
    EXPECT_EQ(ASCII85Decode("uuuuu5l~>"), "A");
}

TEST(PDFFilters, InflationStopsBeyondItsBound)
{
    // One byte more than the bound is enough to raise; the result is not cut short to fit.
    const QByteArray huge = ZlibCompress(QByteArray(kMaxInflatedSize + 1, 'a'), -1);
    EXPECT_THROW(InflateArtworkStream(huge), EZDecompressionError);
    EXPECT_EQ(InflateArtworkStream(ZlibCompress(QByteArray(1000, 'a'), -1)).size(), 1000);
    EXPECT_THROW(InflateArtworkStream("not zlib"), EZDecompressionError);
}

TEST(PSDocument, CorruptFlateStreamRaises)
{
    TPDFBuilder pdf;
    pdf.Pages("/MediaBox [0 0 10 10] /Contents 4 0 R");
    pdf.Stream(4, "/Filter /FlateDecode", "garbage");
    // Unlike a wrong length, which gives empty content, data that the filter cannot inflate raises
    // out of the load.
    EXPECT_THROW(loaded(pdf.Classic()), EZDecompressionError);
}

TEST(PSDocument, DeeplyNestedArraysEnd)
{
    TPDFBuilder pdf;
    // The brackets are never closed. A parser that recursed once for each of them could exhaust
    // the call stack. /Contents stands before /Deep, so it has been read when the nesting is cut
    // off.
    pdf.Pages("/MediaBox [0 0 10 10] /Contents 4 0 R /Deep " + QByteArray(100000, '['));
    pdf.Stream(4, "", kContent);
    // The nesting ends where the bound is; what came before it stays.
    EXPECT_EQ(loaded(pdf.Classic())->ContentsStream(), kContent);
}

} // namespace
} // namespace vt
