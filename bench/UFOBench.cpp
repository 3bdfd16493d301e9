// Reading a fixture UFO whole into a font and writing it as a UFO again,
// beside ufoLib2 doing the same (tools/bench_ufo.py, reported as the
// counters peer_read_ms and peer_write_ms). VT_BENCH_UFO names another UFO
// to time, such as a whole font's.
#include "document/FontContainer.h"
#include "formats/ufo/UFOExporter.h"
#include "formats/ufo/UFOImporter.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"

#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vt;

namespace {

const QString kUfo = qEnvironmentVariable("VT_BENCH_UFO", QStringLiteral(VT_SOURCE_DIR "/tests/formats/ufo/data/TestFont1 (UFO3).ufo"));

QList<QByteArray> peerTimes(const QString &aOut)
{
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VT_SOURCE_DIR "/tools/bench_ufo.py"), kUfo, aOut});
    peer.waitForFinished(300000);
    return peer.readAllStandardOutput().trimmed().split(' ');
}

void BM_UFORead(benchmark::State &state)
{
    QTemporaryDir out;
    const QList<QByteArray> peer = peerTimes(out.path());
    for (auto _ : state) {
        TFontContainer font;
        TUFOImporter importer(font, kUfo);
        importer.Import(false, false);
        benchmark::DoNotOptimize(font.Count());
    }
    state.counters["peer_read_ms"] = peer.value(0).toDouble();
}

void BM_UFOWrite(benchmark::State &state)
{
    QTemporaryDir out;
    const QList<QByteArray> peer = peerTimes(out.path());
    TFontContainer font;
    TUFOImporter importer(font, kUfo);
    importer.Import(false, false);
    const QString master = font.FontMasters().DefaultMaster()->Name();
    for (auto _ : state) {
        TUFOExporter exporter;
        exporter.ExportToFolder(font, master, out.filePath(QStringLiteral("own.ufo")));
    }
    state.counters["peer_write_ms"] = peer.value(1).toDouble();
}

} // namespace

BENCHMARK(BM_UFORead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UFOWrite)->Unit(benchmark::kMillisecond);
