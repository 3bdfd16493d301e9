// How soon a loaded document shows: a font of 65 535 glyphs, made by
// tools/oracle/many_glyphs_font.py with fontTools, is opened by a document
// controller (not timed); the time runs from handing the controller to the
// main window's document panels until the overview has painted its first
// page of cells: the category panel filled, the default category's result set
// made, the cells built and sorted. The goal is firm: within one second
// (first_page_ms, the best of the rounds; a slower best fails the run).
#include "PeerScript.h"

#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "framework/UnitWarningCollector.h"
#include "gui/overview/DockPanelFont.h"
#include "gui/overview/FontPanels.h"
#include "gui/overview/FrameFont.h"
#include "gui/overview/GlyphListView.h"
#include "sfnt/CFFDataTypes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kFirstPageGoalMs = 1000;

void BM_FirstPageOfManyGlyphs(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_font_panel";
    static char *argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    vt::InitializeWarningCollectorUnit();
    vt::InitializeCFFDataTypesUnit();
    QTemporaryDir folder;
    const QString font = folder.filePath(QStringLiteral("many.ttf"));
    vt::bench::RunPeerScript("oracle/many_glyphs_font.py", {font, QStringLiteral("65535")});
    if (!QFileInfo::exists(font)) {
        state.SkipWithError("the font was not made");
        return;
    }
    vt::shell::TMainFormVeltrane window;
    auto *panels = new vt::TFontPanels(window);
    window.resize(1280, 900);
    window.show();
    double best = 1e300;
    for (auto _ : state) {
        vt::TScriptedDocumentUI ui;
        std::unique_ptr<vt::TTrueTypeFontManager> manager = vt::CreateFontManager();
        manager->SetUI(&ui);
        if (!manager->LoadFontFromFileEx(font).Succeeded()) {
            state.SkipWithError("the font did not open");
            return;
        }
        QElapsedTimer timer;
        timer.start();
        panels->AddDocumentPanel(std::move(manager), false);
        panels->Items().last()->FrameFont().GlyphListView().viewport()->repaint();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        best = std::min(best, ms);
        if (panels->Items().last()->FrameFont().GlyphListView().Items().size() != 65535) {
            state.SkipWithError("the overview does not show every glyph");
            return;
        }
        window.CloseAllDocuments(false, true);
    }
    state.counters["first_page_ms"] = best;
    std::fprintf(stderr, "first page of 65 535 glyphs: %.0f ms (best)\n", best);
    if (best > kFirstPageGoalMs)
        state.SkipWithError("the first page took longer than a second");
}

} // namespace

BENCHMARK(BM_FirstPageOfManyGlyphs)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
