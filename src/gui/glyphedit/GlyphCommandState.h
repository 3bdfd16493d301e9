// What the main window's command rules need of a glyph window, read from its
// controller in one pass.
#pragma once

#include "gui/shell/CommandConditions.h"

namespace vt {

class TControllerGlyph;

shell::TGlyphCommandState GlyphCommandState(const TControllerGlyph &aController);

} // namespace vt
