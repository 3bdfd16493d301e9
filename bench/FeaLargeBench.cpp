// Feature files at the size designers compile them, beside feaLib compiling
// the same files (tools/bench_fea_large.py; its time is the counter peer_ms
// and `ratio` is feaLib's time over ours, both the best of their runs).
//
// The large cases take a font's own layout, write it as a feature file with
// our writer and compile that file onto the font's glyphs: DejaVu Sans and
// a synthetic font of CJK size (20 000 ideographs; 30 000 glyph pairs and
// 3 000 class pairs, 6 000 mark-to-base records, 2 000 single
// substitutions). Both results are shaped with hb-shape on every character
// of the font (shape_lines lines of forty; shape_diffs of them differ, the
// first difference printed). The goal is a ratio of ten.
//
// The hostile cases: a feature whose lookup flags change 2 000 times (2 000
// inline lookups), 2 000 identical named lookups, and 8 MiB of "[" with
// the error at its first character, whose peak resident memory (peak_mib,
// the process's own included) is printed beside feaLib's.
//
// Growth: chaining positioning rules whose classes overlap from one rule to
// the next, so that each rule is written as a subtable of its own (1 000
// and 4 000 rules), and inline substitutions alike but for their flags
// (4 000 and 16 000 inline lookups). Each size is one case: the times of
// two sizes give the growth, and `ratio` says where feaLib stands.
#include "OtlRoundtrip.h"
#include "PeerScript.h"
#include "RawSfnt.h"

#include "document/FontContainer.h"
#include "featurecode/decompiler.h"
#include "featurecode/fea/fea.compiler.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

using namespace vt;
using namespace vt::tool;

namespace {

const char *const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

QTemporaryDir &Folder()
{
    static QTemporaryDir folder;
    return folder;
}

QString WriteFile(const QString &aName, const QByteArray &aBytes)
{
    const QString path = Folder().filePath(aName);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(aBytes);
    return path;
}

const QString &CJKFont()
{
    static const QString path = [] {
        const QString font = Folder().filePath(QStringLiteral("cjk.ttf"));
        bench::RunPeerScript("bench_fea_large.py", {QStringLiteral("cjk"), font});
        return font;
    }();
    return path;
}

// One compile onto aFont, the set put in place and its tables written, as
// the program does after a compile; false when the compile failed.
bool Compile(TFontContainer &aFont, const QString &aSource, TLayoutTableBytes &aTables)
{
    TFEACompiler compiler(&aFont.GetFeatureSet());
    compiler.SetFontContainer(&aFont);
    QString error;
    compiler.Output().SetOnMessage([&error](TCompilerMessageLevel aLevel, const QString &aText, int aLine, int aCol) {
        if (aLevel == cmlError && error.isEmpty())
            error = FormatCompilerMessage(aLevel, aText, aLine, aCol);
    });
    std::unique_ptr<TOpenTypeFeatureSet> compiled;
    compiler.CompileFeatureSet(aSource, compiled);
    if (compiler.CompileStatus() != csSucceeded) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    aFont.GetFeatureSet().AssignVX14(*compiled);
    aTables = WriteSplitLayoutTables(aFont.GetFeatureSet());
    return true;
}

// Times our compile of aSource onto aFontPath's glyphs in every iteration
// and feaLib's beside it; the tables of our last run go to aTables.
bool TimeBoth(benchmark::State &aState, const QString &aFontPath, const QString &aSource,
              TLayoutTableBytes &aTables, const QString &aPeerOut = QString())
{
    const QString feaPath = WriteFile(QStringLiteral("source.fea"), aSource.toUtf8());
    TFontContainer font;
    LoadLayoutGlyphs(TRawSfnt::Load(aFontPath), font);
    double best = std::numeric_limits<double>::infinity();
    for (auto _ : aState) {
        QElapsedTimer timer;
        timer.start();
        if (!Compile(font, aSource, aTables)) {
            aState.SkipWithError("the compile did not succeed");
            return false;
        }
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    QStringList arguments{QStringLiteral("time"), QStringLiteral("3"), aFontPath, feaPath};
    if (!aPeerOut.isEmpty())
        arguments << aPeerOut;
    const double peer = bench::RunPeerScript("bench_fea_large.py", arguments).toDouble();
    aState.counters["bytes"] = double(aSource.size());
    aState.counters["peer_ms"] = peer;
    aState.counters["ratio"] = best > 0 ? peer / best : 0;
    return true;
}

void CompileLarge(benchmark::State &aState, const QString &aFontPath)
{
    const TRawSfnt sfnt = TRawSfnt::Load(aFontPath);
    QString source;
    {
        TFontContainer original;
        LoadLayoutFont(sfnt, original);
        // Named as the importer names them, so the writer has names to write.
        TOpenTypeFeatureSet &set = original.GetFeatureSet();
        set.PrepareAfterLoad();
        set.RebuildIds();
        set.BeginUpdate();
        set.CreatePrettyNamesEx(true, true);
        set.EndUpdate();
        source = TOpenTypeDecompiler::DecompileFeatureSet(dcFEA, &original.GetFeatureSet(), QStringLiteral("bench"),
                                                          QString());
    }
    TLayoutTableBytes tables;
    const QString peerFont = Folder().filePath(QStringLiteral("peer.ttf"));
    if (!TimeBoth(aState, aFontPath, source, tables, peerFont))
        return;
    TRawSfnt ours = sfnt;
    ReplaceLayoutTables(ours, tables);
    const QString ourFont = Folder().filePath(QStringLiteral("ours.ttf"));
    ours.Save(ourFont);
    const QStringList compared =
        bench::RunPeerScript("bench_fea_large.py", {QStringLiteral("compare"), peerFont, ourFont}).split(u' ');
    aState.counters["shape_lines"] = compared.value(0).toDouble();
    aState.counters["shape_diffs"] = compared.value(1).toDouble();
    if (compared.size() > 2)
        std::fprintf(stderr, "first difference (feaLib | ours): %s\n",
                     qPrintable(compared.mid(2).join(u' ')));
}

void BM_FeaLargeDejaVuSans(benchmark::State &aState) { CompileLarge(aState, QString::fromLatin1(kDejaVuSans)); }
void BM_FeaLargeCJK(benchmark::State &aState) { CompileLarge(aState, CJKFont()); }

// A kerning feature whose flags change back and forth: every change starts
// a new inline lookup, all alike but for their flags.
void BM_FeaLookupflagChanges(benchmark::State &aState)
{
    QString source = QStringLiteral("languagesystem DFLT dflt;\nfeature kern {\n");
    for (int i = 0; i < 1000; ++i)
        source += QStringLiteral("  lookupflag IgnoreMarks;\n  pos A V -50;\n  lookupflag 0;\n  pos A V -50;\n");
    source += QStringLiteral("} kern;\n");
    TLayoutTableBytes tables;
    TimeBoth(aState, QString::fromLatin1(kDejaVuSans), source, tables);
}

void BM_FeaIdenticalLookups(benchmark::State &aState)
{
    QString source = QStringLiteral("languagesystem DFLT dflt;\n");
    for (int i = 0; i < 2000; ++i)
        source += QStringLiteral("lookup L%1 { pos A V -50; } L%1;\n").arg(i);
    source += QStringLiteral("feature kern {\n");
    for (int i = 0; i < 2000; ++i)
        source += QStringLiteral("  lookup L%1;\n").arg(i);
    source += QStringLiteral("} kern;\n");
    TLayoutTableBytes tables;
    TimeBoth(aState, QString::fromLatin1(kDejaVuSans), source, tables);
}

// aCount chaining positioning rules over the letters: each rule's classes
// share a glyph with the next one's, and the context glyphs after them
// keep every rule distinct.
QString OverlappingChainRules(int aCount)
{
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const auto letter = [&letters](int aIndex) { return QString(letters[aIndex % int(letters.size())]); };
    QString source = QStringLiteral("languagesystem DFLT dflt;\nlookup P { pos A 10; } P;\nfeature kern {\n");
    for (int i = 0; i < aCount; ++i)
        source += QStringLiteral("  pos [%1 %2] [%2 %3]' lookup P [%3 %4] %5 %6;\n")
                      .arg(letter(i), letter(i + 1), letter(i + 2), letter(i + 3), letter(i / 52), letter(i / 2704));
    return source + QStringLiteral("} kern;\n");
}

void BM_FeaOverlappingChainRules(benchmark::State &aState)
{
    TLayoutTableBytes tables;
    TimeBoth(aState, QString::fromLatin1(kDejaVuSans), OverlappingChainRules(int(aState.range(0))), tables);
}

// aCount inline lookups: a substitution whose flags change back and forth.
void BM_FeaInlineLookups(benchmark::State &aState)
{
    QString source = QStringLiteral("languagesystem DFLT dflt;\nfeature liga {\n");
    for (int i = 0; i < aState.range(0) / 2; ++i)
        source += QStringLiteral("  lookupflag IgnoreMarks;\n  sub A by B;\n  lookupflag 0;\n  sub A by B;\n");
    source += QStringLiteral("} liga;\n");
    TLayoutTableBytes tables;
    TimeBoth(aState, QString::fromLatin1(kDejaVuSans), source, tables);
}

double PeakResidentMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

// 8 MiB of "[", refused at line 1, column 1. The peak is the process's
// resident high-water mark, reset before the compile; run the case alone
// (--benchmark_filter=BracketFlood): after the other cases the process
// keeps their memory resident, and the peer started from it inherits that
// high-water mark too.
void BM_FeaBracketFlood(benchmark::State &aState)
{
    const QByteArray bytes(8 << 20, '[');
    const QString feaPath = WriteFile(QStringLiteral("brackets.fea"), bytes);
    TFontContainer font;
    LoadLayoutGlyphs(TRawSfnt::Load(QString::fromLatin1(kDejaVuSans)), font);
    double peak = 0;
    for (auto _ : aState) {
        std::ofstream(("/proc/self/clear_refs")) << "5";
        {
            const QString source = QString::fromLatin1(bytes);
            TLayoutTableBytes tables;
            if (Compile(font, source, tables)) {
                aState.SkipWithError("the compile succeeded");
                return;
            }
        }
        peak = std::max(peak, PeakResidentMiB());
    }
    const QStringList peer = bench::RunPeerScript("bench_fea_large.py",
                                                  {QStringLiteral("peak"), QString::fromLatin1(kDejaVuSans), feaPath})
                                 .split(u' ');
    aState.counters["peak_mib"] = peak;
    aState.counters["peer_ms"] = peer.value(0).toDouble();
    aState.counters["peer_peak_mib"] = peer.value(1).toDouble();
}

} // namespace

BENCHMARK(BM_FeaLargeDejaVuSans)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FeaLargeCJK)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FeaLookupflagChanges)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FeaIdenticalLookups)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FeaOverlappingChainRules)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FeaInlineLookups)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FeaBracketFlood)->Unit(benchmark::kMillisecond)->Iterations(3);
