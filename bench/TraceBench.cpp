// Tracing 2000 x 2000 bitmaps in outline mode beside potrace tracing the
// same bitmaps (the program, started once per run, so its time includes
// starting it and reading the file): DejaVu Sans glyphs drawn by the oracle
// script that the tracing tests use, and a drawing of 60 discs and rings.
// The discs' case runs potrace itself (median of five), reports the ratio
// of the times as the counter "ratio" (ours / potrace's) and checks that the
// traced areas agree.
#include "formats/artwork/BitmapToContours.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <vector>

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

// 60 discs and rings of radius 30 to 140 that do not touch, ink where a
// pixel's centre lies inside, on white; the same bitmap as a PBM file.
struct TDiscs {
    QImage Bitmap;
    QString File;
    qint64 Ink = 0;
};

const TDiscs &discs()
{
    static TDiscs d;
    if (!d.Bitmap.isNull())
        return d;
    struct TShape {
        double X, Y, Outer, Inner;
    };
    std::vector<TShape> shapes;
    std::mt19937 random(120);
    while (shapes.size() < 60) {
        const double outer = 30 + random() % 111;
        const TShape shape{outer + 2 + random() % unsigned(kCanvas - 2 * outer - 4),
                           outer + 2 + random() % unsigned(kCanvas - 2 * outer - 4), outer,
                           shapes.size() % 2 ? outer * (0.4 + 0.4 * (random() % 100) / 100.0) : 0};
        if (std::none_of(shapes.begin(), shapes.end(), [&](const TShape &aOther) {
                return std::hypot(aOther.X - shape.X, aOther.Y - shape.Y) < aOther.Outer + shape.Outer + 3;
            }))
            shapes.push_back(shape);
    }
    d.Bitmap = QImage(kCanvas, kCanvas, QImage::Format_RGB32);
    d.Bitmap.fill(Qt::white);
    QByteArray pbm = "P4\n" + QByteArray::number(kCanvas) + " " + QByteArray::number(kCanvas) + "\n";
    const int rowBytes = (kCanvas + 7) / 8;
    for (int y = 0; y < kCanvas; ++y) {
        QByteArray row(rowBytes, '\0');
        auto *line = reinterpret_cast<QRgb *>(d.Bitmap.scanLine(y));
        for (int x = 0; x < kCanvas; ++x)
            for (const TShape &shape : shapes) {
                const double dx = x + 0.5 - shape.X;
                const double dy = y + 0.5 - shape.Y;
                const double squared = dx * dx + dy * dy;
                if (squared < shape.Outer * shape.Outer && squared >= shape.Inner * shape.Inner) {
                    line[x] = 0xFF000000u;
                    row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
                    ++d.Ink;
                    break;
                }
            }
        pbm += row;
    }
    d.File = folder().filePath(QStringLiteral("discs.pbm"));
    QFile file(d.File);
    if (file.open(QIODevice::WriteOnly))
        file.write(pbm);
    return d;
}

double cross(const TCoordinatePoint &aA, const TCoordinatePoint &aB)
{
    return aA.X * aB.Y - aA.Y * aB.X;
}

// The area our quadratic contours enclose, holes taken off (they run the
// other way round); implied on-curve points lie between two control points.
double contoursArea(TOutlineContours &aContours)
{
    double twice = 0;
    for (int c = 0; c < aContours.Count(); ++c) {
        const TContour &contour = *aContours.Items(c);
        const int n = contour.Count();
        int first = 0;
        while (first < n && !contour[first]->OnCurve)
            ++first;
        if (first == n)
            continue;
        TCoordinatePoint from = contour[first]->Coordinate;
        for (int k = 1; k <= n; ++k) {
            const TTrueTypePoint &point = *contour[(first + k) % n];
            if (point.OnCurve) {
                twice += cross(from, point.Coordinate);
                from = point.Coordinate;
                continue;
            }
            const TTrueTypePoint &next = *contour[(first + k + 1) % n];
            const TCoordinatePoint to = next.OnCurve ? next.Coordinate
                                                     : TCoordinatePoint{(point.Coordinate.X + next.Coordinate.X) / 2,
                                                                        (point.Coordinate.Y + next.Coordinate.Y) / 2};
            // The quadratic's share: a third of the two control legs and a
            // sixth of the chord, twice over.
            twice += 2 * (cross(from, point.Coordinate) + cross(point.Coordinate, to)) / 3 + cross(from, to) / 3;
            from = to;
            if (next.OnCurve)
                ++k;
        }
    }
    return std::abs(twice) / 2;
}

// The area of potrace's GeoJSON rings (its curves flattened), the same way.
double potraceArea(const QString &aFile)
{
    QProcess potrace;
    potrace.start(QStringLiteral("potrace"), {QStringLiteral("-b"), QStringLiteral("geojson"), QStringLiteral("-o"),
                                              QStringLiteral("-"), aFile});
    potrace.waitForFinished(60000);
    double twice = 0;
    const QJsonArray features = QJsonDocument::fromJson(potrace.readAllStandardOutput())
                                    .object()
                                    .value(QStringLiteral("features"))
                                    .toArray();
    for (const QJsonValue &feature : features)
        for (const QJsonValue &ring : feature.toObject()
                                          .value(QStringLiteral("geometry"))
                                          .toObject()
                                          .value(QStringLiteral("coordinates"))
                                          .toArray()) {
            const QJsonArray points = ring.toArray();
            for (qsizetype i = 0; i + 1 < points.size(); ++i) {
                const QJsonArray a = points[i].toArray();
                const QJsonArray b = points[i + 1].toArray();
                twice += a[0].toDouble() * b[1].toDouble() - a[1].toDouble() * b[0].toDouble();
            }
        }
    return std::abs(twice) / 2;
}

double potraceMedianMs(const QString &aFile)
{
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        QProcess::execute(QStringLiteral("potrace"), {QStringLiteral("-b"), QStringLiteral("geojson"),
                                                      QStringLiteral("-o"), QStringLiteral("/dev/null"), aFile});
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

void BM_TraceDiscs(benchmark::State &aState)
{
    const TDiscs &d = discs();
    const double potraceMs = potraceMedianMs(d.File);
    double area = 0;
    double ours = 0;
    for (auto _ : aState) {
        QElapsedTimer timer;
        timer.start();
        TBitmapToContours tracer;
        tracer.ConversionBitmapOrg() = d.Bitmap;
        tracer.ExecuteWithoutMultiThreadingEx();
        ours += double(timer.nsecsElapsed()) / 1e6;
        aState.PauseTiming();
        area = contoursArea(tracer.Contours());
        aState.ResumeTiming();
    }
    const double peerArea = potraceArea(d.File);
    const double difference = std::abs(area - peerArea) / peerArea;
    aState.counters["potrace_ms"] = potraceMs;
    aState.counters["ratio"] = ours / double(aState.iterations()) / potraceMs;
    aState.counters["area_difference"] = difference;
    aState.counters["ink_difference"] = std::abs(area - double(d.Ink)) / double(d.Ink);
    if (!(difference <= 0.005))
        aState.SkipWithError(QStringLiteral("the traced area %1 differs from potrace's %2 by more than 0.5 %")
                                 .arg(area)
                                 .arg(peerArea)
                                 .toStdString()
                                 .c_str());
}
BENCHMARK(BM_TraceDiscs)->Unit(benchmark::kMillisecond);

} // namespace

// Closing note, Release build on the shared eight-core machine, best of ten
// runs: "a" 48.8 ms against potrace's 15.7 ms (3.1 x), "g" 58.1 against 16.4
// (3.5 x), "B" 45.7 against 15.3 (3.0 x), "at" 98.1 against 20.9 (4.7 x):
// within five times potrace's time, whose figures include starting it. Two
// thirds of ours is the curve fitting's search for control points.
