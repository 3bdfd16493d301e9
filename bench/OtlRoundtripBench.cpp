// A font's GDEF, GSUB and GPOS read into the layout model and written back
// as "vtfont otl-roundtrip" does (clean-up after loading, the feature set
// copied, clean-up before the split, split, three writers), beside fontTools
// decompiling and compiling the same tables (tools/bench_otl.py, reported as
// the counter peer_ms). The goal is at least ten times the peer's speed. The
// feature-set copy has no counterpart on the peer's side; it stays in, as the
// exporter makes it, so the ratio errs against us. The
// glyphs are loaded once, as fontTools has its glyph order before it starts;
// BM_OtlCommand times the whole subcommand, whose copy of the font container
// costs more than the tables.
#include "OtlRoundtrip.h"

#include "document/FontContainer.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QProcess>
#include <benchmark/benchmark.h>

using namespace vt;
using namespace vt::tool;

namespace {

void Roundtrip(benchmark::State &aState, const char *aFontPath)
{
    const TRawSfnt sfnt = TRawSfnt::Load(QString::fromLatin1(aFontPath));
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(VT_SOURCE_DIR "/tools/bench_otl.py"), QString::fromLatin1(aFontPath)});
    peer.waitForFinished(300000);
    const QByteArray peerLine = peer.readAllStandardOutput().trimmed();
    TFontContainer font;
    LoadLayoutGlyphs(sfnt, font);
    qint64 bytes = 0;
    for (auto _ : aState) {
        font.GetFeatureSet().Clear(true);
        ReadLayoutTables(sfnt, font);
        font.GetFeatureSet().PrepareAfterLoad();
        TOpenTypeFeatureSet copy(&font);
        copy.AssignVX14(font.GetFeatureSet());
        const TLayoutTableBytes tables = WriteSplitLayoutTables(copy);
        bytes = tables.gsub.value_or(QByteArray()).size() + tables.gpos.value_or(QByteArray()).size();
    }
    aState.counters["bytes"] = double(bytes);
    aState.counters["peer_ms"] = peerLine.split(' ').value(0).toDouble();
    aState.SetLabel(("fontTools decompile + compile: " + peerLine).toStdString());
}

void BM_OtlRoundtripDejaVuSerif(benchmark::State &aState)
{
    Roundtrip(aState, "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
}

void BM_OtlRoundtripLiberationSans(benchmark::State &aState)
{
    Roundtrip(aState, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
}

void BM_OtlRoundtripEzra(benchmark::State &aState)
{
    Roundtrip(aState, "/usr/share/fonts/truetype/ezra/SILEOT.ttf");
}

void BM_OtlCommandDejaVuSerif(benchmark::State &aState)
{
    const TRawSfnt sfnt = TRawSfnt::Load(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"));
    for (auto _ : aState) {
        TFontContainer font;
        LoadLayoutFont(sfnt, font);
        benchmark::DoNotOptimize(WriteLayoutTables(font));
    }
}

} // namespace

BENCHMARK(BM_OtlCommandDejaVuSerif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OtlRoundtripDejaVuSerif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OtlRoundtripLiberationSans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OtlRoundtripEzra)->Unit(benchmark::kMillisecond);
