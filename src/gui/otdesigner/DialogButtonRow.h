// The row at the foot of the designer's small dialogs: Help on the left,
// opening the manual's page of its help context, then OK as the
// default button and Cancel, which rejects the dialog.
#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;

namespace vt::otdesigner {

struct TDialogButtonRow {
    QPushButton *Help;
    QPushButton *Ok;
    QPushButton *Cancel;
};

struct TDialogButtonTexts {
    QString Ok = QStringLiteral("&OK");
    QString OkObjectName = QStringLiteral("btnOk");
    QString Cancel = QStringLiteral("&Cancel");
};

// Appends the row to aLayout; the caller connects OK.
TDialogButtonRow AddDialogButtonRow(QDialog &aDialog, QBoxLayout &aLayout, int aHelpContext,
                                    const TDialogButtonTexts &aTexts = {});

} // namespace vt::otdesigner
