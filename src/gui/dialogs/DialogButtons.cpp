/*
 * Builds the closing button row of a dialog and connects it, and settles which push button Return
 * presses.
 */
#include "gui/dialogs/DialogButtons.h"

#include "framework/gui/HelpContext.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace vt::dialogs {

TDialogButtons AddDialogButtons(QDialog &aDialog, QBoxLayout &aLayout, int aHelpContext, const QString &aOK,
                                const QString &aCancel)
{
    // The dialog is the parent and deletes the buttons; callers only borrow the pointers.
    TDialogButtons buttons{new QPushButton(aOK, &aDialog), new QPushButton(aCancel, &aDialog),
                           new QPushButton(QStringLiteral("&Help"), &aDialog)};
    buttons.OK->setObjectName(QStringLiteral("btnOK"));
    buttons.Cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons.Help->setObjectName(QStringLiteral("btnHelp"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *button : {buttons.OK, buttons.Cancel, buttons.Help})
        row->addWidget(button);
    aLayout.addLayout(row);
    QObject::connect(buttons.OK, &QPushButton::clicked, &aDialog, &QDialog::accept);
    QObject::connect(buttons.Cancel, &QPushButton::clicked, &aDialog, &QDialog::reject);
    ConnectHelpButton(*buttons.Help, aHelpContext);
    buttons.OK->setDefault(true);
    return buttons;
}

void KeepDefaultButton(QDialog &aDialog, QPushButton &aDefault)
{
    // The search reaches into nested widgets but finds only buttons that exist now, so call this
    // after the dialog is built. A push button added later would take the default on focus.
    for (QPushButton *button : aDialog.findChildren<QPushButton *>())
        button->setAutoDefault(button == &aDefault);
    aDefault.setDefault(true);
}

} // namespace vt::dialogs
