// Reading a font's GDEF, GSUB and GPOS into a feature set through the table
// readers, beside fontTools decompiling GSUB and GPOS completely
// (tools/bench_layout_reader.py, reported as the counter peer_ms). Lookup
// kinds not built yet read as placeholders, so our side reads less than the
// peer until every kind exists.
#include "LayoutTables.h"

#include "layout/OpenTypeFeatureSet.h"

#include <QProcess>
#include <benchmark/benchmark.h>

using namespace vt;
using namespace vt::tool;

namespace {

void ReadLayout(benchmark::State &aState, const char *aFontPath)
{
    const TRawSfnt sfnt = TRawSfnt::Load(QString::fromLatin1(aFontPath));
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(VT_SOURCE_DIR "/tools/bench_layout_reader.py"), QString::fromLatin1(aFontPath)});
    peer.waitForFinished(300000);
    const QByteArray peerLine = peer.readAllStandardOutput().trimmed();
    int lookups = 0;
    for (auto _ : aState) {
        TStaticLayoutFont font(SfntGlyphCount(sfnt));
        TOpenTypeFeatureSet set(&font);
        LoadLayoutTables(sfnt, set);
        lookups = set.Lookups().Count();
    }
    aState.counters["lookups"] = lookups;
    aState.counters["peer_ms"] = peerLine.split(' ').value(0).toDouble();
    aState.SetLabel(("fontTools decompile: " + peerLine).toStdString());
}

void BM_ReadLayoutDejaVuSans(benchmark::State &aState)
{
    ReadLayout(aState, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

void BM_ReadLayoutAmiri(benchmark::State &aState)
{
    ReadLayout(aState, "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf");
}

} // namespace

BENCHMARK(BM_ReadLayoutDejaVuSans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLayoutAmiri)->Unit(benchmark::kMillisecond);
