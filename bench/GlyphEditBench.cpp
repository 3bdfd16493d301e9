// One mouse move of a point drag on the glyph edit canvas: the snap passes
// (guidelines, outline points with their alignment lines, the grid) and the
// choice of the end point, on a glyph of 500 points. The frame budget is
// 16 ms; the goal for the snapping part is 4 ms.
//
// BM_PaintGlyph500: one paint of a 1200 x 800 canvas showing that glyph in
// point mode with every point selected while it is dragged 30 units, the
// frame a point drag repaints; it must stay within the 16 ms (4.0 ms in a
// release build on the development machine).
//
// BM_DragPoint500: one mouse move of a point drag on that glyph through the
// glyph window with a 1200 x 800 canvas: the controller's move, the preview
// of the moved points and the repaint of the canvas. Firm limit 16 ms (4.7 ms
// in a release build on the development machine).
#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/EditorSettings.h"
#include "document/project/GuideLineSettings.h"
#include "gui/glyphedit/DragData.h"
#include "gui/glyphedit/FrameGlyph.h"
#include "gui/glyphedit/OffscreenGlyphView.h"
#include "gui/glyphedit/SnapPasses.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/KvcPaintBox.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/PointSelection.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>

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

const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// The one application object of the process, offscreen unless told otherwise.
void EnsureApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_glyphedit";
    static char *argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

// DejaVu Sans opened with the settings a glyph window reads, its "H" made of
// the rings; Glyph() is null when the font could not be opened.
class TRingFont {
public:
    explicit TRingFont(benchmark::State &aState)
    {
        EnsureApplication();
        fSettings.ForceLightGlyphBackground = true;
        shell::SetAppSettings(&fSettings);
        fManager = CreateFontManager();
        fManager->SetUI(&fUI);
        if (!QFileInfo::exists(kDejaVu) || !fManager->LoadFontFromFileEx(kDejaVu).Succeeded()) {
            aState.SkipWithError("DejaVu Sans not opened");
            return;
        }
        fManager->FontContainer().GlyphByName(QStringLiteral("H"), fGlyph);
        TOutlineBase &outline = *fGlyph->Layers().MainOutline();
        outline.Elements().Clear();
        addRings(outline);
    }
    ~TRingFont()
    {
        fManager.reset();
        shell::SetAppSettings(nullptr);
    }
    TTrueTypeFontManager &Manager() const { return *fManager; }
    TGlyphContainer *Glyph() const { return fGlyph; }

private:
    shell::TAppSettings fSettings;
    TScriptedDocumentUI fUI;
    std::unique_ptr<TTrueTypeFontManager> fManager;
    TGlyphContainer *fGlyph = nullptr;
};

void BM_PaintGlyph500(benchmark::State &state)
{
    TRingFont font(state);
    if (!font.Glyph())
        return;
    TOffscreenGlyphView view(font.Manager(), nullptr, QSize(1200, 800), 96);
    view.SetZoom(0.4);
    view.SetScroll({-100, -1500});
    TControllerGlyph &controller = view.Controller();
    controller.SelectGlyph(font.Glyph());
    controller.SetSelectionMode(smPoint);
    controller.ActiveLayer()->Selection().SelectAllPoints();
    // The paint shows the points moved by the drag, 30 units to the right.
    controller.DragData().StartFrom({0, 0});
    controller.DragData().MoveTo({30, 0});
    controller.SetGlyphMode(GM_MovePointsStarted);
    for (auto _ : state)
        benchmark::DoNotOptimize(view.Paint().constBits());
}
BENCHMARK(BM_PaintGlyph500)->Unit(benchmark::kMillisecond);

void BM_DragPoint500(benchmark::State &state)
{
    TRingFont font(state);
    if (!font.Glyph())
        return;
    TDockPanelGlyph panel(nullptr, nullptr, font.Manager(), nullptr);
    TFrameGlyph &frame = panel.FrameGlyph();
    panel.resize(1200, 800);
    panel.show();
    QApplication::processEvents();
    // Grow the panel until the canvas itself is 1200 x 800.
    panel.resize(panel.size() + QSize(1200, 800) - frame.Canvas().size());
    QApplication::processEvents();
    frame.SetGlyphContainer(font.Glyph());
    frame.Initialize(nullptr, 0);
    frame.ControllerGlyph().SetSelectionMode(smPoint);
    frame.SetActualZoomFactor(true, 0.4);
    frame.CenterCoordinate({1000, 700});
    QWidget &canvas = frame.Canvas();
    // Press on the first ring's first point and drag it.
    const QPoint press(int(std::lround(frame.UnitsToCanvasX(280))), int(std::lround(frame.UnitsToCanvasY(700))));
    auto send = [&canvas](QEvent::Type aType, QPoint aAt, Qt::MouseButtons aButtons) {
        QMouseEvent event(aType, aAt, canvas.mapToGlobal(aAt), Qt::LeftButton, aButtons, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &event);
    };
    send(QEvent::MouseButtonPress, press, Qt::LeftButton);
    send(QEvent::MouseMove, press + QPoint(10, 0), Qt::LeftButton);
    if (frame.ControllerGlyph().GlyphMode() != GM_MovePointsStarted || canvas.size() != QSize(1200, 800))
        state.SkipWithError("no point drag on a 1200 x 800 canvas");
    int step = 0;
    for (auto _ : state) {
        send(QEvent::MouseMove, press + QPoint(12 + step++ % 40, 3), Qt::LeftButton);
        canvas.repaint();
    }
    send(QEvent::MouseButtonRelease, press, Qt::NoButton);
}
BENCHMARK(BM_DragPoint500)->Unit(benchmark::kMillisecond);

} // namespace
