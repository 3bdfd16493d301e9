// Colours of a widget as the screen shows it, for tests of themes and palettes.
#pragma once

class QWidget;

namespace vt::test {

// The lightness of the colour most pixels of the widget show now.
int DominantLightness(QWidget &aWidget);

} // namespace vt::test
