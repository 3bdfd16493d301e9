// A class-kerning feature file compiled into a font and its GPOS written,
// beside feaLib building and compiling GPOS from the same file on the same
// font (tools/bench_fea_kern.py, reported as the counter peer_ms). The
// feature file is made by that script from the font's own class pair
// adjustments, one "pos @A @B value;" per pair of classes. The goal is at
// least ten times the peer's speed. The glyphs are loaded once, as feaLib
// has the font's glyph order before it starts.
//
// Measured (Release, DejaVu Sans, 805 class pairs in 15 lookups): 3.85 ms
// against feaLib's 46 ms, a ratio of 12 (it was 8.4 ms, a ratio of 5, while
// every word of the source was compared with each keyword in turn and each
// pair's classes with those of every pair before it in its subtable).
#include "OtlRoundtrip.h"
#include "PeerScript.h"

#include "document/FontContainer.h"
#include "featurecode/fea/fea.compiler.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vt;
using namespace vt::tool;

namespace {

void CompileKerning(benchmark::State &aState, const char *aFontPath)
{
    QTemporaryDir folder;
    const QString feaPath = folder.filePath(QStringLiteral("kern.fea"));
    const QString fontPath = QString::fromLatin1(aFontPath);
    bench::RunPeerScript("bench_fea_kern.py", {QStringLiteral("write"), fontPath, feaPath});
    QFile file(feaPath);
    if (!file.open(QIODevice::ReadOnly)) {
        aState.SkipWithError("no feature file");
        return;
    }
    const QString source = QString::fromUtf8(file.readAll());
    const QStringList peer =
        bench::RunPeerScript("bench_fea_kern.py", {QStringLiteral("time"), QStringLiteral("3"), fontPath, feaPath})
            .split(u' ');
    const TRawSfnt sfnt = TRawSfnt::Load(fontPath);
    TFontContainer font;
    LoadLayoutGlyphs(sfnt, font);
    qint64 bytes = 0;
    for (auto _ : aState) {
        TFEACompiler compiler(&font.GetFeatureSet());
        compiler.SetFontContainer(&font);
        std::unique_ptr<TOpenTypeFeatureSet> compiled;
        compiler.CompileFeatureSet(source, compiled);
        if (compiler.CompileStatus() != csSucceeded) {
            aState.SkipWithError("the compile did not succeed");
            return;
        }
        font.GetFeatureSet().AssignVX14(*compiled);
        const TLayoutTableBytes tables = WriteSplitLayoutTables(font.GetFeatureSet());
        bytes = tables.gpos.value_or(QByteArray()).size();
    }
    aState.counters["bytes"] = double(bytes);
    aState.counters["pairs"] = peer.value(0).toDouble();
    aState.counters["peer_ms"] = peer.value(1).toDouble();
}

void BM_FeaKerningDejaVuSans(benchmark::State &aState)
{
    CompileKerning(aState, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

} // namespace

BENCHMARK(BM_FeaKerningDejaVuSans)->Unit(benchmark::kMillisecond);
