// TAutoKernExForm ("Automatic Kerning Wizard"): the spacing factor with its
// preview, then the trim value, the exclusions and the composite rule of
// optical kerning. Updating an existing lookup shows the first page only.
#pragma once

#include "automation/metrics/OpticalKerning.h"
#include "gui/automation/OpticalWizard.h"

class QCheckBox;

namespace vt {

class TDocumentUI;
class TOpenTypeFeatureSet;

namespace shell {
class TAppSettings;
}

class TAutoKernExForm : public TOpticalWizard {
    Q_OBJECT
public:
    TAutoKernExForm(QWidget *aParent, TFontContainer &aFont, shell::TAppSettings &aSettings);

    bool PerformOnExistingLookup = false;

    void Initialize();
    void Finalize();
    // The states of the documentation pictures: 0 the first page with the
    // factor 27; 1 Next pressed. Next is then enabled and focused.
    void PrepareScreenshot(int aIndex);
    // The kerning run's settings as the controls hold them.
    TOpticalKerningOptions Options() const;

protected:
    void NextPressed() override;
    void BackPressed() override;
    TOpticalPreviewRequest PreviewRequest() const override;
    int HelpContext() const override;
    // The preview is drawn again whenever the form is shown.
    void showEvent(QShowEvent *aEvent) override;

private:
    shell::TAppSettings &fSettings;
    QWidget *fOpticalKerning = nullptr;
    QWidget *fKernParams = nullptr;
    QSpinBox *fTrimValue = nullptr;
    QCheckBox *fExcludeLowerUpper = nullptr;
    QCheckBox *fExcludeLowerLower = nullptr;
    QCheckBox *fUseGlyphMetrics = nullptr;
    QCheckBox *fExcludeDigits = nullptr;
};

// The designer's automatic kerning on aSet (its copy of the font's set):
// "This feature works with Unicode fonts only." for a symbol font, else the
// wizard on a new lookup and, after OK, its settings stored and the kerning
// run. True when the run built the lookup.
bool ShowAutoKerning(QWidget *aParent, TFontContainer &aFont, TOpenTypeFeatureSet &aSet,
                     shell::TAppSettings &aSettings, TDocumentUI &aUI);

} // namespace vt
