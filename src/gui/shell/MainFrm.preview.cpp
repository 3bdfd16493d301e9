#include "gui/shell/FramePreview.h"
#include "gui/shell/MainFrm.h"

#include <QDockWidget>
#include <QVBoxLayout>

namespace vt::shell {

namespace {

// The page of the Options dialog that edits the preview's text history.
constexpr int PreviewOptionsPage = 2;

} // namespace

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
    fPreview->OnRefreshGlyphWindows = [this] { RepaintGlyphWindows(); };
    fPreview->OnEditPreviewText = [this] { ShowOptions(PreviewOptionsPage); };
    SetPanelRefresher(QStringLiteral("PreviewFeatures"), [this](TModelChanges aChanges) { fPreview->Refresh(aChanges); });
    SetPanelRefresher(QStringLiteral("dpPreview"), [this](TModelChanges aChanges) { RequestPreviewUpdate(aChanges); });
    // The hidden panel shows again through its paint, which refreshes it.
    fPreview->LoadPreviewSettings();
}

void TMainFormVeltrane::RepaintGlyphWindows()
{
    ForEachFontPanel([](IFrameFont &aFrame) { aFrame.InvalidateGlyphWindows(); });
}

void TMainFormVeltrane::RequestPreviewUpdate(TModelChanges aChanges)
{
    fPreview->RequestPreviewUpdate(aChanges);
}

} // namespace vt::shell
