/*
 * Keeps a process-wide list of threads with their states and waits, for problem reports.
 * InitializeThreadListUnit creates it with an entry for the calling thread, AddThread appends one
 * per worker, and the setters update the newest entry of a thread id. Entries are not removed when
 * a thread ends, so the list is also a history. Before initialization and after finalization the
 * functions do nothing or report nothing. The global pointer is changed outside the lock, so both
 * steps belong where no other thread uses the list.
 */
#include "framework/threading.threadlist.h"

#include "framework/Format.h"

#include <QMutex>
#include <memory>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace vt {

namespace {

struct TThreadRegistry {
    QMutex fSection;
    std::vector<std::unique_ptr<TThreadObject>> fThreads;
};

std::unique_ptr<TThreadRegistry> gThreadList;

const QString kTimeFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss:zzz");

TThreadObject *LastEntryOf(TThreadRegistry &aList, uint32_t aThreadId)
{
    // The search runs backwards because the system reuses thread ids: with an ended and a new
    // thread under one id, the new one is found.
    for (auto it = aList.fThreads.rbegin(); it != aList.fThreads.rend(); ++it)
        if ((*it)->ThreadId == aThreadId)
            return it->get();
    return nullptr;
}

} // namespace

QString ThreadExWaitStateName(TThreadExWaitState aState)
{
    switch (aState) {
    case wsInitializing: return QStringLiteral("Initializing");
    case wsTerminating: return QStringLiteral("Terminating");
    case wsTerminated: return QStringLiteral("Terminated");
    case wsBlocked: return QStringLiteral("Blocked");
    case wsRunning: return QStringLiteral("Running");
    case wsSleeping: return QStringLiteral("Sleeping");
    case wsFinished: return QStringLiteral("Finished");
    }
    // Reached only for a value outside the enumeration.
    return QString();
}

uint32_t CurrentThreadId()
{
    // The kernel's id, the one system tools show; for the main thread it equals the process id.
    return uint32_t(::syscall(SYS_gettid));
}

void TThreadList::AddThread(const TThreadEx *aThread, uint32_t aThreadId, const QString &aName)
{
    if (!gThreadList)
        return;
    QMutexLocker lock(&gThreadList->fSection);
    // A live object is entered once. A terminated entry does not count, since a new thread object
    // may be created at the same address.
    for (const auto &entry : gThreadList->fThreads)
        if (aThread && entry->Thread == aThread && entry->ThreadState != wsTerminated)
            return;
    auto entry = std::make_unique<TThreadObject>();
    entry->Thread = aThread;
    entry->ThreadId = aThreadId;
    entry->ThreadName = aName;
    entry->ThreadState = wsInitializing;
    entry->LastStateChange = Now();
    gThreadList->fThreads.push_back(std::move(entry));
}

void TThreadList::SetThreadState(uint32_t aThreadId, TThreadExWaitState aState, const QString &aInfo)
{
    if (!gThreadList)
        return;
    QMutexLocker lock(&gThreadList->fSection);
    if (TThreadObject *entry = LastEntryOf(*gThreadList, aThreadId)) {
        entry->ThreadState = aState;
        entry->ThreadStateInfo = aInfo;
        entry->LastStateChange = Now();
    }
}

void TThreadList::SetThreadWaitState(bool aBlocked, const QString &aInfo)
{
    if (!gThreadList)
        return;
    QMutexLocker lock(&gThreadList->fSection);
    if (TThreadObject *entry = LastEntryOf(*gThreadList, CurrentThreadId())) {
        // Kept apart from ThreadState, so a worker waiting in Synchronize still shows as Running,
        // with the block as an addition.
        entry->ThreadBlocked = aBlocked;
        entry->ThreadBlockedInfo = aInfo;
        entry->LastBlockedChange = Now();
    }
}

bool TThreadList::GetCurrentThreadObject(TThreadObject &aObject)
{
    if (!gThreadList)
        return false;
    QMutexLocker lock(&gThreadList->fSection);
    const TThreadObject *entry = LastEntryOf(*gThreadList, CurrentThreadId());
    if (!entry)
        return false;
    // Copied under the lock, so the caller can read it while the list changes. Without an entry,
    // aObject stays as it was.
    aObject = *entry;
    return true;
}

void TThreadList::Output(QStringList &aLines)
{
    if (!gThreadList)
        return;
    QMutexLocker lock(&gThreadList->fSection);
    for (const auto &entry : gThreadList->fThreads) {
        // Lines are added behind what aLines already holds. The id is padded to eight hexadecimal
        // digits: 4660 becomes 00001234.
        QString line = Format(QStringLiteral("%.8x : %s - %s (since %s) : %s"),
                              {entry->ThreadId, entry->ThreadName, ThreadExWaitStateName(entry->ThreadState),
                               FormatDateTime(kTimeFormat, entry->LastStateChange), entry->ThreadStateInfo});
        if (entry->ThreadBlocked)
            line += Format(QStringLiteral(" - Blocked (since %s) : %s"),
                           {FormatDateTime(kTimeFormat, entry->LastBlockedChange), entry->ThreadBlockedInfo});
        aLines.append(line);
    }
}

int TThreadList::Count()
{
    if (!gThreadList)
        return 0;
    QMutexLocker lock(&gThreadList->fSection);
    // Includes the main thread and threads that have ended.
    return int(gThreadList->fThreads.size());
}

void InitializeThreadListUnit()
{
    auto list = std::make_unique<TThreadRegistry>();
    auto main = std::make_unique<TThreadObject>();
    // Must run on the main thread, because the caller's id is what gets recorded under the main
    // thread's name.
    main->ThreadId = CurrentThreadId();
    main->ThreadName = QStringLiteral("MainVCL");
    main->ThreadState = wsInitializing;
    main->LastStateChange = Now();
    list->fThreads.push_back(std::move(main));
    gThreadList = std::move(list);
}

void FinalizeThreadListUnit()
{
    gThreadList.reset();
}

} // namespace vt
