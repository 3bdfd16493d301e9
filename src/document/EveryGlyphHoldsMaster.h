// Whether every glyph of a font has a layer of a master: the condition under
// which walks over the glyphs at that master only look their layers up and
// never interpolate one, so they may run on several threads.
#pragma once

namespace vt {

class TBaseLayer;
class TFontContainer;

// aLayer is an enabled master and every glyph of aFont holds a layer of it.
bool EveryGlyphHoldsMaster(const TFontContainer &aFont, const TBaseLayer &aLayer);

} // namespace vt
