#include "framework/threading.parallel.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace vt;

namespace {

// Every index runs exactly once, whatever the count and thread limit, and
// again when the same workers serve call after call.
TEST(ParallelFor, RunsEveryIndexOnceForEachCountAndLimit)
{
    const struct {
        int count;
        int maxThreads;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {7, 3}, {1000, 0}, {1000, 1}, {50000, 0}};
    for (int round = 0; round < 20; ++round)
        for (const auto &c : cases) {
            std::vector<std::atomic<int>> runs(size_t(c.count));
            ParallelFor(c.count, [&](int aIndex) { runs[size_t(aIndex)].fetch_add(1); }, c.maxThreads);
            for (int i = 0; i < c.count; ++i)
                ASSERT_EQ(runs[size_t(i)].load(), 1) << "count " << c.count << ", index " << i;
        }
}

TEST(ParallelFor, ThrowsTheBodysErrorAfterEveryThreadStops)
{
    std::atomic<int> running{0};
    EXPECT_THROW(ParallelFor(10000,
                             [&](int aIndex) {
                                 running.fetch_add(1);
                                 if (aIndex == 137)
                                     throw std::runtime_error("glyph 137");
                                 running.fetch_sub(1);
                             }),
                 std::runtime_error);
    // Only the failing body left its mark: no other body is still running.
    EXPECT_EQ(running.load(), 1);
}

// A body that runs a loop of its own, and several threads calling at once,
// finish without waiting on each other for ever.
TEST(ParallelFor, NestedAndConcurrentCallsFinish)
{
    std::atomic<long> sum{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&] {
            ParallelFor(16, [&](int) { ParallelFor(100, [&](int aIndex) { sum.fetch_add(aIndex); }); });
        });
    for (std::thread &caller : callers)
        caller.join();
    EXPECT_EQ(sum.load(), 4L * 16 * (99 * 100 / 2));
}

double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// While one long item keeps a call open, the workers whose items are done
// sleep instead of picking the spent call up again and again. Another call
// holds some workers meanwhile, so the first never gets all the helpers it
// asked for and stays offered to the others.
TEST(ParallelFor, IdleWorkersDoNotSpinWhileTheLastItemRuns)
{
    std::atomic<int> holding{0};
    std::thread other([&] {
        ParallelFor(
            4,
            [&](int) {
                holding.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
            },
            4);
    });
    while (holding.load() == 0)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double before = ProcessorSeconds();
    ParallelFor(64, [](int aIndex) {
        if (aIndex == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
    });
    const double used = ProcessorSeconds() - before;
    other.join();
    EXPECT_LT(used, 0.2);
}

TEST(ParallelForRanges, CoversTheIndicesInBatches)
{
    std::vector<std::atomic<int>> runs(1001);
    std::atomic<int> largest{0};
    ParallelForRanges(1001, 64, [&](int aFirst, int aEnd) {
        int size = aEnd - aFirst;
        int seen = largest.load();
        while (size > seen && !largest.compare_exchange_weak(seen, size)) {
        }
        for (int i = aFirst; i < aEnd; ++i)
            runs[size_t(i)].fetch_add(1);
    });
    for (const auto &run : runs)
        ASSERT_EQ(run.load(), 1);
    EXPECT_EQ(largest.load(), 64);
}

// The main work always runs on the caller; both parts run once; the main
// part's failure wins and leaves the other either done or never begun; the
// other part's failure comes out after the main part ran.
TEST(RunBeside, RunsMainOnTheCallerAndReportsFailuresInOrder)
{
    const std::thread::id caller = std::this_thread::get_id();
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> besides{0};
        std::thread::id mainThread;
        RunBeside([&] { besides.fetch_add(1); }, [&] { mainThread = std::this_thread::get_id(); });
        ASSERT_EQ(besides.load(), 1);
        ASSERT_EQ(mainThread, caller);

        std::atomic<int> started{0}, finished{0};
        EXPECT_THROW(RunBeside(
                         [&] {
                             started.fetch_add(1);
                             std::this_thread::sleep_for(std::chrono::microseconds(200));
                             finished.fetch_add(1);
                         },
                         [] { throw std::runtime_error("outlines"); }),
                     std::runtime_error);
        ASSERT_EQ(started.load(), finished.load());

        bool mainRan = false;
        try {
            RunBeside([] { throw std::logic_error("layout"); }, [&] { mainRan = true; });
            ADD_FAILURE() << "the other part's failure was lost";
        } catch (const std::logic_error &) {
            ASSERT_TRUE(mainRan);
        }
    }
}

} // namespace
