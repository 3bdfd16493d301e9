// TValidationWizardForm ("Font Validation Wizard"): the user picks the
// validation tests (kept in the application settings), the worker runs them
// over every glyph of the document, fixing as one undoable step when asked,
// and the report tree is shown and can be saved as a text file. Pages in
// order: Introduction, Instances (never reached by the buttons), Settings,
// Report; the Report page only after a successful run.
#pragma once

#include "framework/gui/Forms.KVBase.h"

#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QFileDialog;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeView;

namespace vt {

class TRecurReportList;
class TTrueTypeFontManager;
class TValidationReportModel;

namespace shell {
class TAppSettings;
}

class TValidationWizardForm : public TKVBaseForm {
    Q_OBJECT
public:
    enum TPage { wpIntroduction, wpInstances, wpSettings, wpReport };

    explicit TValidationWizardForm(shell::TAppSettings &aSettings, QWidget *aParent = nullptr);
    ~TValidationWizardForm() override;

    // Set before Initialize.
    TTrueTypeFontManager *TheFontManager = nullptr;
    QString TheFileName;

    void Initialize();
    // 0: Settings with the component, contour and direction tests and fixing
    // checked; 1: fixing unchecked and the report made.
    void PrepareScreenshot(int aIndex);

    TPage Page() const;
    // The help topic of the page shown.
    int HelpContext() const;
    const TRecurReportList &ProblemReportList() const { return *fProblemReportList; }

    // The controls, by their captions' order in the Settings table.
    std::vector<QCheckBox *> TestBoxes() const { return fTestBoxes; }
    QCheckBox *cbValidateAllLayers = nullptr;
    QCheckBox *cbFixDetectedProblems = nullptr;
    QPushButton *btnBack = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
    QPushButton *btnSaveAsText = nullptr;
    QLabel *lblSummary = nullptr;
    QTreeView *vstValidation = nullptr;
    QFileDialog *SaveDialog = nullptr;

private:
    void btnNextClick();
    void btnBackClick();
    void btnSaveAsTextClick();
    void refreshButtons();
    void showPage(TPage aPage);
    void loadBoxes();
    void saveBoxes();
    bool runValidation();
    QWidget *makeIntroduction();
    QWidget *makeInstances();
    QWidget *makeSettings();
    QWidget *makeReport();

    shell::TAppSettings &fSettings;
    std::unique_ptr<TRecurReportList> fProblemReportList;
    TValidationReportModel *fModel = nullptr;
    QStackedWidget *fPages = nullptr;
    std::vector<QCheckBox *> fTestBoxes;
    QCheckBox *fInterpolationBox = nullptr;
    QCheckBox *fUnbalancedBox = nullptr;
};

// Opens the wizard modally over the document, as the document's problem
// report asks the window to.
void ShowValidationWizard(QWidget *aParent, TTrueTypeFontManager &aManager, const QString &aFileName);

} // namespace vt
