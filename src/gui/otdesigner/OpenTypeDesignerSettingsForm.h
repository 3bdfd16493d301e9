// TFormOpenTypeDesignerSettings ("OpenType Designer Settings"): the colours
// and switches of the designer's visual area ("Visual Editor") and the look
// of the feature code editor ("Code Editor"). The visual colours are stored
// as opaque 0xAARRGGBB values while the buttons work with screen colours;
// the code editor's look is edited on a copy, so Cancel leaves both pages'
// settings as they were.
#pragma once

#include "framework/gui/Forms.KVBase.h"
#include "gui/otdesigner/codeeditor/OpenTypeFeatureEditorSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace vt::shell {
class TAppSettings;
class TSpTBXColorButton;
}

namespace vt::otdesigner {

class TFormOpenTypeDesignerSettings : public TKVBaseForm {
    Q_OBJECT
public:
    TFormOpenTypeDesignerSettings(QWidget *aOwner, shell::TAppSettings &aSettings);

    // Shows the settings on the page given (0 visual editor, 1 code editor).
    void Initialize(int aPageIndex);
    // Stores both pages; the host calls it after OK only.
    void Finalize();
    void PrepareScreenshot();
    const TOpenTypeFeatureEditorSettings &CodeSettings() const { return fCodeSettings; }

private:
    QWidget *CreateVisualEditorPage();
    QWidget *CreateCodeEditorPage();
    shell::TSpTBXColorButton *ColorButton(QWidget *aParent, const char *aName, quint32 aDefault);
    QCheckBox *CheckBox(QWidget *aParent, const char *aName, const QString &aText);
    void ShowCodeSettings();
    void ShowElementColors();
    void ElementColorChosen(bool aForeground);
    void SelectFont();

    shell::TAppSettings &fSettings;
    TOpenTypeFeatureEditorSettings fCodeSettings;
    // Set while the colour buttons are filled by code, so that only a
    // user's choice makes the scheme "Custom".
    bool fChanging = false;

    QTabWidget *pcTabs = nullptr;
    shell::TSpTBXColorButton *btnGrid = nullptr;
    shell::TSpTBXColorButton *btnBackground = nullptr;
    shell::TSpTBXColorButton *btnBaseLine = nullptr;
    shell::TSpTBXColorButton *btnGlyphFillColor = nullptr;
    shell::TSpTBXColorButton *btnAnchorCloud = nullptr;
    QCheckBox *cbShowGrid = nullptr;
    QCheckBox *cbShowBearings = nullptr;
    QCheckBox *cbShowBaseline = nullptr;
    QCheckBox *cbFillGlyphOutlines = nullptr;
    QCheckBox *cbShowAnchorCloud = nullptr;
    QLabel *lblSelectedFont = nullptr;
    QPushButton *btnSelect = nullptr;
    QCheckBox *cbShowLineNumbers = nullptr;
    QCheckBox *cbUseLineWrapping = nullptr;
    QComboBox *cbQuickPick = nullptr;
    QComboBox *cbElement = nullptr;
    shell::TSpTBXColorButton *btnForeGroundColor = nullptr;
    shell::TSpTBXColorButton *btnBackgroundColor = nullptr;
    QPushButton *btnOk = nullptr;
};

} // namespace vt::otdesigner
