// Saving a document as a project and loading it again, on a TrueType font of
// 65 535 glyphs made with fontTools (tools/bench_project.py make). The same
// script times FontForge saving the font as .sfd and opening that again; its
// best time is reported as peer_fontforge_ms and the ratio as speedup (the
// goal is 5 or more).
#include "PeerScript.h"

#include "document/FontContainer.h"
#include "document/project/VeltraneProject.h"
#include "framework/UnitWarningCollector.h"
#include "sfnt/io/OpenTypeImporter.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString RunScript(const QStringList &aArguments)
{
    return vt::bench::RunPeerScript("bench_project.py", aArguments, 1200000);
}

void BM_ProjectSaveLoad(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString ttf = folder.filePath(QStringLiteral("large.ttf"));
    RunScript({QStringLiteral("make"), ttf});
    if (!QFileInfo::exists(ttf)) {
        state.SkipWithError("the font could not be made");
        return;
    }
    vt::InitializeWarningCollectorUnit();
    vt::TFontContainer font;
    {
        vt::TOpenTypeImporter importer(font);
        importer.SetFixGlyphNames(vt::fgnNever);
        importer.ImportFromFile(ttf);
    }
    const QString path = folder.filePath(QStringLiteral("large.qzp"));
    int loadedGlyphs = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        vt::TVeltraneProject project;
        project.SetFontContainer(&font);
        project.SetFileName(path);
        project.SaveToFile();
        vt::TFontContainer loaded;
        vt::TVeltraneProject reader;
        reader.SetFontContainer(&loaded);
        reader.SetFileName(path);
        reader.LoadFromFile();
        loadedGlyphs = loaded.Count();
        benchmark::DoNotOptimize(loadedGlyphs);
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6 / double(qMax<qint64>(state.iterations(), 1));
    state.counters["glyphs"] = loadedGlyphs;
    state.counters["project_bytes"] = double(QFileInfo(path).size());
    const double peer = RunScript({QStringLiteral("peer"), ttf, QStringLiteral("3")}).toDouble();
    state.counters["peer_fontforge_ms"] = peer;
    state.counters["speedup"] = ms > 0 ? peer / ms : 0;
}

} // namespace

BENCHMARK(BM_ProjectSaveLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
