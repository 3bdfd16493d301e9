// Reading and writing every GSUB subtable of Amiri of the kinds the layout
// model reads (single, multiple, alternate, ligature, chaining context;
// extension lookups unwrapped through the extension lookup), beside fontTools' decompile and
// compile of the whole table (tools/bench_gsub.py, reported as the counter
// peer_gsub_ms). Each subtable is read, sorted, prepared as for writing and
// written alone through its own table optimizer, single-glyph classes found
// through the class list's fast table throughout.
#include "LayoutTables.h"
#include "OtlLookupList.h"

#include "layout/ExtensionLookup.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/TableOptimizer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QProcess>
#include <benchmark/benchmark.h>

#include <ctime>

using namespace vt;
using namespace vt::tool;

namespace {

const char *const kFont = "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf";

struct TLookupAt {
    int type;
    QList<qint64> subtables;
};

// The lookups of types 1 to 4 and 6 and the extension lookups, with their
// subtables' positions in the table: an extension lookup keeps its own
// subtables, so that the extension lookup unwraps them while timed.
QList<TLookupAt> ReadableLookups(const QByteArray &aTable)
{
    QList<TLookupAt> result;
    for (const TLookupRecord &record : ReadLookupList(aTable, false)) {
        if (record.extension)
            result << TLookupAt{7, record.extensionSubtables};
        else if ((record.type >= 1 && record.type <= 4) || record.type == 6)
            result << TLookupAt{record.type, record.subtables};
    }
    return result;
}

struct TCounts {
    int subtables = 0;
    qint64 bytes = 0;
};

TCounts ReadAndWrite(const QByteArray &aTable, const QList<TLookupAt> &aLookups, TLayoutFont &aFont)
{
    TOpenTypeFeatureSet set(&aFont);
    set.GlyphClasses().BeginFastGlyphId();
    for (const TLookupAt &at : aLookups) {
        auto lookup = TOpenTypeFeatureSet::GetGSUBLookupType(&set, at.type);
        for (const qint64 position : at.subtables) {
            TByteReader r(aTable);
            r.Seek(position + 2);
            lookup->AddSubTable()->LoadFromFontStream(r);
        }
        if (auto *extension = dynamic_cast<TAbstractExtensionLookup *>(lookup.get()))
            lookup = extension->TakeTable();
        if (lookup && !lookup->IsUnknown())
            set.Lookups().Add(std::move(lookup))->SortItems();
    }
    TCounts counts;
    for (const auto &lookup : set.Lookups()) {
        lookup->PrepareForFontSave();
        for (int k = 0; k < lookup->SubTables().Count(); ++k) {
            TByteWriter bytes;
            TTableOptimizer optimizer(&bytes, 0);
            optimizer.SetFeatureSet(&set);
            lookup->SubTables().Items(k)->SaveToFontStream(bytes, optimizer);
            optimizer.ProcessAll(bytes);
            counts.bytes += bytes.Data().size();
            ++counts.subtables;
        }
    }
    set.GlyphClasses().EndFastGlyphId();
    return counts;
}

void BM_GSUBReadWrite(benchmark::State &state)
{
    const TRawSfnt font = TRawSfnt::Load(QString::fromLatin1(kFont));
    const QByteArray table = font.Table("GSUB");
    TStaticLayoutFont layoutFont(SfntGlyphCount(font));
    const QList<TLookupAt> lookups = ReadableLookups(table);
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(VT_SOURCE_DIR "/tools/bench_gsub.py"), QString::fromLatin1(kFont)});
    peer.waitForFinished(300000);
    const QByteArray peerLine = peer.readAllStandardOutput().trimmed();
    TCounts counts;
    // Process time on both sides, so that a busy machine weighs alike.
    const std::clock_t start = std::clock();
    for (auto _ : state)
        counts = ReadAndWrite(table, lookups, layoutFont);
    const double ownMs = 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC
        / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double peerMs = peerLine.split(' ').value(0).toDouble();
    state.counters["lookups"] = double(lookups.size());
    state.counters["subtables"] = double(counts.subtables);
    state.counters["written_bytes"] = double(counts.bytes);
    state.counters["peer_gsub_ms"] = peerMs;
    // How many times faster than the peer, against its best run.
    state.counters["times_peer"] = peerMs / ownMs;
    state.SetLabel(("fontTools decompile + compile: " + peerLine).toStdString());
}

} // namespace

BENCHMARK(BM_GSUBReadWrite)->Unit(benchmark::kMillisecond);
