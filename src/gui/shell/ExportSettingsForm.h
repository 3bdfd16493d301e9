// TExportSettingsForm ("Font Export Settings") for the desktop (style 0) or
// the web export (style 1) of a project: the folder the export writes into,
// kept as "path" of the project's export settings section "options.ttf" or
// "options.woff". The field starts focused with its text selected, so a
// typed folder replaces it, and OK is the default button.
#pragma once

#include <QDialog>

class QLineEdit;

namespace vt {
class TMemIniFileEx;
}

namespace vt::shell {

class TExportSettingsForm : public QDialog {
    Q_OBJECT
public:
    TExportSettingsForm(QWidget *aOwner, TMemIniFileEx &aExportSettings);

    // 0 the desktop export, 1 the web export.
    void Initialize(int aStyle);
    // Stores the folder; called on OK.
    void Finalize();

    QLineEdit *edFolder;

private:
    TMemIniFileEx &fExportSettings;
    QString fSection;
};

} // namespace vt::shell
