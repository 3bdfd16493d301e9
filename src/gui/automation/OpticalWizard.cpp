/*
 * Drives the frame of a wizard dialog: a stack of pages above a row of buttons, with an optional
 * preview that redraws on demand. A derived wizard adds its pages through AddPage, puts the
 * preview controls on one of them, and decides in NextPressed and BackPressed what the buttons do.
 * Whenever the stack changes page, and again when the dialog is shown, the focus moves to the
 * page's first usable field. One engine, built with the font and layer, serves each redraw, so
 * both must outlive the wizard.
 */
#include "gui/automation/OpticalWizard.h"

#include "framework/gui/Dialogs.h"
#include "framework/gui/HelpContext.h"
#include "framework/localization/LanguageManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vt {

namespace {

const TSnippetRec kNext{QStringLiteral("GlobalText.Next"), QStringLiteral("&Next")};
const TSnippetRec kFinish{QStringLiteral("GlobalText.Finish"), QStringLiteral("&Finish")};
const TSnippetRec kPreviewBasedOn{QStringLiteral("Metrics.PreviewBasedOn"),
                                  QStringLiteral("Preview based on glyph spacing factor: %d")};

constexpr int kMaxFactor = 50;
constexpr int kMaxPreviewText = 32;

QPushButton *button(QWidget *aParent, const QString &aName, const QString &aCaption)
{
    // QDialog makes its push buttons auto-default, so a focused Back or Cancel would take over the
    // Return key. Switching that off leaves Return to the one button set as default.
    auto *result = new QPushButton(aCaption, aParent);
    result->setObjectName(aName);
    result->setAutoDefault(false);
    return result;
}

} // namespace

TOpticalWizard::TOpticalWizard(QWidget *aParent, TFontContainer &aFont, const TBaseLayer *aLayer,
                               const QString &aCaption)
    : TKVBaseForm(aParent), fFont(aFont), fLayer(aLayer), fEngine(std::make_unique<TOpticalMetrics>(aFont, aLayer))
{
    setWindowTitle(aCaption);
    auto *layout = new QVBoxLayout(this);
    fPages = new QStackedWidget(this);
    fPages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(fPages);
    auto *buttons = new QHBoxLayout;
    QPushButton *help = button(this, QStringLiteral("btnHelp"), QStringLiteral("&Help"));
    fBack = button(this, QStringLiteral("btnBack"), QStringLiteral("< &Back"));
    fNext = button(this, QStringLiteral("btnNext"), SnippetText(kNext));
    QPushButton *cancel = button(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    fNext->setDefault(true);
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(fBack);
    buttons->addWidget(fNext);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    fBack->hide();
    // The lambdas call the virtuals at click time, when the derived wizard is complete. Calling
    // them directly from this constructor would not reach its overrides.
    connect(fNext, &QPushButton::clicked, this, [this] { NextPressed(); });
    connect(fBack, &QPushButton::clicked, this, [this] { BackPressed(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelpContext(HelpContext()); });
    // Connected last, because adding the first page to the empty stack already emits
    // currentChanged and FocusPage needs fNext to exist by then.
    connect(fPages, &QStackedWidget::currentChanged, this, &TOpticalWizard::FocusPage);
}

TOpticalWizard::~TOpticalWizard() = default;

QWidget *TOpticalWizard::AddPage(const QString &aName)
{
    auto *page = new QWidget(fPages);
    page->setObjectName(aName);
    fPages->addWidget(page);
    return page;
}

void TOpticalWizard::AddPreviewControls(QWidget *aPage, QVBoxLayout *aLayout)
{
    auto *factorRow = new QHBoxLayout;
    auto *factorLabel = new QLabel(QStringLiteral("Glyph &spacing factor (usually between 20 and 30)"), aPage);
    fFactor = new QSpinBox(aPage);
    fFactor->setObjectName(QStringLiteral("seOpticalFactor"));
    // Zero is left out and the top is 50, so typing 60 cannot reach the engine.
    fFactor->setRange(1, kMaxFactor);
    factorLabel->setBuddy(fFactor);
    factorRow->addWidget(factorLabel);
    factorRow->addWidget(fFactor);
    aLayout->addLayout(factorRow);

    auto *previewRow = new QHBoxLayout;
    auto *previewLabel = new QLabel(QStringLiteral("&Preview Text:"), aPage);
    fPreviewText = new QLineEdit(QStringLiteral("Preview Text"), aPage);
    fPreviewText->setObjectName(QStringLiteral("edPreview"));
    fPreviewText->setMaxLength(kMaxPreviewText);
    previewLabel->setBuddy(fPreviewText);
    QPushButton *update = button(aPage, QStringLiteral("btnUpdatePreview"), QStringLiteral("Update"));
    previewRow->addWidget(previewLabel);
    previewRow->addWidget(fPreviewText);
    previewRow->addWidget(update);
    aLayout->addLayout(previewRow);
    connect(update, &QPushButton::clicked, this, &TOpticalWizard::UpdatePreview);

    fExplanation = new QLabel(aPage);
    fExplanation->setObjectName(QStringLiteral("lblPreviewExplanation"));
    aLayout->addWidget(fExplanation);
    fPreview = new QLabel(aPage);
    fPreview->setObjectName(QStringLiteral("imPreview"));
    fPreview->setMinimumSize(560, 160);
    aLayout->addWidget(fPreview);
}

void TOpticalWizard::UpdatePreview()
{
    // A wizard that never called AddPreviewControls has none of these widgets, so the call does
    // nothing.
    if (!fFactor)
        return;
    fExplanation->setText(SnippetFormat(kPreviewBasedOn, {fFactor->value()}));
    // The derived wizard supplies the upem scale and figure choice; the fields set below replace
    // whatever it put in them. With factor 27 and scale 1.1 the engine works at 27 / 100 * 1.1 =
    // 0.297.
    TOpticalPreviewRequest request = PreviewRequest();
    request.Text = fPreviewText->text();
    request.Factor = fFactor->value();
    request.PixelsPerInch = logicalDpiX();
    // The minimum size gives a fixed picture, whatever the label has grown to.
    request.Size = fPreview->minimumSize();
    request.Window = palette().color(QPalette::Window);
    fPreviewImage = DrawOpticalPreview(fFont, fLayer, *fEngine, request);
    fPreview->setPixmap(QPixmap::fromImage(fPreviewImage));
}

void TOpticalWizard::ShowError(const QString &aText)
{
    if (fErrorHandler)
        fErrorHandler(aText);
    else
        MessageDlgLocalized(aText, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

void TOpticalWizard::SetNextCaption(bool aFinish)
{
    fNext->setText(SnippetText(aFinish ? kFinish : kNext));
}

// The page's first field in Tab order, so that a page reached with Return
// goes on from the keyboard; Next on a page without fields.
void TOpticalWizard::FocusPage()
{
    const QWidget *page = fPages->currentWidget();
    // The focus chain is a ring, so the walk ends when it comes back to the dialog. isVisibleTo is
    // used because it also answers correctly before the dialog is on screen.
    for (QWidget *field = nextInFocusChain(); page && field != this; field = field->nextInFocusChain())
        if (page->isAncestorOf(field) && (field->focusPolicy() & Qt::TabFocus) && field->isVisibleTo(this) &&
            field->isEnabled()) {
            field->setFocus(Qt::TabFocusReason);
            return;
        }
    fNext->setFocus();
}

void TOpticalWizard::showEvent(QShowEvent *aEvent)
{
    TKVBaseForm::showEvent(aEvent);
    FocusPage();
}

} // namespace vt
