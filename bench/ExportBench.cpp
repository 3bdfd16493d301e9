// Opening a font and exporting it again: the importer into a font container,
// then the exporter's stream export (working copy, preparation, table
// assembly), on DejaVu Sans. tools/bench_export.py times fontTools reading
// the same font with every table and glyph decoded and saving it; its best
// time is reported as peer_fonttools_ms and the ratio as speedup (the goal is
// 10 or more). A plain TTFont(p, lazy=False).save() is no peer: fontTools
// keeps the glyphs' bytes undecoded then and copies the glyph table, while
// we build every outline.
#include "PeerScript.h"

#include "document/FontContainer.h"
#include "framework/UnitWarningCollector.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/io/ExportOptions.h"
#include "sfnt/io/OpenTypeExporter.h"
#include "sfnt/io/OpenTypeImporter.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

const char *const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

double PeerMs(const char *aFont)
{
    return vt::bench::PeerScriptMs("bench_export.py", 3, aFont);
}

void BM_ImportExport(benchmark::State &state)
{
    QFile file(QString::fromLatin1(kFont));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("font missing");
        return;
    }
    const QByteArray input = file.readAll();
    vt::InitializeWarningCollectorUnit();
    vt::InitializeCFFDataTypesUnit();
    qint64 written = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        vt::TFontContainer container;
        vt::TOpenTypeImporter importer(container);
        importer.SetFixGlyphNames(vt::fgnNever);
        importer.ImportFromBytes(input, 0, vt::TImportContext::Normal);
        vt::TCustomTTFExportOptions options;
        options.IncludeGlyphNames = vt::gnsProduction;
        vt::TOpenTypeExporter exporter(container, nullptr, options);
        QBuffer output;
        output.open(QIODevice::WriteOnly);
        exporter.ExportToStream(output);
        written = output.size();
        benchmark::DoNotOptimize(output.data().constData());
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6 / double(qMax<qint64>(state.iterations(), 1));
    state.SetLabel(QString::fromLatin1(kFont).section('/', -1).toStdString());
    state.counters["bytes"] = double(written);
    const double peer = PeerMs(kFont);
    state.counters["peer_fonttools_ms"] = peer;
    state.counters["speedup"] = ms > 0 ? peer / ms : 0;
}

} // namespace

BENCHMARK(BM_ImportExport)->Unit(benchmark::kMillisecond);
