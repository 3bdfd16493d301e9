// The program's message dialog: the toolkit's message box with the buttons'
// captions taken from the language manager ("GlobalMsgDlg..." snippets).
#pragma once

#include "framework/localization/LanguageManager.h"

#include <QString>
#include <memory>

class QMessageBox;

namespace vt {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Modal results, one per button kind.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrHelp = 9,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

int ModalResultOf(TMsgDlgBtn button);

// The default button: OK when in the set, else Yes when in the set, else Retry
// (no default when Retry is missing too).
bool DefaultMsgDlgButton(TMsgDlgButtons buttons, TMsgDlgBtn &button);

// Builds the dialog without showing it: text, icon and caption of the type, one
// button per kind in the set in kind order with its translated caption, and the
// default button. The modal result of a button is its "modalResult" property.
std::unique_ptr<QMessageBox> CreateMessageDlgLocalized(const QString &msg, TMsgDlgType dlgType,
                                                       TMsgDlgButtons buttons);

// Shows the dialog modally and returns the modal result of the pressed button
// (mrCancel when it was closed otherwise). The help context is accepted for
// callers' sake; there is no help system to open.
int MessageDlgLocalized(const QString &msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx = 0);

} // namespace vt
