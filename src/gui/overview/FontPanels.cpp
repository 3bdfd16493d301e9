/*
 * Creates the document panels of the main window, keeps them in a list and wires their overview
 * frames to the window. The constructor registers the object with the window, which can then ask
 * for panels and refreshes. Each new panel gets its frame, its document and its callbacks before
 * it is docked and shown. It leaves the list through OnDestroy when it is destroyed.
 */
#include "gui/overview/FontPanels.h"

#include "document/TrueTypeFontManager.h"
#include "gui/overview/DockPanelFont.h"
#include "gui/overview/FrameFont.h"
#include "gui/overview/GlyphListView.h"
#include "gui/shell/FramePreview.h"

#include <QApplication>

namespace vt {

TFontPanels::TFontPanels(shell::TMainFormVeltrane &aMainWindow) : QObject(&aMainWindow), fMainWindow(aMainWindow)
{
    setObjectName(QStringLiteral("FontPanels"));
    fMainWindow.SetDocumentPanels(this);
    fMainWindow.OnUpdateFrameFonts = [this] { UpdateFrameFonts(); };
}

void TFontPanels::AddDocumentPanel(std::unique_ptr<TTrueTypeFontManager> aController, bool aFromTemplate)
{
    auto *panel = new TDockPanelFont(fMainWindow);
    // The frame has to exist before SetFontManager and FrameFont are called, as both dereference
    // it.
    panel->CreateFrameFont();
    fItems.append(panel);
    panel->SetFontManager(std::move(aController));
    TFrameFont &frame = panel->FrameFont();
    // The callbacks capture this reference, which binds them to the window itself, so they stay
    // valid after the function returns.
    shell::TMainFormVeltrane &window = fMainWindow;
    frame.OnGlyphSelectionChanged = [&window] { window.RouteChange({mcGlyphSelection}); };
    frame.OnElementSelectionChanged = [&window] { window.RouteChange({mcElementSelection}); };
    frame.OnFontChanged = [&window](TModelChanges aChanges) { window.RouteChange(aChanges); };
    frame.OnUpdateAllOverviewForms = [this, &window] {
        UpdateFrameFonts();
        window.UpdateMenuAndToolWindows({mcMenu});
    };
    frame.DragFontFiles = [&window](const QStringList &aFiles) { window.QueueFilesToOpen(aFiles); };
    frame.OnSetPreviewText = [&window](const QString &aText, bool aAppend) {
        window.Preview().SetPreviewText(aText, aAppend);
    };
    frame.FrameFontPaste = [&window] { window.FrameFontPaste(); };
    frame.FrameFontImportFromFiles = [&window, &frame](const QList<int> &aGlyphs, const QStringList &aFiles) {
        return window.FrameFontImportFromFiles(frame, aGlyphs, aFiles);
    };
    frame.OnTextToolChange = [&window](TFrameGlyph &) { window.ClipboardUpdate(shell::TClipboardUpdate::CutAndCopy); };
    frame.OnGlyphChanged = [&window] { window.RouteChange({mcGlyph}); };
    frame.OnUpdateStatusBar = [&window](TFrameGlyph &aFrame, const QString &aHint, const QString &aHintInfo,
                                        const QString &) { window.GlyphStatusChanged(aFrame, aHint, aHintInfo); };
    frame.OnGlyphZoomFactorChange = [&window](TFrameGlyph &aFrame, double) { window.GlyphZoomChanged(aFrame); };
    frame.OnResetToolBar = [&window](TFrameGlyph &) { window.ResetDrawingTools(); };
    frame.SetMadeFromTemplate(aFromTemplate);
    // The panel is still inside its destructor here, so it is taken off the list at once, while
    // the window's reaction is posted and runs later from the event loop.
    panel->OnDestroy = [this](TDockPanelFont &aPanel) {
        fItems.removeOne(&aPanel);
        QApplication::postEvent(&fMainWindow, new QEvent(shell::TMainFormVeltrane::ActiveFormChangeEvent));
    };
    fMainWindow.DockAsTabbedDoc(panel, QString());
    // The callbacks are already set, so whatever initialization reports through them reaches the
    // window.
    frame.Initialize();
    panel->show();
    fMainWindow.ActiveFormInfo().Activate(&frame);
    frame.GlyphListView().setFocus();
    // Loading runs inside a command bracket, which keeps the active panel
    // as it was; the new one becomes active once the bracket has closed.
    QApplication::postEvent(&fMainWindow, new QEvent(shell::TMainFormVeltrane::ActiveFormChangeEvent));
}

// Builds a new list of interface pointers; changing it does not affect fItems, and the panels are
// not handed over.
QList<shell::IDocumentPanel *> TFontPanels::Panels() const
{
    return QList<shell::IDocumentPanel *>(fItems.begin(), fItems.end());
}

void TFontPanels::UpdateFrameFonts()
{
    // The const view keeps the loop from detaching the shared list and copying it.
    for (TDockPanelFont *panel : std::as_const(fItems))
        panel->FrameFont().UpdateTheOverview();
}

} // namespace vt
