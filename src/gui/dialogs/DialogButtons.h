// The bottom row every program dialog shares: OK as the one default button
// (so Return presses it from any field), Cancel answering Escape, and Help.
// The other buttons of a dialog never take the default on focus, or Return
// would press whichever button was last tabbed to.
#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;

namespace vt::dialogs {

struct TDialogButtons {
    QPushButton *OK;
    QPushButton *Cancel;
    QPushButton *Help;
};

// Adds the row to aLayout; OK runs aDialog's accept, Cancel its reject, Help
// opens the manual's page of aHelpContext (or of the context a dialog later
// puts into the button's property "helpContext").
TDialogButtons AddDialogButtons(QDialog &aDialog, QBoxLayout &aLayout, int aHelpContext,
                                const QString &aOK = QStringLiteral("&OK"),
                                const QString &aCancel = QStringLiteral("&Cancel"));
// Every push button of aDialog but aDefault stops taking the default.
void KeepDefaultButton(QDialog &aDialog, QPushButton &aDefault);

} // namespace vt::dialogs
