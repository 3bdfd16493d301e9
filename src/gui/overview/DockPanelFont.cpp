#include "gui/overview/DockPanelFont.h"

#include "document/TrueTypeFontManager.h"
#include "gui/overview/FrameFont.h"

#include <QVBoxLayout>

namespace vt {

TDockPanelFont::TDockPanelFont(shell::TMainFormVeltrane &aMainWindow) : fMainWindow(aMainWindow)
{
    setObjectName(QStringLiteral("DockPanelFont"));
}

TDockPanelFont::~TDockPanelFont()
{
    if (OnDestroy)
        OnDestroy(*this);
    // The frame leaves before the panel's other children: it still reaches
    // the document area while it hands its document over.
    delete fFrameFont;
}

void TDockPanelFont::CreateFrameFont()
{
    fFrameFont = new TFrameFont(fMainWindow, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fFrameFont);
    // The main window follows the focus into the panel and makes it active.
    setFocusProxy(fFrameFont);
}

void TDockPanelFont::SetFontManager(std::unique_ptr<TTrueTypeFontManager> aManager)
{
    fFrameFont->SetFontManager(std::move(aManager));
}

bool TDockPanelFont::CanClose(bool aForce)
{
    return fFrameFont->CheckFormClose(aForce);
}

void TDockPanelFont::CloseAbandoned()
{
    fFrameFont->CloseAbandoned();
}

shell::IFrameFont *TDockPanelFont::FontFrame()
{
    return fFrameFont;
}

} // namespace vt
