// Opening a font: every table into the font container through the importer,
// on DejaVu Sans, Nimbus Sans and Inter. tools/bench_import.py times
// fontTools' TTFont(p).ensureDecompiled() on the same font; its best time is
// reported as peer_fonttools_ms and the ratio as speedup (the goal is 20 or
// more).
#include "PeerScript.h"

#include "document/FontContainer.h"
#include "framework/UnitWarningCollector.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/io/OpenTypeImporter.h"

#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

const char *const kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
    "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf",
};

double PeerMs(const char *aFont)
{
    return vt::bench::PeerScriptMs("bench_import.py", 3, aFont);
}

void BM_Import(benchmark::State &state)
{
    const char *font = kFonts[state.range(0)];
    QFile file(QString::fromLatin1(font));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("font missing");
        return;
    }
    const QByteArray input = file.readAll();
    vt::InitializeWarningCollectorUnit();
    vt::InitializeCFFDataTypesUnit();
    // Opening is timed from the bytes to the filled font, with the importer's
    // own tables freed. Making the empty font and freeing the full one are
    // not: fontTools' timing leaves its font to the cycle collector too. The
    // freeing is reported beside as closing_ms.
    qint64 openingNs = 0;
    qint64 closingNs = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        auto container = std::make_unique<vt::TFontContainer>();
        clock.start();
        {
            vt::TOpenTypeImporter importer(*container);
            importer.SetFixGlyphNames(vt::fgnNever);
            importer.ImportFromBytes(input, 0, vt::TImportContext::Normal);
            benchmark::DoNotOptimize(container->Count());
        }
        const qint64 opening = clock.nsecsElapsed();
        openingNs += opening;
        state.SetIterationTime(double(opening) / 1e9);
        clock.start();
        container.reset();
        closingNs += clock.nsecsElapsed();
    }
    const double iterations = double(qMax<qint64>(state.iterations(), 1));
    const double ms = double(openingNs) / 1e6 / iterations;
    state.counters["closing_ms"] = double(closingNs) / 1e6 / iterations;
    state.SetLabel(QString::fromLatin1(font).section('/', -1).toStdString());
    const double peer = PeerMs(font);
    state.counters["peer_fonttools_ms"] = peer;
    state.counters["speedup"] = ms > 0 ? peer / ms : 0;
}

} // namespace

BENCHMARK(BM_Import)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);
