/*
 * Gives the fake frames a real document behind them: a font frame makes its manager on first use
 * or takes over the one a new panel brings, and layer updates go into that manager. The fake
 * background notes accepted settings as text.
 */
#include "ShellFakes.h"

#include "document/FontContainer.h"
#include "document/ProjectHolder.h"
#include "document/TrueTypeFontManager.h"
#include "framework/Exception.h"
#include "model/variations/BaseLayerInstance.h"

namespace vt::shell::testing {

// Defined here, where the manager's full type is included, because destroying the unique_ptr
// member needs it.
TFakeFrameFont::TFakeFrameFont() = default;
TFakeFrameFont::~TFakeFrameFont() = default;

TTrueTypeFontManager &TFakeFrameFont::FontManager() const
{
    if (!Manager)
        Manager = std::make_unique<TTrueTypeFontManager>();
    return *Manager;
}

QString TFakeFrameFont::ProjectFileName() const
{
    // Asking for the name creates no manager; with neither a name nor a manager the result is
    // empty.
    return FileName.isEmpty() && Manager ? Manager->Project().FileName() : FileName;
}

void TFakeFrameFont::UpdateLayer(TBaseLayer *aLayer)
{
    TBaseLayerInstance &instance = FontManager().FontContainer().LayerInstance();
    instance.SetLayer(aLayer);
    FontManager().SelectedLayerInstance().Assign(instance);
    ++LayerUpdates;
}

void TFakeDocumentPanels::AddDocumentPanel(std::unique_ptr<TTrueTypeFontManager> aController, bool aFromTemplate)
{
    auto frame = std::make_unique<TFakeFrameFont>();
    // The controller is read before the move below empties it, and afterwards through
    // frame->Manager.
    frame->Number = aController->FontIndex();
    frame->FromTemplate = aFromTemplate;
    frame->Manager = std::move(aController);
    auto *panel = new TFakeDocumentPanel(frame.get());
    fPanels.append(panel);
    fWindow.DockAsTabbedDoc(panel, frame->Manager->Filename());
    Frames.push_back(std::move(frame));
}

void TFakeBackgroundTarget::SetBackgroundFilename(const QString &aFileName)
{
    // Thrown before the entry is added, so a refused file leaves Sets unchanged.
    if (aFileName == QLatin1String("bad"))
        throw Exception(QStringLiteral("Unsupported image format"));
    Sets << QStringLiteral("File ") + aFileName;
}

// As the controller does: the glyph's own box and a picture at its scale.
void TFakeBackgroundTarget::BackgroundFromGlyph()
{
    Sets << QStringLiteral("FromGlyph");
    X = 40;
    Y = -12;
    Scale = 2.5;
}

} // namespace vt::shell::testing
