// Seeded fuzzing of the PDF, EPS and SVG readers: mutated samples must end
// in a result or in one of the readers' exceptions, never in a crash, a
// sanitizer report or a hang.
#include "ArtworkTestSupport.h"

#include "formats/artwork/EPSDocument.h"
#include "formats/artwork/PSDocument.h"
#include "formats/artwork/SVGConverter.h"
#include "framework/utils.streams.h"
#include "support/FuzzMutation.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace vt {
namespace {

// Rounds for one call of fuzz. The tests below make five calls, two for PDF, two for EPS and one
// for SVG, so 25,000 reads in all; the run time grows with this number.
constexpr int kRounds = 5000;

// The fixed seed makes a failing round repeatable. Mutations start from the unchanged sample in
// each round, while the generator runs on, so the damage does not pile up. Just the library's
// Exception counts as a refusal; another exception type leaves the loop and fails the test.
int fuzz(std::uint32_t aSeed, const QByteArray &aSample, const std::function<void(const QByteArray &)> &aRead)
{
    std::mt19937 rng(aSeed);
    int errors = 0;
    for (int i = 0; i < kRounds; ++i) {
        try {
            aRead(test::MutateSample(rng, aSample));
        } catch (const Exception &) {
            ++errors;
        }
    }
    return errors;
}

QByteArray classicPDF()
{
    test::TPDFBuilder pdf;
    pdf.Pages("/MediaBox [0 0 10 10] /Contents [4 0 R 5 0 R] /PieceInfo << /Illustrator 6 0 R >>");
    pdf.Stream(4, "", "0 0 m 100 0 l 100 100 l h f q 2 0 0 2 0 0 cm 10 20 30 40 re f Q");
    // The length is a reference to object 8, whose value 16 is the number of bytes between the
    // stream keywords: 14 characters and the end mark ~>. Change the data and object 8 has to
    // follow.
    pdf.Object(5, "<< /Length 8 0 R /Filter [/ASCII85Decode] >>\nstream\n87cURD]j7BEbo7~>\nendstream");
    pdf.Object(6, "<< /Private 7 0 R >>");
    pdf.Object(7, "<< /NumBlock 0 /AIMetaData 4 0 R >>");
    pdf.Object(8, "16");
    // With no list given, the section covers the objects written so far, 1 to 8. Its offset is
    // kept for /Prev below.
    const qsizetype older = pdf.Section("/Root 1 0 R");
    // Writing object 4 again moves its recorded offset to the new copy, while the older section
    // already holds the old one as text. The newer section lists object 4 alone, so a reader must
    // follow /Prev to find the rest.
    pdf.Stream(4, "/Filter /FlateDecode", ZlibCompress("0 0 m 1 0 l 1 1 l f", -1));
    return pdf.Finish(pdf.Section("/Root 1 0 R /Prev " + QByteArray::number(older), {4}));
}

QByteArray streamPDF()
{
    test::TPDFBuilder pdf;
    // Pairs of object number and offset in the body: object 1 at 0 and object 2 at 34, since the
    // catalog has 33 characters and a blank follows. /First is the header's length, 9.
    const QByteArray header = "1 0 2 34 ";
    const QByteArray body = "<< /Type /Catalog /Pages 2 0 R >> << /Type /Pages /Kids [3 0 R] /Count 1 >>";
    pdf.Object(3, "<< /Type /Page /MediaBox [0 0 10 10] /Contents 4 0 R >>");
    pdf.Stream(4, "", "0 0 m 1 0 l 1 1 l f");
    pdf.Stream(5, "/Type /ObjStm /N 2 /First " + QByteArray::number(header.size()), header + body);
    // Object 6 is written next, so the present size is its offset. It must be taken now because
    // the table contains a row for object 6 itself.
    const qsizetype xref = pdf.Size();
    // Up-encoded rows: every row's filter applies whatever its first byte says.
    QByteArray rows;
    QByteArray previous(4, '\0');
    // The fields follow /W [1 2 1]: one byte of type, two bytes with the high one first, one byte.
    // An offset of 300 becomes 1 and 44; offsets above 65535 would not fit.
    const auto row = [&](int aType, qint64 aField2, int aField3) {
        QByteArray fields(4, '\0');
        fields[0] = char(aType);
        fields[1] = char(aField2 >> 8);
        fields[2] = char(aField2 & 0xFF);
        fields[3] = char(aField3);
        rows += char(2);
        // Differences to the row above, modulo 256. After the first row 0 0 0 255, the second row
        // 2 0 5 0 is stored as 2 0 5 1.
        for (int i = 0; i < 4; ++i)
            rows += char(quint8(fields[i]) - quint8(previous[i]));
        previous = fields;
    };
    // Without an /Index the rows stand for objects 0 to 6 in this order. Type 2 names object
    // stream 5 and the place in it, type 1 a file offset.
    row(0, 0, 255);
    row(2, 5, 0);
    row(2, 5, 1);
    row(1, pdf.OffsetOf(3), 0);
    row(1, pdf.OffsetOf(4), 0);
    row(1, pdf.OffsetOf(5), 0);
    row(1, xref, 0);
    pdf.Stream(6, "/Type /XRef /Size 7 /Root 1 0 R /W [1 2 1] /DecodeParms << /Predictor 12 /Columns 4 >> "
                  "/Filter /Fl",
               ZlibCompress(rows, -1));
    return pdf.Finish(xref);
}

const QByteArray kEPS = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%BeginProlog\n/C/rcurveto load def\n"
                        "%%EndProlog\n%%EndSetup\nq 0 0 m 10 0 20 10 30 10 C 5 5 l h f Q BT (x) Tj ET\n"
                        "%%BeginBinary: 3\nabc\n%%EndBinary\n[1 2] 0 d 10 20 30 40 re W n <</A 1>> BDC EMC\n"
                        "%%PageTrailer\n%%Trailer\n%%EOF\n";

const QByteArray kSVG =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 100 100\" "
    "height=\"50\"><defs><path id=\"p\" d=\"M0-5 10,0 h5 v5 H1 V2 C1 2 3 4 5 6 S7 8 9 10 Q1 2 3 4 T5 6 "
    "A 5 5 30 1 0 20 20 a 1 1 0 0 1 -5 0 z m 1 1 l 2 2 z\"/></defs><g transform=\"translate(10,5) rotate(30) "
    "scale(2) skewX(10) matrix(1 0 0 1 2 3)\"><use xlink:href=\"#p\" x=\"3\"/><rect x=\"1\" width=\"2\" "
    "height=\"3\"/><circle r=\"4\"/><ellipse rx=\"1\" ry=\"2\"/><polygon points=\"0 0 1 1 2 0\"/></g></svg>";

TEST(ArtworkReadersFuzz, PDFDocuments)
{
    for (const QByteArray &sample : {classicPDF(), streamPDF()}) {
        // The undamaged sample must load first; otherwise the rounds would merely exercise the
        // early refusals.
        TPSDocument reference;
        reference.LoadFromStream(sample);
        ASSERT_FALSE(reference.ContentsStream().isEmpty());
        fuzz(20240511, sample, [](const QByteArray &aData) {
            TPSDocument document;
            document.LoadFromStream(aData);
            document.ProcessAllObjects();
        });
    }
}

TEST(ArtworkReadersFuzz, EPSDocumentsAndContent)
{
    TEPSDocument reference;
    reference.LoadFromStream(kEPS);
    ASSERT_TRUE(reference.BoundingBoxValid());
    // A sample that fails to load leaves by the exception before either conversion. The second
    // conversion gets the whole damaged file, so the content parser also meets bytes that are no
    // page content.
    const auto read = [](const QByteArray &aData) {
        TEPSDocument document;
        document.LoadFromStream(aData);
        TOutlineContours contours;
        ContentToContours(document.ContentsStream(), contours, document.ProcessRelativeCurve());
        ContentToContours(aData, contours, true);
    };
    fuzz(7, kEPS, read);
    // Here the same EPS is embedded compressed, so mutations also hit the packed data and its
    // marker.
    fuzz(8, "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 1 1\n%AI12_CompressedData" + ZlibCompress(kEPS, -1), read);
}

TEST(ArtworkReadersFuzz, SVGDocuments)
{
    TSVGConverter reference;
    reference.LoadFromData(kSVG);
    // Six contours are needed: two subpaths of the referenced path, the rectangle, the circle, the
    // ellipse and the polygon. Without the resolved reference there would be four.
    ASSERT_GT(reference.Contours().Count(), 5);
    fuzz(99, kSVG, [](const QByteArray &aData) {
        TSVGConverter converter;
        converter.LoadFromData(aData);
    });
}

} // namespace
} // namespace vt
