// TThreadList: the process-wide registry of the program's threads. It records
// each thread's state and whether it is blocked; its text dump goes into
// problem reports. Entries are never removed during the run; the main thread
// is entered at start under the name "MainVCL".
#pragma once

#include "framework/utils.datetime.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace vt {

class TThreadEx;

enum TThreadExWaitState : uint8_t {
    wsInitializing,
    wsTerminating,
    wsTerminated,
    wsBlocked,
    wsRunning,
    wsSleeping,
    wsFinished,
};

QString ThreadExWaitStateName(TThreadExWaitState aState);

// The operating system's id of the calling thread.
uint32_t CurrentThreadId();

struct TThreadObject {
    const TThreadEx *Thread = nullptr; // none for the main thread
    uint32_t ThreadId = 0;
    QString ThreadName;
    TDateTime LastStateChange = 0;
    TDateTime LastBlockedChange = 0;
    TThreadExWaitState ThreadState = wsInitializing;
    QString ThreadStateInfo;
    bool ThreadBlocked = false;
    QString ThreadBlockedInfo;
};

// Class operations; each does nothing when the registry does not exist.
class TThreadList {
public:
    TThreadList() = delete;

    // Adds an entry unless one for the same thread object is still alive
    // (not terminated).
    static void AddThread(const TThreadEx *aThread, uint32_t aThreadId, const QString &aName);
    // The last entry with that thread id.
    static void SetThreadState(uint32_t aThreadId, TThreadExWaitState aState, const QString &aInfo);
    // The last entry of the calling thread.
    static void SetThreadWaitState(bool aBlocked, const QString &aInfo);
    // A copy of the calling thread's last entry; false when it has none.
    static bool GetCurrentThreadObject(TThreadObject &aObject);
    // One line per entry in registration order:
    // "0000ABCD : name - Running (since yyyy-mm-dd hh:nn:ss:zzz) : info[ - Blocked (since ...) : info]"
    static void Output(QStringList &aLines);
    static int Count();
};

// The unit's initialization creates the registry with the calling (main)
// thread's entry; its finalization frees it.
void InitializeThreadListUnit();
void FinalizeThreadListUnit();

} // namespace vt
