#include "gui/overview/SamplesPanel.h"

#include "framework/Exception.h"
#include "gui/overview/GlyphListView.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/MainFrm.h"

#include <QCoreApplication>
#include <QDockWidget>

namespace vt {

namespace {

// A sample font the user named but that cannot be read falls back to the
// built-in one silently: the panel is a convenience, not worth a message at
// every start.
void LoadSampleFont(TSampleGlyphListView &aView)
{
    const shell::TAppSettings *settings = shell::AppSettings();
    if (settings && !settings->SampleFileName.isEmpty()) {
        try {
            aView.LoadTrueTypeFontFromFile(settings->SampleFileName);
            return;
        } catch (const std::exception &) {
        }
    }
    aView.LoadTrueTypeFontFromFile(TSampleGlyphListView::BuiltInSampleFontFile());
}

} // namespace

TSampleGlyphListView *InstallSamplesPanel(shell::TMainFormVeltrane &aWindow)
{
    auto *dock = aWindow.findChild<QDockWidget *>(QStringLiteral("dpSamples"));
    if (!dock)
        return nullptr;
    auto *view = new TSampleGlyphListView(dock);
    view->setObjectName(QStringLiteral("SampleGlyphListView"));
    delete dock->widget();
    dock->setWidget(view);
    // As dropped onto the active glyph window's drawing area, which decides
    // whether it takes the glyph.
    view->OnItemDblClick = [&aWindow](TGlyphListView &aSender, TGlyphListItem *) {
        shell::TActiveFormInfo &info = aWindow.ActiveFormInfo();
        if (info.IsGlyph() && aSender.FirstSelected())
            info.FrameGlyph()->DropSampleGlyph(&aSender);
    };
    LoadSampleFont(*view);
    // The sample font goes when the message loop ends, while the modules its
    // glyphs were read with still stand: the main window's destructor
    // finalizes them before its panels go.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, view, [view] { delete view; });
    return view;
}

} // namespace vt
