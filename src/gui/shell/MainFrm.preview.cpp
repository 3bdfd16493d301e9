#include "gui/shell/FramePreview.h"
#include "gui/shell/MainFrm.h"

#include "document/DocumentUI.h"

#include <QDockWidget>
#include <QVBoxLayout>

namespace vt::shell {

void TMainFormVeltrane::CreatePreviewPanel()
{
    QDockWidget *panel = findChild<QDockWidget *>(QStringLiteral("dpPreview"));
    QWidget *content = panel->widget();
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    fPreview = new TFramePreview(fActiveFormInfo, content);
    layout->addWidget(fPreview);
    // Like the other panels, it may be made as low as its title: the docked
    // panels beside the documents share the window's height with it.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    fPreview->setMinimumHeight(1);
    fPreview->OnShowPanel = [this] { UpdateMenuAndToolWindows({mcMenu}); };
    fPreview->OnRefreshGlyphWindows = [this] { ForEachFontPanel([](IFrameFont &aFrame) { aFrame.InvalidateGlyphWindows(); }); };
    fPreview->OnEditPreviewText = [this] { DocumentUI().ShowMessage(QStringLiteral("Options is not available yet.")); };
    SetPanelRefresher(QStringLiteral("PreviewFeatures"), [this](TModelChanges aChanges) { fPreview->Refresh(aChanges); });
    SetPanelRefresher(QStringLiteral("dpPreview"), [this](TModelChanges aChanges) { RequestPreviewUpdate(aChanges); });
    // The hidden panel shows again through its paint, which refreshes it.
    fPreview->LoadPreviewSettings();
}

void TMainFormVeltrane::RequestPreviewUpdate(TModelChanges aChanges)
{
    fPreview->RequestPreviewUpdate(aChanges);
}

} // namespace vt::shell
