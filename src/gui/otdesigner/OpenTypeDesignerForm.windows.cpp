// The designer's companion windows follow its preview: each build of the
// complete run goes to the proofing window and refreshes the explorer, the
// run that stops at the break point goes to the proofing window, and the
// proofing window's break point moves shape both runs again. Both windows
// live as long as the designer and are shown and hidden from the features
// frame's tool bar.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "gui/otdesigner/DesignerPreview.h"
#include "gui/otdesigner/DesignerTestLog.h"
#include "gui/otdesigner/OpenTypeDesignerProofingForm.h"
#include "gui/otdesigner/OpenTypeDesignerSearchForm.h"
#include "gui/otdesigner/ProofingTraceModel.h"
#include "gui/otdesigner/tree/FeaturesFrame.h"

#include <QComboBox>
#include <QLineEdit>

namespace vt::otdesigner {

void TOpenTypeDesignerForm::BindPreviewWindows()
{
    fProofing = new TOpenTypeDesignerProofingForm(this, fBaseLayerInstance, fFontManager, fSettings);
    fProofing->setWindowTitle(QStringLiteral("OpenType Layout Feature Proofing - ") + ProjectFile(fFontManager).Name());
    fExplorer = new TOpenTypeDesignerSearchForm(this, fFeatureSet, fFontManager);
    fProofing->OnSelectItem = [this](const TOTLFDebugBase *aNode) { NavigateToDebugItem(aNode); };
    fProofing->OnSetBreakPoint = [this](const TOTLFDebugBase *aNode) {
        fPreview->SetBreakPointIndex(aNode ? TraceBreakPointIndex(*aNode) : -1);
        fPreview->UpdatePreview(true, true);
    };
    fExplorer->OnSelectItem = [this](const TOTLFExplorerBase *aItem) { NavigateToExplorerItem(aItem); };
    fPreview->OnCompleteRunBuilt = [this](TGlyphRun &aRun, int aSize) {
        fProofing->UpdatePreviewSettings(aSize);
        fProofing->UpdateGlyphRunComplete(&aRun);
        fExplorer->UpdateExplorer();
        LogPreview();
    };
    fPreview->OnBreakPointRunBuilt = [this](TGlyphRun &aRun) { fProofing->UpdateGlyphRunBreakPoint(&aRun); };
    fFeaturesFrame->OnToggleProofing = [this] { ToggleWindow(*fProofing); };
    fFeaturesFrame->OnToggleExplorer = [this] { ToggleWindow(*fExplorer); };
}

void TOpenTypeDesignerForm::ToggleWindow(QWidget &aWindow)
{
    if (aWindow.isVisible()) {
        aWindow.hide();
        return;
    }
    aWindow.show();
    aWindow.raise();
    aWindow.activateWindow();
}

void TOpenTypeDesignerForm::LogPreview()
{
    if (!DesignerTestLogEnabled())
        return;
    AppendDesignerTestLog(
        QStringLiteral("designer"),
        {{QStringLiteral("previewText"), fPreview->edPreviewText->currentText()},
         {QStringLiteral("previewOutput"), fPreview->edPreviewOutput->text()},
         {QStringLiteral("tools"), ToolButtonRects(*fFeaturesFrame->ToolBar(),
                                                   {fFeaturesFrame->acProofing, fFeaturesFrame->acExplorer})}});
}

} // namespace vt::otdesigner
