// The save dialog of a validation report text file, shared by the wizard and
// the validation panel: "Text File (*.txt)" or all files, the extension
// "txt" added, overwriting confirmed. Not native, so that it looks the same
// everywhere and tests can reach it.
#pragma once

class QFileDialog;
class QWidget;

namespace vt {

class TRecurReportList;

QFileDialog *MakeValidationReportSaveDialog(QWidget *aParent);
// Runs the dialog; on OK writes aReport to the chosen file and keeps only
// its name for the next time. Raises when the file cannot be written.
void SaveValidationReportAs(QFileDialog &aDialog, const TRecurReportList &aReport);

} // namespace vt
