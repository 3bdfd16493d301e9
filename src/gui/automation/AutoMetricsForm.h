// TAutoMetricsForm ("Automatic Metrics Wizard"): optical metrics, fixed
// bearings, a fixed width or a fixed height for the glyphs, with the preview
// of the optical result. Initialize loads the controls from the settings,
// Finalize stores them after OK.
#pragma once

#include "gui/automation/OpticalWizard.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"

class QComboBox;
class QRadioButton;

namespace vt {

struct TAutoMetricsChoice;

namespace shell {
class TAppSettings;
}

class TAutoMetricsForm : public TOpticalWizard {
    Q_OBJECT
public:
    TAutoMetricsForm(QWidget *aParent, TFontContainer &aFont, const TBaseLayer *aLayer, shell::TAppSettings &aSettings);

    void Initialize();
    void Finalize();
    // The states of the documentation pictures: 0 the first page with
    // optical metrics, spaces of 100, an advance width of 1240 and the
    // preview text "Preview"; 1 Next pressed; 2 Back pressed, Fixed Bearings
    // chosen and Next pressed. Next is then enabled and focused.
    void PrepareScreenshot(int aIndex);
    TAutoMetricsOption AutoMetricsOption() const;
    TAutoMetricsData AutoMetricsData() const;
    // The values apply to the active layer.
    TSelectionTarget GetTarget() const { return stActiveLayer; }
    // "All" chosen for the fixed options.
    bool AllGlyphs() const;

protected:
    void NextPressed() override;
    void BackPressed() override;
    TOpticalPreviewRequest PreviewRequest() const override;
    int HelpContext() const override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void buildParameters();
    void buildSelectGlyphs();
    void buildOptical();
    void enablePanels();
    void goTo(QWidget *aPage);

    shell::TAppSettings &fSettings;
    const TBaseLayer *fLayer;
    QWidget *fParameters = nullptr;
    QWidget *fSelectGlyphs = nullptr;
    QWidget *fOptical = nullptr;
    QRadioButton *fOptions[4] = {};
    QWidget *fPanels[4] = {};
    QSpinBox *fSpaceBefore = nullptr;
    QSpinBox *fSpaceAfter = nullptr;
    QSpinBox *fAdvanceWidth = nullptr;
    QSpinBox *fVerticalOffset = nullptr;
    QSpinBox *fAdvanceHeight = nullptr;
    QLabel *fCurrentAdvanceWidth = nullptr;
    QComboBox *fRange = nullptr;
    QComboBox *fFigures = nullptr;
};

// The wizard for the document's automatic metrics: after OK the settings are
// stored and aChoice filled; false when cancelled.
bool ShowAutoMetricsWizard(QWidget *aParent, TFontContainer &aFont, const TBaseLayer *aLayer,
                           shell::TAppSettings &aSettings, TAutoMetricsChoice &aChoice);

} // namespace vt
