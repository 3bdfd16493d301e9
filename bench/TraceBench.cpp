// Tracing 2000 x 2000 bitmaps of DejaVu Sans glyphs in outline mode, beside
// potrace tracing the same bitmaps (the program, started once per
// iteration, so its time includes starting it and reading the file). The
// bitmaps come from the oracle script that the tracing tests use.
#include "formats/artwork/BitmapToContours.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <iterator>

using namespace vt;

namespace {

const char *const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char *const kGlyphs[] = {"a", "g", "B", "at"};
constexpr int kCanvas = 2000;

struct TFixture {
    QImage Bitmap;
    QString File;
};

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The glyph drawn at 1800 pixels per em, in the middle of a white canvas.
const TFixture &fixture(int aGlyph)
{
    static TFixture fixtures[std::size(kGlyphs)];
    TFixture &f = fixtures[aGlyph];
    if (!f.Bitmap.isNull())
        return f;
    const QString drawn = folder().filePath(QStringLiteral("drawn.pgm"));
    QProcess::execute(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(VT_SOURCE_DIR "/tools/oracle/trace_check.py"), QStringLiteral("bitmap"),
                       QString::fromLatin1(kFont), QStringLiteral("1800"), QString::fromLatin1(kGlyphs[aGlyph]),
                       drawn});
    const QImage glyph(drawn);
    f.Bitmap = QImage(kCanvas, kCanvas, QImage::Format_RGB32);
    f.Bitmap.fill(Qt::white);
    QPainter painter(&f.Bitmap);
    painter.drawImage((kCanvas - glyph.width()) / 2, (kCanvas - glyph.height()) / 2, glyph);
    painter.end();
    f.File = folder().filePath(QString::fromLatin1(kGlyphs[aGlyph]) + QStringLiteral(".pgm"));
    f.Bitmap.convertToFormat(QImage::Format_Grayscale8).save(f.File);
    return f;
}

void BM_TraceOutline(benchmark::State &aState)
{
    const TFixture &f = fixture(int(aState.range(0)));
    aState.SetLabel(kGlyphs[aState.range(0)]);
    for (auto _ : aState) {
        TBitmapToContours tracer;
        tracer.ConversionBitmapOrg() = f.Bitmap;
        tracer.ExecuteWithoutMultiThreadingEx();
        benchmark::DoNotOptimize(tracer.Contours().Count());
    }
}
BENCHMARK(BM_TraceOutline)->DenseRange(0, int(std::size(kGlyphs)) - 1)->Unit(benchmark::kMillisecond);

void BM_Potrace(benchmark::State &aState)
{
    const TFixture &f = fixture(int(aState.range(0)));
    aState.SetLabel(kGlyphs[aState.range(0)]);
    for (auto _ : aState) {
        const int exitCode = QProcess::execute(
            QStringLiteral("potrace"), {QStringLiteral("-b"), QStringLiteral("geojson"), QStringLiteral("-o"),
                                        QStringLiteral("/dev/null"), f.File});
        benchmark::DoNotOptimize(exitCode);
    }
}
BENCHMARK(BM_Potrace)->DenseRange(0, int(std::size(kGlyphs)) - 1)->Unit(benchmark::kMillisecond);

} // namespace

// Closing note, Release build on the shared eight-core machine, best of ten
// runs: "a" 48.8 ms against potrace's 15.7 ms (3.1 x), "g" 58.1 against 16.4
// (3.5 x), "B" 45.7 against 15.3 (3.0 x), "at" 98.1 against 20.9 (4.7 x):
// within five times potrace's time, whose figures include starting it. Two
// thirds of ours is the curve fitting's search for control points.
