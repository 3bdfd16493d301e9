// The welcome dialog: greets the user at start, points to the help, the
// manual and the maker's support pages, and asks whether to greet again.
// Shown without being modal; closing it frees it and stores the answer.
#pragma once

#include "gui/about/RichViewDialog.h"

#include <functional>

class QCheckBox;
class QPushButton;

namespace vt {

namespace shell {
class TAppSettings;
}

class TAbstractWelcomeDialog : public TRichViewDialog {
public:
    explicit TAbstractWelcomeDialog(QWidget *aOwner);

    void Initialize() {}
    QCheckBox &ShowStartup() const { return *fShowStartup; }

protected:
    QCheckBox *fShowStartup;
    QPushButton *fClose;
};

class TWelcomeForm : public TAbstractWelcomeDialog {
public:
    TWelcomeForm(QWidget *aOwner, shell::TAppSettings &aSettings);
    ~TWelcomeForm() override;

    // Opens the program's help contents for the [j=help] link.
    std::function<void()> OnShowHelp;

protected:
    void ExecuteCommand(const QString &aName) override;
    void GetContent(QString &aText) override;

private:
    shell::TAppSettings &fSettings;
};

// Shows the dialog when the settings ask for it; the dialog frees itself.
void ShowWelcomeIfWanted(QWidget *aOwner, shell::TAppSettings &aSettings, std::function<void()> aShowHelp);

} // namespace vt
