/*
 * Runs a two-page wizard that collects the settings for optical kerning and then starts the
 * kerning run. Initialize copies the stored settings into the controls, Options reads the controls
 * for the run, and Finalize writes them back once the user has accepted. NextPressed and
 * BackPressed move between the pages and keep the button captions in step. With
 * PerformOnExistingLookup set, the first page is also the last.
 */
#include "gui/automation/AutoKernExForm.h"

#include "automation/metrics/OpticalMetricsUnit.h"
#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "gui/shell/ApplicationSettings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vt {

namespace {

constexpr int kOpticalKerningHelp = 223;
constexpr int kKernParamsHelp = 180;
constexpr int kTrimMargin = 8;

QCheckBox *checkBox(QWidget *aParent, const QString &aName, const QString &aCaption)
{
    auto *box = new QCheckBox(aCaption, aParent);
    box->setObjectName(aName);
    box->setChecked(true);
    return box;
}

} // namespace

TAutoKernExForm::TAutoKernExForm(QWidget *aParent, TFontContainer &aFont, shell::TAppSettings &aSettings)
    : TOpticalWizard(aParent, aFont, nullptr, QStringLiteral("Automatic Kerning Wizard")), fSettings(aSettings)
{
    setObjectName(QStringLiteral("AutoKernExForm"));
    fOpticalKerning = AddPage(QStringLiteral("tsOpticalKerning"));
    auto *first = new QVBoxLayout(fOpticalKerning);
    AddPreviewControls(fOpticalKerning, first);
    auto *info = new QLabel(fOpticalKerning);
    info->setObjectName(QStringLiteral("lblInfo"));
    first->addWidget(info);

    fKernParams = AddPage(QStringLiteral("tsKernParams"));
    auto *second = new QVBoxLayout(fKernParams);
    auto *trimRow = new QHBoxLayout;
    auto *trimLabel = new QLabel(QStringLiteral("Exclude pairs if the absolute &XAdvance is less than"), fKernParams);
    fTrimValue = new QSpinBox(fKernParams);
    fTrimValue->setObjectName(QStringLiteral("seTrimValue"));
    // The value is compared with an absolute advance, so the range starts at 0. A stored setting
    // outside the range is clamped by the spin box when Initialize sets it.
    fTrimValue->setRange(0, 32767);
    trimLabel->setBuddy(fTrimValue);
    trimRow->addWidget(trimLabel);
    trimRow->addStretch();
    trimRow->addWidget(fTrimValue);
    // The trim box keeps its distance from the page's right edge on resizing.
    trimRow->setContentsMargins(0, 0, kTrimMargin, 0);
    second->addLayout(trimRow);
    fExcludeLowerUpper = checkBox(fKernParams, QStringLiteral("cbExcludeLowerUpper"),
                                  QStringLiteral("Exclude lowercase-&uppercase pairs"));
    fExcludeLowerLower = checkBox(fKernParams, QStringLiteral("cbExcludeLowerLower"),
                                  QStringLiteral("Exclude lowercase-&lowercase pairs"));
    fUseGlyphMetrics = checkBox(fKernParams, QStringLiteral("cbUseGlyphMetrics"),
                                QStringLiteral("&Composite glyphs follow base glyph"));
    fExcludeDigits = checkBox(fKernParams, QStringLiteral("cbExcludeDigits"), QStringLiteral("Exclude &digits"));
    fExcludeDigits->hide();
    for (QCheckBox *box : {fExcludeLowerUpper, fExcludeLowerLower, fUseGlyphMetrics, fExcludeDigits})
        second->addWidget(box);
    second->addStretch();
}

// Call this after setting PerformOnExistingLookup and before showing the form, since the first
// caption of Next depends on that flag. The preview is updated last, when both factor and text are
// in place.
void TAutoKernExForm::Initialize()
{
    Pages()->setCurrentWidget(fOpticalKerning);
    BackButton()->hide();
    SetNextCaption(PerformOnExistingLookup);
    FactorBox()->setValue(EffectiveOpticalFactor(fSettings.AutoMetricsOpticalFactor));
    fUseGlyphMetrics->setChecked(fSettings.AutoKerningUseBaseMetrics);
    fTrimValue->setValue(fSettings.AutoKerningMinAbsKernValue);
    fExcludeLowerUpper->setChecked(fSettings.AutoKerningExcludeLowerUpper);
    fExcludeLowerLower->setChecked(fSettings.AutoKerningExcludeLowerLower);
    // An empty stored text leaves the edit's present text alone, so the preview is not blanked.
    if (!fSettings.AutoMetricsOpticalPreview.isEmpty())
        PreviewEdit()->setText(fSettings.AutoMetricsOpticalPreview);
    UpdatePreview();
}

// The counterpart of Initialize, called only after OK, so a cancelled wizard leaves the settings
// unchanged.
void TAutoKernExForm::Finalize()
{
    fSettings.AutoMetricsOpticalFactor = FactorBox()->value();
    fSettings.AutoKerningUseBaseMetrics = fUseGlyphMetrics->isChecked();
    fSettings.AutoKerningMinAbsKernValue = fTrimValue->value();
    fSettings.AutoKerningExcludeLowerUpper = fExcludeLowerUpper->isChecked();
    fSettings.AutoKerningExcludeLowerLower = fExcludeLowerLower->isChecked();
    fSettings.AutoMetricsOpticalPreview = PreviewEdit()->text();
}

TOpticalKerningOptions TAutoKernExForm::Options() const
{
    TOpticalKerningOptions options;
    options.Factor = FactorBox()->value();
    options.ExcludeLowerUpper = fExcludeLowerUpper->isChecked();
    options.ExcludeLowerLower = fExcludeLowerLower->isChecked();
    options.UseBaseGlyphMetrics = fUseGlyphMetrics->isChecked();
    options.TrimValue = fTrimValue->value();
    return options;
}

// An index other than 0 or 1 keeps the current page and only enables and focuses Next.
void TAutoKernExForm::PrepareScreenshot(int aIndex)
{
    if (aIndex == 0) {
        BackPressed();
        FactorBox()->setValue(27);
    } else if (aIndex == 1) {
        NextButton()->click();
    }
    NextButton()->setEnabled(true);
    NextButton()->setFocus();
}

// Accepts on the second page, or already on the first when an existing lookup is updated.
// SetNextCaption gets true wherever the next press will accept: here on entering page two, and in
// Initialize for an existing lookup.
void TAutoKernExForm::NextPressed()
{
    if (Pages()->currentWidget() == fKernParams || PerformOnExistingLookup) {
        accept();
        return;
    }
    Pages()->setCurrentWidget(fKernParams);
    SetNextCaption(true);
    BackButton()->show();
}

// Undoes the step made by NextPressed: the caption goes back to the one for a further page, and
// Back hides because nothing precedes the first page.
void TAutoKernExForm::BackPressed()
{
    Pages()->setCurrentWidget(fOpticalKerning);
    SetNextCaption(false);
    BackButton()->hide();
}

TOpticalPreviewRequest TAutoKernExForm::PreviewRequest() const
{
    TOpticalPreviewRequest request;
    request.UpemScale = 1.15;
    return request;
}

// Gives each page its own help topic, and 0 if neither of the two is current.
int TAutoKernExForm::HelpContext() const
{
    if (Pages()->currentWidget() == fOpticalKerning)
        return kOpticalKerningHelp;
    return Pages()->currentWidget() == fKernParams ? kKernParamsHelp : 0;
}

void TAutoKernExForm::showEvent(QShowEvent *aEvent)
{
    TOpticalWizard::showEvent(aEvent);
    UpdatePreview();
}

bool ShowAutoKerning(QWidget *aParent, TFontContainer &aFont, TOpenTypeFeatureSet &aSet,
                     shell::TAppSettings &aSettings, TDocumentUI &aUI)
{
    // Tested before the wizard is created, so nobody fills in settings for a font that is then
    // refused.
    if (aFont.IsSymbol()) {
        aUI.ShowError(QStringLiteral("This feature works with Unicode fonts only."));
        return false;
    }
    TAutoKernExForm form(aParent, aFont, aSettings);
    form.Initialize();
    if (form.exec() != QDialog::Accepted)
        return false;
    // The settings are stored before the run and stay stored even if it builds nothing. False
    // therefore stands for a symbol font, a cancelled wizard or a run that returned no lookup.
    form.Finalize();
    return RunOpticalKerning(aFont, aSet, form.Options(), aUI) != nullptr;
}

} // namespace vt
