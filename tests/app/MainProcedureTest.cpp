// Runs the built program through its whole start-up and shutdown sequence,
// offscreen, with the test variables of the main procedure.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {

struct TRun {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QStringList trace;
};

TRun RunProgram(const QStringList &aVariables, const QStringList &aArguments = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELTRANE_TEST_TRACE", "1");
    for (const QString &variable : aVariables)
        env.insert(variable.section('=', 0, 0), variable.section('=', 1));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VELTRANE_EXECUTABLE), aArguments);
    TRun run;
    if (!process.waitForFinished(180000)) { // a sanitizer build on a loaded machine starts slowly
        process.kill();
        ADD_FAILURE() << "the program did not end";
        return run;
    }
    run.exitCode = process.exitCode();
    run.status = process.exitStatus();
    run.trace = QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    return run;
}

QList<int> Priorities(const QStringList &aTrace, const QString &aEvent)
{
    QList<int> result;
    const QRegularExpression line("^" + aEvent + " (-?\\d+)$");
    for (const QString &text : aTrace)
        if (auto m = line.match(text); m.hasMatch())
            result.append(m.captured(1).toInt());
    return result;
}

// The deferred initializers ran in ascending priority and were finalized
// exactly once, in the reverse order.
void ExpectFinalizedOnceInReverse(const TRun &aRun)
{
    const QList<int> up = Priorities(aRun.trace, "initialize");
    const QList<int> down = Priorities(aRun.trace, "finalize");
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
    for (int priority : {1, 2, 4})
        EXPECT_TRUE(up.contains(priority)) << priority;
    QList<int> reversed(up.rbegin(), up.rend());
    EXPECT_EQ(down, reversed) << aRun.trace.join('\n').toStdString();
}

TEST(MainProcedureTest, MainWindowClosedEndsWithExitCodeZero)
{
    const TRun run = RunProgram({"VELTRANE_TEST_CLOSE_MAIN_WINDOW=1"});
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0) << run.trace.join('\n').toStdString();
    ExpectFinalizedOnceInReverse(run);
    // The main window's destructor finalized; the main procedure did not again.
    EXPECT_TRUE(run.trace.contains("splash: OK"));
    EXPECT_FALSE(run.trace.contains("main procedure: finalizing"));
    const int loopEnd = run.trace.indexOf("message loop: ended");
    ASSERT_GE(loopEnd, 0);
    EXPECT_GT(run.trace.indexOf(QRegularExpression("finalize -?\\d+")), loopEnd);
    EXPECT_EQ(run.trace.last(), "units: finalized");
}

TEST(MainProcedureTest, SplashNotOkStartsNoWindowAndFinalizesInMainProcedure)
{
    const TRun run = RunProgram({"VELTRANE_TEST_SPLASH_RESULT=2"});
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.trace.contains("splash: not OK"));
    EXPECT_FALSE(run.trace.contains("message loop: ended"));
    EXPECT_TRUE(run.trace.contains("main procedure: finalizing"));
    ExpectFinalizedOnceInReverse(run);
}

TEST(MainProcedureTest, FailingMainWindowStillFinalizesOnce)
{
    const TRun run = RunProgram({"VELTRANE_TEST_FAIL_MAIN_WINDOW=1"});
    // The exception reaches the top-level handler, which ends the process.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.trace.contains("main procedure: finalizing")) << run.trace.join('\n').toStdString();
    ExpectFinalizedOnceInReverse(run);
}

} // namespace
