/*
 * Gathers the parameters for a recalculation of glyph metrics in a dialog of three pages: the
 * method with its values, then either the optical preview or the choice of glyphs. The value of
 * TAutoMetricsOption ties the parts together: it indexes the radio buttons and their panels and is
 * the number kept in the settings. NextPressed picks the second page from it, or accepts the
 * dialog when a second page is already open. ShowAutoMetricsWizard drives the sequence: Initialize
 * runs before exec, and the controls are read while the form still exists.
 */
#include "gui/automation/AutoMetricsForm.h"

#include "automation/metrics/OpticalMetricsUnit.h"
#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "framework/localization/LanguageManager.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/MetricsInstance.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vt {

namespace {

const TSnippetRec kCurrentAverage{QStringLiteral("FormAutoMetricsCurrentAverage"),
                                  QStringLiteral("Current Average: %d")};

constexpr int kParametersHelp = 212;
constexpr int kSelectGlyphsHelp = 181;

QSpinBox *spinBox(QWidget *aParent, const QString &aName, int aMin, int aMax)
{
    auto *box = new QSpinBox(aParent);
    box->setObjectName(aName);
    // QSpinBox clamps setValue to its range, which is 0 to 99 by default. Without this call an
    // advance width of 1240 would be cut to 99.
    box->setRange(aMin, aMax);
    return box;
}

} // namespace

TAutoMetricsForm::TAutoMetricsForm(QWidget *aParent, TFontContainer &aFont, const TBaseLayer *aLayer,
                                   shell::TAppSettings &aSettings)
    : TOpticalWizard(aParent, aFont, aLayer, QStringLiteral("Automatic Metrics Wizard")), fSettings(aSettings),
      fLayer(aLayer)
{
    // The pages are only built here and hold no stored values yet; Initialize must follow before
    // the dialog is shown. aLayer may be null, and the font and the settings are held by
    // reference, so they must outlive the form.
    setObjectName(QStringLiteral("AutoMetricsForm"));
    buildParameters();
    buildSelectGlyphs();
    buildOptical();
}

void TAutoMetricsForm::buildParameters()
{
    fParameters = AddPage(QStringLiteral("tsParameters"));
    auto *layout = new QVBoxLayout(fParameters);
    // The rows must stand in the order of the TAutoMetricsOption values, because fOptions and
    // fPanels are filled by row number here and indexed by those values everywhere else.
    const struct {
        const char *button, *caption, *panel;
    } options[] = {{"rbOptical", "&Optical Metrics", "pnOptical"},
                   {"rbFixedBearings", "Fixed &Bearings", "pnlFixedBearings"},
                   {"rbFixed", "&Fixed Width", "pnFixed"},
                   {"rbFixedHeight", "Fixed Hei&ght", "pnlFixedHeight"}};
    for (int i = 0; i < 4; ++i) {
        fOptions[i] = new QRadioButton(QString::fromLatin1(options[i].caption), fParameters);
        fOptions[i]->setObjectName(QString::fromLatin1(options[i].button));
        fPanels[i] = new QWidget(fParameters);
        fPanels[i]->setObjectName(QString::fromLatin1(options[i].panel));
        layout->addWidget(fOptions[i]);
        layout->addWidget(fPanels[i]);
        // A change of method fires this twice, once for the button that loses the check and once
        // for the one that gains it. enablePanels reads the state of all four buttons, so the last
        // call leaves the right panel enabled.
        connect(fOptions[i], &QRadioButton::toggled, this, [this] { enablePanels(); });
        fOptions[i]->installEventFilter(this);
    }
    // Checked after the loop, not inside it: the toggled signal runs enablePanels, which
    // dereferences all four buttons and panels.
    fOptions[amoOpticalMetrics]->setChecked(true);
    auto *info = new QLabel(QStringLiteral("Side bearings are computed from how the glyphs look next to each other."),
                            fPanels[amoOpticalMetrics]);
    info->setObjectName(QStringLiteral("lblOpticalMetricsInfo"));
    (new QVBoxLayout(fPanels[amoOpticalMetrics]))->addWidget(info);

    auto *bearings = new QFormLayout(fPanels[amoFixedBearings]);
    // The bearings take the range of a signed 16-bit number, as they may be negative; the advance
    // width and height below take that of an unsigned one.
    fSpaceBefore = spinBox(fPanels[amoFixedBearings], QStringLiteral("seWhiteSpaceBefore"), -32768, 32767);
    fSpaceAfter = spinBox(fPanels[amoFixedBearings], QStringLiteral("seWhiteSpaceAfter"), -32768, 32767);
    bearings->addRow(QStringLiteral("&Space before:"), fSpaceBefore);
    bearings->addRow(QStringLiteral("Space &after:"), fSpaceAfter);

    auto *width = new QFormLayout(fPanels[amoFixedWidth]);
    fAdvanceWidth = spinBox(fPanels[amoFixedWidth], QStringLiteral("edAdvanceWidth"), 0, 65535);
    fCurrentAdvanceWidth = new QLabel(fPanels[amoFixedWidth]);
    fCurrentAdvanceWidth->setObjectName(QStringLiteral("lblCurrentAdvanceWidth"));
    width->addRow(QStringLiteral("Advance &Width:"), fAdvanceWidth);
    width->addRow(QString(), fCurrentAdvanceWidth);

    auto *height = new QFormLayout(fPanels[amoFixedHeight]);
    fVerticalOffset = spinBox(fPanels[amoFixedHeight], QStringLiteral("edVerticalOffset"), -32768, 32767);
    fAdvanceHeight = spinBox(fPanels[amoFixedHeight], QStringLiteral("edAdvanceHeight"), 0, 65535);
    height->addRow(QStringLiteral("&Vertical Offset:"), fVerticalOffset);
    height->addRow(QStringLiteral("Advance H&eight:"), fAdvanceHeight);
}

void TAutoMetricsForm::buildSelectGlyphs()
{
    fSelectGlyphs = AddPage(QStringLiteral("tsSelectGlyphs"));
    auto *layout = new QVBoxLayout(fSelectGlyphs);
    fRange = new QComboBox(fSelectGlyphs);
    fRange->setObjectName(QStringLiteral("cbRangeGlyphs"));
    // AllGlyphs depends on "All" being entry 0. The box starts at "Selected", and the choice is
    // not kept in the settings.
    fRange->addItems({QStringLiteral("All"), QStringLiteral("Selected")});
    fRange->setCurrentIndex(1);
    layout->addWidget(fRange);
    layout->addStretch();
}

void TAutoMetricsForm::buildOptical()
{
    fOptical = AddPage(QStringLiteral("tsOpticalMetrics"));
    auto *layout = new QVBoxLayout(fOptical);
    AddPreviewControls(fOptical, layout);
    fFigures = new QComboBox(fOptical);
    fFigures->setObjectName(QStringLiteral("cbFigures"));
    // The position of an entry is its meaning: the index is stored in the settings and handed to
    // the preview as Figures, so new entries can't be put between these without changing stored
    // choices.
    fFigures->addItems({QStringLiteral("Tabular figures"), QStringLiteral("Proportional figures"),
                        QStringLiteral("No change")});
    layout->insertWidget(1, fFigures);
    auto *info = new QLabel(fOptical);
    info->setObjectName(QStringLiteral("lblPreviewInfo"));
    layout->addWidget(info);
}

void TAutoMetricsForm::Initialize()
{
    Pages()->setCurrentWidget(fParameters);
    BackButton()->hide();
    const int option = fSettings.AutoMetricsOptionIndex;
    // A stored number outside 0 to 3, such as -1 or 7, falls back to optical metrics instead of
    // reading past the array.
    fOptions[option >= 0 && option < 4 ? option : 0]->setChecked(true);
    FactorBox()->setValue(EffectiveOpticalFactor(fSettings.AutoMetricsOpticalFactor));
    // Clamped to the three entries, so a stored 5 selects entry 2.
    fFigures->setCurrentIndex(qBound(0, fSettings.AutoMetricsOpticalFigures, 2));
    // An empty stored text leaves the edit with the text it already has.
    if (!fSettings.AutoMetricsOpticalPreview.isEmpty())
        PreviewEdit()->setText(fSettings.AutoMetricsOpticalPreview);
    fSpaceBefore->setValue(fSettings.AutoMetricsWhiteSpaceBefore);
    fSpaceAfter->setValue(fSettings.AutoMetricsWhiteSpaceAfter);
    fAdvanceWidth->setValue(fSettings.AutoMetricsFixedAW);
    // Without a layer of its own the form takes the default master; if there is none either, the
    // two vertical values stay as they were built.
    const TBaseLayer *layer = fLayer ? fLayer : Font().FontMasters().DefaultMaster();
    if (layer) {
        // The instance owns the metrics that the reference below points into, so it has to live
        // until both values are set.
        const std::unique_ptr<TMetricsInstance> instance = Font().FontMasters().MetricsNeeded(*layer);
        const TVariationMetrics &metrics = instance->Metrics();
        fVerticalOffset->setValue(metrics.TypoAscender());
        // The descender is normally negative, so subtracting it adds its depth: an ascender of
        // 1500 and a descender of -500 give a height of 2000.
        fAdvanceHeight->setValue(metrics.TypoAscender() - metrics.TypoDescender());
    }
    fCurrentAdvanceWidth->setText(SnippetFormat(kCurrentAverage, {Font().CalculateAvgCharWidth()}));
    enablePanels();
}

// Runs after the dialog was accepted, so a cancelled wizard leaves the settings alone. The
// vertical offset, the advance height and the glyph range are not stored; the first two are
// derived from the font again by the next Initialize.
void TAutoMetricsForm::Finalize()
{
    fSettings.AutoMetricsOptionIndex = AutoMetricsOption();
    fSettings.AutoMetricsOpticalFactor = FactorBox()->value();
    fSettings.AutoMetricsOpticalFigures = fFigures->currentIndex();
    fSettings.AutoMetricsOpticalPreview = PreviewEdit()->text();
    fSettings.AutoMetricsWhiteSpaceBefore = fSpaceBefore->value();
    fSettings.AutoMetricsWhiteSpaceAfter = fSpaceAfter->value();
    fSettings.AutoMetricsFixedAW = fAdvanceWidth->value();
}

TAutoMetricsOption TAutoMetricsForm::AutoMetricsOption() const
{
    // Optical metrics is not tested but is the answer when none of these three is checked, so the
    // result is a valid index in any state of the buttons.
    for (TAutoMetricsOption option : {amoFixedHeight, amoFixedWidth, amoFixedBearings})
        if (fOptions[option]->isChecked())
            return option;
    return amoOpticalMetrics;
}

TAutoMetricsData TAutoMetricsForm::AutoMetricsData() const
{
    // The values are matched by position, so their order must follow the members of
    // TAutoMetricsData. All five are returned whatever the method is; the caller has to pick those
    // that belong to AutoMetricsOption.
    return {fSpaceBefore->value(), fSpaceAfter->value(), fAdvanceWidth->value(), fVerticalOffset->value(),
            fAdvanceHeight->value()};
}

bool TAutoMetricsForm::AllGlyphs() const
{
    return fRange->currentIndex() == 0;
}

void TAutoMetricsForm::enablePanels()
{
    for (int i = 0; i < 4; ++i)
        fPanels[i]->setEnabled(fOptions[i]->isChecked());
}

// Tab enters the methods on the chosen one, from where the arrow keys move
// the choice; Qt would stop on the first or last of them.
bool TAutoMetricsForm::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // The type is checked first because the cast to QFocusEvent is valid for focus events alone.
    if (aEvent->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(aEvent)->reason();
        QRadioButton *chosen = fOptions[AutoMetricsOption()];
        // Mouse clicks and shortcuts carry other focus reasons and pass unchanged. setFocus sends
        // a new FocusIn through this filter, but then the watched button is the chosen one, so the
        // redirection ends after one step.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && aWatched != chosen)
            chosen->setFocus(reason);
    }
    return TOpticalWizard::eventFilter(aWatched, aEvent);
}

// The states build on each other and have to be requested in the order 0, 1, 2: state 1 presses
// Next on the page that state 0 prepared, and state 2 goes back from the page that state 1 opened.
void TAutoMetricsForm::PrepareScreenshot(int aIndex)
{
    switch (aIndex) {
    case 0:
        BackPressed();
        fOptions[amoOpticalMetrics]->setChecked(true);
        fSpaceBefore->setValue(100);
        fSpaceAfter->setValue(100);
        fAdvanceWidth->setValue(1240);
        PreviewEdit()->setText(QStringLiteral("Preview"));
        break;
    case 1:
        NextButton()->click();
        break;
    case 2:
        BackButton()->click();
        fOptions[amoFixedBearings]->setChecked(true);
        NextButton()->click();
        break;
    default:
        break;
    }
    // Enabled before it is focused, since a disabled widget can't take the keyboard focus.
    NextButton()->setEnabled(true);
    NextButton()->setFocus();
}

// Leaves the parameters page for one of the two final pages. BackPressed reverses the page, the
// caption and the visibility of Back, so a change here needs its counterpart there.
void TAutoMetricsForm::goTo(QWidget *aPage)
{
    Pages()->setCurrentWidget(aPage);
    SetNextCaption(true);
    BackButton()->show();
}

void TAutoMetricsForm::NextPressed()
{
    // Both other pages are final pages, so Next on either of them closes the dialog with OK.
    if (Pages()->currentWidget() != fParameters) {
        accept();
        return;
    }
    switch (AutoMetricsOption()) {
    case amoOpticalMetrics:
        // A refused method shows its error and returns before goTo, which keeps the user on the
        // parameters page to choose another one.
        if (Font().IsSymbol()) {
            ShowError(QStringLiteral("Optical metrics is not suitable for symbol fonts"));
            return;
        }
        // The optical path ends on its own page and returns early, so the choice of glyphs is not
        // shown for it. The preview is drawn once the page is current.
        goTo(fOptical);
        UpdatePreview();
        return;
    case amoFixedHeight:
        if (!Font().IncludesVertical()) {
            ShowError(QStringLiteral("Fixed Height is only useful for fonts that are used for vertical writing. To "
                                     "use this option, first go to the Font Properties panel, and check the "
                                     "appropriate setting in the Metrics for Vertical Layout section."));
            return;
        }
        break;
    default: break;
    }
    goTo(fSelectGlyphs);
}

void TAutoMetricsForm::BackPressed()
{
    Pages()->setCurrentWidget(fParameters);
    SetNextCaption(false);
    NextButton()->setEnabled(true);
    BackButton()->hide();
}

// Sets just the two values that this wizard decides; the other members keep the defaults of the
// request.
TOpticalPreviewRequest TAutoMetricsForm::PreviewRequest() const
{
    TOpticalPreviewRequest request;
    // DrawOpticalPreview multiplies this into the factor: a factor of 100 percent becomes 1.1.
    request.UpemScale = 1.1;
    request.Figures = fFigures->currentIndex();
    return request;
}

int TAutoMetricsForm::HelpContext() const
{
    if (Pages()->currentWidget() == fParameters)
        return kParametersHelp;
    // The optical page has no number of its own here and reports 0.
    return Pages()->currentWidget() == fSelectGlyphs ? kSelectGlyphsHelp : 0;
}

bool ShowAutoMetricsWizard(QWidget *aParent, TFontContainer &aFont, const TBaseLayer *aLayer,
                           shell::TAppSettings &aSettings, TAutoMetricsChoice &aChoice)
{
    TAutoMetricsForm form(aParent, aFont, aLayer, aSettings);
    form.Initialize();
    // On cancel neither the settings nor aChoice is touched, so the caller must not read aChoice
    // after false.
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Finalize();
    aChoice.fMethod = form.AutoMetricsOption();
    // The range box is read for optical metrics too, although that path doesn't show it; left
    // untouched, it stands at "Selected" and gives false.
    aChoice.fFirstRangeEntry = form.AllGlyphs();
    aChoice.fTarget = form.GetTarget();
    aChoice.fData = form.AutoMetricsData();
    return true;
}

} // namespace vt
