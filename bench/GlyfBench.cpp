// Decoding every glyph of a TrueType font's glyf table into outlines and
// encoding them again, beside fontTools' decompile and compile of the same
// table (tools/bench_glyf.py, reported as the counter peer_glyf_ms).
#include "GlyfCodec.h"

#include <QProcess>
#include <benchmark/benchmark.h>

using namespace vt;
using namespace vt::tool;

namespace {

const char *const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void BM_GlyfDecodeEncode(benchmark::State &state)
{
    const TRawSfnt sfnt = TRawSfnt::Load(QString::fromLatin1(kFont));
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(VT_SOURCE_DIR "/tools/bench_glyf.py"), QString::fromLatin1(kFont)});
    peer.waitForFinished(300000);
    const QByteArray peerLine = peer.readAllStandardOutput().trimmed();
    qsizetype bytes = 0;
    for (auto _ : state) {
        TFontContainer font;
        DecodeGlyf(sfnt, TGlyphNameFile(), font);
        bytes = EncodeGlyf(font, true).glyf.size();
    }
    const double peerMs = peerLine.split(' ').value(0).toDouble();
    state.counters["glyf_bytes"] = double(bytes);
    state.counters["peer_glyf_ms"] = peerMs;
    state.SetLabel(("fontTools decompile + compile: " + peerLine).toStdString());
}

} // namespace

BENCHMARK(BM_GlyfDecodeEncode)->Unit(benchmark::kMillisecond);
