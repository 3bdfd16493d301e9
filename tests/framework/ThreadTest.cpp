/*
 * Tests worker threads through their whole life: created suspended, started, paused, terminated,
 * waited for, or ended by an exception. It also covers calls handed to the main thread, the text
 * dump of known threads, and the numbers given out by the thread manager. The tests run on the
 * main thread, and waiting there has to serve calls from workers or both sides would block. The
 * thread list is set up once for the whole suite, so its entries outlive single tests.
 */
#include "framework/threading.threadex.h"
#include "framework/threading.threadlist.h"
#include "framework/threading.threadmanager.h"
#include "framework/utils.initializer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <atomic>

namespace vt {
namespace {

class ThreadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeThreadListUnit(); }
    static void TearDownTestSuite() { FinalizeThreadListUnit(); }
};

// Counts its loops until told to end.
class TCountingThread : public TThreadEx {
public:
    explicit TCountingThread(bool aSuspended) : TThreadEx(QStringLiteral("TCountingThread"), aSuspended) {}
    // The thread must have ended before this class's members go away, because Execute uses them.
    // Waiting in the base destructor would be too late.
    ~TCountingThread() override
    {
        Terminate();
        WaitFor();
    }
    std::atomic<int> fLoops{0};
    std::atomic<bool> fExecuted{false};

protected:
    // CheckPaused does two jobs: it holds the thread while it is paused, and it returns true once
    // the thread is told to end. A body that did not call it would react to neither.
    void Execute() override
    {
        fExecuted = true;
        while (!CheckPaused()) {
            ++fLoops;
            SleepFor(1);
        }
    }
};

// Runs one given routine as its body.
class TLambdaThread : public TThreadEx {
public:
    explicit TLambdaThread(std::function<void(TLambdaThread &)> aBody)
        : TThreadEx(QStringLiteral("TLambdaThread"), false), fBody(std::move(aBody))
    {
    }
    // Waiting here also protects the caller, since the bodies capture test locals by reference.
    // The tests declare those locals before the thread, so they are destroyed after it.
    ~TLambdaThread() override
    {
        Terminate();
        WaitFor();
    }

protected:
    void Execute() override { fBody(*this); }

private:
    std::function<void(TLambdaThread &)> fBody;
};

TEST_F(ThreadTest, PausedThreadDoesNotRunUntilStarted)
{
    auto thread = CreateObject<TCountingThread>(true);
    TThreadEx::SleepFor(50);
    EXPECT_FALSE(thread->fExecuted.load());
    EXPECT_TRUE(thread->Suspended());
    thread->Start();
    QElapsedTimer timer;
    timer.start();
    // The time limit turns a thread that never starts into a failed check instead of a hang.
    while (thread->fLoops.load() == 0 && timer.elapsed() < 5000)
        TThreadEx::SleepFor(1);
    EXPECT_GT(thread->fLoops.load(), 0);

    thread->Pause();
    TThreadEx::SleepFor(20);
    const int loops = thread->fLoops.load();
    TThreadEx::SleepFor(50);
    // One extra loop is allowed for a pass that was already beyond its CheckPaused call when the
    // pause came.
    EXPECT_LE(thread->fLoops.load(), loops + 1);
    thread->Terminate();
    // The thread is still paused at this point, so Terminate must also release it from the pause.
    // Otherwise the wait would run out after 5 seconds and return false.
    EXPECT_TRUE(thread->WaitFor(5000));
    EXPECT_TRUE(thread->Finished());
}

// A suspended thread has to wake up in order to end, but must skip Execute when it was terminated
// first.
TEST_F(ThreadTest, TerminateBeforeStartEndsWithoutBody)
{
    auto thread = CreateObject<TCountingThread>(true);
    thread->Terminate();
    EXPECT_TRUE(thread->WaitFor(5000));
    EXPECT_FALSE(thread->fExecuted.load());
}

TEST_F(ThreadTest, WaitForZeroOnMainThreadWaitsOneSlice)
{
    auto thread = CreateObject<TCountingThread>(false);
    QElapsedTimer timer;
    timer.start();
    // False because the thread keeps counting. Even with a limit of 0 the call spends one slice
    // waiting, which the lower bound of 90 ms below checks.
    EXPECT_FALSE(thread->WaitFor(0));
    EXPECT_GE(timer.elapsed(), 90);
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST_F(ThreadTest, SynchronizeRunsOnMainThread)
{
    // From the main thread: at once.
    bool ranAtOnce = false;
    TThreadEx::Synchronize(QStringLiteral("Direct"), [&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);

    // From a worker while the main thread waits in WaitFor: no deadlock.
    std::atomic<bool> onMain{false};
    // The worker blocks in Synchronize until the main thread has run the routine, so WaitFor below
    // must serve such calls while it waits.
    auto thread = CreateObject<TLambdaThread>([&](TLambdaThread &) {
        TThreadEx::Synchronize(QStringLiteral("CheckThread"), [&] {
            onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
    });
    EXPECT_TRUE(thread->WaitFor(10000));
    EXPECT_TRUE(onMain.load());
}

// An exception thrown by the routine on the main thread is passed back to the worker as an
// ESynchronizedException, whose text joins the call's name and the original message.
TEST_F(ThreadTest, SynchronizeFailureText)
{
    QString message;
    auto thread = CreateObject<TLambdaThread>([&](TLambdaThread &) {
        try {
            TThreadEx::Synchronize(QStringLiteral("LoadGlyphs"),
                                   [] { throw EConvertError(QStringLiteral("'x' is not a valid integer value")); });
        } catch (const ESynchronizedException &e) {
            message = e.Message();
        }
    });
    // The worker writes the message without a lock, so it may be read only after this wait.
    EXPECT_TRUE(thread->WaitFor(10000));
    EXPECT_EQ(message, "Synchronize (LoadGlyphs) raised an exception: 'x' is not a valid integer value");
}

// The dump's lines of aThread. Threads of earlier tests stay listed, and a
// name made from an address may come again, so the line is found by the
// thread's number as well.
QStringList DumpLinesOf(const QStringList &aLines, const TThreadEx &aThread)
{
    // Rebuilds the number as the dump prints it, in upper-case hex padded to eight digits: 0x1a2b
    // becomes "00001A2B".
    const QString id = QString::number(aThread.ThreadId(), 16).toUpper().rightJustified(8, '0');
    return aLines.filter(id + " : " + aThread.Name() + " - ");
}

TEST_F(ThreadTest, DumpNamesAndStates)
{
    auto a = CreateObject<TCountingThread>(true);
    auto b = CreateObject<TCountingThread>(true);
    // Same given name, told apart by the address part.
    EXPECT_TRUE(a->Name().startsWith("TCountingThread.@"));
    EXPECT_NE(a->Name(), b->Name());
    // A suspended thread has its number already, which DumpLinesOf needs before the start.
    EXPECT_NE(a->ThreadId(), 0u);

    QStringList lines;
    TThreadList::Output(lines);
    ASSERT_FALSE(lines.isEmpty());
    // The main thread comes first in the dump, and with no wait text set its line ends right after
    // the last colon.
    const QRegularExpression mainLine(
        "^[0-9A-F]{8} : MainVCL - Initializing \\(since \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}\\) : $");
    EXPECT_TRUE(mainLine.match(lines.first()).hasMatch()) << lines.first().toStdString();
    const QStringList before = DumpLinesOf(lines, *a);
    ASSERT_EQ(before.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(before.first().contains(a->Name() + " - Initializing"));

    a->Start();
    // Makes sure that the body has run, as terminating earlier would take the path that skips
    // Execute.
    while (a->fLoops.load() == 0)
        TThreadEx::SleepFor(1);
    a->Terminate();
    a->WaitFor();
    lines.clear();
    TThreadList::Output(lines);
    const QStringList after = DumpLinesOf(lines, *a);
    ASSERT_EQ(after.size(), 1) << lines.join('\n').toStdString();
    // The entry remains after the thread has ended and only its state changes.
    EXPECT_TRUE(after.first().contains(a->Name() + " - Terminated"));
}

TEST_F(ThreadTest, BlockedMarksAppearInDump)
{
    std::atomic<bool> release{false};
    std::atomic<bool> marked{false};
    auto thread = CreateObject<TLambdaThread>([&](TLambdaThread &) {
        // Called by the thread about itself. The flag is set afterwards, so the dump cannot be
        // taken before the mark is in place.
        TThreadList::SetThreadWaitState(true, QStringLiteral("Waiting for the font file"));
        marked = true;
        while (!release.load())
            TThreadEx::SleepFor(1);
    });
    while (!marked.load())
        TThreadEx::SleepFor(1);
    QStringList lines;
    TThreadList::Output(lines);
    release = true; // the dump is taken; a failed check below must not leave the thread waiting
    const QStringList mine = DumpLinesOf(lines, *thread);
    ASSERT_EQ(mine.size(), 1);
    // A blocked thread's line carries two states with a time each, first the thread's own and then
    // the blocked mark, followed by the text given with the mark.
    EXPECT_TRUE(mine.first().contains(" - Running (since "));
    EXPECT_TRUE(mine.first().contains(") : Running - Blocked (since "));
    EXPECT_TRUE(mine.first().endsWith(") : Waiting for the font file"));
}

TEST_F(ThreadTest, BodyExceptionEndsThreadUnfinished)
{
    auto thread = CreateObject<TLambdaThread>([](TLambdaThread &) { throw Exception(QStringLiteral("body failed")); });
    // The exception stays inside the thread, which still ends, so the wait succeeds. Finished is
    // true only for a thread whose body came to its normal end.
    EXPECT_TRUE(thread->WaitFor(5000));
    EXPECT_FALSE(thread->Finished());
}

TEST_F(ThreadTest, ThreadManagerHandsOutNumbers)
{
    InitializeUnitInitializerUnit();
    InitializeThreadManagerUnit();
    // Threads of earlier tests may have drawn numbers already.
    const int first = TThreadManager::RegisterObject(nullptr, QStringLiteral("a"));
    EXPECT_GE(first, 1);
    // Numbers rise by one for each registration, even when no object is given.
    EXPECT_EQ(TThreadManager::RegisterObject(nullptr, QStringLiteral("b")), first + 1);
    TUnitInitializer::Initialize();
    TUnitInitializer::Finalize();
    // Finalize has freed the manager by now, so its state is read before the units themselves are
    // taken down, in the reverse order of their setup.
    EXPECT_EQ(TThreadManager::LifeState(), TSingletonState::ssFreed);
    FinalizeThreadManagerUnit();
    FinalizeUnitInitializerUnit();
}

} // namespace
} // namespace vt
