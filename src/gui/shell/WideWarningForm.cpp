/*
 * Builds a modal warning with a wrapped message, a tick box and either Yes and No or a single OK
 * button. ShowWideWarning drives it: create the form, arrange the buttons, set the message, call
 * Initialize, run the dialog and translate its outcome. Initialize copies MessageString and
 * DlgType into the widgets, so both must be set before it.
 */
#include "gui/shell/WideWarningForm.h"

#include "gui/shell/gui.scaling.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vt::shell {

const TSnippetRec SDontShowWarningAgain{QStringLiteral("Dialogs.DontShowWarningAgain"),
                                        QStringLiteral("Don't show this warning again")};

namespace {

const TSnippetRec SOk{QStringLiteral("GlobalMsgDlgOK"), QStringLiteral("OK")};

// When aHasIcon comes back false, the returned pixmap is only a filler and must not be shown.
QStyle::StandardPixmap IconOf(TMsgDlgType aType, bool &aHasIcon)
{
    aHasIcon = true;
    switch (aType) {
    case TMsgDlgType::mtError:
        return QStyle::SP_MessageBoxCritical;
    case TMsgDlgType::mtInformation:
        return QStyle::SP_MessageBoxInformation;
    case TMsgDlgType::mtConfirmation:
        return QStyle::SP_MessageBoxQuestion;
    case TMsgDlgType::mtCustom:
        aHasIcon = false;
        return QStyle::SP_MessageBoxWarning;
    default:
        return QStyle::SP_MessageBoxWarning;
    }
}

} // namespace

TWideWarningForm::TWideWarningForm(QWidget *aOwner) : TKVBaseForm(aOwner)
{
    setObjectName(QStringLiteral("WideWarningForm"));
    setWindowTitle(QStringLiteral("Warning"));
    gui::scaling::ApplyDialogFontAndColor(this, 0);
    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    fIcon = new QLabel(this);
    fIcon->setObjectName(QStringLiteral("Image"));
    fIcon->setAlignment(Qt::AlignTop);
    fIcon->hide();
    fMessage = new QLabel(this);
    fMessage->setObjectName(QStringLiteral("lblMessage"));
    fMessage->setWordWrap(true);
    fMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    body->addWidget(fIcon);
    body->addWidget(fMessage, 1);
    layout->addLayout(body, 1);
    fDontShowAgain = new QCheckBox(SnippetText(SDontShowWarningAgain), this);
    fDontShowAgain->setObjectName(QStringLiteral("cbDontShowAgain"));
    layout->addWidget(fDontShowAgain);
    auto *buttons = new QHBoxLayout;
    fYes = new QPushButton(QStringLiteral("&Yes"), this);
    fYes->setObjectName(QStringLiteral("btnYes"));
    fYes->setDefault(true);
    fNo = new QPushButton(QStringLiteral("&No"), this);
    fNo->setObjectName(QStringLiteral("btnNo"));
    // Without this, No would become the default button on gaining focus; now Enter stays with Yes.
    fNo->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(fYes);
    buttons->addSpacing(8);
    buttons->addWidget(fNo);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(fYes, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(fNo, &QPushButton::clicked, this, [this] { done(mrNo); });
    // Ticking the box disables No, so the warning cannot be silenced together with a No; clearing
    // the tick enables the button again.
    connect(fDontShowAgain, &QCheckBox::toggled, fNo, [this](bool aTicked) { fNo->setEnabled(!aTicked); });
    const int ppi = gui::scaling::ScreenPPI();
    resize(gui::scaling::ScaleFrom96(520, ppi), gui::scaling::ScaleFrom96(200, ppi));
}

// Works one way only: once the form has its single button, a later call with true does not bring
// Yes and No back. The OK button is fYes under another text, so pressing it still returns mrYes.
void TWideWarningForm::ArrangeButtons(bool aYesNo)
{
    if (aYesNo)
        return;
    fYes->setText(SnippetText(SOk));
    fNo->hide();
}

void TWideWarningForm::Initialize()
{
    fMessage->setText(MessageString);
    bool hasIcon = false;
    const QStyle::StandardPixmap kind = IconOf(DlgType, hasIcon);
    fIcon->setVisible(hasIcon);
    if (hasIcon) {
        // The style supplies the size, so the icon matches the one in its own message boxes.
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        fIcon->setPixmap(style()->standardIcon(kind, nullptr, this).pixmap(size, size));
    }
    fYes->setFocus();
}

TWideWarningResult ShowWideWarning(QWidget *aOwner, const QString &aCaption, const QString &aMessage, bool aYesNo)
{
    auto form = MakeForm<TWideWarningForm>(aOwner);
    form->setWindowTitle(aCaption);
    form->ArrangeButtons(aYesNo);
    form->MessageString = aMessage;
    form->Initialize();
    // Sounded before exec, which does not return until the dialog is closed.
    QApplication::beep();
    TWideWarningResult result;
    result.ModalResult = form->exec();
    // Escape or the window's close button ends the dialog as Rejected; callers get mrCancel
    // instead and can tell it from a No.
    if (result.ModalResult == QDialog::Rejected)
        result.ModalResult = mrCancel;
    // Read after any outcome, so a tick counts even when the dialog was cancelled.
    result.ShowAgain = !form->DontShowAgain().isChecked();
    return result;
}

} // namespace vt::shell
