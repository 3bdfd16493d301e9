// The main window around a real document: a theme change repaints the glyph
// windows, their rulers and the sample glyphs in the new palette.
#include "gui/glyphedit/FrameGlyph.h"
#include "gui/overview/DockPanelFont.h"
#include "gui/overview/FontPanels.h"
#include "gui/overview/FrameFont.h"
#include "gui/overview/GlyphListView.h"
#include "gui/overview/OverviewWindowFixture.h"
#include "gui/overview/SamplesPanel.h"
#include "gui/shell/KvcPaintBox.h"
#include "gui/shell/Themes.h"
#include "support/WidgetColours.h"
#include "support/TestPaths.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QScopeGuard>
#include <QStyle>
#include <QTest>

using namespace vt;

namespace {

// Opens DejaVuSans in a main window for each test and finds the dock panels by object name. Panel
// dereferences the search result at once, so the name must belong to an existing panel.
class MainWindowPanelsTest : public test::OverviewWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenFont(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")), true));
    }
    QDockWidget &Panel(const char *aName) const { return *fWindow->findChild<QDockWidget *>(QString::fromLatin1(aName)); }
};

TEST_F(MainWindowPanelsTest, AThemeChangeRepaintsEveryPanelAndWindow)
{
    // Style and palette belong to the whole application. They are saved before the first change,
    // and the guard puts them back on each way out, including the early return of a failed ASSERT,
    // so later tests start from the platform's look.
    const QString platformStyle = QApplication::style()->name();
    const QPalette platformPalette = QApplication::palette();
    const auto restore = qScopeGuard([&] { shell::ApplyLook(shell::TLook::lkPlatform, platformStyle, platformPalette); });
    // The window asks this callback to switch the look when a theme command runs. Mode 2 is taken
    // as dark and other modes as light, and the dock style returned matches the look just applied.
    fWindow->OnApplyTheme = [this] {
        const bool dark = fSettings.ThemeMode == 2;
        shell::ApplyLook(dark ? shell::TLook::lkDark : shell::TLook::lkLight, QString(), QPalette());
        return shell::DockStyleOf(dark ? shell::TLook::lkDark : shell::TLook::lkLight);
    };
    TSampleGlyphListView *samples = InstallSamplesPanel(*fWindow);
    ASSERT_NE(samples, nullptr);
    TGlyphContainer *glyph = nullptr;
    ASSERT_TRUE(Manager().FontContainer().GlyphByName(QStringLiteral("A"), glyph));
    TFrameGlyph &window = fFrame->OpenGlyphWindow(*glyph, fFrame->parentWidget(), 0);
    Panel("dpSamples").show();
    fWindow->Command(QStringLiteral("acThemeLight"))->trigger();
    QCoreApplication::processEvents();
    // What shows the glyphs in pictures of its own.
    const std::pair<const char *, QWidget *> parts[] = {
        {"glyph canvas", &window.Canvas()},
        {"top ruler", window.findChild<QWidget *>(QStringLiteral("ImageGridWidth"))},
        {"samples", samples->viewport()},
    };
    // Light must measure above 160 and dark below 100. No single value meets both, so a widget
    // that kept its old picture fails one of the two rounds.
    for (const auto &[name, widget] : parts) {
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_GT(vt::test::DominantLightness(*widget), 160) << name << " in the light theme";
    }
    // The widgets are the ones measured in the light theme, neither closed nor opened again, so
    // the new lightness has to come from a repaint.
    fWindow->Command(QStringLiteral("acThemeDark"))->trigger();
    QCoreApplication::processEvents();
    for (const auto &[name, widget] : parts)
        EXPECT_LT(vt::test::DominantLightness(*widget), 100) << name << " in the dark theme";
}

} // namespace
