// Reading a URW font's CFF table and decoding every charstring into outlines,
// beside fontTools drawing every glyph into a RecordingPen (tools/bench_cff.py,
// reported as the counter peer_cff_ms).
#include "RawSfnt.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/outlines/OutlineBase.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/cff/TableCFF.h"

#include <QProcess>
#include <benchmark/benchmark.h>

using namespace vt;
using namespace vt::tool;

namespace {

// Times a full decode of one font's CFF table, with the peer script run once before the loop so
// that its cost stays out of our figure. Each iteration parses the table again and draws its
// glyphs into a new font container, so the time also covers adding the glyphs and freeing both
// objects. The CFF data types unit is initialized before the table is loaded and finalized after
// the last use.
const char *const kFont = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

void BM_CFFDecodeEveryGlyph(benchmark::State &state)
{
    InitializeCFFDataTypesUnit();
    const TRawSfnt sfnt = TRawSfnt::Load(QString::fromLatin1(kFont));
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(VT_SOURCE_DIR "/tools/bench_cff.py"), QString::fromLatin1(kFont)});
    peer.waitForFinished(300000);
    const QByteArray peerLine = peer.readAllStandardOutput().trimmed();
    int glyphs = 0;
    for (auto _ : state) {
        TTableCFF table;
        TByteReader reader(sfnt.Table("CFF "));
        table.LoadFromStream(reader);
        TFontContainer font;
        glyphs = table.GlyphCount();
        for (int i = 0; i < glyphs; ++i)
            table.GetGlyphOutlines(i, nullptr, font.AddGlyph(QString())->MainOutline()->Elements());
    }
    state.counters["glyphs"] = glyphs;
    // The script's output starts with its time, followed by a space; if it printed nothing, the
    // counter reads 0.
    state.counters["peer_cff_ms"] = peerLine.split(' ').value(0).toDouble();
    state.SetLabel(("fontTools RecordingPen: " + peerLine).toStdString());
    FinalizeCFFDataTypesUnit();
}

} // namespace

BENCHMARK(BM_CFFDecodeEveryGlyph)->Unit(benchmark::kMillisecond);
