// Decoding every glyph's variation data of a variable TrueType font and
// encoding the gvar table again, beside fontTools' decompile and compile of
// the same table (tools/bench_gvar.py, reported as the counter peer_gvar_ms).
// The outlines the deltas refer to are decoded once, outside the timing.
#include "GvarCodec.h"

#include <QProcess>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace vt;
using namespace vt::tool;

namespace {

const char *const kFont = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";

void BM_GvarDecodeEncode(benchmark::State &state)
{
    TVariedFont varied{QString::fromLatin1(kFont)};
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(VT_SOURCE_DIR "/tools/bench_gvar.py"), QString::fromLatin1(kFont)});
    peer.waitForFinished(300000);
    const QByteArray peerLine = peer.readAllStandardOutput().trimmed();
    qsizetype bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        varied.ReadGlyphs();
        bytes = WriteGvar(varied.frame.axisCount, varied.glyphs).size();
    }
    const double ownMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
        / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double peerMs = peerLine.split(' ').value(0).toDouble();
    state.counters["gvar_bytes"] = double(bytes);
    state.counters["peer_gvar_ms"] = peerMs;
    // How many times faster than the peer, wall time against its best run.
    state.counters["times_peer"] = peerMs / ownMs;
    state.SetLabel(("fontTools decompile + compile: " + peerLine).toStdString());
}

} // namespace

BENCHMARK(BM_GvarDecodeEncode)->Unit(benchmark::kMillisecond);
