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

} // namespace
