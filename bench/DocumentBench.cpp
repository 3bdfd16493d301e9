// A document's round through the controller as the program runs it: open
// DejaVu Sans, save it as a project, open that project in a new document and
// export it as a desktop font, each worker under the scripted progress
// runner. tools/bench_document.py times FontForge opening the font, saving
// it as .sfd, opening that and generating a font; its best time is reported
// as peer_fontforge_ms and the ratio as speedup (the goal is 5 or more). The
// steps' own times are reported too, to show where the time goes.
#include "PeerScript.h"

#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "framework/UnitWarningCollector.h"
#include "sfnt/CFFDataTypes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const char *const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct TOpened {
    std::unique_ptr<vt::TTrueTypeFontManager> manager = vt::CreateFontManager();
    vt::TScriptedDocumentUI ui;
    TOpened() { manager->SetUI(&ui); }
    bool Open(const QString &aPath) { return manager->LoadFontFromFileEx(aPath).Succeeded(); }
};

void BM_DocumentRoundtrip(benchmark::State &state)
{
    if (!QFileInfo::exists(QString::fromLatin1(kFont))) {
        state.SkipWithError("font missing");
        return;
    }
    // The workers hand their ends to the main thread as in the program.
    static int argc = 1;
    static char name[] = "bench_document";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    vt::InitializeWarningCollectorUnit();
    vt::InitializeCFFDataTypesUnit();
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("DejaVuSans.qzp"));
    // Nanoseconds of the four steps over all iterations.
    qint64 steps[4] = {};
    QElapsedTimer clock, step;
    clock.start();
    for (auto _ : state) {
        {
            TOpened source;
            step.start();
            if (!source.Open(QString::fromLatin1(kFont))) {
                state.SkipWithError("the font did not open");
                return;
            }
            steps[0] += step.nsecsElapsed();
            vt::ProjectFile(*source.manager).SetFileName(project);
            step.start();
            if (!source.manager->SaveFontToProject(false)) {
                state.SkipWithError("the project was not saved");
                return;
            }
            steps[1] += step.nsecsElapsed();
        }
        TOpened reopened;
        step.start();
        if (!reopened.Open(project)) {
            state.SkipWithError("the project did not open");
            return;
        }
        steps[2] += step.nsecsElapsed();
        vt::TMemIniFileEx &settings = vt::ProjectFile(*reopened.manager).ExportSettings();
        settings.WriteString(QStringLiteral("options.ttf"), QStringLiteral("path"), folder.path());
        settings.WriteInteger(QStringLiteral("options.ttf"), QStringLiteral("files"), 1); // overwrite
        step.start();
        if (!reopened.manager->ExportFontDesktop()) {
            state.SkipWithError("the export failed");
            return;
        }
        steps[3] += step.nsecsElapsed();
    }
    const double iterations = double(qMax<qint64>(state.iterations(), 1));
    const double ms = double(clock.nsecsElapsed()) / 1e6 / iterations;
    const char *const names[] = {"open_ms", "save_ms", "reopen_ms", "export_ms"};
    for (int i = 0; i < 4; ++i)
        state.counters[names[i]] = double(steps[i]) / 1e6 / iterations;
    state.counters["project_bytes"] = double(QFileInfo(project).size());
    state.SetLabel("DejaVuSans.ttf");
    const double peer = vt::bench::PeerScriptMs("bench_document.py", 3, kFont);
    state.counters["peer_fontforge_ms"] = peer;
    state.counters["speedup"] = ms > 0 ? peer / ms : 0;
}

} // namespace

BENCHMARK(BM_DocumentRoundtrip)->Unit(benchmark::kMillisecond)->Iterations(5);
