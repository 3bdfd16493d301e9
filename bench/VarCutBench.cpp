// A variable font cut to its default and exported as a static font: the
// importer into a font container, RemoveVar (only the default master and its
// named instance stay, every axis becomes global), then the exporter's stream
// export, on Inter. The global axes are dropped before the export because
// the static export refuses a font that keeps axes for its STAT table until
// that table has a writer. tools/bench_instancer.py times fontTools'
// instancer pinning every axis to its default and saving the result; its best
// time is reported as peer_fonttools_ms and the ratio as speedup (the goal is
// 10 or more).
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

void BM_CutToDefaultAndExport(benchmark::State &state)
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
        container.RemoveVar();
        while (container.VariationAxes().Count() > 0)
            container.DeleteVariationAxis(container.VariationAxes().Count() - 1);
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
    const double peer = vt::bench::PeerScriptMs("bench_instancer.py", 3, kFont);
    state.counters["peer_fonttools_ms"] = peer;
    state.counters["speedup"] = ms > 0 ? peer / ms : 0;
}

} // namespace

BENCHMARK(BM_CutToDefaultAndExport)->Unit(benchmark::kMillisecond);
