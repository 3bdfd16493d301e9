#include "framework/utils.exceptionhandler.h"
#include "framework/utils.timermanager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

using namespace vt;

namespace {

class TimerManagerTest : public ::testing::Test {
protected:
    void SetUp() override { TTimerManager::CreateInstance(); }
    void TearDown() override { TTimerManager::FreeInstance(); }
};

// Firing times in ms since the start, recorded from the manager thread.
struct FiringLog {
    std::mutex lock;
    std::vector<qint64> times;
    QElapsedTimer clock;

    void Record()
    {
        std::lock_guard<std::mutex> l(lock);
        times.push_back(clock.elapsed());
    }
    std::vector<qint64> Times()
    {
        std::lock_guard<std::mutex> l(lock);
        return times;
    }
};

// Serves synchronized calls while it waits. Only for checks that nothing
// happens meanwhile; waits for something to happen use WaitUntil.
void WaitMs(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        CheckSynchronize();
        QThread::msleep(5);
    }
}

// Waits, serving synchronized calls, until the condition holds or the
// deadline has passed; a loaded machine only makes it wait longer.
bool WaitUntil(const std::function<bool()> &aCondition, int aDeadlineMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!aCondition()) {
        if (t.elapsed() > aDeadlineMs)
            return false;
        CheckSynchronize();
        QThread::msleep(5);
    }
    return true;
}

// A firing that comes later than its interval by more than this failed to
// fire in time; the rest is a loaded machine being slow to wake a thread.
constexpr qint64 kLateness = 1000;

} // namespace

TEST_F(TimerManagerTest, FiresAfterItsIntervalAndThenPeriodically)
{
    FiringLog log;
    TThreadedTimer timer;
    EXPECT_EQ(timer.Interval(), 1000u);
    EXPECT_FALSE(timer.Enabled());
    timer.SetOnTimer([&](TObjectEx *sender) {
        EXPECT_EQ(sender, &timer);
        log.Record();
    });
    log.clock.start();
    timer.SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return log.Times().size() >= 2; }));
    timer.SetEnabled(false);
    const std::vector<qint64> times = log.Times();
    ASSERT_EQ(times.size(), 2u);
    // Never early; late only by what a busy machine adds, not by a period.
    EXPECT_GT(times[0], 1000);
    EXPECT_LT(times[0], 1000 + kLateness);
    EXPECT_GT(times[1] - times[0], 1000);
    EXPECT_LT(times[1] - times[0], 1000 + kLateness);
    WaitMs(150);
    EXPECT_EQ(log.Times().size(), 2u); // disabled: no more firings
}

TEST_F(TimerManagerTest, SameIntervalKeepsThePeriodNewIntervalRestartsIt)
{
    FiringLog same, changed;
    TThreadedTimer a, b;
    a.SetInterval(1000);
    b.SetInterval(1000);
    a.SetOnTimer([&](TObjectEx *) { same.Record(); });
    b.SetOnTimer([&](TObjectEx *) { changed.Record(); });
    same.clock.start();
    changed.clock.start();
    a.SetEnabled(true);
    b.SetEnabled(true);
    WaitMs(500);
    const qint64 beforeChange = same.clock.elapsed();
    a.SetInterval(1000); // no restart
    b.SetInterval(1001); // restart
    const qint64 afterChange = same.clock.elapsed();
    ASSERT_TRUE(WaitUntil([&] { return !same.Times().empty() && !changed.Times().empty(); }));
    a.SetEnabled(false);
    b.SetEnabled(false);
    // The unchanged timer kept its period: due at 1000 ms, well before a
    // restarted period could end.
    EXPECT_GT(same.Times()[0], 1000);
    EXPECT_LT(same.Times()[0], afterChange + 1000) << "the same interval restarted the period";
    // The changed one started a full new period at the change.
    EXPECT_GT(changed.Times()[0], beforeChange + 1001);
}

TEST_F(TimerManagerTest, ThrowingEventIsReportedEachTimeAndKeepsFiring)
{
    QTemporaryDir reports;
    TExceptionHandler::ResetForTesting();
    TExceptionHandler::SetErrorMessagesSuppressed(true);
    TExceptionHandler::SetReportFolder(reports.path());
    std::atomic<int> firings{0};
    {
        TThreadedTimer timer;
        timer.SetInterval(100);
        timer.SetOnTimer([&](TObjectEx *) {
            ++firings;
            throw EConvertError("bad value");
        });
        timer.SetEnabled(true);
        EXPECT_TRUE(WaitUntil([&] { return firings.load() >= 3; }));
        timer.SetEnabled(false);
        EXPECT_TRUE(timer.Enabled() == false);
        // Leaving the scope frees the timer, which waits for a running event
        // and its report.
    }
    ASSERT_GE(firings.load(), 3);
    EXPECT_EQ(TExceptionHandler::ErrorCount(), uint32_t(firings.load()));
    // At most 10 reports are written in a run.
    EXPECT_EQ(QDir(reports.path()).entryList(QDir::Files).size(), std::min(firings.load(), 10));
    bool infoStored = false;
    for (const QString &line : TExceptionHandler::InfoLines())
        infoStored |= line.contains("TSubThread.Execute Exception") && line.contains("EConvertError: bad value");
    EXPECT_TRUE(infoStored);
    TExceptionHandler::SetReportFolder(QString());
    TExceptionHandler::ResetForTesting();
}

TEST_F(TimerManagerTest, SynchronizingEventDoesNotDeadlockWithTimerChanges)
{
    // The event waits for the main thread while the main thread keeps
    // starting and stopping another timer: the event must not hold the
    // timer list's lock.
    std::atomic<int> synchronized{0};
    TThreadedTimer syncing, toggled;
    syncing.SetInterval(20);
    syncing.SetOnTimer([&](TObjectEx *) { TThreadEx::Synchronize("count", [&] { ++synchronized; }); });
    syncing.SetEnabled(true);
    QElapsedTimer t;
    t.start();
    while (synchronized.load() < 5 && t.elapsed() < 60000) {
        toggled.SetEnabled(!toggled.Enabled());
        CheckSynchronize();
    }
    syncing.SetEnabled(false);
    EXPECT_GE(synchronized.load(), 5);
}

TEST_F(TimerManagerTest, EventMayFreeItsOwnTimer)
{
    std::atomic<bool> fired{false};
    auto *timer = new TThreadedTimer;
    timer->SetInterval(20);
    timer->SetOnTimer([&](TObjectEx *sender) {
        delete static_cast<TThreadedTimer *>(sender);
        fired = true;
    });
    timer->SetEnabled(true);
    EXPECT_TRUE(WaitUntil([&] { return fired.load(); }));
}
