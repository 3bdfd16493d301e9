// The console-program runner: ordered chunks, exit codes, error texts,
// missing programs and termination.
#include "framework/ipc.consoleapprunner.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <mutex>

using namespace vt;

namespace {

// Keeps what the runner reports through its two callbacks. The callbacks write under the lock
// because they may run on another thread; the tests read the fields without it, so they must do
// that only after WaitFor has returned true.
class TRecordingRunner : public TThreadedConsoleAppRunner {
public:
    TRecordingRunner(const QString &program, const QStringList &parameters)
    {
        fFileName = program;
        fParameters = parameters;
    }

    std::mutex lock;
    QList<QByteArray> chunks;
    int terminatedCalls = 0;
    quint32 reportedExitCode = 0;
    QString reportedError;

protected:
    void DoOutput(const QByteArray &aBytes) override
    {
        std::lock_guard<std::mutex> guard(lock);
        chunks.append(aBytes);
    }
    void DoAppTerminated(quint32 aExitCode, const QString &aErrorText) override
    {
        std::lock_guard<std::mutex> guard(lock);
        ++terminatedCalls;
        reportedExitCode = aExitCode;
        reportedError = aErrorText;
    }
};

} // namespace

TEST(ConsoleAppRunner, OutputInOrderedChunksAndExitCode)
{
    // The script writes 5000 times x and then END, 5003 bytes in all, so with at most 2048 bytes
    // each at least three chunks must arrive.
    TRecordingRunner runner("/bin/sh", {"-c", "head -c 5000 /dev/zero | tr \"\\0\" x; printf 'END'; exit 3"});
    runner.Start();
    ASSERT_TRUE(runner.WaitFor(20000));

    QByteArray all;
    QString recent;
    for (const QByteArray &chunk : runner.chunks) {
        EXPECT_LE(chunk.size(), 2048);
        EXPECT_FALSE(chunk.isEmpty());
        all += chunk;
        // The error text is the output since the recent text last passed 1024
        // characters.
        recent += QString::fromLocal8Bit(chunk);
        // Chunk borders depend on timing, so the expected error text is rebuilt from the chunks
        // that really came. With 2048, 2048 and 907 bytes, the first two each clear the text and
        // the last 907 characters remain.
        if (recent.size() > 1024)
            recent.clear();
    }
    EXPECT_EQ(all, QByteArray(5000, 'x') + "END");
    EXPECT_EQ(runner.terminatedCalls, 1);
    EXPECT_EQ(runner.reportedExitCode, 3u);
    EXPECT_EQ(runner.ExitCode(), 3u);
    EXPECT_EQ(runner.AppState(), casEnded);
    EXPECT_FALSE(recent.isEmpty());
    EXPECT_EQ(runner.reportedError, recent);
}

TEST(ConsoleAppRunner, ErrorTexts)
{
    // Output on stderr becomes the error text; a silent failure gets a stock sentence with the
    // exit code, and a silent success gets none. A program that is not found reports 0xFFFFFFFF,
    // whether it was named by path or by bare name.
    const struct {
        QString program;
        QStringList parameters;
        quint32 exitCode;
        QString error;
    } cases[] = {
        {"/bin/sh", {"-c", "exit 0"}, 0, ""},
        {"/bin/sh", {"-c", "exit 5"}, 5, "ttfautohint.exe terminated with errorcode 5"},
        {"sh", {"-c", "echo to stderr >&2; exit 1"}, 1, "to stderr\n"},
        {"/nonexistent/ttfautohint", {}, 0xFFFFFFFFu, "/nonexistent/ttfautohint not found"},
        {"no-such-program-here", {}, 0xFFFFFFFFu, "no-such-program-here not found"},
    };
    for (const auto &c : cases) {
        TRecordingRunner runner(c.program, c.parameters);
        runner.Start();
        ASSERT_TRUE(runner.WaitFor(20000));
        // The end is reported exactly once, also when no program could be started.
        EXPECT_EQ(runner.terminatedCalls, 1) << c.error.toStdString();
        EXPECT_EQ(runner.reportedExitCode, c.exitCode) << c.error.toStdString();
        EXPECT_EQ(runner.reportedError, c.error);
    }
}

TEST(ConsoleAppRunner, TerminateKillsTheProgram)
{
    TRecordingRunner runner("/bin/sleep", {"30"});
    runner.Start();
    QElapsedTimer timer;
    timer.start();
    // Terminate has to meet a running program here, so the test first waits, for up to ten
    // seconds, until the runner says so.
    while (runner.AppState() != casRunning && timer.elapsed() < 10000)
        QThread::msleep(10);
    ASSERT_EQ(runner.AppState(), casRunning);
    runner.Terminate();
    ASSERT_TRUE(runner.WaitFor(10000));
    // The program would sleep for 30 seconds, so an end within 10 shows that it was killed, not
    // waited for.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(runner.terminatedCalls, 1);
    // A terminated program has its own code, one below the 0xFFFFFFFF of a program that was not
    // found.
    EXPECT_EQ(runner.reportedExitCode, 0xFFFFFFFEu);
    EXPECT_EQ(runner.AppState(), casEnded);

    // A runner freed without being started runs nothing.
    QElapsedTimer unused;
    unused.start();
    {
        // The destructor runs at the end of this block, within the measured time; waiting for a
        // 30-second sleep would break the limit below.
        TRecordingRunner never("/bin/sleep", {"30"});
    }
    EXPECT_LT(unused.elapsed(), 5000);
}
