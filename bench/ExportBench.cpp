// Opening a font and exporting it again: the importer into a font container,
// then the exporter's stream export (working copy, preparation, table
// assembly), on DejaVu Sans. tools/bench_export.py times fontTools reading
// the same font with every table and glyph decoded and saving it; its best
// time is reported as peer_fonttools_ms and the ratio as speedup (the goal is
// 10 or more). A plain TTFont(p, lazy=False).save() is no peer: fontTools
// keeps the glyphs' bytes undecoded then and copies the glyph table, while
// we build every outline.
#include "ExportBenchSupport.h"

#include <QElapsedTimer>

namespace {

const char *const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void BM_ImportExport(benchmark::State &state)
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
        vt::TCustomTTFExportOptions options;
        options.IncludeGlyphNames = vt::gnsProduction;
        written = vt::bench::ExportBenchFont(container, options);
    }
    vt::bench::ReportBesidePeer(state, clock.nsecsElapsed(), kFont, written, "bench_export.py");
}

} // namespace

BENCHMARK(BM_ImportExport)->Unit(benchmark::kMillisecond);
