// Reading the pair positioning subtables of DejaVu Sans into a feature set,
// beside fontTools decompiling the same PairPos subtables
// (tools/bench_pairpos.py, reported as the counter peer_pairpos_ms).
#include "LayoutTables.h"
#include "OtlLookupList.h"

#include "layout/GPOSPair.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QProcess>
#include <benchmark/benchmark.h>

using namespace vt;
using namespace vt::tool;

namespace {

const char *const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void BM_PairPosReadDejaVuSans(benchmark::State &state)
{
    const TRawSfnt sfnt = TRawSfnt::Load(QString::fromLatin1(kFont));
    const QByteArray &table = sfnt.Table("GPOS");
    TStaticLayoutFont font(SfntGlyphCount(sfnt));
    QList<qint64> subtables;
    for (const TLookupRecord &record : ReadLookupList(table, true))
        if (record.type == 2)
            subtables << record.subtables;
    // The peer runs once and finishes before the timed loop starts, so its work neither counts in
    // our time nor competes with it for the processor; the wait is capped at five minutes.
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(VT_SOURCE_DIR "/tools/bench_pairpos.py"), QString::fromLatin1(kFont)});
    peer.waitForFinished(300000);
    const QByteArray peerLine = peer.readAllStandardOutput().trimmed();
    int pairs = 0;
    for (auto _ : state) {
        // Built anew on each iteration and destroyed at the end of it, so the time covers
        // allocating and freeing the set as well as parsing.
        TOpenTypeFeatureSet set(&font);
        TAbstractFeatureSetLookup *lookup = set.AddLookup(2);
        // Reset here so that the counter holds one pass's total, however many iterations run.
        pairs = 0;
        for (const qint64 position : subtables) {
            TByteReader reader(table);
            // A PairPos subtable opens with a 16-bit format number, which is stepped over: one at
            // offset 100 is read from 102.
            reader.Seek(position + 2);
            TAbstractFeatureSetLookupSub *sub = lookup->AddSubTable();
            sub->LoadFromFontStream(reader);
            pairs += sub->GetItemCount();
        }
    }
    state.counters["subtables"] = double(subtables.size());
    state.counters["pairs"] = pairs;
    // Empty output converts to 0.
    state.counters["peer_pairpos_ms"] = peerLine.split(' ').value(0).toDouble();
    state.SetLabel(("fontTools PairPos decompile: " + peerLine).toStdString());
}

} // namespace

BENCHMARK(BM_PairPosReadDejaVuSans)->Unit(benchmark::kMillisecond);
