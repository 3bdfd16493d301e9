// The glyph editor on a colour glyph, driven offscreen on the fontTools
// fixture (tools/oracle/colour_fixtures.py): A is A.l0 (red, x 0..300) under
// A.l1 (blue, x 200..500), its own outline apart at x 600..900. The editor
// opens in the colour mode, draws the layers in their colours, outlines the
// selected layers in red, selects a layer by a click and sends it back as one
// undo step.
#include "gui/glyphedit/ControllerGlyph.h"
#include "gui/glyphedit/OffscreenGlyphView.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/KvcUndoRedoRepeatStreamer.h"
#include "document/TrueTypeFontManager.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "support/TestPaths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt {
namespace {

// Canvas 800 x 600 at zoom 0.5: a font point (x, y) lands at
// (100 + x / 2, 500 - y / 2).
struct TColorWindow {
    QTemporaryDir folder;
    shell::TAppSettings settings;
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;
    std::unique_ptr<TOffscreenGlyphView> view;

    TColorWindow()
    {
        test::runOracle(QStringLiteral("colour_fixtures.py"), {folder.path()});
        shell::SetAppSettings(&settings);
        manager->SetUI(&ui);
        EXPECT_TRUE(manager->LoadFontFromFileEx(folder.filePath(QStringLiteral("colour.ttf"))).Succeeded());
        view = std::make_unique<TOffscreenGlyphView>(*manager, nullptr, QSize(800, 600), 96);
        view->SetZoom(0.5);
        view->SetScroll({-200, -1000});
        TGlyphContainer *glyph = nullptr;
        EXPECT_TRUE(manager->FontContainer().GlyphByName(QStringLiteral("A"), glyph));
        Controller().SelectGlyph(glyph);
        Controller().UpdateActiveLayer();
    }
    ~TColorWindow()
    {
        view.reset();
        shell::SetAppSettings(nullptr);
    }
    TControllerGlyph &Controller() const { return view->Controller(); }
    TBaseGlyphLayer &Layer() const { return *Controller().ActiveLayer(); }
    TGlyphLayerSelection &Selection() const { return Layer().Selection(); }
    static QPoint Canvas(double aX, double aY) { return {int(100 + aX / 2), int(500 - aY / 2)}; }
    QRgb PixelAt(double aX, double aY) const
    {
        const QPoint p = Canvas(aX, aY);
        return view->Paint().pixel(p);
    }
    // Reddish pixels along A.l0's right edge, which A.l1 covers in blue:
    // only an outline of A.l0 drawn over the colours shows there.
    int RedOverTheCoveredEdge() const
    {
        const QImage &image = view->Paint();
        int count = 0;
        for (int y = Canvas(0, 580).y(); y <= Canvas(0, 20).y(); ++y)
            for (int x = Canvas(300, 0).x() - 1; x <= Canvas(300, 0).x() + 1; ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() > 100 && c.red() - c.green() > 60;
            }
        return count;
    }
    QStringList LayerNames() const
    {
        QStringList names;
        for (const TColorGlyph &layer : Controller().GlyphContainer()->ColorGlyphs())
            names << layer.fGlyph->Name();
        return names;
    }
};

bool near(QRgb aPixel, QRgb aWanted)
{
    return std::abs(qRed(aPixel) - qRed(aWanted)) < 40 && std::abs(qGreen(aPixel) - qGreen(aWanted)) < 40 &&
           std::abs(qBlue(aPixel) - qBlue(aWanted)) < 40;
}

constexpr QRgb kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

TEST(ColorEdit, TheLayersAreDrawnInTheirColoursAndTheSelectedOnesOutlinedInRed)
{
    TColorWindow w;
    EXPECT_EQ(w.Layer().SelectionMode(), smColorCOLR);
    EXPECT_TRUE(near(w.PixelAt(100, 300), kRed));
    EXPECT_TRUE(near(w.PixelAt(250, 300), kBlue)) << "the later layer lies on top";
    EXPECT_TRUE(near(w.PixelAt(400, 300), kBlue));
    const QRgb own = w.PixelAt(750, 300);
    EXPECT_FALSE(near(own, kRed) || near(own, kBlue)) << "the glyph's own outline is not drawn";

    EXPECT_EQ(w.RedOverTheCoveredEdge(), 0);
    w.Selection().SelectAllColorGlyphs();
    EXPECT_GT(w.RedOverTheCoveredEdge(), 100);
    w.Selection().InvertAllColorGlyphs();
    EXPECT_EQ(w.RedOverTheCoveredEdge(), 0);
}

TEST(ColorEdit, AClickSelectsTheLayerAndSendingItBackIsOneUndoStep)
{
    TColorWindow w;
    const QPoint at = TColorWindow::Canvas(400, 300);
    w.Controller().MouseDown(Qt::LeftButton, {}, at.x(), at.y());
    w.Controller().MouseUp(Qt::LeftButton, {}, Qt::NoButton, at.x(), at.y());
    EXPECT_EQ(w.Selection().ColorGlyphSelection().List(), QList<int>{1});
    const TColorGlyphCommandStates states = OutlineBase::GetColorGlyphCommandStates(w.Layer());
    EXPECT_TRUE(states.SendToBack);
    EXPECT_TRUE(states.SendBackward);
    EXPECT_FALSE(states.BringToFront);
    EXPECT_FALSE(states.BringForward);

    const int steps = w.manager->UndoRedoRepeat().UndoCount();
    w.Controller().ActionOrder(oaSendToBack);
    EXPECT_EQ(w.manager->UndoRedoRepeat().UndoCount(), steps + 1);
    EXPECT_TRUE(w.manager->UndoRedoRepeat().GetCurrentUndoName().endsWith(QStringLiteral("Send To Back")));
    EXPECT_EQ(w.LayerNames(), (QStringList{QStringLiteral("A.l1"), QStringLiteral("A.l0")}));
    EXPECT_TRUE(near(w.PixelAt(250, 300), kRed)) << "A.l0 now on top";

    w.manager->PerformUndo();
    EXPECT_EQ(w.LayerNames(), (QStringList{QStringLiteral("A.l0"), QStringLiteral("A.l1")}));
    EXPECT_TRUE(near(w.PixelAt(250, 300), kBlue));
}

} // namespace
} // namespace vt
