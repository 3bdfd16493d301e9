// Loading the Unicode reference data at start: UnicodeData.txt with its
// canonical pairs, Blocks.txt with the block sizes and planes, and Scripts.txt
// with the script tags. All of it together must stay well under a second.
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

QByteArray ReadData(const char *name)
{
    QFile file(QStringLiteral(VT_SOURCE_DIR "/data/Unicode/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void BM_LoadUnicodeData(benchmark::State &state)
{
    const QByteArray data = ReadData("UnicodeData.txt");
    for (auto _ : state) {
        vt::TUnicodeNames names;
        names.LoadFromBytes(data);
        benchmark::DoNotOptimize(names.Count());
    }
}
BENCHMARK(BM_LoadUnicodeData)->Unit(benchmark::kMillisecond);

void BM_LoadScripts(benchmark::State &state)
{
    const QByteArray data = ReadData("Scripts.txt");
    for (auto _ : state) {
        vt::TUnicodeScripts scripts;
        scripts.LoadFromBytes(data);
        benchmark::DoNotOptimize(scripts.Count());
    }
}
BENCHMARK(BM_LoadScripts)->Unit(benchmark::kMillisecond);

// Everything the start-up loads from the Unicode files, read from disk.
void BM_LoadAllUnicodeFiles(benchmark::State &state)
{
    const QString folder = QStringLiteral(VT_SOURCE_DIR "/data/Unicode/");
    for (auto _ : state) {
        vt::TUnicodeScripts scripts;
        scripts.LoadFromFile(folder + "Scripts.txt");
        vt::TUnicodeNames names;
        names.LoadFromFile(folder + "UnicodeData.txt");
        vt::TUnicodeBlocks blocks;
        blocks.LoadFromFile(folder + "Blocks.txt");
        blocks.CalculateBlockSizes(names);
        vt::TUnicodePlanes planes;
        planes.FromBlocks(blocks);
        benchmark::DoNotOptimize(planes.Count());
    }
}
BENCHMARK(BM_LoadAllUnicodeFiles)->Unit(benchmark::kMillisecond);

} // namespace
