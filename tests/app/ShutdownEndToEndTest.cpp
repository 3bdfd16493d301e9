// The built program, offscreen, ending: while a problem report is on its way
// to a report server that takes the connection and never answers, closing the
// main window must not leave a process without a window behind; a signal that
// asks it to end (as the session's end or Ctrl+C does) ends it in order,
// without leaving its lock file or its socket behind.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstring>
#include <functional>

namespace {

// A report as the exception handler writes it: UTF-16LE with a byte-order mark.
void WritePendingReport(const QString &aFolder)
{
    ASSERT_TRUE(QDir().mkpath(aFolder));
    QFile file(aFolder + "/Veltrane 20260101 120000 000.dat");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString text = "- Computer and Operating System -\r\n- Message -\r\nAn old failure\r\n";
    file.write("\xFF\xFE", 2);
    file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

} // namespace

TEST(ShutdownEndToEnd, PendingReportOnASilentServerDoesNotHoldUpTheExit)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    WritePendingReport(data.filePath("Karvello/Errors"));
    QTcpServer silent; // accepts connections, never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = silent.nextPendingConnection())
            held.append(socket);
    });

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", data.path());
    env.insert("VELTRANE_REPORT_SERVER", QString("http://127.0.0.1:%1/error.php").arg(silent.serverPort()));
    env.insert("VELTRANE_TEST_TRACE", "1");
    env.insert("VELTRANE_TEST_CLOSE_MAIN_WINDOW", "1");
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VELTRANE_EXECUTABLE), {});
    ASSERT_TRUE(process.waitForStarted());

    // Serve the connection and note when each trace line arrives: the end of
    // the message loop (the closed window) and the finalizers, the
    // uploader's (priority 9) first.
    QByteArray trace;
    QByteArray pending;
    bool offered = false;
    QElapsedTimer clock;
    clock.start();
    qint64 loopEnded = -1, uploaderStopping = -1, uploaderStopped = -1;
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 180000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process.waitForReadyRead(20);
        pending += process.readAllStandardError();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            trace += line + '\n';
            if (line == "message loop: ended" && loopEnded < 0) {
                loopEnded = clock.elapsed();
                offered = !held.isEmpty();
            } else if (line == "finalize 9") {
                uploaderStopping = clock.elapsed();
            } else if (line.startsWith("finalize ") && uploaderStopping >= 0 && uploaderStopped < 0) {
                uploaderStopped = clock.elapsed();
            }
        }
        if (loopEnded >= 0 && clock.elapsed() - loopEnded > 20000)
            break;
    }
    trace += pending + process.readAllStandardError();
    const qint64 ended = clock.elapsed();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(10000);
        FAIL() << "the program did not end after its window closed:\n" << trace.toStdString();
    }
    ASSERT_GE(loopEnded, 0) << trace.toStdString();
    EXPECT_TRUE(offered) << "the report was not being offered when the window closed";
    // The request in progress is aborted at once; on an idle machine the
    // whole exit takes well under a second, on a loaded one it may take a
    // few, but never the minute of the transfer time-out.
    ASSERT_GE(uploaderStopped, 0) << trace.toStdString();
    EXPECT_LT(uploaderStopped - uploaderStopping, 2000);
    EXPECT_LT(ended - loopEnded, 3000);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << trace.toStdString();
    EXPECT_FALSE(trace.contains("QEventLoop: Cannot be used without QApplication")) << trace.toStdString();
    EXPECT_FALSE(trace.contains("QObject::connect")) << trace.toStdString();
    // The report stays unmarked and is offered again at the next start.
    EXPECT_FALSE(QFile::exists(data.filePath("Karvello/Errors/Veltrane 20260101 120000 000.prd")));
}

namespace {

constexpr int kShutdownStartTimeout = 180000; // a sanitizer build on a loaded machine starts slowly

// One run of the program in a runtime folder of its own (where its lock file
// and socket live), told to end by a signal once its lock file exists and,
// when asked, once its main window shows.
struct TSignalledRun {
    QString Trace;
    QStringList LeftInRuntimeFolder;
    QProcess::ExitStatus Status = QProcess::CrashExit;
    int ExitCode = -1;
    QString Failure;
};

bool WaitFor(const std::function<bool()> &aCondition, QProcess &aProcess)
{
    QElapsedTimer clock;
    clock.start();
    while (!aCondition()) {
        if (clock.elapsed() > kShutdownStartTimeout || aProcess.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(20);
    }
    return true;
}

TSignalledRun RunAndSignal(int aSignal, bool aWaitForMainWindow)
{
    TSignalledRun run;
    QTemporaryDir runtime(QDir::tempPath() + "/vt-signal-XXXXXX");
    QTemporaryDir logs;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString argsLog = logs.filePath("args.log");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("VELTRANE_TEST_TRACE", "1");
    env.insert("VELTRANE_TEST_ARGS_LOG", argsLog);
    // Long enough that a signal sent while the lock exists reaches the splash.
    if (!aWaitForMainWindow)
        env.insert("VELTRANE_TEST_SPLASH_MS", "60000");
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VELTRANE_EXECUTABLE), {});
    if (!process.waitForStarted()) {
        run.Failure = "the program did not start";
        return run;
    }
    const QString lock = runtime.filePath("Global_TMainFormVeltrane.lock");
    const bool up = aWaitForMainWindow ? WaitFor([&] { return QFile::exists(argsLog); }, process)
                                       : WaitFor([&] { return QFile::exists(lock); }, process);
    if (!up) {
        run.Failure = "the program did not come up";
        process.kill();
    } else {
        ::kill(pid_t(process.processId()), aSignal);
    }
    if (!process.waitForFinished(kShutdownStartTimeout)) {
        process.kill();
        process.waitForFinished(10000);
        run.Failure = "the program did not end after the signal";
    }
    run.Trace = QString::fromUtf8(process.readAllStandardError());
    run.Status = process.exitStatus();
    run.ExitCode = process.exitCode();
    run.LeftInRuntimeFolder = QDir(runtime.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    return run;
}

} // namespace

TEST(ShutdownEndToEnd, TerminationSignalsEndTheProgramInOrder)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (bool mainWindow : {true, false}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (mainWindow ? ", main window" : ", splash"));
            const TSignalledRun run = RunAndSignal(signal, mainWindow);
            ASSERT_EQ(run.Failure, QString()) << run.Trace.toStdString();
            EXPECT_EQ(run.Status, QProcess::NormalExit);
            EXPECT_EQ(run.ExitCode, 0) << run.Trace.toStdString();
            EXPECT_TRUE(run.Trace.contains("termination requested")) << run.Trace.toStdString();
            // The window closed the normal way, or the splash ended without
            // starting one; either way the finalizers ran, the last one last.
            if (mainWindow)
                EXPECT_TRUE(run.Trace.contains("message loop: ended")) << run.Trace.toStdString();
            else
                EXPECT_TRUE(run.Trace.contains("splash: not OK")) << run.Trace.toStdString();
            EXPECT_TRUE(run.Trace.contains("finalize 0\n")) << run.Trace.toStdString();
            EXPECT_TRUE(run.Trace.endsWith("units: finalized\n")) << run.Trace.toStdString();
            EXPECT_EQ(run.LeftInRuntimeFolder, QStringList()) << "the lock file or the socket was left behind";
        }
    }
}
