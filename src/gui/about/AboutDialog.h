// The about dialog: product, version with the build's real bitness,
// copyright, the maker's address, the credits and the system it runs on.
// Typing 7 then 3 shows a button that raises an error on purpose, to try the
// problem reports.
#pragma once

#include "framework/gui/Forms.KVBase.h"

class QLabel;
class QPushButton;

namespace vt {

class TAbstractAboutDialog : public TKVBaseForm {
public:
    explicit TAbstractAboutDialog(QWidget *aOwner = nullptr);

    // Creates the dialog, shows it modally with the credits and frees it.
    template <class TDialog>
    static void ShowModalEx(const QString &aCredits)
    {
        auto dialog = MakeForm<TDialog>(nullptr);
        dialog->SetCredits(aCredits);
        dialog->exec();
    }

    void SetCredits(const QString &aCredits);
    // "Version 15.0.0.0 (64-bit)".
    static QString VersionText();
    QPushButton &CrashButton() const { return *fCrash; }

protected:
    void keyPressEvent(QKeyEvent *aEvent) override;
    void showEvent(QShowEvent *aEvent) override;

private:
    void Crash();
    void ApplyLayout();

    bool fCrashCount = false;
    QLabel *fAppName;
    QLabel *fVersion;
    QLabel *fCopyright;
    QLabel *fCredits;
    QPushButton *fCrash;
};

class TAboutDialog : public TAbstractAboutDialog {
public:
    using TAbstractAboutDialog::TAbstractAboutDialog;
};

// The credits of the about dialog: the open-source libraries the program is
// built with.
QString AboutCredits();

} // namespace vt
