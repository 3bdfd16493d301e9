// One mouse move of a point drag on the glyph edit canvas: the snap passes
// (guidelines, outline points with their alignment lines, the grid) and the
// choice of the end point, on a glyph of 500 points. The frame budget is
// 16 ms; the goal for the snapping part is 4 ms.
//
// BM_PaintGlyph500: one paint of a 1200 x 800 canvas showing that glyph in
// point mode with every point selected while a moved copy of it is dragged,
// the frame a point drag repaints; it must stay within the 16 ms (4.0 ms in
// a release build on the development machine).
#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/EditorSettings.h"
#include "document/project/GuideLineSettings.h"
#include "gui/glyphedit/DragData.h"
#include "gui/glyphedit/OffscreenGlyphView.h"
#include "gui/glyphedit/SnapPasses.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/PointSelection.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

using namespace vt;

namespace {

// Ten rings of 50 points, on- and off-curve alternating, across an em of 2048.
void addRings(TOutlineBase &aOutline)
{
    for (int ring = 0; ring < 10; ++ring) {
        auto contour = std::make_unique<TContour>(bcQuadraticTTF);
        const double cx = 200 + 180 * ring, cy = 700, radius = 80 + 10 * ring;
        for (int i = 0; i < 50; ++i) {
            const double angle = 2 * std::numbers::pi * i / 50;
            contour->AddNewPointDouble(cx + radius * std::cos(angle), cy + radius * std::sin(angle), i % 2 == 0);
        }
        aOutline.Elements().AddPath(std::move(contour));
    }
}

void BM_SnapPointDragMove(benchmark::State &state)
{
    TOutlineBase outline(nullptr);
    addRings(outline);
    TPointSelection selection;
    selection.AddSelection(0, 0);
    TGuideLineSettings guides;
    guides.SetShowGuidelines(true);
    guides.SetSnapGuideLines(true);
    for (int i = 0; i < 10; ++i) {
        guides.Horizontal().Add(100.0 * i);
        guides.Vertical().Add(200.0 * i);
    }
    guides.Diagonal().Add({0, 0}, {0, 0}, gtDiagonalAngle, 80);
    TGridSettings grid;
    grid.SetVisible(true);
    grid.SetSnapToGrid(true);
    grid.SetMinGridUnits(10);
    grid.SetMinGridPixel(8);

    TDragData drag;
    drag.InitSnapDistance(6);
    TGlyphSnapPasses passes(drag);
    passes.fZoom = 0.4;
    passes.fCanvasWidth = 1600;
    passes.fCanvasHeight = 1000;
    passes.fScrollPos = {-500, -2000};
    passes.fGuideLines = &guides;
    passes.fGrid = &grid;
    passes.fOutline = &outline;
    passes.fPointSelection = &selection;
    passes.fElementsSnapTo = true;
    passes.fMode = GM_MovePointsStarted;

    drag.StartFrom({280, 700});
    int step = 0;
    for (auto _ : state) {
        drag.MoveTo({283.0 + (step++ % 50), 703});
        passes.RunPointDrag();
        benchmark::DoNotOptimize(drag.PointEndUnits());
    }
}
BENCHMARK(BM_SnapPointDragMove)->Unit(benchmark::kMillisecond);

void BM_PaintGlyph500(benchmark::State &state)
{
    const QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!QFileInfo::exists(font)) {
        state.SkipWithError("font missing");
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_glyphedit";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    shell::TAppSettings settings;
    settings.ForceLightGlyphBackground = true;
    shell::SetAppSettings(&settings);
    {
        std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
        TScriptedDocumentUI ui;
        manager->SetUI(&ui);
        if (!manager->LoadFontFromFileEx(font).Succeeded()) {
            state.SkipWithError("font not opened");
            shell::SetAppSettings(nullptr);
            return;
        }
        TGlyphContainer *glyph = nullptr;
        manager->FontContainer().GlyphByName(QStringLiteral("H"), glyph);
        TOffscreenGlyphView view(*manager, nullptr, QSize(1200, 800), 96);
        view.SetZoom(0.4);
        view.SetScroll({-100, -1500});
        TControllerGlyph &controller = view.Controller();
        controller.SelectGlyph(glyph);
        TBaseGlyphLayer &layer = *controller.ActiveLayer();
        layer.Outline()->Elements().Clear();
        addRings(*layer.Outline());
        controller.SetSelectionMode(smPoint);
        layer.Selection().SelectAllPoints();
        // The moved copy a point drag shows, 30 units to the right.
        TGlyphLayerIntermediate moving(layer.Owner(), controller.BaseLayerInstance().Layer()->Tuple());
        moving.CopyFrom(layer);
        moving.Outline()->Elements().MoveGlyph(nullptr, 30, 0);
        controller.SetGlyphMode(GM_MovePointsStarted);
        view.Painter().SetMovingLayer(&moving);
        for (auto _ : state)
            benchmark::DoNotOptimize(view.Paint().constBits());
        view.Painter().SetMovingLayer(nullptr);
    }
    shell::SetAppSettings(nullptr);
}
BENCHMARK(BM_PaintGlyph500)->Unit(benchmark::kMillisecond);

} // namespace
