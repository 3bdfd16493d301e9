// Scrolling the overview's glyph grid through a fontTools-made font of
// 65 535 glyphs (tools/oracle/many_glyphs_font.py): each frame moves the
// grid by a page, or by one wheel step, and paints the whole window. The
// frame time is held against 16 ms (60 frames a second): within_limit is 1
// when the slowest frame stays inside it. worst_cpu_ms is the slowest
// frame's time on the painting thread, which a busy machine does not stretch.
#include "PeerScript.h"

#include "document/FontContainer.h"
#include "framework/UnitWarningCollector.h"
#include "gui/overview/GlyphListView.h"
#include "sfnt/io/OpenTypeImporter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr double kFrameLimitMs = 16.0;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

QApplication &application()
{
    static int argc = 1;
    static char name[] = "bench_overview";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication instance(argc, argv);
    return instance;
}

std::unique_ptr<vt::TFontContainer> manyGlyphsFont()
{
    const QString path = QStringLiteral("%1/overview_bench_65535.ttf").arg(QDir::tempPath());
    vt::bench::RunPeerScript("oracle/many_glyphs_font.py", {path, QStringLiteral("65535")});
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray input = file.readAll();
    file.remove();
    vt::InitializeWarningCollectorUnit();
    auto font = std::make_unique<vt::TFontContainer>();
    vt::TOpenTypeImporter importer(*font);
    importer.ImportFromBytes(input, 0, vt::TImportContext::Normal);
    return font;
}

// range(0): 0 scrolls by pages, 1 by wheel steps.
void BM_OverviewScroll(benchmark::State &state)
{
    application();
    static const std::unique_ptr<vt::TFontContainer> font = manyGlyphsFont();
    if (!font || font->Count() != 65535) {
        state.SkipWithError("font not made");
        return;
    }
    vt::TGlyphListView view;
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(1280, 960);
    view.AssignFont(font.get());
    auto rows = std::make_unique<vt::TResultSet>(true);
    for (int i = 0; i < font->Count(); ++i)
        new vt::TRow(*rows, (*font)[i]);
    view.SetResultSet(std::move(rows));
    view.show();
    QCoreApplication::processEvents();
    QPixmap canvas(view.viewport()->size());
    const QScrollBar &bar = *view.verticalScrollBar();
    const int step = state.range(0) == 0 ? bar.pageStep() : 3 * bar.singleStep();
    // The first frame loads fonts and fills caches that every later frame finds.
    view.viewport()->render(&canvas);
    int offset = 0;
    double totalMs = 0;
    double worstMs = 0;
    double worstCpuMs = 0;
    std::vector<double> frames;
    QElapsedTimer clock;
    for (auto _ : state) {
        offset = offset + step > bar.maximum() ? 0 : offset + step;
        const double cpuStart = threadCpuMs();
        clock.start();
        view.SetVerticalOffset(offset);
        view.viewport()->render(&canvas);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        worstCpuMs = std::max(worstCpuMs, threadCpuMs() - cpuStart);
        state.SetIterationTime(ms / 1e3);
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
        frames.push_back(ms);
    }
    std::sort(frames.begin(), frames.end());
    state.counters["frame_ms"] = totalMs / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["worst_ms"] = worstMs;
    state.counters["worst_cpu_ms"] = worstCpuMs;
    state.counters["cells_per_frame"] = double(view.ColumnCount() * (view.viewport()->height() / view.CellHeight() + 1));
    state.counters["p95_ms"] = frames.empty() ? 0 : frames[frames.size() * 95 / 100];
    state.counters["within_limit"] = worstMs <= kFrameLimitMs ? 1 : 0;
    state.SetLabel(state.range(0) == 0 ? "page steps" : "wheel steps");
}

} // namespace

BENCHMARK(BM_OverviewScroll)->DenseRange(0, 1)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
