// Writing WOFF 2.0 (glyf transform and Brotli at quality 11) beside
// woff2_compress on the same font, timed in the same run (counters
// peer_woff2_compress_ms and peer_bytes); writing WOFF 1.0 and reading WOFF
// 2.0 back for scale.
#include "sfnt/woff/WOFFExporter.h"
#include "sfnt/woff/WOFFImporter.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vt;

namespace {

// The benchmarks take their argument as an index into this list, so the ranges registered at the
// end must stay within it: 0 is DejaVu Sans, 1 is Liberation Sans.
const char *const kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
};

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray ReadFile(const char *aPath)
{
    QFile file(QString::fromLatin1(aPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The best of three runs of woff2_compress on a copy of the font, and the size
// of what it wrote.
std::pair<double, qint64> TimeWoff2Compress(const char *aFont)
{
    // woff2_compress writes its result beside its input, so it works on a copy in a folder that is
    // removed when this function returns.
    QTemporaryDir folder;
    const QString copy = folder.filePath(QFileInfo(QString::fromLatin1(aFont)).fileName());
    QFile::copy(QString::fromLatin1(aFont), copy);
    // Negative means that no run has been timed yet; the first time replaces it, so runs of 900,
    // 850 and 870 ms give 850.
    double best = -1;
    for (int i = 0; i < 3; ++i) {
        QProcess peer;
        QElapsedTimer timer;
        // Started before the process, so the peer's time includes its launch and its file reading
        // and writing.
        timer.start();
        peer.start(QStringLiteral("woff2_compress"), {copy});
        peer.waitForFinished(300000);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        best = best < 0 ? ms : std::min(best, ms);
    }
    // Only the last suffix is replaced: DejaVuSans.ttf gives DejaVuSans.woff2. A missing result
    // has size 0.
    return {best, QFileInfo(folder.filePath(QFileInfo(copy).completeBaseName() + ".woff2")).size()};
}

void BM_Woff2Encode(benchmark::State &state)
{
    const char *font = kFonts[state.range(0)];
    const QByteArray source = ReadFile(font);
    // Runs before the loop, so the peer's three runs do not count towards the encoder's own time.
    const auto [peerMs, peerBytes] = TimeWoff2Compress(font);
    qsizetype bytes = 0;
    for (auto _ : state) {
        TWOFFExporter exporter;
        exporter.LoadTTFFromBytes(source);
        bytes = exporter.SaveWOFFToBytesWoff2().size();
    }
    state.counters["bytes"] = double(bytes);
    state.counters["peer_bytes"] = double(peerBytes);
    state.counters["peer_woff2_compress_ms"] = peerMs;
    state.SetLabel(QFileInfo(QString::fromLatin1(font)).fileName().toStdString());
}

void BM_Woff1Encode(benchmark::State &state)
{
    const QByteArray source = ReadFile(kFonts[state.range(0)]);
    for (auto _ : state) {
        TWOFFExporter exporter;
        exporter.LoadTTFFromBytes(source);
        benchmark::DoNotOptimize(exporter.SaveWOFFToBytesWoff());
    }
}

void BM_Woff2Decode(benchmark::State &state)
{
    TWOFFExporter exporter;
    exporter.LoadTTFFromBytes(ReadFile(kFonts[state.range(0)]));
    // Encoded once before the loop, so only the reading and the saving as TTF are timed; not const
    // because QBuffer takes a pointer to a modifiable array.
    QByteArray woff2 = exporter.SaveWOFFToBytesWoff2();
    for (auto _ : state) {
        QBuffer in(&woff2);
        in.open(QIODevice::ReadOnly);
        TWOFFImporter importer;
        importer.LoadWOFFFromStream(in);
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        importer.SaveTTFToStream(out);
    }
}

} // namespace

BENCHMARK(BM_Woff2Encode)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Woff1Encode)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Woff2Decode)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
