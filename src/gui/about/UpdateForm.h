// TUpdateForm: "Software Update". Asks the maker's server whether a newer
// version exists (in the background once a run, or on request from the Help
// menu), shows the server's text, downloads the installer the user picks
// from it, checks its digest and records a verified installer as the
// pending update, which is opened at the next start or when the user
// restarts now.
//
// The request and the download never block the window: the request runs
// asynchronously, the download on its worker, and the pause before the
// second digest check is a timer.
#pragma once

#include "framework/gui/Forms.KVBase.h"
#include "services/update/UpdateInfo.h"

#include <QPointer>
#include <QTimer>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace vt {

class TDownloadThreadEx;
class TRichTextView;
class TUpdateRegistry;
class TUpdateRequest;

enum TUpdatePage : int { upCheck = 0, upText = 1, upDownload = 2, upFinished = 3 };

struct TUpdateOptions {
    int CheckInterval = 7;
    QString Language;
    // The registry file; empty for the program's own.
    QString RegistryFile;
};

class TUpdateForm : public TKVBaseForm {
public:
    TUpdateForm(QWidget *aOwner, const TUpdateOptions &aOptions);
    ~TUpdateForm() override;

    // Frees the dialog made before and makes a new one. In the background it
    // starts the background check and returns it (it stays until the next
    // call, FreeFormEx or its owner's end); in the foreground it runs the
    // check modally, frees the dialog and returns nil.
    static TUpdateForm *CreateFormEx(QWidget *aOwner, const TUpdateOptions &aOptions, bool aInBackground);
    static void FreeFormEx();
    // True once the user chose to restart now.
    static bool RestartRequested();

    void StartBackgroundCheck();
    // Shows page 3 at once when an installer waits already, else checks.
    void StartForegroundCheck();
    // The timer's work: sends the request.
    void Check();
    // Shows markup on the text page.
    void ShowText(const QString &aText);
    void LinkClicked(const QString &aTarget);

    int Page() const;
    bool CheckScheduled() const { return fTimer.isActive(); }
    const QString &TempName() const { return fTempName; }
    const QString &StatusText() const { return fStatusText; }
    TRichTextView &Content() const { return *fContent; }
    QPushButton &CancelButton() const { return *fCancel; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *aEvent) override;

private:
    void ShowPage(int aPage);
    void Answered(int aStatus, const QByteArray &aBody, const QString &aError);
    void StartDownload();
    void DownloadFinished(int aState, const QString &aText);
    void DownloadAndInstall();
    void SecondVerification(const QString &aFirstMessage);
    void Restart();

    bool fInBackground = false;
    TUpdateOptions fOptions;
    TUpdateInfo fUpdateInfo;
    const TInstallerInfo *fInstallerInfo = nullptr;
    std::unique_ptr<TUpdateRegistry> fRegSettings;
    std::unique_ptr<TUpdateRequest> fRequest;
    std::unique_ptr<TDownloadThreadEx> fDownloadThreadEx;
    bool fDownloading = false;
    bool fClosing = false;
    QString fTempName;
    QString fStatusText;
    QString fCheckFailed;
    QString fUpdateFailed;
    QTimer fTimer;

    QStackedWidget *fPages;
    QLabel *fCheckStatus;
    TRichTextView *fContent;
    QProgressBar *fDownload;
    QLabel *fDownloadProgress;
    QPushButton *fRestart;
    QPushButton *fCancel;
    QLabel *fDebug;
    QLabel *fDebug2;
};

} // namespace vt
