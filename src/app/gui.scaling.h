// Fonts of the program's windows: the system's message font.
#pragma once

#include <QFont>

namespace vt::gui::scaling {

// Sets the font to the system's general user-interface font; when the
// platform reports none, to the application's default font. No failure.
void SetSystemMessageFont(QFont &aFont);

} // namespace vt::gui::scaling
