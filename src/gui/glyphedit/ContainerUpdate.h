// One container update around a change the glyph edit controller makes
// itself, so the font's listeners see one change batch per user action.
#pragma once

#include "document/FontContainer.h"

namespace vt {

class TContainerUpdate {
public:
    explicit TContainerUpdate(TFontContainer &aFont) : fFont(aFont) { fFont.BeginUpdate(); }
    ~TContainerUpdate() noexcept(false) { fFont.EndUpdate(); }
    TContainerUpdate(const TContainerUpdate &) = delete;
    TContainerUpdate &operator=(const TContainerUpdate &) = delete;

private:
    TFontContainer &fFont;
};

} // namespace vt
