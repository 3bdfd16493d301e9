// The program's looks: the Fusion style with a light or a dark palette, or the
// platform's own style and palette, chosen by the setting ThemeMode:
//   0 follow the platform (dark when its window colour is darker than its text),
//   1 light, 2 dark, 3 the platform's own look; anything else light.
// Each look names the docking style that matches it.
#pragma once

#include <QPalette>
#include <QString>

namespace vt::shell {

enum class TLook { lkLight, lkDark, lkPlatform };

TLook ChooseLook(qint32 aThemeMode, const QPalette &aPlatformPalette);
// The platform's palette counts as dark when its window colour is darker
// than the window's text.
bool IsDarkPalette(const QPalette &aPalette);
QPalette LightPalette();
QPalette DarkPalette();
// "VS2012", "VS2012Dark" or "VCLStyle".
QString DockStyleOf(TLook aLook);

// Sets the application's style and palette: Fusion with the light or dark
// palette, or the platform's style (by name) with its palette.
void ApplyLook(TLook aLook, const QString &aPlatformStyle, const QPalette &aPlatformPalette);
// The palette the platform gives now, below whatever the program set: the
// application palette is reset to it, so a look must be applied again after.
QPalette CurrentPlatformPalette();

} // namespace vt::shell
