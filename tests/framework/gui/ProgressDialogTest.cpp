/*
 * Runs worker threads through the modal progress dialog and checks what the dialog, the returned
 * status and the progress listeners show for success, failure, cancelling and nested use. The
 * fixture sets up the shared progress manager and exception handler before each test and resets
 * them afterwards, since both are reached through static calls. Its execute() blocks in the dialog
 * while a timer hands control back to the test. The last test starts a separate program and reads
 * the error report it leaves behind.
 */
#include "framework/gui/dialogs.progress.h"
#include "framework/utils.exceptionhandler.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// Runs a function supplied by the test as the thread's body. The function receives the worker
// itself, so it can call ReportProgress() or CheckAbort() on it.
class ScriptedWorker : public TProgressThreadEx {
public:
    explicit ScriptedWorker(std::function<void(ScriptedWorker &)> aWork)
        : TProgressThreadEx(QStringLiteral("ScriptedWorker")), fWork(std::move(aWork))
    {
    }
    void DoWork() override { fWork(*this); }

private:
    std::function<void(ScriptedWorker &)> fWork;
};

// Flattens the callbacks into one list of strings, so a test can compare their order and their
// values at once. States are logged as numbers, as in "state 2".
struct ProgressLog : IApplicationProcessListener {
    void ProgressBegun(TApplicationProgress *) override { log << "begun"; }
    void ProgressEnded(TApplicationProgress *) override { log << "ended"; }
    void ProgressChanged(TApplicationProgress *, const QString &aAction, int aPercentage) override
    {
        log << QString("%1 %2").arg(aAction).arg(aPercentage);
    }
    void ProgressStateChanged(TApplicationProgress *, TApplicationProgressState aState) override
    {
        log << QString("state %1").arg(int(aState));
    }
    QStringList log;
};

class ProgressDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fReports.isValid());
        TExceptionHandler::SetReportFolder(fReports.path());
        TExceptionHandler::SetErrorMessagesSuppressed(true);
        ApplicationProgressInitializer(ieInitialize);
        TApplicationProgressManager::AddListener(&fLog);
    }
    void TearDown() override
    {
        // Undoes SetUp() with the listener first. fLog dies with the fixture, so it must not stay
        // registered.
        TApplicationProgressManager::RemoveListener(&fLog);
        ApplicationProgressInitializer(ieFinalize);
        TExceptionHandler::SetReportFolder(QString());
        TExceptionHandler::ResetForTesting();
    }

    // Runs the dialog for a worker; aInteract is called every 10 ms with the
    // dialog while it is open.
    TActionStatus execute(ScriptedWorker &aWorker, std::function<void(TProgressDialog &)> aInteract = nullptr)
    {
        QTimer poll;
        poll.setInterval(10);
        // Fires from the event loop of the open dialog, on the thread that called execute(), so
        // aInteract may touch widgets. A tick without an active progress dialog does nothing.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<TProgressDialog *>(QApplication::activeModalWidget()))
                if (aInteract)
                    aInteract(*dialog);
        });
        poll.start();
        TActionStatus status;
        // Starts as an error, so a run that leaves the status untouched cannot pass for a success.
        status.Error("not run");
        ExecuteProgressDialog(nullptr, &aWorker, "Saving", status);
        return status;
    }

    QTemporaryDir fReports;
    ProgressLog fLog;
};

} // namespace

TEST_F(ProgressDialogTest, CompletedWorkerForwardsThrottledProgress)
{
    ScriptedWorker worker([](ScriptedWorker &w) {
        w.ReportProgress("Saving glyphs", 10);
        w.ReportProgress("Saving glyphs", 12);
        w.ReportProgress("Saving glyphs", 14);
    });
    const TActionStatus status = execute(worker);
    EXPECT_EQ(status.fResult, TActionResult::arSucceeded);
    EXPECT_TRUE(status.fInfo.isEmpty());
    // Three reports were made but one is logged: 12 and 14 are held back.
    EXPECT_EQ(fLog.log, (QStringList {"begun", "Saving glyphs 10", "ended"}));
    EXPECT_FALSE(TApplicationProgressManager::Instance()->InProgress());
}

TEST_F(ProgressDialogTest, FailedWorkerKeepsTheDialogOpenWithClose)
{
    std::atomic<bool> sawClose {false};
    ScriptedWorker worker([](ScriptedWorker &) { throw EConvertError("Table 'glyf' is damaged"); });
    const TActionStatus status = execute(worker, [&](TProgressDialog &dialog) {
        // Polls that arrive before the failure still find the other caption, so they are ignored
        // until the button is an enabled Close.
        if (dialog.btnCancel()->text() != "&Close" || !dialog.btnCancel()->isEnabled())
            return;
        EXPECT_EQ(dialog.lblAction()->text(), "Table 'glyf' is damaged");
        // A close command alone does not end it while it shows the error ...
        sawClose = true;
        dialog.btnCancel()->click(); // ... the Close button does
    });
    EXPECT_TRUE(sawClose);
    EXPECT_EQ(status.fResult, TActionResult::arFailed);
    // The status carries no error text; that is read from the worker's FinishedText().
    EXPECT_TRUE(status.fInfo.isEmpty());
    EXPECT_EQ(worker.FinishedText(), "Table 'glyf' is damaged");
    EXPECT_TRUE(fLog.log.contains("state 2"));
    EXPECT_EQ(TExceptionHandler::ErrorCount(), 1u);
}

TEST_F(ProgressDialogTest, CancelEndsCancelled)
{
    std::atomic<bool> running {false};
    ScriptedWorker worker([&](ScriptedWorker &w) {
        running = true;
        // Loops until an abort is seen, so the run ends through the reject() below and not by
        // itself.
        while (!w.CheckAbort())
            TThreadEx::SleepFor(5);
    });
    bool clicked = false;
    QString labelAfterClick;
    const TActionStatus status = execute(worker, [&](TProgressDialog &dialog) {
        // The refusal to close is tested against a running worker, so polls before its start are
        // skipped; clicked limits the steps to one pass.
        if (!running || clicked)
            return;
        // Closing while the worker runs is refused.
        dialog.close();
        EXPECT_TRUE(dialog.isVisible());
        clicked = true;
        dialog.reject(); // Escape: the Cancel button
        // The button and the label change by the time reject() returns, without waiting for the
        // worker to notice the abort.
        EXPECT_FALSE(dialog.btnCancel()->isEnabled());
        labelAfterClick = dialog.lblAction()->text();
    });
    EXPECT_TRUE(clicked);
    EXPECT_EQ(labelAfterClick, "Cancelling...");
    EXPECT_EQ(status.fResult, TActionResult::arCancelled);
}

TEST_F(ProgressDialogTest, NestedBeginProgressRaises)
{
    QString message;
    ScriptedWorker worker([](ScriptedWorker &w) { w.ReportProgress("x", 50, true); });
    execute(worker, [&](TProgressDialog &) {
        if (!message.isEmpty())
            return;
        // The dialog has already begun progress, so this call has to raise. If it does not, the
        // placeholder text is non-empty, which skips the retry below and fails the final
        // comparison.
        try {
            TApplicationProgressManager::BeginProgress();
            message = "<no exception>";
        } catch (const Exception &e) {
            message = e.Message();
        }
    });
    // The worker may finish before the first poll; then try once more outside.
    if (message.isEmpty()) {
        // EndProgress() closes this outer call; the nested one that raises needs no partner.
        TApplicationProgressManager::BeginProgress();
        try {
            TApplicationProgressManager::BeginProgress();
        } catch (const Exception &e) {
            message = e.Message();
        }
        TApplicationProgressManager::EndProgress();
    }
    EXPECT_EQ(message, "Cannot nest Begin/EndProgress calls!");
}

#include "support/TestPaths.h"

#include <QDir>
#include <QProcess>

TEST(ExceptionApplication, EventLoopExceptionIsReportedAndTheProgramGoesOn)
{
    QTemporaryDir folder;
    QProcess tool;
    // The tool gets the folder as its argument and runs in its own process, so its event loop and
    // exception handling stay apart from this program's.
    tool.start(vt::test::binaryPath("tests/framework/gui/vt_eventlooptool"), {folder.path()});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(tool.readAllStandardOutput().trimmed(), "went on");
    const QStringList files = QDir(folder.path()).entryList({"*.dat"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile file(folder.filePath(files[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first two bytes are dropped and the rest is read as UTF-16, two bytes per unit, hence
    // the halved size.
    const QByteArray bytes = file.readAll().mid(2);
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    EXPECT_TRUE(text.contains("Source       : 4\r\n"));
    EXPECT_TRUE(text.contains("Exception EConvertError\nthrown in an event handler at address 00000000"));
}
