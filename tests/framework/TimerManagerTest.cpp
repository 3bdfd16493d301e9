#include "framework/utils.exceptionhandler.h"
#include "framework/utils.timermanager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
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

void WaitMs(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        CheckSynchronize();
        QThread::msleep(5);
    }
}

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
    WaitMs(2150);
    timer.SetEnabled(false);
    const std::vector<qint64> times = log.Times();
    ASSERT_EQ(times.size(), 2u);
    EXPECT_GT(times[0], 1000);
    // Checked every 50 ms; the rest allows for waking a thread on a busy machine.
    EXPECT_LE(times[0], 1090);
    EXPECT_GT(times[1] - times[0], 1000);
    EXPECT_LE(times[1] - times[0], 1090);
    WaitMs(150);
    EXPECT_EQ(log.Times().size(), 2u); // disabled: no more firings
}

TEST_F(TimerManagerTest, SameIntervalKeepsThePeriodNewIntervalRestartsIt)
{
    FiringLog same, changed;
    TThreadedTimer a, b;
    a.SetInterval(400);
    b.SetInterval(400);
    a.SetOnTimer([&](TObjectEx *) { same.Record(); });
    b.SetOnTimer([&](TObjectEx *) { changed.Record(); });
    same.clock.start();
    changed.clock.start();
    a.SetEnabled(true);
    b.SetEnabled(true);
    WaitMs(250);
    a.SetInterval(400); // no restart
    b.SetInterval(401); // restart: next firing about 650 ms after the start
    WaitMs(350);
    ASSERT_EQ(same.Times().size(), 1u);
    EXPECT_LE(same.Times()[0], 500);
    EXPECT_TRUE(changed.Times().empty());
    WaitMs(200);
    ASSERT_GE(changed.Times().size(), 1u);
    EXPECT_GT(changed.Times()[0], 650);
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
        WaitMs(1500);
        timer.SetEnabled(false);
        EXPECT_TRUE(timer.Enabled() == false);
    }
    EXPECT_GE(firings.load(), 3);
    EXPECT_EQ(TExceptionHandler::ErrorCount(), uint32_t(firings.load()));
    EXPECT_EQ(QDir(reports.path()).entryList(QDir::Files).size(), firings.load());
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
    while (t.elapsed() < 600) {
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
    WaitMs(200);
    EXPECT_TRUE(fired.load());
}
