/*
 * Builds the dialog once for its owner, then runs it for each save and writes the report to the
 * chosen path.
 */
#include "gui/automation/ValidationSaveDialog.h"

#include "automation/validation/ValidationReport.h"

#include <QFileDialog>
#include <QFileInfo>

namespace vt {

QFileDialog *MakeValidationReportSaveDialog(QWidget *aParent)
{
    auto *dialog = new QFileDialog(aParent, QStringLiteral("Save Validation Report"));
    dialog->setObjectName(QStringLiteral("SaveValidationReportDialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters({QStringLiteral("Text File (*.txt)"), QStringLiteral("All Files (*.*)")});
    // A name typed without an extension gets this one: "report" becomes "report.txt".
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    return dialog;
}

void SaveValidationReportAs(QFileDialog &aDialog, const TRecurReportList &aReport)
{
    if (aDialog.exec() != QDialog::Accepted || aDialog.selectedFiles().isEmpty())
        return;
    const QString path = aDialog.selectedFiles().first();
    // This comes before the write, so the name is kept even when writing raises; the full path was
    // copied above.
    aDialog.selectFile(QFileInfo(path).fileName());
    SaveValidationReport(aReport, path);
}

} // namespace vt
