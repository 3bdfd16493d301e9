#include "framework/threading.threadlist.h"
#include "framework/utils.garbagecollector.h"
#include "framework/utils.initializer.h"
#include "framework/utils.performancemanager.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace vt {
namespace {

std::mutex gFreedLock;
std::vector<uint32_t> gFreedOn;

class TGarbage : public TObjectEx {
public:
    ~TGarbage() override
    {
        std::lock_guard<std::mutex> lock(gFreedLock);
        gFreedOn.push_back(CurrentThreadId());
    }
};

// A destructor that raises, as some document objects' do when a file closes badly.
struct TBadGarbage {
    ~TBadGarbage() noexcept(false) { throw Exception(QStringLiteral("cannot close")); }
};

// Slow to free, so a batch is in progress while the collector is switched off.
struct TSlowGarbage {
    ~TSlowGarbage()
    {
        TThreadEx::SleepFor(30);
        std::lock_guard<std::mutex> lock(gFreedLock);
        gFreedOn.push_back(CurrentThreadId());
    }
};

size_t FreedCount()
{
    std::lock_guard<std::mutex> lock(gFreedLock);
    return gFreedOn.size();
}

bool WaitForFreed(size_t aCount)
{
    QElapsedTimer timer;
    timer.start();
    // Generous: a raising destructor writes a problem report, which a loaded
    // machine with a sanitizer build takes its time over.
    while (FreedCount() < aCount && timer.elapsed() < 60000)
        TThreadEx::SleepFor(2);
    return FreedCount() >= aCount;
}

class GarbageCollectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeThreadListUnit();
        InitializeUnitInitializerUnit();
        InitializeGarbageCollectorUnit();
        std::lock_guard<std::mutex> lock(gFreedLock);
        gFreedOn.clear();
    }
    void TearDown() override
    {
        TUnitInitializer::Initialize();
        TUnitInitializer::Finalize();
        EXPECT_EQ(TGarbageCollector::LifeState(), TSingletonState::ssFreed);
        FinalizeGarbageCollectorUnit();
        FinalizeUnitInitializerUnit();
        FinalizeThreadListUnit();
    }
};

TEST_F(GarbageCollectorTest, FreesOnItsOwnThread)
{
    const uint32_t me = CurrentThreadId();
    for (int i = 0; i < 20; ++i)
        TGarbageCollector::Collect(new TGarbage);
    TGarbageCollector::Collect<TGarbage>(nullptr);
    ASSERT_TRUE(WaitForFreed(20));
    const uint32_t collector = TGarbageCollector::Instance()->ThreadId();
    std::lock_guard<std::mutex> lock(gFreedLock);
    for (uint32_t id : gFreedOn) {
        EXPECT_NE(id, me);
        EXPECT_EQ(id, collector);
    }
    EXPECT_EQ(TGarbageCollector::Instance()->Total(), 21u);
}

TEST_F(GarbageCollectorTest, RaisingDestructorDoesNotStopTheBatch)
{
    // Queue a batch while the collector thread is kept busy, so all land together.
    TGarbageCollector::Collect(new TSlowGarbage);
    TGarbageCollector::Collect(new TBadGarbage);
    TGarbageCollector::Collect(new TGarbage);
    TGarbageCollector::Collect(new TBadGarbage);
    TGarbageCollector::Collect(new TGarbage);
    ASSERT_TRUE(WaitForFreed(3));
}

TEST_F(GarbageCollectorTest, SwitchedOffFreesAtOnce)
{
    for (int i = 0; i < 5; ++i)
        TGarbageCollector::Collect(new TSlowGarbage);
    SetCollectorActive(false);
    // Returns only when the queue and the batch in progress are both done.
    EXPECT_EQ(FreedCount(), 5u);
    EXPECT_EQ(TGarbageCollector::Instance()->QueueLength(), 0);

    const uint32_t me = CurrentThreadId();
    TGarbageCollector::Collect(new TGarbage);
    ASSERT_EQ(FreedCount(), 6u);
    std::lock_guard<std::mutex> lock(gFreedLock);
    EXPECT_EQ(gFreedOn.back(), me);
}

// An object whose destructor waits for another thread that asks the collector
// something, as a document's destructor waits for its worker: the objects
// still queued when the collector is switched off are freed outside its lock.
struct TWaitingGarbage {
    static inline std::atomic<int> sAnswered{0};
    ~TWaitingGarbage()
    {
        auto answer = std::make_shared<std::promise<int>>();
        std::future<int> answered = answer->get_future();
        std::thread([answer] { answer->set_value(TGarbageCollector::Instance()->QueueLength()); }).detach();
        if (answered.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
            ++sAnswered;
    }
};

TEST_F(GarbageCollectorTest, SwitchingOffFreesTheQueueOutsideTheLock)
{
    TWaitingGarbage::sAnswered = 0;
    // The collector's thread is busy with the slow one while the others queue.
    TGarbageCollector::Collect(new TSlowGarbage);
    TThreadEx::SleepFor(5);
    for (int i = 0; i < 3; ++i)
        TGarbageCollector::Collect(new TWaitingGarbage);
    SetCollectorActive(false);
    EXPECT_EQ(TWaitingGarbage::sAnswered.load(), 3) << "a destructor could not reach the collector";
}

TEST_F(GarbageCollectorTest, HandOverAfterReleaseRaises)
{
    TGarbageCollector::Collect(new TGarbage);
    TGarbageCollector::FreeInstance();
    EXPECT_EQ(FreedCount(), 1u);
    auto *late = new TGarbage;
    try {
        TGarbageCollector::Collect(late);
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "You are too late, as I'm already gone...");
    }
    delete late;
    // The initializer's own release then finds it freed already.
    TGarbageCollector::PrepareSingleton();
}

TEST(PerformanceManagerTest, TimersDoNothing)
{
    EXPECT_EQ(TPerformanceManager::PauseTimer(QStringLiteral("Never.Started")), 0);
    TPerformanceManager::StartTimer(QStringLiteral("Glyphs.%d"), {3}, QStringLiteral("info"));
    EXPECT_EQ(TPerformanceManager::PauseTimer(QStringLiteral("Glyphs.%d"), {3}), 0);
    EXPECT_FALSE(TPerformanceManager::InstanceExists());
}

} // namespace
} // namespace vt
