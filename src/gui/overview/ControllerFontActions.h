// IControllerFontActions: what a glyph edit window's controller asks of the
// font overview of its document. The overview frame implements it.
#pragma once

namespace vt {

struct TScriptLanguageInfo;

class IControllerFontActions {
public:
    virtual ~IControllerFontActions() = default;

    // Repaints every glyph window of the document (guidelines belong to the
    // document, not to one window).
    virtual void UpdateAllGlyphForms() = 0;
    // The script and language chosen for text previews.
    virtual void GetScriptLanguageInfo(TScriptLanguageInfo &aInfo) = 0;
    // The alternate index chosen for previews.
    virtual int AlternateIndex() = 0;
    virtual void ToggleShowMask() = 0;
};

} // namespace vt
