#include "framework/threading.parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vt {

int ParallelThreadCount()
{
    return std::max(1, int(std::thread::hardware_concurrency()));
}

void ParallelFor(int aCount, const std::function<void(int aIndex)> &aBody, int aMaxThreads)
{
    if (aCount <= 0)
        return;
    const int limit = aMaxThreads > 0 ? aMaxThreads : ParallelThreadCount();
    const int threads = std::min(aCount, limit);
    if (threads <= 1) {
        for (int i = 0; i < aCount; ++i)
            aBody(i);
        return;
    }
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;
    const auto work = [&] {
        for (;;) {
            const int index = next.fetch_add(1);
            if (index >= aCount || failed.load())
                return;
            try {
                aBody(index);
            } catch (...) {
                std::lock_guard<std::mutex> guard(errorLock);
                if (!error)
                    error = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(threads - 1));
    // A thread the system refuses leaves its share to the others.
    try {
        for (int t = 1; t < threads; ++t)
            helpers.emplace_back(work);
    } catch (const std::system_error &) {
    }
    work();
    for (std::thread &helper : helpers)
        helper.join();
    if (error)
        std::rethrow_exception(error);
}

void ParallelForRanges(int aCount, int aBatch, const std::function<void(int aFirst, int aEnd)> &aBody,
                       int aMaxThreads)
{
    if (aCount <= 0 || aBatch <= 0)
        return;
    const int ranges = (aCount - 1) / aBatch + 1;
    ParallelFor(
        ranges,
        [&](int aRange) {
            const int first = aRange * aBatch;
            aBody(first, first + std::min(aBatch, aCount - first));
        },
        aMaxThreads);
}

} // namespace vt
