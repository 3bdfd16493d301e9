// One container update around a change the glyph edit controller makes
// itself; the update ends also when the change fails.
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
