// Importing a large Glyphs source (every glyph of DejaVu Sans, written by
// glyphsLib in format 3) into a font, beside glyphsLib reading the same file
// (tools/bench_glyphs.py, reported as the counter peer_ms and the ratio).
#include "PeerScript.h"

#include "document/FontContainer.h"
#include "formats/glyphs/GlyphsCompiler.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace vt;

namespace {

void BM_GlyphsImport(benchmark::State &state)
{
    QTemporaryDir out;
    const QStringList peer = bench::RunPeerScript(
        "bench_glyphs.py", {QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), out.path()}).split(u' ');
    const QString source = peer.value(0);
    double ownMs = 0;
    for (auto _ : state) {
        TFontContainer font;
        TGlyphsCompiler compiler(font);
        const auto start = std::chrono::steady_clock::now();
        compiler.CompileFont(source);
        ownMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(font.Count());
        state.counters["glyphs"] = font.Count();
    }
    const double peerMs = peer.value(2).toDouble();
    state.counters["peer_ms"] = peerMs;
    state.counters["peer_ratio"] = ownMs > 0 ? peerMs / ownMs : 0;
}

} // namespace

BENCHMARK(BM_GlyphsImport)->Unit(benchmark::kMillisecond)->Iterations(3);
