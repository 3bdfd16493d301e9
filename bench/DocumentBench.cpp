// A document's round through the controller as the program runs it: open
// DejaVu Sans, save it as a project, open that project in a new document and
// export it as a desktop font, each worker under the scripted progress
// runner. tools/bench_document.py times FontForge opening the font, saving
// it as .sfd, closing it, opening that and generating a font; its best of
// five rounds is reported as peer_fontforge_ms. Both sides are timed alike:
// our best of five rounds is round_best_ms and the ratio of the two is
// speedup (the goal is 5 or more). A round ends once the font is written,
// before the reopened document closes, as the peer's ends before it closes
// the font it generated from; closing the first document counts on both
// sides (here, as in the program, its controller goes to the garbage
// collector). The mean round and the steps' own times are reported too, to show
// where the time goes.
#include "PeerScript.h"

#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "framework/UnitWarningCollector.h"
#include "framework/utils.garbagecollector.h"
#include "sfnt/CFFDataTypes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace {

const char *const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Rounds on each side; each reports its best.
constexpr int kRounds = 5;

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
    std::vector<double> rounds;
    QElapsedTimer round, step;
    for (auto _ : state) {
        round.start();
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
            // Closing a document hands its controller to the garbage
            // collector, which frees it on its own thread.
            vt::TGarbageCollector::Collect(std::move(source.manager));
        }
        auto reopened = std::make_unique<TOpened>();
        step.start();
        if (!reopened->Open(project)) {
            state.SkipWithError("the project did not open");
            return;
        }
        steps[2] += step.nsecsElapsed();
        vt::TMemIniFileEx &settings = vt::ProjectFile(*reopened->manager).ExportSettings();
        settings.WriteString(QStringLiteral("options.ttf"), QStringLiteral("path"), folder.path());
        settings.WriteInteger(QStringLiteral("options.ttf"), QStringLiteral("files"), 1); // overwrite
        step.start();
        if (!reopened->manager->ExportFontDesktop()) {
            state.SkipWithError("the export failed");
            return;
        }
        steps[3] += step.nsecsElapsed();
        rounds.push_back(double(round.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        reopened.reset();
        state.ResumeTiming();
    }
    const double iterations = double(qMax<qint64>(state.iterations(), 1));
    const double best = rounds.empty() ? 0 : *std::min_element(rounds.begin(), rounds.end());
    state.counters["round_best_ms"] = best;
    state.counters["round_mean_ms"] = std::accumulate(rounds.begin(), rounds.end(), 0.0) / iterations;
    const char *const names[] = {"open_ms", "save_ms", "reopen_ms", "export_ms"};
    for (int i = 0; i < 4; ++i)
        state.counters[names[i]] = double(steps[i]) / 1e6 / iterations;
    state.counters["project_bytes"] = double(QFileInfo(project).size());
    state.SetLabel("DejaVuSans.ttf");
    const double peer = vt::bench::PeerScriptMs("bench_document.py", kRounds, kFont);
    state.counters["peer_fontforge_ms"] = peer;
    state.counters["speedup"] = best > 0 ? peer / best : 0;
}

} // namespace

BENCHMARK(BM_DocumentRoundtrip)->Unit(benchmark::kMillisecond)->Iterations(kRounds);
