// Opening a variable font and exporting it as a variable font again: the
// importer into a font container, then the exporter's stream export with
// STAT, fvar, gvar and MVAR, on Inter's roman variable font.
// tools/bench_retable.py times fontTools' TTFont(p, lazy=False).save() on
// the same font; its best time is reported as peer_fonttools_ms and the
// ratio as speedup (the goal is 10 or more).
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

const char *const kFont = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";

void BM_VariableImportExport(benchmark::State &state)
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
    qint64 importNs = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        QElapsedTimer importClock;
        importClock.start();
        vt::TFontContainer container;
        vt::TOpenTypeImporter importer(container);
        importer.SetFixGlyphNames(vt::fgnNever);
        importer.ImportFromBytes(input, 0, vt::TImportContext::Normal);
        importNs += importClock.nsecsElapsed();
        vt::TCustomTTFExportOptions options;
        options.IncludeGlyphNames = vt::gnsProduction;
        options.ExportVar = vt::evVariable;
        vt::TOpenTypeExporter exporter(container, nullptr, options);
        QBuffer output;
        output.open(QIODevice::WriteOnly);
        exporter.ExportToStream(output);
        written = output.size();
        benchmark::DoNotOptimize(output.data().constData());
    }
    const double iterations = double(qMax<qint64>(state.iterations(), 1));
    const double ms = double(clock.nsecsElapsed()) / 1e6 / iterations;
    // The share of the import, so the export's own time can be read too.
    state.counters["import_ms"] = double(importNs) / 1e6 / iterations;
    state.SetLabel(QString::fromLatin1(kFont).section('/', -1).toStdString());
    state.counters["bytes"] = double(written);
    const double peer = vt::bench::PeerScriptMs("bench_retable.py", 3, kFont);
    state.counters["peer_fonttools_ms"] = peer;
    state.counters["speedup"] = ms > 0 ? peer / ms : 0;
}

} // namespace

BENCHMARK(BM_VariableImportExport)->Unit(benchmark::kMillisecond);
