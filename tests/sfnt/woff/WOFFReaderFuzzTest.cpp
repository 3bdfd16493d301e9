// Seeded random, truncated and mutated web fonts and transformed glyf data:
// the readers and the transform must end normally or with an exception,
// never crash or read outside their bytes (the sanitizers watch).
#include "WOFFTestSupport.h"

#include "sfnt/woff/WOFF2GlyfTransform.h"
#include "sfnt/woff/WOFFExporter.h"
#include "sfnt/woff/WOFFImporter.h"
#include "support/FuzzMutation.h"

#include <gtest/gtest.h>

#include <random>

namespace vt {
namespace {

constexpr int kRounds = 400;

template <class Run> void Fuzz(std::uint32_t aSeed, const QByteArray &aSample, Run aRun)
{
    std::mt19937 rng(aSeed);
    for (int i = 0; i < kRounds; ++i) {
        const QByteArray input = test::MutateSample(rng, aSample);
        try {
            aRun(input);
        } catch (const std::exception &) {
            // Refusing damaged input is the expected way out.
        }
    }
}

void ImportFuzzed(const QByteArray &aWoff)
{
    QByteArray bytes = aWoff;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TWOFFImporter importer;
    importer.LoadWOFFFromStream(buffer);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    importer.SaveTTFToStream(out);
}

TEST(WOFFReaderFuzz, ReadersSurviveDamagedFiles)
{
    TWOFFExporter exporter;
    exporter.LoadTTFFromBytes(test::MakeGlyfFont(40));
    Fuzz(1, exporter.SaveWOFFToBytesWoff(), ImportFuzzed);
    Fuzz(2, exporter.SaveWOFFToBytesWoff2(), ImportFuzzed);
}

TEST(WOFFReaderFuzz, TransformSurvivesDamagedGlyphData)
{
    TSimpleTrueTypeFont font;
    QByteArray sfnt = test::MakeGlyfFont(9);
    QBuffer buffer(&sfnt);
    buffer.open(QIODevice::ReadOnly);
    font.LoadFromStream(buffer);
    Fuzz(3, BuildTransformedGlyf(TRawGlyfSource(font)), [](const QByteArray &aInput) { RebuildGlyfAndLoca(aInput); });
    Fuzz(4, test::MakeGlyf(9).glyf, [](const QByteArray &aGlyf) {
        TWOFFExporter exporter;
        const test::TGlyfFixture fixture = test::MakeGlyf(9);
        exporter.LoadTTFFromBytes(test::MakeSfnt(
            {{"glyf", aGlyf}, {"head", test::MakeHead()}, {"loca", fixture.loca}, {"maxp", test::MakeMaxp(9)}}));
        exporter.SaveWOFFToBytesWoff2();
    });
}

} // namespace
} // namespace vt
