/*
 * Leads one update dialog through four stacked pages: checking, server text, downloading and
 * finished. A timer calls Check, the reply arrives in Answered, and an install link in the shown
 * text starts the download worker. The worker's end passes through DownloadFinished to the
 * installer check, which either records a pending update or ends on the text page with an error.
 * CreateFormEx keeps its single form in gUpdateForm, while fDownloading and fClosing decide
 * whether a request to leave stops the worker, closes the window or is ignored. The wish to
 * restart is held outside the form, so it can be read after the form is gone.
 */
#include "gui/about/UpdateForm.h"

#include "BuildInfo.h"
#include "framework/Format.h"
#include "framework/System.h"
#include "framework/localization/LanguageManager.h"
#include "framework/utils.exceptionhandler.h"
#include "framework/weblinks.h"
#include "gui/about/HeaderPicture.h"
#include "gui/about/RichTextView.h"
#include "gui/shell/gui.scaling.h"
#include "services/update/DownloadThreadEx.h"
#include "services/update/PendingUpdate.h"
#include "services/update/UpdateRegistry.h"
#include "services/update/UpdateRequest.h"
#include "services/update/UpdateSchedule.h"
#include "services/update/utils.downloader.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vt {

namespace {

// A QPointer because the form may be deleted by its owner first; the pointer then turns null and
// FreeFormEx deletes nothing.
QPointer<TUpdateForm> gUpdateForm;
bool gRestartRequested = false;

// The caption the Cancel button takes as soon as ShowText has put a text on the page.
const TSnippetRec SClose{QStringLiteral("GlobalMsgDlgClose"), QStringLiteral("&Close")};

QLabel *CentredText(QWidget *aParent, const char *aName, const QString &aText)
{
    auto *label = new QLabel(aText, aParent);
    label->setObjectName(QString::fromLatin1(aName));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The title hint without a close-button hint leaves the Cancel button as the regular way out. The
// pages are built here once and later only switched, so each widget the other methods use exists
// from the start.
TUpdateForm::TUpdateForm(QWidget *aOwner, const TUpdateOptions &aOptions)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), fOptions(aOptions),
      fRegSettings(std::make_unique<TUpdateRegistry>(aOptions.RegistryFile)),
      fRequest(std::make_unique<TUpdateRequest>())
{
    setObjectName(QStringLiteral("UpdateForm"));
    setWindowTitle(QStringLiteral("Software Update"));
    gui::scaling::ApplyDialogFontAndColor(this, 0);
    const QString product = QStringLiteral(VT_PRODUCT_NAME);
    // Formatted in two steps: the first %s becomes the product name and the second is replaced by
    // a literal "%s", so the finished template still has one place for the error that Answered or
    // DownloadFinished fills in later.
    fCheckFailed = Format(QStringLiteral("[h2]Update check failed[/h2][br][br]Cannot check for updates. ") +
                              QStringLiteral("Please make sure that:[br] [li] You are connected to the internet [li] "
                                             "%s is allowed to make outgoing connections in your firewall.[br][br]"
                                             "The error was:[br][br]%s"),
                          {product, QStringLiteral("%s")});
    const QString home = WebPageAddress(wpHome, false);
    // Only the link piece goes through arg(), which puts the address into both %1 places, as
    // target and as visible text. The %s at the end stays for SecondVerification.
    fUpdateFailed = QStringLiteral("[h2]Update failed[/h2][br][br]The installation of the update failed.[br][br]"
                                   "Please visit our website at ") +
                    QStringLiteral("[a=%1]%1[/a]").arg(home) +
                    QStringLiteral(" and download the update from there.[br][br]The error returned was:[br][br]%s");

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    auto *panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new THeaderPicture(panel));
    // Pages are numbered in the order of the addWidget calls below, and that order must match
    // TUpdatePage: check 0, text 1, download 2, finished 3. ShowPage passes these values straight
    // on as indexes.
    fPages = new QStackedWidget(panel);
    fPages->setObjectName(QStringLiteral("pcPages"));

    auto *checkPage = new QWidget(fPages);
    auto *checkLayout = new QVBoxLayout(checkPage);
    fCheckStatus = CentredText(checkPage, "lblCheckStatus", QStringLiteral("Connecting to update server"));
    auto *marquee = new QProgressBar(checkPage);
    // An empty range makes the bar a busy indicator, since the length of a request is unknown.
    marquee->setRange(0, 0);
    checkLayout->addStretch(1);
    checkLayout->addWidget(fCheckStatus);
    checkLayout->addWidget(marquee);
    checkLayout->addStretch(1);
    fPages->addWidget(checkPage);

    fContent = new TRichTextView(fPages);
    fContent->OnLinkClicked = [this](const QString &aTarget) { LinkClicked(aTarget); };
    fPages->addWidget(fContent);

    auto *downloadPage = new QWidget(fPages);
    auto *downloadLayout = new QVBoxLayout(downloadPage);
    fDownload = new QProgressBar(downloadPage);
    fDownload->setObjectName(QStringLiteral("pbDownload"));
    fDownload->setRange(0, 100);
    fDownloadProgress = CentredText(downloadPage, "lblDownloadProgress", TDownloadThreadEx::InitialProgressText());
    fDownloadProgress->hide();
    downloadLayout->addStretch(1);
    downloadLayout->addWidget(CentredText(downloadPage, "lblDownloadStatus", QStringLiteral("Downloading installation file")));
    downloadLayout->addWidget(fDownload);
    downloadLayout->addWidget(fDownloadProgress);
    downloadLayout->addStretch(1);
    fPages->addWidget(downloadPage);

    auto *finishedPage = new QWidget(fPages);
    auto *finishedLayout = new QVBoxLayout(finishedPage);
    finishedLayout->addWidget(CentredText(
        finishedPage, "lblDownloadF1",
        Format(QStringLiteral("The installer was downloaded successfully and is ready to be installed.\n"
                              "Click the 'Restart %0:s Now' button to restart %0:s and begin the installation."),
               {product})));
    fRestart = new QPushButton(Format(QStringLiteral("Restart %s Now"), {product}), finishedPage);
    fRestart->setObjectName(QStringLiteral("btnRestart"));
    connect(fRestart, &QPushButton::clicked, this, &TUpdateForm::Restart);
    finishedLayout->addWidget(fRestart, 0, Qt::AlignHCenter);
    finishedLayout->addWidget(CentredText(
        finishedPage, "lblDownloadF2",
        Format(QStringLiteral("If you click the 'Cancel' button %0:s will be updated next time you run it."), {product})));
    fPages->addWidget(finishedPage);
    column->addWidget(fPages, 1);
    layout->addWidget(panel, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 0, 10, 0);
    fDebug = new QLabel(this);
    fDebug->setObjectName(QStringLiteral("lblDebug"));
    fDebug2 = new QLabel(this);
    fDebug2->setObjectName(QStringLiteral("lblDebug2"));
    fCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    fCancel->setObjectName(QStringLiteral("btnCancel"));
    fCancel->setAutoDefault(false);
    connect(fCancel, &QPushButton::clicked, this, &TUpdateForm::reject);
    bottom->addWidget(fDebug);
    bottom->addWidget(fDebug2);
    bottom->addStretch(1);
    bottom->addWidget(fCancel);
    layout->addLayout(bottom);
    // Buttons in a dialog are auto-default, so Return could press one by accident. With that off
    // for all of them, Return has a default button only when ShowPage makes the restart button
    // one.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    // Single shot: each start() leads to one Check a second later, and CheckScheduled() is true
    // during that second.
    fTimer.setInterval(1000);
    fTimer.setSingleShot(true);
    connect(&fTimer, &QTimer::timeout, this, &TUpdateForm::Check);
    const int ppi = gui::scaling::ScreenPPI();
    setFixedSize(gui::scaling::ScaleFrom96(544, ppi), gui::scaling::ScaleFrom96(473, ppi));
    ShowPage(upCheck);
}

TUpdateForm::~TUpdateForm()
{
    // The worker is told to stop before the dialog that hears from it goes.
    if (fDownloadThreadEx) {
        // Both callbacks capture this, so they are cleared before Abort; otherwise the end of the
        // worker could call DownloadFinished on a form being destroyed.
        fDownloadThreadEx->SetOnProgress(nullptr);
        fDownloadThreadEx->SetOnFinished(nullptr);
        fDownloadThreadEx->Abort();
    }
}

// The form is stored in gUpdateForm before any check starts. In the foreground exec() blocks until
// the user is done, and the second FreeFormEx also copes with an owner that deleted the form
// meanwhile.
TUpdateForm *TUpdateForm::CreateFormEx(QWidget *aOwner, const TUpdateOptions &aOptions, bool aInBackground)
{
    FreeFormEx();
    auto *form = new TUpdateForm(aOwner, aOptions);
    form->AfterConstruction();
    gUpdateForm = form;
    if (aInBackground) {
        form->StartBackgroundCheck();
        return form;
    }
    form->StartForegroundCheck();
    form->exec();
    FreeFormEx();
    return nullptr;
}

void TUpdateForm::FreeFormEx()
{
    delete gUpdateForm.data();
    gUpdateForm.clear();
}

bool TUpdateForm::RestartRequested()
{
    return gRestartRequested;
}

int TUpdateForm::Page() const
{
    return fPages->currentIndex();
}

// Every page change goes through here so that the default button and the focus follow the page.
// Leaving the finished page takes the default away from the restart button again.
void TUpdateForm::ShowPage(int aPage)
{
    fPages->setCurrentIndex(aPage);
    fRestart->setDefault(aPage == upFinished);
    if (aPage == upFinished)
        fRestart->setFocus();
    else if (aPage == upText)
        fContent->setFocus();
}

// The timer starts only when the interval and the stored data make a check due. Otherwise the form
// stays hidden and idle and no request is sent.
void TUpdateForm::StartBackgroundCheck()
{
    fInBackground = true;
    if (DecideBackgroundCheck(fOptions.CheckInterval, *fRegSettings, TSystemUtils::ToDayCount(QDateTime::currentDateTime())) ==
        TBackgroundCheck::bcDue)
        fTimer.start();
}

// The check interval plays no part here, because the user asked. A pending installer found in the
// registry leads directly to the finished page without contacting the server.
void TUpdateForm::StartForegroundCheck()
{
    fInBackground = false;
    TPendingUpdate pending;
    if (FindPendingUpdate(*fRegSettings, TSystemUtils::AppVersion(), pending))
        ShowPage(upFinished);
    else
        fTimer.start();
}

void TUpdateForm::Check()
{
    // Matters when Check is called directly while the timer is still running: without it the
    // timeout would send a second request.
    fTimer.stop();
    fRequest->Start(UpdateRequestAddress(fInBackground, fOptions.Language),
                    [this](int aStatus, const QByteArray &aBody, const QString &aError) {
                        Answered(aStatus, aBody, aError);
                    });
}

// Status 0 means no HTTP status came back, so the transport's own error is shown; any other status
// but 200, such as 404, gives the fixed sentence. In the background a failure only fills the
// hidden text page, as exec() is reached solely when updates exist.
void TUpdateForm::Answered(int aStatus, const QByteArray &aBody, const QString &aError)
{
    if (aStatus != 200) {
        ShowText(Format(fCheckFailed, {aStatus == 0 ? aError : QStringLiteral("Failed to get response from update url.")}));
        return;
    }
    fCheckStatus->setText(QStringLiteral("Checking for new versions"));
    try {
        fUpdateInfo.LoadFromBytes(aBody);
    } catch (const Exception &e) {
        ShowText(Format(fCheckFailed, {e.Message()}));
        return;
    }
    // Written only after the answer was parsed, so a failed check does not count as done and
    // leaves the stored day as it was.
    fRegSettings->WriteInt(QStringLiteral("LastUpdateCheck"), TodayDayCount());
    if (fUpdateInfo.HasUpdates() || !fInBackground)
        ShowText(fUpdateInfo.UpdateText());
    // A background form becomes visible here for the first time, with its text already in place.
    // exec() runs a nested event loop, so this call returns only after the dialog has closed.
    if (fUpdateInfo.HasUpdates() && fInBackground && !isVisible())
        exec();
}

void TUpdateForm::ShowText(const QString &aText)
{
    fStatusText = aText;
    fContent->SetMarkup(aText);
    ShowPage(upText);
    fCancel->setText(SnippetText(SClose));
}

// Handles targets such as "$install$12": after the eight characters of "$install" the rest is
// "$12", and the number 12 picks the installer. A missing second "$" ends the call, and a number
// that does not parse is looked up as -1. The fDownloading test keeps a second click from
// replacing a worker that is still running.
void TUpdateForm::LinkClicked(const QString &aTarget)
{
    static const QString install = QStringLiteral("$install");
    if (!aTarget.startsWith(install, Qt::CaseInsensitive)) {
        // Server texts reach the desktop only as web or mail addresses.
        OpenAddress(aTarget);
        return;
    }
    QString rest = aTarget.mid(install.size());
    if (!rest.startsWith(QLatin1Char('$')))
        return;
    bool ok = false;
    const int id = rest.mid(1).toInt(&ok);
    const TInstallerInfo *info = fUpdateInfo.GetInstallerInfo(ok ? id : -1);
    if (!info || fDownloading)
        return;
    // A plain pointer obtained from fUpdateInfo. It is read again after the download, up to
    // SecondVerification, so fUpdateInfo must not be reloaded in between.
    fInstallerInfo = info;
    StartDownload();
}

void TUpdateForm::StartDownload()
{
    ShowPage(upDownload);
    fDownloadProgress->show();
    // The nocache value goes into the request address only; the local file name is taken from the
    // plain URL and does not change with it.
    QString address = fInstallerInfo->URL;
    if (!fInstallerInfo->NoCache.isEmpty())
        address += QStringLiteral("?nocache=") + fInstallerInfo->NoCache;
    fTempName = QDir(QDir::tempPath()).filePath(DownloadFileName(fInstallerInfo->URL));
    fDownloadThreadEx = std::make_unique<TDownloadThreadEx>(address, fTempName);
    fDownloadThreadEx->SetOnProgress([this](TProgressThreadEx *, const QString &aTitle, int aPercentage) {
        fDownload->setValue(aPercentage);
        fDownloadProgress->setText(aTitle);
    });
    fDownloadThreadEx->SetOnFinished([this](TProgressThreadEx *, TProgressThreadState aState, const QString &aText) {
        DownloadFinished(int(aState), aText);
    });
    // Set before Start because DownloadFinished clears it. In the other order a quick end could be
    // overwritten and leave the form waiting for a worker that has finished.
    fDownloading = true;
    fDownloadThreadEx->Start();
}

// The worker's states arrive as int, since the header does not declare their type. fDownloading is
// cleared first, so a Cancel pressed from here on closes the dialog instead of asking the worker
// to stop.
void TUpdateForm::DownloadFinished(int aState, const QString &aText)
{
    fDownloading = false;
    switch (TProgressThreadState(aState)) {
    case TProgressThreadState::tfCompleted:
        DownloadAndInstall();
        break;
    case TProgressThreadState::tfAbortedByUser:
        QFile::remove(fTempName);
        // Must precede done(), since closeEvent ignores a close as long as this is false.
        fClosing = true;
        done(QDialog::Rejected);
        break;
    default:
        ShowText(Format(fCheckFailed, {aText}));
        break;
    }
}

// A matching file is recorded with its signature, version and path, and the finished page appears.
// On a mismatch the download page stays up for two seconds until SecondVerification runs; that
// timer is bound to this form and is dropped if the form is deleted first.
void TUpdateForm::DownloadAndInstall()
{
    QString message;
    if (VerifyInstaller(fTempName, fInstallerInfo->Signature, message)) {
        fRegSettings->SetUpdateInformation(fInstallerInfo->Signature, fInstallerInfo->Version,
                                           QStringLiteral("x86"), fTempName);
        ShowPage(upFinished);
        return;
    }
    TExceptionHandler::StoreInfo(QStringLiteral("InstallerName"), fTempName);
    TExceptionHandler::StoreInfo(QStringLiteral("vDebugInfo1"), message);
    fDebug->setText(message);
    // A second look after a pause tells a file still being written (by a
    // scanner, say) from a wrong one; it only serves the problem report.
    QTimer::singleShot(2000, this, [this, message] { SecondVerification(message); });
}

// The update counts as failed whatever the second check says. If it passes, fDebug2 stays empty,
// which sets this case apart from two failures in a row.
void TUpdateForm::SecondVerification(const QString &aFirstMessage)
{
    QString message = aFirstMessage;
    if (!VerifyInstaller(fTempName, fInstallerInfo->Signature, message))
        fDebug2->setText(message);
    TExceptionHandler::StoreInfo(QStringLiteral("vDebugInfo2"), message);
    TExceptionHandler::StoreException(QStringLiteral("TUpdateForm.DownloadAndInstall Issue!"));
    ShowText(Format(fUpdateFailed, {QStringLiteral("Signature check failed (0x0000004)")}));
}

// The dialog closes first, and the zero timer closes the owner's top-level window only once
// control is back in an event loop. Without an owner just the flag is set, and acting on it is
// left to the reader of RestartRequested().
void TUpdateForm::Restart()
{
    gRestartRequested = true;
    fClosing = true;
    done(QDialog::Accepted);
    if (QWidget *owner = parentWidget())
        QTimer::singleShot(0, owner->window(), &QWidget::close);
}

// Reached from the Cancel button and from Esc. During a download the dialog stays open until the
// worker reports tfAbortedByUser, because the partial file is removed at that point.
void TUpdateForm::reject()
{
    // Only a worker still at work is asked to stop; its end closes the dialog.
    if (fDownloading) {
        fDownloadThreadEx->Abort();
        return;
    }
    fClosing = true;
    QDialog::reject();
}

void TUpdateForm::closeEvent(QCloseEvent *aEvent)
{
    // A close from the window system is ignored, not treated as Cancel, until Restart, reject or
    // an aborted download has set fClosing.
    if (!fClosing) {
        aEvent->ignore();
        return;
    }
    TKVBaseForm::closeEvent(aEvent);
}

} // namespace vt
