// One mouse move of a point drag on the glyph edit canvas: the snap passes
// (guidelines, outline points with their alignment lines, the grid) and the
// choice of the end point, on a glyph of 500 points. The frame budget is
// 16 ms; the goal for the snapping part is 4 ms.
#include "document/project/EditorSettings.h"
#include "document/project/GuideLineSettings.h"
#include "gui/glyphedit/DragData.h"
#include "gui/glyphedit/SnapPasses.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/PointSelection.h"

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

} // namespace
