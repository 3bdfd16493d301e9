// IControllerFontActions: what the controllers of a document's glyph windows
// ask of the document's overview frame: repainting every glyph window of the
// document, the preview's script, language and alternate, and the main
// window's mask toggle.
#pragma once

namespace vt {

struct TScriptLanguageInfo;

class IControllerFontActions {
public:
    virtual void UpdateAllGlyphForms() = 0;
    virtual void GetScriptLanguageInfo(TScriptLanguageInfo &aInfo) = 0;
    virtual int AlternateIndex() = 0;
    virtual void ToggleShowMask() = 0;

protected:
    ~IControllerFontActions() = default;
};

} // namespace vt
