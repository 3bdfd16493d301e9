// The peak memory of reading a large Glyphs source: GlyphsUnitTestSans3's
// glyph records repeated to 10 537 glyphs of three masters each (about
// 24 MB, made by tools/bench_glyphs_memory.py), imported into a font in this
// process, beside glyphsLib reading the same file in its own. Both figures
// are the peak resident size of the whole process (our test program's or
// Python's, each with its libraries), in MiB: peak_mib ours, peer_peak_mib
// glyphsLib's, and peer_ratio theirs over ours (1 or more is the goal). A
// program of its own, so that nothing read before raises its peak.
#include "PeerScript.h"

#include "document/FontContainer.h"
#include "formats/glyphs/GlyphsCompiler.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vt;

namespace {

constexpr int kGlyphs = 10537;

// The process's peak resident size in MiB (VmHWM), 0 when unknown.
double PeakResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

void BM_GlyphsPeakMemory(benchmark::State &aState)
{
    // The import reports to the main thread, which the application names.
    static int argc = 1;
    static char name[] = "bench_glyphs_memory";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    QTemporaryDir out;
    const QString source = out.filePath(QStringLiteral("large.glyphs"));
    bench::RunPeerScript("bench_glyphs_memory.py",
                         {QStringLiteral("make"),
                          QStringLiteral(VT_SOURCE_DIR "/tests/formats/glyphs/data/GlyphsUnitTestSans3.glyphs"),
                          source, QString::number(kGlyphs)});
    const QStringList peer = bench::RunPeerScript("bench_glyphs_memory.py", {QStringLiteral("peak"), source}).split(u' ');
    for (auto _ : aState) {
        TFontContainer font;
        TGlyphsCompiler compiler(font);
        compiler.CompileFont(source);
        aState.counters["glyphs"] = font.Count();
        aState.counters["peak_mib"] = PeakResidentMiB();
    }
    const double peerMiB = peer.value(1).toDouble() / 1024;
    aState.counters["peer_glyphs"] = peer.value(0).toDouble();
    aState.counters["peer_peak_mib"] = peerMiB;
    aState.counters["peer_ratio"] = aState.counters["peak_mib"] > 0 ? peerMiB / aState.counters["peak_mib"] : 0;
}

} // namespace

BENCHMARK(BM_GlyphsPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
