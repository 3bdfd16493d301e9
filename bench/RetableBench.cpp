// Reading a font through the table classes and writing it again (the work of
// "vtfont retable", in memory), on DejaVu Sans, Liberation Sans and Nimbus
// Sans. tools/bench_retable.py times fontTools' TTFont(p, lazy=False).save()
// on the same font; its best time is reported as peer_fonttools_ms and the
// ratio as speedup (the goal is 10 or more).
#include "PeerScript.h"

#include "../tools/vtfont/Retable.h"

#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

const char *const kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
};

double PeerMs(const char *aFont)
{
    return vt::bench::PeerScriptMs("bench_retable.py", 5, aFont);
}

void BM_Retable(benchmark::State &state)
{
    const char *font = kFonts[state.range(0)];
    QFile file(QString::fromLatin1(font));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("font missing");
        return;
    }
    const QByteArray input = file.readAll();
    qsizetype written = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        const QByteArray output = vt::tool::RetableFont(input);
        written = output.size();
        benchmark::DoNotOptimize(output.constData());
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6 / double(qMax<qint64>(state.iterations(), 1));
    state.SetLabel(QString::fromLatin1(font).section('/', -1).toStdString());
    state.counters["bytes"] = double(written);
    const double peer = PeerMs(font);
    state.counters["peer_fonttools_ms"] = peer;
    state.counters["speedup"] = ms > 0 ? peer / ms : 0;
}

} // namespace

BENCHMARK(BM_Retable)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
