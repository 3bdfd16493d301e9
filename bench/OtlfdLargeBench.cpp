// The same rules compiled by our two feature-language front ends on a font
// of CJK size (tools/bench_otlfd_large.py: 65 000 glyphs, 12 000 single
// substitutions, 100 classes substituted by class and 100 chaining rules
// over them). The rules are given as a feature file; the set the feature
// file compiles to is written again by our OTLFD writer, and that text is
// the OTLFD source.
//
// Every iteration compiles both; fea_ms and otlfd_ms are the best of their
// runs and `ratio` is otlfd_ms over fea_ms (the goal is at most 1.5).
// same_gsub is 1 when the sets of both compiles write the same GSUB bytes,
// so that the two times are those of the same work.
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

// One compile of aSource; nil when it failed, its first error printed.
std::unique_ptr<TOpenTypeFeatureSet> Compile(TAbstractOTLFCompilerBase &aCompiler, const QString &aSource)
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
        return nullptr;
    }
    return compiled;
}

std::unique_ptr<TOpenTypeFeatureSet> CompileFEA(TFontContainer &aFont, const QString &aSource)
{
    TFEACompiler compiler(&aFont.GetFeatureSet());
    compiler.SetFontContainer(&aFont);
    return Compile(compiler, aSource);
}

std::unique_ptr<TOpenTypeFeatureSet> CompileOTLFD(TFontContainer &aFont, const QString &aSource)
{
    TOTLFDCompiler compiler(&aFont.GetFeatureSet());
    return Compile(compiler, aSource);
}

// The GSUB written after aSet was put in place, as the program does after
// a compile.
QByteArray WrittenGSUB(TFontContainer &aFont, TOpenTypeFeatureSet &aSet)
{
    aFont.GetFeatureSet().AssignVX14(aSet);
    return WriteSplitLayoutTables(aFont.GetFeatureSet()).gsub.value_or(QByteArray());
}

// The milliseconds of one call of aCompile, whose set goes to aCompiled.
template <class TCompile>
double Milliseconds(const TCompile &aCompile, std::unique_ptr<TOpenTypeFeatureSet> &aCompiled)
{
    QElapsedTimer timer;
    timer.start();
    aCompiled = aCompile();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Only the compiles are timed: the tables written afterwards are the same
// work for both.
void BM_CJKSingleSubstitutions(benchmark::State &aState)
{
    const TCJKInput &input = CJKInput();
    TFontContainer font;
    LoadLayoutGlyphs(TRawSfnt::Load(input.fontPath), font);
    std::unique_ptr<TOpenTypeFeatureSet> fea = CompileFEA(font, input.feaSource);
    if (!fea) {
        aState.SkipWithError("the feature file did not compile");
        return;
    }
    font.GetFeatureSet().AssignVX14(*fea);
    const QString otlfdSource =
        TOpenTypeDecompiler::DecompileFeatureSet(dcOTLFD, &font.GetFeatureSet(), QStringLiteral("bench"), QString());
    std::unique_ptr<TOpenTypeFeatureSet> otlfd;
    double bestFEA = std::numeric_limits<double>::infinity();
    double bestOTLFD = bestFEA;
    for (auto _ : aState) {
        bestFEA = std::min(bestFEA, Milliseconds([&] { return CompileFEA(font, input.feaSource); }, fea));
        bestOTLFD = std::min(bestOTLFD, Milliseconds([&] { return CompileOTLFD(font, otlfdSource); }, otlfd));
        if (!fea || !otlfd) {
            aState.SkipWithError("a compile did not succeed");
            return;
        }
    }
    aState.counters["glyphs"] = font.GlyphCount();
    aState.counters["fea_ms"] = bestFEA;
    aState.counters["otlfd_ms"] = bestOTLFD;
    aState.counters["ratio"] = bestOTLFD / bestFEA;
    aState.counters["same_gsub"] = WrittenGSUB(font, *fea) == WrittenGSUB(font, *otlfd) ? 1 : 0;
}

} // namespace

BENCHMARK(BM_CJKSingleSubstitutions)->Unit(benchmark::kMillisecond)->Iterations(3);
