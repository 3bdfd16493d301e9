// The glyph the glyph panels show: the first glyph of the active panel's
// selection (copied into its document controller first) and its layer at
// the layer the active panel shows.
#pragma once

#include <memory>

namespace vt {

class TGlyphContainer;
class TLayerInstance;
class TTrueTypeFontManager;

namespace shell {
class TActiveFormInfo;
}

struct TActiveGlyph {
    TTrueTypeFontManager *Manager = nullptr;
    // Nil without a selected glyph or without a layer to show it at.
    TGlyphContainer *Glyph = nullptr;
    std::unique_ptr<TLayerInstance> Layer;
};

TActiveGlyph FindActiveGlyph(shell::TActiveFormInfo *aActiveFormInfo);

} // namespace vt
