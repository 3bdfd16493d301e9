// TExternalsForm ("Configure Externals"): up to three outside programs the
// Tools menu offers, each a title (the menu caption) and a location (the
// program file). Browsing takes executable files only.
#pragma once

#include "framework/gui/Forms.KVBase.h"

class QLineEdit;
class QToolButton;

namespace vt::shell {
class TAppSettings;
}

namespace vt::dialogs {

// The text without leading and trailing blanks and control characters.
QString TrimmedOfControls(const QString &aText);

class TExternalsForm : public TKVBaseForm {
    Q_OBJECT
public:
    TExternalsForm(QWidget *aOwner, shell::TAppSettings &aSettings);

    void Initialize();
    void Finalize();
    // A chosen program: its path into location N (0-based), its base name
    // into the title; false for a file that is not executable.
    bool TakeProgram(int aIndex, const QString &aFileName);

    QLineEdit *edTitle[3];
    QLineEdit *edLocation[3];
    QToolButton *sbLoad[3];

private:
    void Browse(int aIndex);

    shell::TAppSettings &fSettings;
};

} // namespace vt::dialogs
