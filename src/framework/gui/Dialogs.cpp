/*
 * Builds and runs a modal message box from a set of button kinds. One table ties each kind to its
 * modal result and its role, and its order also decides how captions are matched to buttons. The
 * result travels as a property on each button, written while the box is built and read back after
 * it closes.
 */
#include "framework/gui/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vt {

namespace {

struct TButtonKind {
    TMsgDlgBtn Button;
    int Result;
    QMessageBox::ButtonRole Role;
};

// The rows must stay in the enum's order, because ModalResultOf uses the enum value as the index.
// QMessageBox arranges buttons by role and platform, so their order on screen may differ from this
// one.
const TButtonKind kButtonKinds[kMsgDlgBtnCount] = {
    {TMsgDlgBtn::mbYes, mrYes, QMessageBox::YesRole},
    {TMsgDlgBtn::mbNo, mrNo, QMessageBox::NoRole},
    {TMsgDlgBtn::mbOK, mrOk, QMessageBox::AcceptRole},
    {TMsgDlgBtn::mbCancel, mrCancel, QMessageBox::RejectRole},
    {TMsgDlgBtn::mbAbort, mrAbort, QMessageBox::RejectRole},
    {TMsgDlgBtn::mbRetry, mrRetry, QMessageBox::AcceptRole},
    {TMsgDlgBtn::mbIgnore, mrIgnore, QMessageBox::AcceptRole},
    {TMsgDlgBtn::mbAll, mrAll, QMessageBox::YesRole},
    {TMsgDlgBtn::mbNoToAll, mrNoToAll, QMessageBox::NoRole},
    {TMsgDlgBtn::mbYesToAll, mrYesToAll, QMessageBox::YesRole},
    {TMsgDlgBtn::mbHelp, mrHelp, QMessageBox::HelpRole},
    {TMsgDlgBtn::mbClose, mrClose, QMessageBox::RejectRole},
};

QString DialogCaption(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Warning");
    case TMsgDlgType::mtError:
        return QStringLiteral("Error");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Confirm");
    case TMsgDlgType::mtCustom:
        break;
    }
    // A custom dialog has no caption of its own and shows the application's name.
    return QApplication::applicationDisplayName();
}

QMessageBox::Icon DialogIcon(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int ModalResultOf(TMsgDlgBtn button)
{
    return kButtonKinds[int(button)].Result;
}

// The button is written even when there is no default: it then holds mbRetry and the result is
// false, so callers must test the result first.
bool DefaultMsgDlgButton(TMsgDlgButtons buttons, TMsgDlgBtn &button)
{
    for (TMsgDlgBtn candidate : {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbYes}) {
        if (buttons.Contains(candidate)) {
            button = candidate;
            return true;
        }
    }
    button = TMsgDlgBtn::mbRetry;
    return buttons.Contains(TMsgDlgBtn::mbRetry);
}

std::unique_ptr<QMessageBox> CreateMessageDlgLocalized(const QString &msg, TMsgDlgType dlgType,
                                                       TMsgDlgButtons buttons)
{
    auto box = std::make_unique<QMessageBox>();
    box->setIcon(DialogIcon(dlgType));
    box->setWindowTitle(DialogCaption(dlgType));
    box->setText(msg);
    TButtonCaptions captions;
    // Without a language manager the list stays empty, and each button falls back to its snippet's
    // own text.
    if (TLanguageManager *manager = LanguageManager())
        captions = manager->GetCustomButtonCaptions(buttons);
    TMsgDlgBtn defaultKind;
    const bool hasDefault = DefaultMsgDlgButton(buttons, defaultKind);
    // Counts only the kinds in the set: for Yes and Cancel, Yes takes caption 0 and Cancel caption
    // 1, although their table rows are 0 and 3. The manager's captions must therefore come in
    // table order.
    int next = 0;
    for (const TButtonKind &kind : kButtonKinds) {
        if (!buttons.Contains(kind.Button))
            continue;
        const QString caption =
            next < captions.size() ? captions[next] : MsgDlgButtonSnippet(kind.Button).Text;
        ++next;
        QPushButton *button = box->addButton(caption, kind.Role);
        button->setProperty("modalResult", kind.Result);
        if (hasDefault && kind.Button == defaultKind)
            box->setDefaultButton(button);
        // Escape and the window's close box then act as Cancel; without a Cancel button
        // QMessageBox applies its own rules.
        if (kind.Button == TMsgDlgBtn::mbCancel)
            box->setEscapeButton(button);
    }
    return box;
}

int MessageDlgLocalized(const QString &msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx)
{
    Q_UNUSED(helpCtx);
    const std::unique_ptr<QMessageBox> box = CreateMessageDlgLocalized(msg, dlgType, buttons);
    // The return value of exec is left aside, since Qt gives an opaque value there for buttons
    // added with their own text.
    box->exec();
    const QAbstractButton *clicked = box->clickedButton();
    if (!clicked)
        return mrCancel;
    // A button without a numeric property counts as Cancel.
    bool ok = false;
    const int result = clicked->property("modalResult").toInt(&ok);
    return ok ? result : mrCancel;
}

} // namespace vt
