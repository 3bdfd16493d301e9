// Saving a document as a project and loading it again, on a TrueType font of
// 65 535 glyphs made with fontTools (tools/bench_project.py make). The same
// script times FontForge saving the font as .sfd and opening that again; its
// best time is reported as peer_fontforge_ms (with peer_save_ms and
// peer_open_ms) and the ratio to our best round as speedup (the goal is 5 or
// more).
//
// The peer closes its fonts outside its clock, so the loaded font is freed
// outside ours too. The other benchmarks split the project's time: the FONT
// stream written and read in memory, the container's zlib work on it, and
// the field routines that write and read such a stream.
#include "PeerScript.h"

#include "document/FontContainer.h"
#include "document/project/ProjectDeflate.h"
#include "document/project/VeltraneProject.h"
#include "framework/UnitWarningCollector.h"
#include "framework/utils.streams.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "sfnt/io/OpenTypeImporter.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QString RunScript(const QStringList &aArguments)
{
    return vt::bench::RunPeerScript("bench_project.py", aArguments, 1200000);
}

// The large font, made and imported once for all the benchmarks.
struct TLargeFont {
    QTemporaryDir folder;
    QString ttf = folder.filePath(QStringLiteral("large.ttf"));
    vt::TFontContainer font;
    bool made = false;

    TLargeFont()
    {
        RunScript({QStringLiteral("make"), ttf});
        if (!QFileInfo::exists(ttf))
            return;
        vt::InitializeWarningCollectorUnit();
        vt::TOpenTypeImporter importer(font);
        importer.SetFixGlyphNames(vt::fgnNever);
        importer.ImportFromFile(ttf);
        made = true;
    }
};

TLargeFont *LargeFont(benchmark::State &aState)
{
    static TLargeFont large;
    if (!large.made) {
        aState.SkipWithError("the font could not be made");
        return nullptr;
    }
    return &large;
}

QByteArray FontBlock(vt::TFontContainer &aFont)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    aFont.SaveToProjectStreamEx(stream);
    return stream.data();
}

double Ms(qint64 aNs, benchmark::State &aState)
{
    return double(aNs) / 1e6 / double(qMax<qint64>(aState.iterations(), 1));
}

// One save and load, in milliseconds.
struct TRoundTimes {
    double save = 0;
    double load = 0;
    double Total() const { return save + load; }
};

void BM_ProjectSaveLoad(benchmark::State &state)
{
    TLargeFont *large = LargeFont(state);
    if (!large)
        return;
    const QString path = large->folder.filePath(QStringLiteral("large.qzp"));
    int loadedGlyphs = 0;
    std::vector<TRoundTimes> rounds;
    QElapsedTimer clock;
    for (auto _ : state) {
        TRoundTimes round;
        clock.start();
        {
            vt::TVeltraneProject project;
            project.SetFontContainer(&large->font);
            project.SetFileName(path);
            project.SaveToFile();
        }
        round.save = double(clock.nsecsElapsed()) / 1e6;
        auto loaded = std::make_unique<vt::TFontContainer>();
        clock.start();
        {
            vt::TVeltraneProject reader;
            reader.SetFontContainer(loaded.get());
            reader.SetFileName(path);
            reader.LoadFromFile();
        }
        round.load = double(clock.nsecsElapsed()) / 1e6;
        rounds.push_back(round);
        loadedGlyphs = loaded->Count();
        benchmark::DoNotOptimize(loadedGlyphs);
        state.PauseTiming();
        loaded.reset();
        state.ResumeTiming();
    }
    if (rounds.empty())
        return;
    // The peer reports its best run, so the best round is set beside it. The
    // first load pays for the loaded font's memory being touched for the
    // first time (later rounds reuse what the freed font left), which on a
    // virtual machine can be most of a load: it is reported on its own.
    const TRoundTimes best = *std::min_element(rounds.begin(), rounds.end(), [](const auto &a, const auto &b) {
        return a.Total() < b.Total();
    });
    double sum = 0;
    for (const TRoundTimes &round : rounds)
        sum += round.Total();
    state.counters["glyphs"] = loadedGlyphs;
    state.counters["project_bytes"] = double(QFileInfo(path).size());
    state.counters["save_ms"] = best.save;
    state.counters["load_ms"] = best.load;
    state.counters["mean_ms"] = sum / double(rounds.size());
    state.counters["first_load_ms"] = rounds.front().load;
    // The script's last line: best total, then that run's save and open.
    const QStringList peer = RunScript({QStringLiteral("peer"), large->ttf, QStringLiteral("3")}).split(u' ');
    state.counters["peer_fontforge_ms"] = peer.value(0).toDouble();
    state.counters["peer_save_ms"] = peer.value(1).toDouble();
    state.counters["peer_open_ms"] = peer.value(2).toDouble();
    state.counters["speedup"] = peer.value(0).toDouble() / best.Total();
}

// The font's own share of a save: its FONT stream written to memory.
void BM_FontBlockWrite(benchmark::State &state)
{
    TLargeFont *large = LargeFont(state);
    if (!large)
        return;
    qint64 size = 0;
    for (auto _ : state)
        size = FontBlock(large->font).size();
    state.counters["font_block_bytes"] = double(size);
}

// The heap in use (the C library's count), for the loaded font's footprint.
double HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// The font's own share of a load: its FONT stream read from memory into a
// new container (freed outside the clock). Most of a load's time is the
// memory of the glyphs' objects, reported per glyph.
void BM_FontBlockRead(benchmark::State &state)
{
    TLargeFont *large = LargeFont(state);
    if (!large)
        return;
    const QByteArray block = FontBlock(large->font);
    double heap = 0;
    int glyphs = 0;
    for (auto _ : state) {
        const double before = HeapInUse();
        auto loaded = std::make_unique<vt::TFontContainer>();
        QBuffer stream;
        stream.setData(block);
        stream.open(QIODevice::ReadOnly);
        loaded->LoadFromProjectStreamEx(stream);
        glyphs = loaded->Count();
        state.PauseTiming();
        heap = HeapInUse() - before;
        loaded.reset();
        state.ResumeTiming();
    }
    state.counters["heap_bytes_per_glyph"] = glyphs > 0 ? heap / glyphs : 0;
}

// The container's share: the FONT stream compressed as the file stores it
// (zlib's default level, in pieces on several threads) and unpacked again
// with its CRC-32.
void BM_FontBlockZlib(benchmark::State &state)
{
    TLargeFont *large = LargeFont(state);
    if (!large)
        return;
    const QByteArray block = FontBlock(large->font);
    qint64 compressNs = 0, inflateNs = 0, compressed = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        const QByteArray packed = vt::DeflateBlock(block).Compressed;
        compressNs += clock.nsecsElapsed();
        clock.start();
        benchmark::DoNotOptimize(vt::InflateBlock(packed, block.size()).Data.size());
        inflateNs += clock.nsecsElapsed();
        compressed = packed.size();
    }
    state.counters["compress_ms"] = Ms(compressNs, state);
    state.counters["inflate_ms"] = Ms(inflateNs, state);
    state.counters["compressed_bytes"] = double(compressed);
}

// The stream routines alone, on fields shaped like a glyph record's (a
// name, a few integers, then the points' coordinates as doubles), about as
// many bytes as the large font's FONT stream. The buffer's memory is written
// once before the clock starts, so the time is the routines' own and not the
// system's first touch of fresh pages.
constexpr int kStreamRecords = 60000;
constexpr int kStreamDoubles = 40;

void WriteFieldRecords(QIODevice &aStream)
{
    const QString name = QStringLiteral("g00001");
    for (int r = 0; r < kStreamRecords; ++r) {
        vt::fdt::WriteInteger(aStream, r);
        vt::fdt::WriteUTF16BEWithLength(aStream, name);
        vt::fdt::WriteString(aStream, name);
        vt::fdt::WriteWord(aStream, quint16(r));
        vt::fdt::WriteByte(aStream, quint8(r));
        for (int d = 0; d < kStreamDoubles; ++d)
            vt::fdt::WriteDouble(aStream, r + d * 0.5);
    }
}

double ReadFieldRecords(QIODevice &aStream)
{
    double sum = 0;
    for (int r = 0; r < kStreamRecords; ++r) {
        sum += vt::fdt::ReadInteger(aStream);
        sum += vt::fdt::ReadUTF16BEWithLength(aStream).size();
        sum += vt::fdt::ReadString(aStream).size();
        sum += vt::fdt::ReadWord(aStream);
        sum += vt::fdt::ReadByte(aStream);
        for (int d = 0; d < kStreamDoubles; ++d)
            sum += vt::fdt::ReadDouble(aStream);
    }
    return sum;
}

void BM_StreamFields(benchmark::State &state)
{
    QByteArray storage;
    QBuffer stream(&storage);
    stream.open(QIODevice::ReadWrite);
    WriteFieldRecords(stream);
    qint64 writeNs = 0, readNs = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        stream.seek(0);
        clock.start();
        WriteFieldRecords(stream);
        writeNs += clock.nsecsElapsed();
        stream.seek(0);
        clock.start();
        benchmark::DoNotOptimize(ReadFieldRecords(stream));
        readNs += clock.nsecsElapsed();
    }
    state.counters["write_ms"] = Ms(writeNs, state);
    state.counters["read_ms"] = Ms(readNs, state);
    state.counters["stream_bytes"] = double(storage.size());
}

} // namespace

BENCHMARK(BM_ProjectSaveLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FontBlockWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FontBlockRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FontBlockZlib)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StreamFields)->Unit(benchmark::kMillisecond)->Iterations(5);
