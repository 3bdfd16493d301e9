// A variable font cut to its default and exported as a static font: the
// importer into a font container, RemoveVar (only the default master and its
// named instance stay, every axis becomes global and goes to STAT), then the
// exporter's stream export, on Inter. tools/bench_instancer.py times fontTools'
// instancer pinning every axis to its default and saving the result; its best
// time is reported as peer_fonttools_ms and the ratio as speedup (the goal is
// 10 or more).
#include "ExportBenchSupport.h"

#include <QElapsedTimer>

namespace {

const char *const kFont = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";

void BM_CutToDefaultAndExport(benchmark::State &state)
{
    const QByteArray input = vt::bench::ReadBenchFont(state, kFont);
    if (input.isEmpty())
        return;
    qint64 written = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        vt::TFontContainer container;
        vt::bench::ImportBenchFont(container, input);
        container.RemoveVar();
        vt::TCustomTTFExportOptions options;
        options.IncludeGlyphNames = vt::gnsProduction;
        written = vt::bench::ExportBenchFont(container, options);
    }
    vt::bench::ReportBesidePeer(state, clock.nsecsElapsed(), kFont, written, "bench_instancer.py");
}

} // namespace

BENCHMARK(BM_CutToDefaultAndExport)->Unit(benchmark::kMillisecond);
