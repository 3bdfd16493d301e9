// TFontInstallWizardForm ("Font Installation Wizard"): installs the
// document's font for the user. It works out the name the font will be known
// by and its file in the per-user fonts folder, exports the font as a desktop
// font to the temporary folder on a worker, moves a font installed there
// under the same name to the trash and copies the new file into place, then
// renews fontconfig's cache. Pages: start, ready, progress, finished.
#pragma once

#include "framework/gui/Forms.KVBase.h"
#include "gui/dialogs/FontInstallation.h"

#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace vt {
class TAbstractFontExportThread;
class TCustomIniFile;
class TFontContainer;
enum class TProgressThreadState : int;
}

namespace vt::dialogs {

enum class TInstallStep { isStart, isPreparing, isExporting, isAbortExport, isInstalling, isAborted, isFailed, isSuccess };

class TFontInstallWizardForm : public TKVBaseForm {
    Q_OBJECT
public:
    // aFontsFolder: where fonts are installed (the per-user fonts folder).
    TFontInstallWizardForm(QWidget *aOwner, TFontContainer &aFont, const TCustomIniFile &aExportSettings,
                           const QString &aFontsFolder);
    ~TFontInstallWizardForm() override;

    void Initialize();

    TInstallStep Step() const { return fStep; }
    const TFontInstallNames &Names() const { return fNames; }
    const QString &InstallFontLocation() const { return fInstallFontLocation; }
    const QString &CurrentFontLocation() const { return fCurrentFontLocation; }
    QLabel &StartText() const { return *fStartText; }
    QPushButton &NextButton() const { return *fNext; }
    QPushButton &BackButton() const { return *fBack; }

public slots:
    void reject() override;

private:
    void showStart();
    void next();
    void back();
    void startExport();
    void exportFinished(TProgressThreadState aState, const QString &aText);
    void install();
    void showFailure(const QString &aLabel, const QString &aError);
    void showFinished();

    TFontContainer &fFont;
    const TCustomIniFile &fExportSettings;
    QString fFontsFolder;
    TInstallStep fStep = TInstallStep::isStart;
    TFontInstallNames fNames;
    QString fCurrentFontLocation;
    QString fInstallFontLocation;
    QString fExportFontLocation;
    std::unique_ptr<TAbstractFontExportThread> fExportThread;

    QStackedWidget *fPages;
    QWidget *fStart;
    QWidget *fReady;
    QWidget *fProgress;
    QWidget *fFinished;
    QLabel *fStartText;
    QLabel *fProgressText;
    QProgressBar *fBar;
    QPlainTextEdit *fError;
    QPlainTextEdit *fFinishedText;
    QLabel *fEnjoy;
    QPushButton *fHelp;
    QPushButton *fCancel;
    QPushButton *fBack;
    QPushButton *fNext;
};

} // namespace vt::dialogs
