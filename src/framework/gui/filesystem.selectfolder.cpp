/*
 * Wraps Qt's folder picker in two steps: TSelectFolderEx shows it and keeps the choice, and
 * SelectExistingFolder adds the check on disk and the error message.
 */
#include "framework/gui/filesystem.selectfolder.h"

#include "framework/gui/Dialogs.h"
#include "framework/localization/LanguageManager.h"

#include <QDir>
#include <QFileDialog>

namespace vt {

const TSnippetRec SSelectedFolderNotValid{QStringLiteral("Dialogs.SelectedFolderNotValid"),
                                          QStringLiteral("The selected folder is not valid. Please try again.")};

// The toolkit's own picker rather than the desktop's, so that it behaves and
// takes keys alike on every desktop.
bool TSelectFolderEx::SelectSingleDirectory(const QString &aPath, const QString &aTitle)
{
    QFileDialog dialog(fOwner);
    // Set first, because Qt wants this option chosen before other properties of the dialog change.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!aTitle.isEmpty())
        dialog.setWindowTitle(aTitle);
    if (!aPath.isEmpty())
        dialog.setDirectory(aPath);
    // A cancelled dialog leaves fFolder as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fFolder = dialog.selectedFiles().first();
    return true;
}

bool SelectExistingFolder(QWidget *aOwner, QString &aFolder, const QString &aTitle)
{
    TSelectFolderEx select(aOwner);
    if (!select.SelectSingleDirectory(aFolder, aTitle))
        return false;
    // Assigned before the check, so after a refusal the caller holds the rejected path, and a
    // false result alone does not mean that aFolder is unchanged.
    aFolder = select.Folder();
    if (QDir(aFolder).exists())
        return true;
    MessageDlgLocalized(SnippetText(SSelectedFolderNotValid), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return false;
}

} // namespace vt
