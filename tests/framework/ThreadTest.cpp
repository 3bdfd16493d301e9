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
    ~TCountingThread() override
    {
        Terminate();
        WaitFor();
    }
    std::atomic<int> fLoops{0};
    std::atomic<bool> fExecuted{false};

protected:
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
    while (thread->fLoops.load() == 0 && timer.elapsed() < 5000)
        TThreadEx::SleepFor(1);
    EXPECT_GT(thread->fLoops.load(), 0);

    thread->Pause();
    TThreadEx::SleepFor(20);
    const int loops = thread->fLoops.load();
    TThreadEx::SleepFor(50);
    EXPECT_LE(thread->fLoops.load(), loops + 1);
    thread->Terminate();
    EXPECT_TRUE(thread->WaitFor(5000));
    EXPECT_TRUE(thread->Finished());
}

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
    auto thread = CreateObject<TLambdaThread>([&](TLambdaThread &) {
        TThreadEx::Synchronize(QStringLiteral("CheckThread"), [&] {
            onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
    });
    EXPECT_TRUE(thread->WaitFor(10000));
    EXPECT_TRUE(onMain.load());
}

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
    EXPECT_TRUE(thread->WaitFor(10000));
    EXPECT_EQ(message, "Synchronize (LoadGlyphs) raised an exception: 'x' is not a valid integer value");
}

TEST_F(ThreadTest, DumpNamesAndStates)
{
    auto a = CreateObject<TCountingThread>(true);
    auto b = CreateObject<TCountingThread>(true);
    // Same given name, told apart by the address part.
    EXPECT_TRUE(a->Name().startsWith("TCountingThread.@"));
    EXPECT_NE(a->Name(), b->Name());
    EXPECT_NE(a->ThreadId(), 0u);

    QStringList lines;
    TThreadList::Output(lines);
    ASSERT_FALSE(lines.isEmpty());
    const QRegularExpression mainLine(
        "^[0-9A-F]{8} : MainVCL - Initializing \\(since \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}\\) : $");
    EXPECT_TRUE(mainLine.match(lines.first()).hasMatch()) << lines.first().toStdString();
    EXPECT_TRUE(lines.filter(a->Name() + " - Initializing").size() == 1) << lines.join('\n').toStdString();

    a->Start();
    while (a->fLoops.load() == 0)
        TThreadEx::SleepFor(1);
    a->Terminate();
    a->WaitFor();
    lines.clear();
    TThreadList::Output(lines);
    EXPECT_EQ(lines.filter(a->Name() + " - Terminated").size(), 1) << lines.join('\n').toStdString();
    const QString id = QString::number(a->ThreadId(), 16).toUpper().rightJustified(8, '0');
    EXPECT_EQ(lines.filter(id + " : ").size(), 1);
}

TEST_F(ThreadTest, BlockedMarksAppearInDump)
{
    std::atomic<bool> release{false};
    std::atomic<bool> marked{false};
    auto thread = CreateObject<TLambdaThread>([&](TLambdaThread &) {
        TThreadList::SetThreadWaitState(true, QStringLiteral("Waiting for the font file"));
        marked = true;
        while (!release.load())
            TThreadEx::SleepFor(1);
    });
    while (!marked.load())
        TThreadEx::SleepFor(1);
    QStringList lines;
    TThreadList::Output(lines);
    const QStringList mine = lines.filter(thread->Name());
    ASSERT_EQ(mine.size(), 1);
    EXPECT_TRUE(mine.first().contains(" - Running (since "));
    EXPECT_TRUE(mine.first().contains(") : Running - Blocked (since "));
    EXPECT_TRUE(mine.first().endsWith(") : Waiting for the font file"));
    release = true;
}

TEST_F(ThreadTest, BodyExceptionEndsThreadUnfinished)
{
    auto thread = CreateObject<TLambdaThread>([](TLambdaThread &) { throw Exception(QStringLiteral("body failed")); });
    EXPECT_TRUE(thread->WaitFor(5000));
    EXPECT_FALSE(thread->Finished());
}

TEST_F(ThreadTest, ThreadManagerHandsOutNumbers)
{
    InitializeUnitInitializerUnit();
    InitializeThreadManagerUnit();
    EXPECT_EQ(TThreadManager::RegisterObject(nullptr, QStringLiteral("a")), 1);
    EXPECT_EQ(TThreadManager::RegisterObject(nullptr, QStringLiteral("b")), 2);
    TUnitInitializer::Initialize();
    TUnitInitializer::Finalize();
    EXPECT_EQ(TThreadManager::LifeState(), TSingletonState::ssFreed);
    FinalizeThreadManagerUnit();
    FinalizeUnitInitializerUnit();
}

} // namespace
} // namespace vt
