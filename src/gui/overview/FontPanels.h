// TFontPanels: the main window's document panels in the order they were
// made. It makes each panel for a loaded document, wires the overview's
// events to the main window's update cycle and open queue, and applies
// changed overview settings to every panel.
#pragma once

#include "gui/shell/MainFrm.h"

#include <QList>
#include <QObject>

namespace vt {

class TDockPanelFont;

class TFontPanels : public QObject, public shell::IDocumentPanels {
    Q_OBJECT
public:
    // Installs itself as the window's maker of document panels; a child of
    // the window, so it goes after the window closed its documents.
    explicit TFontPanels(shell::TMainFormVeltrane &aMainWindow);

    void AddDocumentPanel(std::unique_ptr<TTrueTypeFontManager> aController, bool aFromTemplate) override;
    QList<shell::IDocumentPanel *> Panels() const override;
    const QList<TDockPanelFont *> &Items() const { return fItems; }

    // Every overview takes the settings again.
    void UpdateFrameFonts();

private:
    shell::TMainFormVeltrane &fMainWindow;
    QList<TDockPanelFont *> fItems;
};

} // namespace vt
