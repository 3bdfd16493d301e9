// How soon a loaded document shows.
//
// BM_FirstPageOfManyGlyphs: a font of 65 535 glyphs, made by
// tools/oracle/many_glyphs_font.py with fontTools, is opened by a document
// controller (not timed); the time runs from handing the controller to the
// main window's document panels until the overview has painted its first
// page of cells: the category panel filled, the default category's result set
// made, the cells built and sorted. The goal is firm: within one second
// (first_page_ms, the best of the rounds; a slower best fails the run).
//
// BM_WindowShowsTheFont: the path the command line takes, in a main window
// dressed as the program dresses it (every start-up unit, the automation
// tools, the palette and samples panels): the window loads the file, then
// handles what that posted (the active panel, the panels' refresh) and
// paints itself. Reported: load_ms (reading the file into a document),
// shown_ms (from the document being loaded until the window has painted it;
// the goal is one second, firm for both sizes) and glyphs. Arguments: 0 is
// DejaVu Sans (3 317 glyphs), 1 the synthetic face of 65 535 glyphs.
#include "PeerScript.h"

#include "app/AutomationTools.h"
#include "app/StartupTable.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "gui/glyphedit/FramePalette.h"
#include "gui/overview/DockPanelFont.h"
#include "gui/overview/FontPanels.h"
#include "gui/overview/FrameFont.h"
#include "gui/overview/GlyphListView.h"
#include "gui/overview/SamplesPanel.h"
#include "gui/shell/ApplicationSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kFirstPageGoalMs = 1000;

// The units are set up as the program's main does, before the application.
void StartApplication()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vt::RunUnitInitializations();
    static int argc = 1;
    static char name[] = "bench_font_panel";
    static char *argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

// The synthetic face of 65 535 glyphs, made once per run.
QString ManyGlyphsFont()
{
    static QTemporaryDir folder;
    const QString font = folder.filePath(QStringLiteral("many.ttf"));
    if (!QFileInfo::exists(font))
        vt::bench::RunPeerScript("oracle/many_glyphs_font.py", {font, QStringLiteral("65535")});
    return QFileInfo::exists(font) ? font : QString();
}

void BM_FirstPageOfManyGlyphs(benchmark::State &state)
{
    StartApplication();
    const QString font = ManyGlyphsFont();
    if (font.isEmpty()) {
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

// Hands the loaded document on, noting when it was loaded.
class TTimedPanels : public vt::shell::IDocumentPanels {
public:
    explicit TTimedPanels(vt::TFontPanels &aPanels) : fPanels(aPanels) {}

    void AddDocumentPanel(std::unique_ptr<vt::TTrueTypeFontManager> aController, bool aFromTemplate) override
    {
        Loaded.start();
        fPanels.AddDocumentPanel(std::move(aController), aFromTemplate);
    }
    QList<vt::shell::IDocumentPanel *> Panels() const override { return fPanels.Panels(); }

    QElapsedTimer Loaded;

private:
    vt::TFontPanels &fPanels;
};

void BM_WindowShowsTheFont(benchmark::State &state)
{
    StartApplication();
    const QString font = state.range(0) == 0 ? QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
                                             : ManyGlyphsFont();
    if (font.isEmpty() || !QFileInfo::exists(font)) {
        state.SkipWithError("the font is missing");
        return;
    }
    vt::shell::TAppSettings settings;
    vt::shell::SetAppSettings(&settings);
    double bestShown = 1e300;
    double bestLoad = 1e300;
    qsizetype glyphs = 0;
    for (auto _ : state) {
        auto window = std::make_unique<vt::shell::TMainFormVeltrane>();
        auto *panels = new vt::TFontPanels(*window);
        TTimedPanels timed(*panels);
        window->SetDocumentPanels(&timed);
        vt::InstallAutomationTools(*window);
        vt::InstallPalettePanel(*window);
        vt::InstallSamplesPanel(*window);
        window->resize(1280, 900);
        window->show();
        QCoreApplication::processEvents();
        QElapsedTimer total;
        total.start();
        window->LoadFontFile(font, -1);
        if (panels->Items().isEmpty()) {
            state.SkipWithError("the font did not open");
            break;
        }
        const double load = double(total.nsecsElapsed() - timed.Loaded.nsecsElapsed()) / 1e6;
        // What the load posted comes before the paint, as in the event loop.
        QCoreApplication::processEvents();
        window->repaint();
        const double shown = double(timed.Loaded.nsecsElapsed()) / 1e6;
        state.SetIterationTime(shown / 1000);
        bestShown = std::min(bestShown, shown);
        bestLoad = std::min(bestLoad, load);
        glyphs = panels->Items().last()->FrameFont().GlyphListView().Items().size();
        window->CloseAllDocuments(false, true);
        window.reset();
        QCoreApplication::processEvents();
    }
    vt::shell::SetAppSettings(nullptr);
    state.counters["load_ms"] = bestLoad;
    state.counters["shown_ms"] = bestShown;
    state.counters["glyphs"] = double(glyphs);
    std::fprintf(stderr, "%lld glyphs: loaded in %.0f ms, shown %.0f ms after (best)\n", static_cast<long long>(glyphs),
                 bestLoad, bestShown);
    if (bestShown > kFirstPageGoalMs)
        state.SkipWithError("the window took longer than a second to show the loaded font");
}

} // namespace

BENCHMARK(BM_WindowShowsTheFont)->DenseRange(0, 1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPageOfManyGlyphs)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
