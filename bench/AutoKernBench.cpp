// Automatic kerning of a whole Latin font (DejaVu Sans, every Latin glyph
// with a code point its own candidate on either side): the class grouping
// against the reference letters, then one measured pair per left and right
// class. Reports the seconds of each phase (grouping_s up to the first
// report of the pair phase, pairs_s after it), the pairs written and the
// processors the pair measurements could use; the measurements take the idle
// ones of the moment, so a busy machine gives fewer.
#include "ShapingFont.h"

#include "automation/metrics/OpticalKerningThread.h"
#include "document/FontContainer.h"
#include "framework/threading.parallel.h"
#include "layout/GPOSPair.h"
#include "layout/OpenTypeFeatureSet.h"
#include "framework/UnitWarningCollector.h"
#include "sfnt/io/OpenTypeImporter.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace vt;

namespace {

const char *const kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// state.range(0): the most threads the measurements take, 0 for every idle
// processor.
void BM_AutoKern(benchmark::State &aState)
{
    static tool::TShapingReferenceData data(QStringLiteral(VT_SOURCE_DIR "/data/Unicode"));
    InitializeWarningCollectorUnit();
    using TClock = std::chrono::steady_clock;
    for (auto _ : aState) {
        TFontContainer font;
        TOpenTypeImporter(font).ImportFromFile(QString::fromLatin1(kLatinFont));
        TOpticalMetrics engine(font, nullptr);
        engine.SetUpemPerc(0.24);
        engine.SetFaultFactor1(24);
        engine.SetThreadCount(int(aState.range(0)));
        const TClock::time_point start = TClock::now();
        TClock::time_point pairsStart = start;
        engine.SetProgressEvent([&](TOpticalMetrics *, const QString &, double aPercentage) {
            if (aPercentage >= 50 && pairsStart == start)
                pairsStart = TClock::now();
        });
        auto *lookup = static_cast<TGPOSPairLookup *>(font.GetFeatureSet().AddLookup(2));
        lookup->SubTables().Add(lookup->CreateSubTable());
        BuildOpticalKerning(engine, *lookup, [] { return false; });
        const TClock::time_point end = TClock::now();
        aState.counters["grouping_s"] = std::chrono::duration<double>(pairsStart - start).count();
        aState.counters["pairs_s"] = std::chrono::duration<double>(end - pairsStart).count();
        aState.counters["pairs_written"] = lookup->SubTables().Items(0)->GetItemCount();
    }
    aState.counters["processors"] = aState.range(0) > 0 ? double(aState.range(0)) : double(ParallelThreadCount());
}

// The pair measurement alone, on one thread: every pair of the basic Latin
// letters of the font, measured afresh each iteration. Reports a weighted sum
// of the kerning values so that a change of method that alters a result shows.
void BM_PairMeasurement(benchmark::State &aState)
{
    InitializeWarningCollectorUnit();
    TFontContainer font;
    TOpenTypeImporter(font).ImportFromFile(QString::fromLatin1(kLatinFont));
    std::vector<std::pair<int, int>> pairs;
    long long valueSum = 0;
    for (auto _ : aState) {
        TOpticalMetrics engine(font, nullptr);
        engine.SetUpemPerc(0.24);
        engine.SetFaultFactor1(24);
        engine.SetThreadCount(1);
        std::vector<int> glyphs;
        for (qint32 c : {u'A', u'a'})
            for (qint32 letter = c; letter < c + 26; ++letter) {
                int left = -1, right = -1;
                if (engine.PairGlyphsOfChars(letter, letter, left, right))
                    glyphs.push_back(left);
            }
        pairs.clear();
        for (int left : glyphs)
            for (int right : glyphs)
                pairs.emplace_back(left, right);
        engine.MeasurePairs(pairs);
        valueSum = 0;
        long long weight = 0;
        for (const auto &[left, right] : pairs) {
            ++weight;
            if (const TKernPair *pair = engine.KernValueOfGlyphIndexes(left, right, -1, -1))
                valueSum += pair->Value * weight;
        }
    }
    aState.counters["pairs"] = double(pairs.size());
    aState.counters["value_sum"] = double(valueSum);
}

} // namespace

BENCHMARK(BM_PairMeasurement)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_AutoKern)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
