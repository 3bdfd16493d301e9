// The same rules compiled by our two feature-language front ends on a font
// of CJK size (tools/bench_otlfd_large.py: 65 000 glyphs, 12 000 single
// substitutions, 100 classes substituted by class and 100 chaining rules
// over them). The rules are given as a feature file; the set the feature
// file compiles to is written again by our OTLFD writer, and that text is
// the OTLFD source.
//
// Every iteration compiles both; fea_ms and otlfd_ms are the best of their
// runs and `ratio` is otlfd_ms over fea_ms (the goal is at most 1.5).
// same_gsub is 1 when both compiles write the same GSUB bytes, so that the
// two times are those of the same work.
#include "OtlRoundtrip.h"
#include "PeerScript.h"
#include "RawSfnt.h"

#include "document/FontContainer.h"
#include "featurecode/decompiler.h"
#include "featurecode/fea/fea.compiler.h"
#include "featurecode/otlfd/otlfd.compiler.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <limits>

using namespace vt;
using namespace vt::tool;

namespace {

struct TCJKInput {
    QString fontPath;
    QString feaSource;
};

const TCJKInput &CJKInput()
{
    static QTemporaryDir folder;
    static const TCJKInput input = [] {
        TCJKInput made{folder.filePath(QStringLiteral("cjk.ttf")), QString()};
        const QString feaPath = folder.filePath(QStringLiteral("cjk.fea"));
        bench::RunPeerScript("bench_otlfd_large.py", {QStringLiteral("cjk"), made.fontPath, feaPath});
        QFile fea(feaPath);
        if (fea.open(QIODevice::ReadOnly))
            made.feaSource = QString::fromUtf8(fea.readAll());
        return made;
    }();
    return input;
}

// One compile onto aFont through aCompiler, the set put in place and its
// GSUB written, as the program does after a compile; false when the
// compile failed.
bool Compile(TFontContainer &aFont, TAbstractOTLFCompilerBase &aCompiler, const QString &aSource, QByteArray &aGSUB)
{
    QString error;
    aCompiler.CompilerOutput().SetOnMessage(
        [&error](TCompilerMessageLevel aLevel, const QString &aText, int aLine, int aCol) {
            if (aLevel == cmlError && error.isEmpty())
                error = FormatCompilerMessage(aLevel, aText, aLine, aCol);
        });
    std::unique_ptr<TOpenTypeFeatureSet> compiled;
    aCompiler.CompileFeatureSet(aSource, compiled);
    if (aCompiler.CompileStatus() != csSucceeded) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    aFont.GetFeatureSet().AssignVX14(*compiled);
    aGSUB = WriteSplitLayoutTables(aFont.GetFeatureSet()).gsub.value_or(QByteArray());
    return true;
}

bool CompileFEA(TFontContainer &aFont, const QString &aSource, QByteArray &aGSUB)
{
    TFEACompiler compiler(&aFont.GetFeatureSet());
    compiler.SetFontContainer(&aFont);
    return Compile(aFont, compiler, aSource, aGSUB);
}

bool CompileOTLFD(TFontContainer &aFont, const QString &aSource, QByteArray &aGSUB)
{
    TOTLFDCompiler compiler(&aFont.GetFeatureSet());
    return Compile(aFont, compiler, aSource, aGSUB);
}

// The milliseconds of one call of aRun.
template <class TRun>
double Milliseconds(const TRun &aRun, bool &aSucceeded)
{
    QElapsedTimer timer;
    timer.start();
    aSucceeded = aRun();
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_CJKSingleSubstitutions(benchmark::State &aState)
{
    const TCJKInput &input = CJKInput();
    TFontContainer font;
    LoadLayoutGlyphs(TRawSfnt::Load(input.fontPath), font);
    QByteArray feaGSUB, otlfdGSUB;
    if (!CompileFEA(font, input.feaSource, feaGSUB)) {
        aState.SkipWithError("the feature file did not compile");
        return;
    }
    const QString otlfdSource =
        TOpenTypeDecompiler::DecompileFeatureSet(dcOTLFD, &font.GetFeatureSet(), QStringLiteral("bench"), QString());
    double bestFEA = std::numeric_limits<double>::infinity();
    double bestOTLFD = bestFEA;
    for (auto _ : aState) {
        bool succeeded = false;
        bestFEA =
            std::min(bestFEA, Milliseconds([&] { return CompileFEA(font, input.feaSource, feaGSUB); }, succeeded));
        if (succeeded)
            bestOTLFD = std::min(bestOTLFD,
                                 Milliseconds([&] { return CompileOTLFD(font, otlfdSource, otlfdGSUB); }, succeeded));
        if (!succeeded) {
            aState.SkipWithError("a compile did not succeed");
            return;
        }
    }
    aState.counters["glyphs"] = font.GlyphCount();
    aState.counters["fea_ms"] = bestFEA;
    aState.counters["otlfd_ms"] = bestOTLFD;
    aState.counters["ratio"] = bestOTLFD / bestFEA;
    aState.counters["same_gsub"] = feaGSUB == otlfdGSUB ? 1 : 0;
}

} // namespace

BENCHMARK(BM_CJKSingleSubstitutions)->Unit(benchmark::kMillisecond)->Iterations(3);
