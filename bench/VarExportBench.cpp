// Opening a variable font and exporting it as a variable font again: the
// importer into a font container, then the exporter's stream export with
// STAT, fvar, gvar and MVAR, on Inter's roman variable font.
// tools/bench_export.py times fontTools reading the same font with every
// table and glyph decoded and saving it (a plain lazy=False save copies the
// undecoded glyph and variation bytes); its best time is reported as
// peer_fonttools_ms and the ratio as speedup (the goal is 10 or more).
// The peer's best of three runs in one warm interpreter, so one untimed round
// here first leaves out what only a fresh process pays (the heap's first
// pages, the importer's tables built on first use); export_ms is the
// export's share with the working copy's and the container's release.
#include "ExportBenchSupport.h"

#include <QElapsedTimer>

namespace {

const char *const kFont = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";

void BM_VariableImportExport(benchmark::State &state)
{
    const QByteArray input = vt::bench::ReadBenchFont(state, kFont);
    if (input.isEmpty())
        return;
    qint64 written = 0;
    qint64 importNs = 0;
    const auto importAndExport = [&] {
        QElapsedTimer importClock;
        importClock.start();
        vt::TFontContainer container;
        vt::bench::ImportBenchFont(container, input);
        importNs += importClock.nsecsElapsed();
        vt::TCustomTTFExportOptions options;
        options.IncludeGlyphNames = vt::gnsProduction;
        options.ExportVar = vt::evVariable;
        written = vt::bench::ExportBenchFont(container, options);
    };
    QElapsedTimer coldClock;
    coldClock.start();
    importAndExport();
    state.counters["cold_ms"] = double(coldClock.nsecsElapsed()) / 1e6;
    importNs = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state)
        importAndExport();
    // The shares of the import and of the rest, so each can be read.
    const double iterations = double(qMax<qint64>(state.iterations(), 1));
    state.counters["import_ms"] = double(importNs) / 1e6 / iterations;
    state.counters["export_ms"] = double(clock.nsecsElapsed() - importNs) / 1e6 / iterations;
    vt::bench::ReportBesidePeer(state, clock.nsecsElapsed(), kFont, written, "bench_export.py");
}

} // namespace

BENCHMARK(BM_VariableImportExport)->Unit(benchmark::kMillisecond);
