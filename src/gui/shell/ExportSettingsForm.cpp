/*
 * Edits the export folder kept in a project's settings: Initialize chooses the section and fills
 * the field, and Finalize writes the field back to that same section, so Initialize has to run
 * before OK is pressed.
 */
#include "gui/shell/ExportSettingsForm.h"

#include "framework/utils.meminifileex.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace vt::shell {

TExportSettingsForm::TExportSettingsForm(QWidget *aOwner, TMemIniFileEx &aExportSettings)
    : QDialog(aOwner), edFolder(new QLineEdit(this)), fExportSettings(aExportSettings)
{
    setObjectName(QStringLiteral("ExportSettingsForm"));
    setWindowTitle(QStringLiteral("Font Export Settings"));
    edFolder->setObjectName(QStringLiteral("edFolder"));
    edFolder->setMinimumWidth(420);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // The folder is stored before accept() ends the dialog, so the settings are already up to date
    // when the caller sees the result; Cancel goes straight to reject() and writes nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Finalize();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Export &folder:"), edFolder);
    layout->addRow(buttons);
}

void TExportSettingsForm::Initialize(int aStyle)
{
    // Any style other than 1 gets the desktop section.
    fSection = aStyle == 1 ? QStringLiteral("options.woff") : QStringLiteral("options.ttf");
    edFolder->setText(fExportSettings.ReadString(fSection, QStringLiteral("path"), QString()));
    edFolder->selectAll();
    edFolder->setFocus();
}

void TExportSettingsForm::Finalize()
{
    fExportSettings.WriteString(fSection, QStringLiteral("path"), edFolder->text().trimmed());
}

} // namespace vt::shell
