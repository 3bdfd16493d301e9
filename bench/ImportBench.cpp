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

#include <QDir>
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

// A font of range(0) glyphs without glyph names (post format 3), whose
// 'vert' feature gives 20 000 mapped glyphs unmapped alternates, as a CJK
// font's does, opened with its glyphs named automatically (range(1) = 1) or
// as they are (0): naming takes time in proportion to the glyphs and their
// substitutions, so the two stay close.
void BM_ImportUnnamedGlyphs(benchmark::State &state)
{
    const int count = int(state.range(0));
    const bool naming = state.range(1) != 0;
    const QString path = QStringLiteral("%1/many_glyphs_%2.ttf").arg(QDir::tempPath()).arg(count);
    vt::bench::RunPeerScript("oracle/many_glyphs_font.py", {path, QString::number(count), "--vertical"});
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("font not made");
        return;
    }
    const QByteArray input = file.readAll();
    file.remove();
    vt::InitializeWarningCollectorUnit();
    for (auto _ : state) {
        vt::TFontContainer container;
        vt::TOpenTypeImporter importer(container);
        importer.SetFixGlyphNames(naming ? vt::fgnAuto : vt::fgnNever);
        importer.ImportFromBytes(input, 0, vt::TImportContext::Normal);
        benchmark::DoNotOptimize(container.Count());
    }
    state.SetLabel(naming ? "named on opening" : "unnamed");
}

} // namespace

BENCHMARK(BM_Import)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportUnnamedGlyphs)
    ->ArgsProduct({{11000, 36000, 65535}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
