/*
 * Builds the three buttons as children of the dialog, which therefore deletes them; the returned
 * struct only points to them. Help and Cancel are wired here.
 */
#include "gui/otdesigner/DialogButtonRow.h"

#include "framework/gui/HelpContext.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace vt::otdesigner {

TDialogButtonRow AddDialogButtonRow(QDialog &aDialog, QBoxLayout &aLayout, int aHelpContext,
                                    const TDialogButtonTexts &aTexts)
{
    TDialogButtonRow row;
    row.Help = new QPushButton(QStringLiteral("&Help"), &aDialog);
    row.Help->setObjectName(QStringLiteral("btnHelp"));
    ConnectHelpButton(*row.Help, aHelpContext);
    // A push button in a dialog is auto-default unless told otherwise, and would take over as
    // default when focused. With this off here and for Cancel, OK stays the default.
    row.Help->setAutoDefault(false);
    row.Ok = new QPushButton(aTexts.Ok, &aDialog);
    row.Ok->setObjectName(aTexts.OkObjectName);
    row.Ok->setDefault(true);
    row.Cancel = new QPushButton(aTexts.Cancel, &aDialog);
    row.Cancel->setObjectName(QStringLiteral("btnCancel"));
    row.Cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(row.Help);
    buttons->addStretch();
    buttons->addWidget(row.Ok);
    buttons->addWidget(row.Cancel);
    aLayout.addLayout(buttons);
    QObject::connect(row.Cancel, &QPushButton::clicked, &aDialog, &QDialog::reject);
    return row;
}

} // namespace vt::otdesigner
