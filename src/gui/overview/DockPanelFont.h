// TDockPanelFont: a document's page in the main window's document area,
// holding the document's overview frame. Closing asks the frame; when the
// panel goes it tells its owner first, so the panel leaves the list of
// document panels before its frame and document are freed.
#pragma once

#include "gui/shell/MainFrm.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace vt {

class TFrameFont;
class TTrueTypeFontManager;

class TDockPanelFont : public QWidget, public shell::IDocumentPanel {
    Q_OBJECT
public:
    explicit TDockPanelFont(shell::TMainFormVeltrane &aMainWindow);
    ~TDockPanelFont() override;

    // The frame, owned by the panel and filling it.
    void CreateFrameFont();
    TFrameFont &FrameFont() const { return *fFrameFont; }
    void SetFontManager(std::unique_ptr<TTrueTypeFontManager> aManager);
    bool CanClose(bool aForce);

    // shell::IDocumentPanel
    shell::IFrameFont *FontFrame() override;
    shell::IFrameGlyph *GlyphFrame() override { return nullptr; }
    bool CloseQuery(bool aForce) override { return CanClose(aForce); }
    void CloseAbandoned() override;

    std::function<void(TDockPanelFont &)> OnDestroy;

private:
    shell::TMainFormVeltrane &fMainWindow;
    TFrameFont *fFrameFont = nullptr;
};

} // namespace vt
