// An update bracket of a font nobody listens to (a working copy).
#pragma once

#include "document/FontContainer.h"

namespace vt {

// An update bracket of a font nobody listens to (a working copy), closed on
// every exit without dispatching: deletions still take effect at its end.
class TFontSilentUpdate {
public:
    explicit TFontSilentUpdate(TFontContainer &aFont) : fFont(aFont) { fFont.BeginUpdate(); }
    ~TFontSilentUpdate() { fFont.EndUpdate(false); }
    TFontSilentUpdate(const TFontSilentUpdate &) = delete;
    TFontSilentUpdate &operator=(const TFontSilentUpdate &) = delete;

private:
    TFontContainer &fFont;
};

} // namespace vt
