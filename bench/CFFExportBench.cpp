// The CFF table of an export: the converter's font entry and one Type 2
// charstring per glyph drawn from the layers, written as the table, on DejaVu
// Sans with its composites decomposed beforehand. tools/bench_cff_export.py
// draws the same glyphs through fontTools' T2CharStringPen and compiles each
// charstring; its best time is reported as peer_fonttools_ms and the ratio as
// speedup (the goal is 10 or more).
#include "PeerScript.h"

#include "document/FontContainer.h"
#include "framework/UnitWarningCollector.h"
#include "model/variations/FontMasters.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/cff/TableCFF.h"
#include "sfnt/cff/TrueTypeToCFFConverter.h"
#include "sfnt/io/OpenTypeImporter.h"

#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

const char *const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void BM_CFFExport(benchmark::State &state)
{
    QFile file(QString::fromLatin1(kFont));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("font missing");
        return;
    }
    vt::InitializeWarningCollectorUnit();
    vt::InitializeCFFDataTypesUnit();
    vt::TFontContainer container;
    vt::TOpenTypeImporter importer(container);
    importer.SetFixGlyphNames(vt::fgnNever);
    importer.ImportFromBytes(file.readAll(), 0, vt::TImportContext::Normal);
    container.ProcessComponentAction(vt::comDecomposeAll);
    vt::TFontMaster &master = *container.FontMasters().DefaultMaster();
    const vt::TCalculatedProperties properties = container.CalcCalculatedProperties(master);
    qint64 written = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        vt::TTableCFF table;
        vt::TTrueTypeToCFFConverter(container, table, properties, master).Convert();
        const QByteArray bytes = table.SaveToBytes();
        written = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6 / double(qMax<qint64>(state.iterations(), 1));
    state.SetLabel(QString::fromLatin1(kFont).section('/', -1).toStdString());
    state.counters["bytes"] = double(written);
    const double peer = vt::bench::PeerScriptMs("bench_cff_export.py", 3, kFont);
    state.counters["peer_fonttools_ms"] = peer;
    state.counters["speedup"] = ms > 0 ? peer / ms : 0;
}

} // namespace

BENCHMARK(BM_CFFExport)->Unit(benchmark::kMillisecond);
