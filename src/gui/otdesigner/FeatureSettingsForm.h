// TFeatureSettingsForm ("Generate and Update OpenType Features"): which
// groups of features "Generate and Update" builds from the font's glyph
// names and anchors. The choices are application settings, read when the
// dialog opens and written back only after OK; the designer then reads the
// boxes of the still open dialog.
#pragma once

#include "framework/gui/Forms.KVBase.h"
#include "gui/otdesigner/FeatureGeneration.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;

namespace vt::shell {
class TAppSettings;
}

namespace vt::otdesigner {

class TFeatureSettingsForm : public TKVBaseForm {
    Q_OBJECT
public:
    TFeatureSettingsForm(QWidget *aParent, shell::TAppSettings &aSettings);

    void Initialize();
    void Finalize();
    void PrepareScreenshot();
    // The boxes as they are now.
    TFeatureGenerationChoices Choices() const;

private:
    struct TBoundBox {
        QCheckBox *Box;
        bool shell::TAppSettings::*Setting;
        bool TFeatureGenerationChoices::*Choice;
    };

    void CreateControls();
    QWidget *CreateCapitalSpacingPanel();
    void CheckAll(bool aChecked);
    void ApplyEnablingRule();
    QCheckBox *Box(const char *aName) const;

    shell::TAppSettings &fSettings;
    std::vector<TBoundBox> fBoxes;
    QWidget *pnlSettings = nullptr;
    QCheckBox *cbAll = nullptr;
    QDoubleSpinBox *seCapitalSpacing = nullptr;
    QComboBox *cbCapitalSpacing = nullptr;
};

} // namespace vt::otdesigner
