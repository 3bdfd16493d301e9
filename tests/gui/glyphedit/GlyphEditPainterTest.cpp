// The glyph edit painter on DejaVu Sans through an offscreen glyph view:
// outline colours against the style, the grid step, merged and placed metric
// captions, a glyph's own suffixed reference line, and the placeholder of an
// empty glyph.
#include "gui/glyphedit/GlyphEditPainter.h"
#include "gui/glyphedit/OffscreenGlyphView.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/variations/VariationMetrics.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace vt {
namespace {

// Paints single glyphs offscreen and checks what the painter reports about colours, grid, captions
// and labels, without looking at pixels. TCanvas registers its settings, loads the font and
// selects a glyph; a test then changes settings, project, metrics or outline in place and paints
// again. The active metrics are fetched only after a first paint, and Captions() reads the report
// of the last paint, so Paint() has to come before both.
struct TCanvas {
    shell::TAppSettings settings;
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;
    std::unique_ptr<TOffscreenGlyphView> view;
    TGlyphContainer *glyph = nullptr;

    explicit TCanvas(const char *aGlyph = "H")
    {
        shell::SetAppSettings(&settings);
        // Keeps the canvas colours independent of the palette of the machine running the tests;
        // the palette test switches it off itself.
        settings.ForceLightGlyphBackground = true;
        manager->SetUI(&ui);
        EXPECT_TRUE(
            manager->LoadFontFromFileEx(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"))).Succeeded());
        EXPECT_TRUE(Font().GlyphByName(QString::fromLatin1(aGlyph), glyph));
        view = std::make_unique<TOffscreenGlyphView>(*manager, nullptr, QSize(800, 600), 96);
        view->SetZoom(0.2);
        view->SetScroll({-200, -2400});
        Controller().SelectGlyph(glyph);
    }
    ~TCanvas()
    {
        // The view goes while the manager and the registered settings are still there.
        view.reset();
        shell::SetAppSettings(nullptr);
    }
    TFontContainer &Font() const { return manager->FontContainer(); }
    TControllerGlyph &Controller() const { return view->Controller(); }
    // The cast is to a reference, so a project of another type throws std::bad_cast instead of
    // giving a null pointer.
    TVeltraneProject &Project() const { return dynamic_cast<TVeltraneProject &>(manager->Project()); }
    const TGlyphPaintReport &Paint() const
    {
        view->Paint();
        return view->Painter().Report();
    }
    // Does not paint by itself: it lists the texts left by the last Paint(), in the painter's
    // order.
    QStringList Captions() const
    {
        QStringList texts;
        for (const TGlyphPaintCaption &caption : view->Painter().Report().Captions)
            texts << caption.Text;
        return texts;
    }
};

TEST(GlyphEditPainter, AWhiteTextColourTurnsTheOutlineOffWhiteAndTheForcedLightCanvasDrawsBlack)
{
    // The palette belongs to the whole application, so it is put back at the end for the tests
    // that follow.
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    QApplication::setPalette(dark);
    {
        TCanvas canvas;
        canvas.settings.ForceLightGlyphBackground = false;
        // White text is reported as F0FBFF instead of FFFFFF, while the background is the
        // palette's Base colour unchanged. With the light canvas forced, neither palette colour
        // counts and the result is black on white.
        EXPECT_EQ(canvas.Paint().ColorText, 0xFFF0FBFFu);
        EXPECT_EQ(canvas.Paint().BackgroundColor, 0xFF202020u);
        canvas.settings.ForceLightGlyphBackground = true;
        EXPECT_EQ(canvas.Paint().ColorText, 0xFF000000u);
        EXPECT_EQ(canvas.Paint().BackgroundColor, 0xFFFFFFFFu);
    }
    QApplication::setPalette(saved);
}

// The step starts at the project's grid units and doubles until it covers the wanted pixels at the
// current zoom. Doubling zero would never get there, which is why units and pixels below one are
// raised to one.
TEST(GlyphEditPainter, TheGridStepDoublesUntilItIsWideEnoughAndAZeroGridEnds)
{
    struct TCase {
        int units, pixels;
        double zoom;
        qint64 step;
    };
    // In the third row 0 units become 1, which is 0.2 pixels. After five doublings 32 units are
    // 6.4 pixels, still under 8, and 64 units are 12.8, so the step is 64. In the fourth row 4
    // units give 0.8 pixels and 8 give 1.6, past the minimum of one.
    const TCase cases[] = {
        {10, 8, 0.2, 40}, // 2, 4, then 8 pixels
        {100, 16, 0.2, 100},
        {0, 8, 0.2, 64},  // a damaged project: at least one unit
        {-5, 0, 0.2, 8},  // and at least one pixel
        {1, 8, 500, 1},
    };
    TCanvas canvas;
    for (const TCase &c : cases) {
        canvas.Project().Grid().SetVisible(true);
        canvas.Project().Grid().SetMinGridUnits(c.units);
        canvas.Project().Grid().SetMinGridPixel(c.pixels);
        canvas.view->SetZoom(c.zoom);
        EXPECT_EQ(canvas.Paint().GridStep, c.step) << c.units << "/" << c.pixels << " at " << c.zoom;
    }
    canvas.Project().Grid().SetVisible(false);
    // A step of 0 stands for no grid, which cannot be confused with a visible one, whose step is
    // at least 1.
    EXPECT_EQ(canvas.Paint().GridStep, 0);
}

TEST(GlyphEditPainter, LinesAtOneHeightShareOneCaption)
{
    TCanvas canvas;
    // The lines to show are a bit mask, with the mrl constants as bit numbers.
    canvas.Project().Metrics().SetLines((1 << mrlWinAscent) | (1 << mrlTypoAscender));
    canvas.Paint(); // the metrics exist once a glyph was shown
    TVariationMetrics &metrics = *canvas.Controller().ActiveMetrics();
    metrics.SetWinAscent(800);
    metrics.SetTypoAscender(800);
    canvas.Paint();
    // Both lines lie at 800, so their names are joined with " & " and the value is written once.
    EXPECT_EQ(canvas.Captions(), QStringList{QStringLiteral("WinAscent & TypoAscender 800")});
}

TEST(GlyphEditPainter, ACaptionCloseBelowThePreviousOneIsCentredOnItsLine)
{
    struct TCase {
        QList<int> lines;
        QList<int> text;
    };
    // A text normally sits 8 pixels above its line. At a distance of 5 from the line before there
    // is no room and it goes onto its own line; a distance of 8 is enough. In the third row both
    // later lines are 5 below their predecessor, so both keep their text on the line.
    const TCase cases[] = {
        {{100, 105}, {92, 105}},      // 5 px below: on its own line
        {{100, 108}, {92, 100}},      // 8 px: above it again
        {{100, 105, 110}, {92, 105, 110}},
        {{50}, {42}},
    };
    for (const TCase &c : cases) {
        TLineCaptions captions;
        // The first argument falls as the pixel row in the second grows: row 100 gets 900 and row
        // 105 gets 895, as heights do on a canvas whose rows count downwards.
        for (int i = 0; i < c.lines.size(); ++i)
            captions.Add(1000 - c.lines[i], c.lines[i], QStringLiteral("L%1").arg(i));
        captions.SortM();
        EXPECT_EQ(CaptionTextPositions(captions, 8), c.text) << c.lines.size();
    }
    // The painter places its own captions the same way.
    TCanvas canvas;
    canvas.Project().Metrics().SetLines((1 << mrlWinAscent) | (1 << mrlCapHeight));
    canvas.Paint();
    TVariationMetrics &metrics = *canvas.Controller().ActiveMetrics();
    metrics.SetWinAscent(1000);
    metrics.SetCapHeight(975); // 5 pixels lower at 0.2
    const TGlyphPaintReport &report = canvas.Paint();
    // The lines below index both captions, so a different count has to end the test here.
    ASSERT_EQ(report.Captions.size(), 2);
    EXPECT_EQ(report.Captions[1].LineY - report.Captions[0].LineY, 5);
    EXPECT_EQ(report.Captions[0].TextY, report.Captions[0].LineY - 8);
    EXPECT_EQ(report.Captions[1].TextY, report.Captions[1].LineY);
}

TEST(GlyphEditPainter, AGlyphsOwnCapHeightEqualToTheFontsGivesOneCaption)
{
    TCanvas canvas("A");
    TGlyphContainer *h = nullptr;
    ASSERT_TRUE(canvas.Font().GlyphByName(QStringLiteral("H"), h));
    // Both glyphs get the same suffix, so "A.sc" finds its cap height on "H.sc" and not on the
    // font's value.
    h->SetName(QStringLiteral("H.sc"));
    canvas.glyph->SetName(QStringLiteral("A.sc"));
    canvas.Project().Metrics().SetLines(1 << mrlCapHeight);
    canvas.Paint();
    // Glyph y grows upwards, so the box's Bottom, its larger y, is the upper edge of the H.
    const int top = int(h->Layers().DefaultMaster()->Outline()->BoundingBoxInk().Bottom);
    canvas.Controller().ActiveMetrics()->SetCapHeight(top);
    canvas.Paint();
    // The font's cap height is set to the same value, yet only the suffixed name appears; the two
    // are not joined with " & ".
    EXPECT_EQ(canvas.Captions(), QStringList{QStringLiteral("CapHeight.sc %1").arg(top)});
    // A font cap height elsewhere adds its own caption.
    canvas.Controller().ActiveMetrics()->SetCapHeight(top - 100);
    canvas.Paint();
    EXPECT_EQ(canvas.Captions(), (QStringList{QStringLiteral("CapHeight.sc %1").arg(top),
                                              QStringLiteral("CapHeight %1").arg(top - 100)}));
}

TEST(GlyphEditPainter, AnEmptyGlyphShowsItsCharacterLightGreyAndOrangeInTheTextTool)
{
    TCanvas canvas("A");
    canvas.Controller().ActiveLayer()->Outline()->Elements().Clear();
    EXPECT_EQ(canvas.Paint().PlaceholderColor, 0xFFD8D8D8u);
    // Drawing a contour or a new object shows the empty layer itself.
    canvas.Controller().SetGlyphMode(GM_NewObjectStart);
    // A colour of 0 means that no placeholder was drawn.
    EXPECT_EQ(canvas.Paint().PlaceholderColor, 0u);
    canvas.Controller().SetGlyphMode(GM_None);
    canvas.Controller().SetGlyphMode(GM_TextToolStarted);
    EXPECT_EQ(canvas.Paint().PlaceholderColor, 0xFFFF6600u);
}

TEST(GlyphEditPainter, AnchorsAreLabelledByClassAndKeptApart)
{
    TCanvas canvas("a");
    const TGlyphPaintReport &report = canvas.Paint();
    ASSERT_FALSE(report.AnchorLabels.isEmpty());
    // The ogonek and cedilla anchors of "a" sit close together: one label
    // makes way.
    QStringList names;
    int moved = 0;
    for (const TAnchorLabel &label : report.AnchorLabels) {
        names << label.vAnchorName;
        // Adds one for each label whose final place differs from the one it asked for.
        moved += label.vPointUse != label.vPointOrg;
    }
    EXPECT_TRUE(names.contains(QStringLiteral("ogonek")) && names.contains(QStringLiteral("cedilla"))) << names.join(',').toStdString();
    EXPECT_EQ(moved, 1);
    // Labels sorted by place; no two overlap once moved.
    for (int i = 1; i < report.AnchorLabels.size(); ++i) {
        const TAnchorLabel &upper = report.AnchorLabels[i - 1], &lower = report.AnchorLabels[i];
        const int dx = std::abs(upper.vPointUse.x() - lower.vPointUse.x());
        // Two labels share a stretch of the row when their starts are closer than the width of
        // either one. Only then does the distance between their rows matter.
        const bool near = dx < upper.vTextWidth || dx < lower.vTextWidth;
        EXPECT_FALSE(near && std::abs(upper.vPointUse.y() - lower.vPointUse.y()) < 5) << i;
    }
    canvas.Project().Anchors().SetVisible(false);
    EXPECT_TRUE(canvas.Paint().AnchorLabels.isEmpty());
}

} // namespace
} // namespace vt
