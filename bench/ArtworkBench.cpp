// Reading vector artwork: SVG path data (curves, arcs, transforms), a PDF
// content stream turned into contours, and a PDF with compressed content
// and a cross-reference table, each made here at a size a large drawing has.
#include "formats/artwork/EPSDocument.h"
#include "formats/artwork/PSDocument.h"
#include "formats/artwork/SVGConverter.h"
#include "framework/utils.streams.h"
#include "model/outlines/OutlineContours.h"

#include <benchmark/benchmark.h>

using namespace vt;

namespace {

// Builds each synthetic input before the timed loop and then parses it afresh in each iteration,
// with a new converter, contour list or document, so no parsed state carries over. The shapes from
// contentStream serve two cases: ContentToContours reads them raw, and TPSDocument reads them
// compressed inside the four-object file that pdfDocument assembles. The benchmark argument is the
// number of paths or shapes, which sets the input size.
QByteArray svgDocument(int aPaths)
{
    QByteArray document = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">";
    for (int i = 0; i < aPaths; ++i)
        document += "<g transform=\"translate(" + QByteArray::number(i % 100) +
                    ",3) rotate(5)\"><path d=\"M 10 10 C 20 30 40 30 50 10 S 80 -10 90 10 Q 95 20 90 30 T 80 50 "
                    "h -20 v 10 a 15 10 20 1 1 -30 0 l -10 -5 -5 -10 z\"/></g>";
    return document + "</svg>";
}

// The q and Q around each shape restore the matrix, so the cm shifts don't add up: the shape at i
// = 51 is moved by 1, not by the sum of the shifts before it.
QByteArray contentStream(int aShapes)
{
    QByteArray content;
    for (int i = 0; i < aShapes; ++i)
        content += "q 1 0 0 1 " + QByteArray::number(i % 50) +
                   " 2 cm 0 0 m 100 0 l 120 40 150 60 100 100 c 0 100 l h f 10 10 50 20 re f Q\n";
    return content;
}

QByteArray pdfDocument(const QByteArray &aContent)
{
    QByteArray data = "%PDF-1.5\n";
    QList<qsizetype> offsets;
    const QByteArray packed = ZlibCompress(aContent, -1);
    const QByteArray objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /MediaBox [0 0 612 792] /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(packed.size()) + " /Filter /FlateDecode >>\nstream\n" + packed +
            "\nendstream",
    };
    for (int i = 0; i < 4; ++i) {
        // Taken before the object is appended, so it points at the object's number: the header is
        // 9 bytes, which puts object 1 at offset 9. Array order matters, since i + 1 must match
        // the references such as 4 0 R.
        offsets << data.size();
        data += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = data.size();
    data += "xref\n0 5\n0000000000 65535 f \n";
    // Cross-reference entries have a fixed width of 20 bytes, hence the zero padding and the space
    // before the newline: offset 9 becomes 0000000009.
    for (qsizetype offset : offsets)
        data += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    return data + "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
}

void BM_SVGConverter(benchmark::State &aState)
{
    const QByteArray document = svgDocument(int(aState.range(0)));
    for (auto _ : aState) {
        TSVGConverter converter;
        converter.LoadFromData(document);
        benchmark::DoNotOptimize(converter.Contours().Count());
    }
    aState.SetBytesProcessed(qint64(aState.iterations()) * document.size());
}
BENCHMARK(BM_SVGConverter)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ContentToContours(benchmark::State &aState)
{
    const QByteArray content = contentStream(int(aState.range(0)));
    for (auto _ : aState) {
        TOutlineContours contours;
        ContentToContours(content, contours, false);
        benchmark::DoNotOptimize(contours.Count());
    }
    aState.SetBytesProcessed(qint64(aState.iterations()) * content.size());
}
BENCHMARK(BM_ContentToContours)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_PDFFirstPage(benchmark::State &aState)
{
    // Building and compressing the file stays outside the timing; only loading it and fetching its
    // contents stream are measured.
    const QByteArray pdf = pdfDocument(contentStream(int(aState.range(0))));
    for (auto _ : aState) {
        TPSDocument document;
        document.LoadFromStream(pdf);
        benchmark::DoNotOptimize(document.ContentsStream().size());
    }
}
BENCHMARK(BM_PDFFirstPage)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
