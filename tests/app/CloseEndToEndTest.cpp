// The built program, offscreen, on a font, in a home of its own: whatever
// panels and windows were used before, closing the main window ends the
// program within seconds, with exit code 0 and without a problem report. The
// machine has no network: the update check's server is a name the name server
// never answers (tests/app/SlowNameServer.cpp is preloaded), as on an offline
// machine whose resolver waits for its time-outs.
#include "PrivateHome.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

constexpr int kStartTimeoutMs = 180000; // a sanitizer build on a loaded machine starts slowly
constexpr qint64 kCloseLimitMs = 10000;

struct TCloseRun {
    QString Trace;
    QProcess::ExitStatus Status = QProcess::CrashExit;
    int ExitCode = -1;
    qint64 CloseToEndMs = -1;
    QStringList Reports;
    QString Failure;
};

// A last update check long ago: the background check is due at this start.
void RecordOldUpdateCheck(const QString &aConfigFolder)
{
    const QString folder = aConfigFolder + QStringLiteral("/Karvello/Veltrane/15.0");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/registry.ini"));
    if (file.open(QIODevice::WriteOnly))
        file.write("[Software]\nKarvello\\Veltrane\\Updates\\LastUpdateCheck=1\n");
}

TCloseRun RunAndClose(const QString &aSteps, bool aUpdateCheckDue)
{
    TCloseRun run;
    QTemporaryDir home;
    QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/vt-close-XXXXXX"));
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (aUpdateCheckDue)
        RecordOldUpdateCheck(home.filePath(QStringLiteral("config")));

    QProcessEnvironment env = test::privateHomeEnvironment(home.path());
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("VELTRANE_TEST_TRACE", "1");
    env.insert("VELTRANE_TEST_STEPS", aSteps);
    env.insert("VELTRANE_TEST_UPDATE_URL", "https://update.example/process.php");
    env.insert("VELTRANE_REPORT_SERVER", "http://127.0.0.1:9/error.php");
    env.insert("LD_PRELOAD", QStringLiteral(VT_SLOW_NAME_SERVER));
    // The preloaded name server comes before the sanitizer's runtime.
    const QString asan = env.value("ASAN_OPTIONS");
    env.insert("ASAN_OPTIONS", (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + "verify_asan_link_order=0");

    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VELTRANE_EXECUTABLE),
                  {vt::test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"))});
    if (!process.waitForStarted()) {
        run.Failure = QStringLiteral("the program did not start");
        return run;
    }
    QByteArray trace;
    QElapsedTimer clock;
    clock.start();
    qint64 closed = -1;
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(20);
        trace += process.readAllStandardError();
        if (closed < 0 && trace.contains("\nstep: quit\n"))
            closed = clock.elapsed();
        if (closed < 0 && (trace.contains("step failed") || clock.elapsed() > kStartTimeoutMs))
            break;
        if (closed >= 0 && clock.elapsed() - closed > 3 * kCloseLimitMs)
            break;
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(10000);
        run.Failure = closed < 0 ? QStringLiteral("the steps did not reach the close")
                                 : QStringLiteral("the program did not end after its window closed");
    }
    trace += process.readAllStandardError();
    run.Trace = QString::fromUtf8(trace);
    run.Status = process.exitStatus();
    run.ExitCode = process.exitCode();
    if (closed >= 0)
        run.CloseToEndMs = clock.elapsed() - closed;
    run.Reports = QDir(home.filePath("data/Karvello/Errors")).entryList(QDir::Files);
    return run;
}

TEST(CloseEndToEnd, AfterEveryWindowTheProgramEndsAtOnceAndCleanly)
{
    struct TCase {
        const char *Name;
        const char *Steps;
        bool UpdateCheckDue;
    };
    const TCase cases[] = {
        {"panels, designer, code editor and options",
         "show:dpGlyphMembers,show:dpMasters,show:dpGlyphProperties,show:dpAnchors,"
         "miFontOpenTypeDesigner,btnCodeEditorScript,close,close,miToolsOptions,close,quit",
         false},
        {"options", "miToolsOptions,close,quit", false},
        // The check asks a second after the dialog opens; the look-up is
        // still waiting for the name server when the dialog closes.
        {"update check", "miHelpCheckforUpdates,wait:1500,close,quit", false},
        {"font test window", "miFontTestTTFOTF,close,quit", false},
        {"background update check", "wait:2000,quit", true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TCloseRun run = RunAndClose(QString::fromLatin1(c.Steps), c.UpdateCheckDue);
        ASSERT_EQ(run.Failure, QString()) << run.Trace.toStdString();
        EXPECT_EQ(run.Status, QProcess::NormalExit);
        EXPECT_EQ(run.ExitCode, 0) << run.Trace.toStdString();
        EXPECT_EQ(run.Reports, QStringList()) << "a problem report was written";
        EXPECT_LT(run.CloseToEndMs, kCloseLimitMs) << run.Trace.toStdString();
        EXPECT_TRUE(run.Trace.endsWith("units: finalized\n")) << run.Trace.toStdString();
    }
}

} // namespace
