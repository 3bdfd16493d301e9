// The looks of ThemeMode: which look each mode takes, how light and dark the
// palettes are, and that the platform's palette can be found below ours.
#include "gui/shell/Themes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>

using namespace vt::shell;

namespace {

// Sets the two roles for all colour groups; the remaining roles keep the default palette's values.
QPalette WithColours(const QColor &aWindow, const QColor &aText)
{
    QPalette palette;
    palette.setColor(QPalette::Window, aWindow);
    palette.setColor(QPalette::WindowText, aText);
    return palette;
}

} // namespace

// Mode 0 follows the platform's palette, 1 and 2 force light and dark against it, and 3 keeps the
// platform's look. The unknown modes 4 and -1 fall back to light, tested over a dark palette so
// that following the platform would fail.
TEST(Themes, EachModeTakesItsLook)
{
    const QPalette light = WithColours(Qt::white, Qt::black);
    // Greys of 30 and 220 out of 255 have a lightness of about 0.12 and 0.86.
    const QPalette dark = WithColours(QColor(30, 30, 30), QColor(220, 220, 220));
    const struct {
        int fMode;
        // A reference to one of the two palettes above, which therefore have to outlive the table.
        const QPalette &fPlatform;
        TLook fLook;
        const char *fDock;
    } cases[] = {
        {0, light, TLook::lkLight, "VS2012"},  {0, dark, TLook::lkDark, "VS2012Dark"},
        {1, dark, TLook::lkLight, "VS2012"},   {2, light, TLook::lkDark, "VS2012Dark"},
        {3, dark, TLook::lkPlatform, "VCLStyle"}, {4, dark, TLook::lkLight, "VS2012"},
        {-1, dark, TLook::lkLight, "VS2012"},
    };
    for (const auto &c : cases) {
        const TLook look = ChooseLook(c.fMode, c.fPlatform);
        EXPECT_EQ(look, c.fLook) << c.fMode;
        EXPECT_EQ(DockStyleOf(look), c.fDock) << c.fMode;
    }
}

TEST(Themes, DarkAndLightPalettesKeepTheirContrast)
{
    const QPalette dark = DarkPalette();
    // Lightness runs from 0 to 1; the limits keep text and background at least 0.85 - 0.25 = 0.6
    // apart, and 0.75 - 0.15 = 0.6 in the light palette.
    EXPECT_LE(dark.color(QPalette::Window).lightnessF(), 0.25);
    EXPECT_GE(dark.color(QPalette::WindowText).lightnessF(), 0.85);
    EXPECT_LE(dark.color(QPalette::Base).lightnessF(), 0.25);
    EXPECT_GE(dark.color(QPalette::Text).lightnessF(), 0.85);
    EXPECT_TRUE(IsDarkPalette(dark));
    const QPalette light = LightPalette();
    EXPECT_GE(light.color(QPalette::Window).lightnessF(), 0.75);
    EXPECT_LE(light.color(QPalette::WindowText).lightnessF(), 0.15);
    EXPECT_FALSE(IsDarkPalette(light));
}

TEST(Themes, AppliedLooksAndThePlatformPaletteBelowThem)
{
    // Style and palette are taken before the first ApplyLook, which replaces both for the whole
    // application.
    const QString platformStyle = QApplication::style()->name();
    const QPalette platform = CurrentPlatformPalette();
    ApplyLook(TLook::lkDark, platformStyle, platform);
    EXPECT_EQ(QApplication::style()->name(), "fusion");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), DarkPalette().color(QPalette::Window));
    // The application's palette is dark by now, yet the platform's own must still be found.
    EXPECT_EQ(CurrentPlatformPalette().color(QPalette::Window), platform.color(QPalette::Window));
    ApplyLook(TLook::lkLight, platformStyle, platform);
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), LightPalette().color(QPalette::WindowText));
    // Besides being checked, this last look puts the platform's style back for the tests that
    // follow.
    ApplyLook(TLook::lkPlatform, platformStyle, platform);
    EXPECT_EQ(QApplication::style()->name(), platformStyle);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), platform.color(QPalette::Window));
}
