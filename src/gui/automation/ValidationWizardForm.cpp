/*
 * Leads the user from an introduction through the choice of tests to a report, all as pages of one
 * stack driven by the Back and Next buttons. The check boxes mirror the application settings:
 * Initialize loads them, and each run stores them before validating. Next on the settings page
 * runs the validation, which refills the one report list the form owns, and the report page shows
 * that list through the model. The model must therefore be detached whenever the list is emptied
 * or destroyed.
 */
#include "gui/automation/ValidationWizardForm.h"

#include "framework/gui/HelpContext.h"

#include "automation/validation/ProblemReportGeneratorThread.h"
#include "automation/validation/ValidationReport.h"
#include "automation/validation/ValidationTexts.h"
#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "gui/automation/ValidationReportModel.h"
#include "gui/automation/ValidationSaveDialog.h"
#include "gui/automation/ValidationSettings.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/variations/FontMasters.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace vt {

namespace {

// Ties a caption to a setting through a member pointer, so one loop can create, load or save all
// the boxes.
struct TTestBox {
    const char *caption;
    bool shell::TAppSettings::*setting;
};

// The Settings page's boxes in their order; the last two are not tests.
const TTestBox kTestBoxes[] = {
    {"Duplicate components", &shell::TAppSettings::TestDuplicateComponents},
    {"Empty components", &shell::TAppSettings::TestEmptyComponents},
    {"Scaled components", &shell::TAppSettings::TestScaledComponents},
    {"Overlapping components *", &shell::TAppSettings::TestIntersectingComponents},
    {"Duplicate contours", &shell::TAppSettings::TestDuplicateContours},
    {"Contours with one or two points", &shell::TAppSettings::TestContoursWithOneOrTwoPoints},
    {"Off-curve extreme coordinates", &shell::TAppSettings::TestOffCurveExtremeCoordinates},
    {"Redundant points", &shell::TAppSettings::TestRedundantPoints},
    {"Duplicate knots", &shell::TAppSettings::TestDuplicateKnots},
    {"Overlapping contours **", &shell::TAppSettings::TestIntersectingCoordinates},
    {"Contours with incorrect direction", &shell::TAppSettings::TestContoursWithIncorrectDirection},
    {"Suspicious points", &shell::TAppSettings::TestSuspiciousPoints},
    {"Interpolation issues", &shell::TAppSettings::TestIncompatibleLayers},
    {"Unbalanced components", &shell::TAppSettings::TestUnbalancedComponents},
};
// Number of leading boxes that can enable Next, indexes 0 to 12. The unbalanced box at 13 is left
// out: it is enabled only while the interpolation box is checked, and that one already counts.
constexpr int kTests = 13;
// Positions in kTestBoxes, by which makeSettings picks out the two linked boxes. Inserting or
// moving a row means adjusting these and kTests.
constexpr int kInterpolationBox = 12;
constexpr int kUnbalancedBox = 13;

// Shared by the constructor and btnBackClick, which puts the caption back after the report page
// has replaced it.
const char *const kNextCaption = "&Next >";
constexpr int kHelpReport = 232;
constexpr int kHelpOther = 220;

QLabel *WrappedLabel(const QString &aText)
{
    auto *label = new QLabel(aText);
    label->setWordWrap(true);
    return label;
}

} // namespace

TValidationWizardForm::TValidationWizardForm(shell::TAppSettings &aSettings, QWidget *aParent)
    : TKVBaseForm(aParent), fSettings(aSettings), fProblemReportList(std::make_unique<TRecurReportList>())
{
    setObjectName(QStringLiteral("ValidationWizardForm"));
    setWindowTitle(QStringLiteral("Font Validation Wizard"));
    // Must exist before makeReport, which hands it to the tree view.
    fModel = new TValidationReportModel(this);
    fPages = new QStackedWidget(this);
    // Page casts the stack's index to TPage and showPage does the reverse, so the pages must be
    // added in the order of the enum's values.
    fPages->addWidget(makeIntroduction());
    fPages->addWidget(makeInstances());
    fPages->addWidget(makeSettings());
    fPages->addWidget(makeReport());

    btnBack = new QPushButton(QStringLiteral("< &Back"));
    btnNext = new QPushButton(QLatin1String(kNextCaption));
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    btnHelp = new QPushButton(QStringLiteral("&Help"));
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnNext->setDefault(true);
    connect(btnBack, &QPushButton::clicked, this, &TValidationWizardForm::btnBackClick);
    connect(btnNext, &QPushButton::clicked, this, &TValidationWizardForm::btnNextClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { ShowHelpContext(HelpContext()); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {btnBack, btnNext, btnCancel, btnHelp})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fPages, 1);
    layout->addLayout(buttons);

    // One dialog serves the form's whole life, so its state carries over from one save to the
    // next; each successful run proposes a new file name.
    SaveDialog = MakeValidationReportSaveDialog(this);
}

// Members are destroyed before the QObject base deletes the child widgets, so the report list goes
// while the view and the model still exist.
TValidationWizardForm::~TValidationWizardForm()
{
    // The tree must not outlive the nodes it shows.
    fModel->Reset(nullptr);
}

QWidget *TValidationWizardForm::makeIntroduction()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(WrappedLabel(QStringLiteral(
        "This wizard identifies common potential problems and is able to fix almost all detected problems.")));
    layout->addSpacing(8);
    layout->addWidget(WrappedLabel(QStringLiteral("However not all detected problems are in fact errors, you have to "
                                                  "decide whether you want to fix a problem or not.")));
    layout->addStretch();
    layout->addWidget(WrappedLabel(QStringLiteral("Click Next to continue or click Cancel to exit this Wizard.")));
    return page;
}

QWidget *TValidationWizardForm::makeInstances()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    cbValidateAllLayers = new QCheckBox(QStringLiteral("Validate all layers"));
    // runValidation reads this box on each run, so a run covers all layers as long as it stays
    // checked.
    cbValidateAllLayers->setChecked(true);
    layout->addWidget(cbValidateAllLayers);
    layout->addStretch();
    return page;
}

QWidget *TValidationWizardForm::makeSettings()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(WrappedLabel(QStringLiteral("Specify which tests you want to perform and whether detected "
                                                  "problems should be fixed during the validation process.")));
    auto *group = new QGroupBox(QStringLiteral(" Validation Tests "));
    auto *boxes = new QVBoxLayout(group);
    for (const TTestBox &test : kTestBoxes) {
        auto *box = new QCheckBox(QLatin1String(test.caption));
        // The clicked signal comes from the user's clicks, not from setChecked. Code that sets the
        // boxes itself has to call refreshButtons afterwards, as Initialize and PrepareScreenshot
        // do.
        connect(box, &QCheckBox::clicked, this, &TValidationWizardForm::refreshButtons);
        boxes->addWidget(box);
        // Keeps the order of kTestBoxes, since loadBoxes and saveBoxes pair the two by index.
        fTestBoxes.push_back(box);
    }
    fInterpolationBox = fTestBoxes[kInterpolationBox];
    fUnbalancedBox = fTestBoxes[kUnbalancedBox];
    boxes->addWidget(new QLabel(QStringLiteral("* Usually overlapping components are not an issue.")));
    boxes->addWidget(new QLabel(QStringLiteral("** In variable fonts overlapping contours are common practise. In "
                                               "non-variable fonts such overlap is usually avoided.")));
    layout->addWidget(group);
    cbFixDetectedProblems = new QCheckBox(QStringLiteral("Fix detected problems"));
    layout->addWidget(cbFixDetectedProblems);
    layout->addStretch();
    return page;
}

QWidget *TValidationWizardForm::makeReport()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    lblSummary = WrappedLabel(QString());
    vstValidation = new QTreeView;
    vstValidation->setModel(fModel);
    vstValidation->setHeaderHidden(true);
    vstValidation->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnSaveAsText = new QPushButton(QStringLiteral("&Save as Text..."));
    connect(btnSaveAsText, &QPushButton::clicked, this, &TValidationWizardForm::btnSaveAsTextClick);
    auto *save = new QHBoxLayout;
    save->addStretch();
    save->addWidget(btnSaveAsText);
    layout->addWidget(lblSummary);
    layout->addWidget(vstValidation, 1);
    layout->addLayout(save);
    return page;
}

// TheFontManager must be set before this call, because it decides whether the interpolation box is
// available.
void TValidationWizardForm::Initialize()
{
    btnBack->setEnabled(false);
    showPage(wpIntroduction);
    // Without a manager the font counts as having a single master.
    const bool severalMasters = TheFontManager && TheFontManager->FontContainer().FontMasters().Count() > 1;
    fInterpolationBox->setEnabled(severalMasters);
    loadBoxes();
    // showPage has already refreshed the buttons, but before the boxes were loaded; this call
    // takes their checks into account.
    refreshButtons();
}

void TValidationWizardForm::loadBoxes()
{
    for (size_t i = 0; i < fTestBoxes.size(); ++i)
        fTestBoxes[i]->setChecked(fSettings.*kTestBoxes[i].setting);
    cbFixDetectedProblems->setChecked(fSettings.TestFixDetectedProblems);
}

// Disabled boxes are stored too. They keep their check while disabled, so opening the wizard on a
// font with one master does not lose the interpolation choice.
void TValidationWizardForm::saveBoxes()
{
    for (size_t i = 0; i < fTestBoxes.size(); ++i)
        fSettings.*kTestBoxes[i].setting = fTestBoxes[i]->isChecked();
    fSettings.TestFixDetectedProblems = cbFixDetectedProblems->isChecked();
}

TValidationWizardForm::TPage TValidationWizardForm::Page() const
{
    return TPage(fPages->currentIndex());
}

int TValidationWizardForm::HelpContext() const
{
    return Page() == wpReport ? kHelpReport : kHelpOther;
}

void TValidationWizardForm::showPage(TPage aPage)
{
    fPages->setCurrentIndex(aPage);
    refreshButtons();
}

// Next is held back only on the settings page, until some enabled test is checked; the box for
// fixing problems does not count. In a font with one master where only "Interpolation issues" is
// checked, box 12 is disabled, anyTest stays false and Next is greyed.
void TValidationWizardForm::refreshButtons()
{
    // A disabled box tests nothing, checked or not.
    bool anyTest = false;
    for (int i = 0; i < kTests; ++i)
        anyTest = anyTest || (fTestBoxes[size_t(i)]->isEnabled() && fTestBoxes[size_t(i)]->isChecked());
    btnNext->setEnabled(Page() != wpSettings || anyTest);
    btnBack->setEnabled(Page() != wpIntroduction);
    fUnbalancedBox->setEnabled(fInterpolationBox->isEnabled() && fInterpolationBox->isChecked());
}

void TValidationWizardForm::btnNextClick()
{
    switch (Page()) {
    case wpIntroduction:
    case wpInstances:
        showPage(wpSettings);
        break;
    case wpSettings:
        // A run that did not succeed leaves the wizard on the settings page, where Next can start
        // another.
        if (!runValidation())
            return;
        showPage(wpReport);
        // The same button now closes the wizard through accept, so its caption changes and Cancel
        // is switched off. btnBackClick undoes both, and the two places must stay in step.
        btnCancel->setEnabled(false);
        btnNext->setText(SnippetText(MsgDlgButtonSnippet(TMsgDlgBtn::mbClose)));
        break;
    case wpReport:
        accept();
        break;
    }
}

void TValidationWizardForm::btnBackClick()
{
    switch (Page()) {
    case wpReport:
        // The report is left as it is; the next run clears it.
        showPage(wpSettings);
        btnCancel->setEnabled(true);
        btnNext->setText(QLatin1String(kNextCaption));
        break;
    case wpSettings:
    case wpInstances:
        showPage(wpIntroduction);
        break;
    case wpIntroduction:
        break;
    }
}

bool TValidationWizardForm::runValidation()
{
    // Stored before the run, so the choices are kept even when it does not succeed.
    saveBoxes();
    // The model lets go of the nodes before the list is cleared; in the other order the view could
    // follow pointers to nodes that are gone.
    fModel->Reset(nullptr);
    fProblemReportList->Clear();
    TProblemReportGeneratorThreadEx worker(*TheFontManager, *fProblemReportList);
    TProblemReportBuilder &builder = worker.Builder();
    // The box's enabled state stands for "several masters", as Initialize set it. Whether the test
    // is wanted comes from the settings just saved.
    ApplyValidationSettings(fSettings, fInterpolationBox->isEnabled(), builder);
    builder.ValidateAllLayers = cbValidateAllLayers->isChecked();
    const TActionStatus status = RunFontValidation(*TheFontManager, worker);
    // Leaves the model without a tree, so nothing from an unfinished run is shown.
    if (!status.Succeeded())
        return false;
    lblSummary->setText(ValidationSummary(builder.FixValidations, worker.FixGlyphs(), fProblemReportList->Count()));
    // Only the last extension is dropped: for "Sans.Bold.ttf" the proposed name is "Validation
    // Report Sans.Bold.txt".
    SaveDialog->selectFile(QStringLiteral("Validation Report ") + QFileInfo(TheFileName).completeBaseName() +
                           QStringLiteral(".txt"));
    fModel->Reset(fProblemReportList.get());
    // Opens each top-level row, and below it only the children that are layer nodes. A child of
    // another type stays collapsed, with its own children hidden until the user opens it.
    for (int i = 0; i < fModel->rowCount(); ++i) {
        const QModelIndex glyph = fModel->index(i, 0);
        vstValidation->expand(glyph);
        for (int j = 0; j < fModel->rowCount(glyph); ++j)
            if (const QModelIndex child = fModel->index(j, 0, glyph); fModel->Node(child)->ValidationReportType() == vrtLayer)
                vstValidation->expand(child);
    }
    return true;
}

void TValidationWizardForm::btnSaveAsTextClick()
{
    SaveValidationReportAs(*SaveDialog, *fProblemReportList);
}

// Index 0 sets up the settings page and index 1 the report page. They are meant to be called in
// that order, because index 1 merely presses Next: from the settings page this runs a real
// validation, from the introduction it would only move to the settings.
void TValidationWizardForm::PrepareScreenshot(int aIndex)
{
    if (aIndex == 0) {
        showPage(wpSettings);
        for (size_t i = 0; i < fTestBoxes.size(); ++i)
            fTestBoxes[i]->setChecked(i == 0 || i == 1 || i == 2 || i == 4 || i == 10);
        cbFixDetectedProblems->setChecked(true);
        refreshButtons();
    } else if (aIndex == 1) {
        // The validation started below then runs without the fixing option.
        cbFixDetectedProblems->setChecked(false);
        btnNextClick();
    }
    btnNext->setFocus();
}

// Runs the wizard modally. The manager is only borrowed and must live until exec returns; it and
// the file name are set before Initialize, which reads the manager. The application settings must
// already exist, as the pointer is dereferenced here.
void ShowValidationWizard(QWidget *aParent, TTrueTypeFontManager &aManager, const QString &aFileName)
{
    const auto wizard = MakeForm<TValidationWizardForm>(*shell::AppSettings(), aParent);
    wizard->TheFontManager = &aManager;
    wizard->TheFileName = aFileName;
    wizard->Initialize();
    wizard->exec();
}

} // namespace vt
