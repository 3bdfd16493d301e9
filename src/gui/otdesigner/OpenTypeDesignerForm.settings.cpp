// The designer's own look: the anchor cloud switch on the toolbar and the
// settings dialog, after whose OK the visual area is drawn with the new
// colours.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "gui/otdesigner/DesignerBrackets.h"
#include "gui/otdesigner/OpenTypeDesignerSettingsForm.h"
#include "gui/otdesigner/codeeditor/CodeEditorForm.h"
#include "gui/otdesigner/pages/MarkPage.h"
#include "gui/shell/ApplicationSettings.h"

#include <QBoxLayout>
#include <QToolButton>

namespace vt::otdesigner {

void TOpenTypeDesignerForm::AddSettingsTools(QWidget &aParent, QBoxLayout &aToolbar)
{
    acZoomAnchor = new QToolButton(&aParent);
    acZoomAnchor->setObjectName(QStringLiteral("acZoomAnchor"));
    acZoomAnchor->setText(QStringLiteral("Anchor"));
    acZoomAnchor->setToolTip(QStringLiteral("Center to anchor"));
    connect(acZoomAnchor, &QToolButton::clicked, this, [this] { fMarkPage->ZoomToAnchor(); });
    // The view tools come before the code editor's button.
    aToolbar.insertWidget(aToolbar.indexOf(acCodeEditor), acZoomAnchor);
    acAnchorCloud = new QToolButton(&aParent);
    acAnchorCloud->setObjectName(QStringLiteral("acAnchorCloud"));
    acAnchorCloud->setText(QStringLiteral("Anchor Cloud"));
    acAnchorCloud->setCheckable(true);
    connect(acAnchorCloud, &QToolButton::clicked, this, &TOpenTypeDesignerForm::ToggleAnchorCloud);
    // Beside the other page tools, before the stretch that right-aligns "&Settings".
    aToolbar.insertWidget(aToolbar.count() - 1, acAnchorCloud);
    acSettings = new QToolButton(&aParent);
    acSettings->setObjectName(QStringLiteral("acSettings"));
    // No mnemonic: S is the second-glyph group's key on the pair page.
    acSettings->setText(QStringLiteral("Settings"));
    connect(acSettings, &QToolButton::clicked, this, &TOpenTypeDesignerForm::ShowDesignerSettings);
    aToolbar.addWidget(acSettings);
}

void TOpenTypeDesignerForm::ToggleAnchorCloud()
{
    if (IsUpdating()) {
        acAnchorCloud->setChecked(fGUISettings.fAnchorCloudEnabled);
        return;
    }
    {
        TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(false); });
        fSettings.KerningShowAnchorCloud = !fGUISettings.fAnchorCloudEnabled;
        LoadDesignerSettings();
    }
    ForceRepaintEditingStates(false);
}

void TOpenTypeDesignerForm::ShowDesignerSettings()
{
    auto dialog = MakeForm<TFormOpenTypeDesignerSettings>(this, fSettings);
    dialog->Initialize(0);
    if (dialog->exec() != QDialog::Accepted)
        return;
    dialog->Finalize();
    LoadDesignerSettings();
    ForceRepaintEditingStates(true);
}

namespace {
constexpr int kCodeEditorSettingsPage = 1;
} // namespace

// The dialog stores both of its pages, so the designer takes its own page
// back as well as handing the editor its code settings.
void TOpenTypeDesignerForm::ConnectCodeEditorSettings(TCodeEditorForm &aEditor)
{
    aEditor.SetOnEditSettings([this](QWidget &aOwner, TOpenTypeFeatureEditorSettings &aCodeSettings) {
        auto dialog = MakeForm<TFormOpenTypeDesignerSettings>(&aOwner, fSettings);
        dialog->Initialize(kCodeEditorSettingsPage);
        if (dialog->exec() != QDialog::Accepted)
            return false;
        dialog->Finalize();
        aCodeSettings.Assign(dialog->CodeSettings());
        LoadDesignerSettings();
        ForceRepaintEditingStates(true);
        return true;
    });
}

} // namespace vt::otdesigner
