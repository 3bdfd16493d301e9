#include "framework/threading.parallel.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace vt {

namespace {

// One ParallelFor call: its items, handed out in index order to the calling
// thread and to the workers that join it.
struct TParallelJob {
    int Count = 0;
    const std::function<void(int)> *Body = nullptr;
    std::atomic<int> Next{0};
    std::atomic<bool> Failed{false};
    std::exception_ptr Error;
    std::mutex ErrorLock;
    // Guarded by the pool's lock. The workers running the job are also read
    // without it: a worker leaving the job touches it no more once its count
    // went down.
    int HelpersWanted = 0;
    std::atomic<int> HelpersActive{0};

    // Every item is handed out (or the job failed): joining it gives nothing.
    bool Exhausted() const { return Next.load() >= Count || Failed.load(); }

    void Work()
    {
        for (;;) {
            const int index = Next.fetch_add(1);
            if (index >= Count || Failed.load())
                return;
            try {
                (*Body)(index);
            } catch (...) {
                std::lock_guard<std::mutex> guard(ErrorLock);
                if (!Error)
                    Error = std::current_exception();
                Failed = true;
            }
        }
    }
};

// Threads kept for the life of the program. Starting and joining a thread
// for every pass costs a tenth of a millisecond when the machine is idle and
// milliseconds when it is busy, more than many passes over a font of usual
// size take; a sleeping worker wakes in microseconds. A caller works on its
// own job too and, once its items are handed out, waits only for the workers
// still running one, so a body may itself call ParallelFor.
class TWorkerPool {
public:
    static TWorkerPool &Instance()
    {
        static TWorkerPool *pool = new TWorkerPool; // never stopped: workers may sleep through exit
        return *pool;
    }

    void Offer(TParallelJob &aJob)
    {
        int workers = 0;
        {
            std::lock_guard<std::mutex> guard(fLock);
            startWorkers(aJob.HelpersWanted);
            workers = fWorkers;
            if (workers == 0)
                return;
            fJobs.push_back(&aJob);
        }
        if (aJob.HelpersWanted >= workers)
            fWork.notify_all();
        else
            for (int i = 0; i < aJob.HelpersWanted; ++i)
                fWork.notify_one();
    }

    // No worker joins aJob after this; returns when those that did have left it.
    // The caller yields for a while before it sleeps: waking a sleeping
    // thread takes a tenth of a millisecond and more on a busy machine,
    // longer than the last items of a job usually run.
    void Withdraw(TParallelJob &aJob)
    {
        {
            std::lock_guard<std::mutex> guard(fLock);
            const auto queued = std::find(fJobs.begin(), fJobs.end(), &aJob);
            if (queued != fJobs.end())
                fJobs.erase(queued);
        }
        const auto until = std::chrono::steady_clock::now() + kYieldBeforeSleep;
        while (aJob.HelpersActive.load() > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        std::unique_lock<std::mutex> lock(fLock);
        fLeft.wait(lock, [&] { return aJob.HelpersActive.load() == 0; });
    }

private:
    // Called with the lock held. A thread the system refuses leaves the work
    // to those there are.
    void startWorkers(int aWanted)
    {
        const int wanted = std::min(aWanted, ParallelThreadCount() - 1);
        try {
            while (fWorkers < wanted) {
                std::thread(&TWorkerPool::run, this).detach();
                ++fWorkers;
            }
        } catch (const std::system_error &) {
        }
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(fLock);
        for (;;) {
            fWork.wait(lock, [&] { return !fJobs.empty(); });
            TParallelJob *job = fJobs.front();
            // A job stays queued while it wants more helpers than have
            // joined. Once its items are all handed out, a worker that took
            // it again would only lock, count and leave, over and over, until
            // the caller withdraws it after its last item.
            if (job->Exhausted()) {
                fJobs.pop_front();
                continue;
            }
            if (++job->HelpersActive >= job->HelpersWanted)
                fJobs.pop_front();
            lock.unlock();
            job->Work();
            lock.lock();
            if (job->HelpersActive.fetch_sub(1) == 1)
                fLeft.notify_all();
        }
    }

    static constexpr std::chrono::milliseconds kYieldBeforeSleep{2};

    std::mutex fLock;
    std::condition_variable fWork;
    std::condition_variable fLeft;
    std::deque<TParallelJob *> fJobs;
    int fWorkers = 0;
};

// The processors no thread wants at this moment: the kernel's count of
// runnable threads (the caller among them) against the processors there are.
// A worker that has to wait for a processor holds up the whole call, so on a
// busy machine the caller keeps more of the work.
int IdleProcessorCount()
{
    const int processors = ParallelThreadCount();
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    if (!loadAverage.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return processors;
    // "0.20 0.18 0.12 1/80 11206": the fourth field is runnable/existing.
    const QList<QByteArray> fields = loadAverage.read(128).split(' ');
    bool ok = false;
    const int runnable = fields.size() > 3 ? fields[3].split('/').value(0).toInt(&ok) : 0;
    return ok ? std::clamp(processors - runnable + 1, 0, processors) : processors;
}

} // namespace

int ParallelThreadCount()
{
    // The C library reads the count from the system's files on every call.
    static const int count = std::max(1, int(std::thread::hardware_concurrency()));
    return count;
}

void ParallelFor(int aCount, const std::function<void(int aIndex)> &aBody, int aMaxThreads)
{
    if (aCount <= 0)
        return;
    const int limit = aMaxThreads > 0 ? aMaxThreads : ParallelThreadCount();
    // The kernel is asked for idle processors only when more than one
    // thread could take part.
    const int wanted = std::min(aCount, limit);
    const int threads = wanted > 1 ? std::min(wanted, IdleProcessorCount()) : wanted;
    if (threads <= 1) {
        for (int i = 0; i < aCount; ++i)
            aBody(i);
        return;
    }
    TParallelJob job;
    job.Count = aCount;
    job.Body = &aBody;
    job.HelpersWanted = threads - 1;
    TWorkerPool &pool = TWorkerPool::Instance();
    pool.Offer(job);
    job.Work();
    pool.Withdraw(job);
    if (job.Error)
        std::rethrow_exception(job.Error);
}

void RunBeside(const std::function<void()> &aBeside, const std::function<void()> &aMain)
{
    if (ParallelThreadCount() < 2 || IdleProcessorCount() < 2) {
        aMain();
        aBeside();
        return;
    }
    const std::function<void(int)> body = [&aBeside](int) { aBeside(); };
    TParallelJob job;
    job.Count = 1;
    job.Body = &body;
    job.HelpersWanted = 1;
    TWorkerPool &pool = TWorkerPool::Instance();
    pool.Offer(job);
    try {
        aMain();
    } catch (...) {
        job.Failed = true;
        pool.Withdraw(job);
        throw;
    }
    // Taken here when no worker took it in the meantime.
    job.Work();
    pool.Withdraw(job);
    if (job.Error)
        std::rethrow_exception(job.Error);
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
