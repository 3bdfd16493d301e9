// Opening a variable font and exporting it as a variable font again: the
// importer into a font container, then the exporter's stream export with
// STAT, fvar, gvar and MVAR, on Inter's roman variable font.
// tools/bench_export.py times fontTools reading the same font with every
// table and glyph decoded and saving it (a plain lazy=False save copies the
// undecoded glyph and variation bytes); its best time is reported as
// peer_fonttools_ms and the ratio as speedup (the goal is 10 or more).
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
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        QElapsedTimer importClock;
        importClock.start();
        vt::TFontContainer container;
        vt::bench::ImportBenchFont(container, input);
        importNs += importClock.nsecsElapsed();
        vt::TCustomTTFExportOptions options;
        options.IncludeGlyphNames = vt::gnsProduction;
        options.ExportVar = vt::evVariable;
        written = vt::bench::ExportBenchFont(container, options);
    }
    // The share of the import, so the export's own time can be read too.
    state.counters["import_ms"] = double(importNs) / 1e6 / double(qMax<qint64>(state.iterations(), 1));
    vt::bench::ReportBesidePeer(state, clock.nsecsElapsed(), kFont, written, "bench_export.py");
}

} // namespace

BENCHMARK(BM_VariableImportExport)->Unit(benchmark::kMillisecond);
