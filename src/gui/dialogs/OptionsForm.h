// TOptionsForm ("Options"): the user options of the application settings on
// eight pages, the preview texts of the reference data, the interface language
// and the user data folder's two commands. Only a language change takes effect
// while the dialog is open (RestoreSettings takes it back after Cancel);
// everything else reaches the settings in Finalize, after OK.
#pragma once

#include "framework/gui/Forms.KVBase.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace vt::shell {
class TAppSettings;
}

namespace vt::dialogs {

// The update interval's list position of a stored number of days (a number
// not offered shows as "Never") and back.
int UpdateIntervalPosition(int aDays);
int UpdateIntervalDays(int aPosition);

class TOptionsForm : public TKVBaseForm {
    Q_OBJECT
public:
    TOptionsForm(QWidget *aOwner, shell::TAppSettings &aSettings);
    ~TOptionsForm() override;

    void Initialize();
    void Finalize();
    // Takes back a language chosen in the dialog.
    void RestoreSettings();

    // The preview texts the dialog edits (set before Initialize); Finalize
    // hands them to the reference data.
    QStringList PreviewTexts;

    QTabWidget *pcOptions;
    QComboBox *cbLanguage;
    QComboBox *cbUpdateCheckInterval;
    QComboBox *cmbInterfaceFillMode;
    QLineEdit *edSamplesFontFileName;
    QComboBox *cbSamples;
    QComboBox *cbHexPrefix;
    QListWidget *lbPreviewText;
    QLineEdit *edPreviewText;
    QComboBox *cbFontEmbedding;
    QComboBox *cbVendor;
    QSpinBox *seLimits[3];
    QRadioButton *rbGlobalDetection;
    QRadioButton *rbLocalDetection;
    QCheckBox *cbMaxOnCurveDistance;
    QCheckBox *cbMaxOffCurveDistance;
    QDoubleSpinBox *edMaximumRedundantOnCurvePointsDistance;
    QDoubleSpinBox *edMaximumRedundantOffCurvePointsDistance;
    QComboBox *cbExchangeOutlineFormat;
    QDoubleSpinBox *seEPS[3];
    QPushButton *btnCopyDataFiles;
    QPushButton *btnOpenUserDataFolder;

    // A check box by its settings field's name ("OnStartupShowWelcome" …).
    QCheckBox *CheckBox(const QString &aField) const;
    // A Personalize row's edit by its check box's caption.
    QLineEdit *NamingEdit(const QString &aField) const;

    // The "..." of a Personalize row: the naming field editor on its text.
    std::function<bool(const QString &aCaption, QString &aText)> OnEditNamingField;

private:
    QWidget *GeneralPage();
    QWidget *ViewPage();
    QWidget *PreviewPage();
    QWidget *FontPage();
    QWidget *PersonalizePage();
    QWidget *ValidationPage();
    QWidget *ExchangePage();
    QWidget *AdvancedPage();
    void UpdatePersonalizeStates();
    void UpdateDistanceStates();
    void PreviewSelected();
    void AddPreviewText();
    void DeletePreviewText();
    QCheckBox *AddCheck(QLayout &aLayout, const char *aField, const char *aCaption);

    shell::TAppSettings &fSettings;
    QString fLangOrg;
    QString fLangNew;
    std::vector<std::pair<QCheckBox *, bool shell::TAppSettings::*>> fChecks;
    struct TNamingRow {
        QCheckBox *Included;
        QLineEdit *Edit;
        QPushButton *Button;
    };
    std::vector<TNamingRow> fNamingRows;
    bool fUpdating = false;
};

} // namespace vt::dialogs
