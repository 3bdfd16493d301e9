// TThreadEx: the program's worker thread. A named thread object with start,
// pause, resume, terminate and wait operations whose body is Execute, and a
// guarded way to run code on the main thread (Synchronize). The operating
// system thread behind it is a small carrier QThread that starts at
// construction and waits until the thread may run; every thread enters
// itself in the thread list (threading.threadlist).
//
// A thread created with aSuspended false starts in AfterConstruction, once
// every constructor has finished; create such threads with CreateObject<T>()
// (or call Start). A descendant whose Execute uses its own fields calls
// Terminate() and WaitFor() in its destructor, before those fields go away.
//
// Worker threads never touch widgets; they hand results to the main thread
// with Synchronize. A main thread that waits for a worker uses WaitFor, which
// keeps serving synchronized calls in 100 ms slices, so a worker waiting in
// Synchronize cannot deadlock it.
#pragma once

#include "framework/threading.events.h"
#include "framework/utils.exceptions.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace vt {

VT_DECLARE_EXCEPTION(EThreadExException, Exception);
VT_DECLARE_EXCEPTION(ESynchronizedException, Exception);

using TSynchronizedMethod = std::function<void(TObjectEx *aObject)>;

class TSubThread;

class TThreadEx : public TObjectEx {
public:
    VT_LOG_TAG("TThreadEx")

    // fName becomes aName + ".@" + the object's address in decimal.
    explicit TThreadEx(const QString &aName, bool aSuspended = true, bool aNeedsCom = false);
    ~TThreadEx() override;

    TExceptionClass ExceptionClass() const override { return &ThrowAs<EThreadExException>; }
    void AfterConstruction() override;

    void Start();
    void Resume() { Start(); }
    void Pause();
    void Suspend() { Pause(); }
    bool Running() const;
    bool Suspended() const { return !Running(); }

    void Terminate();
    bool Terminated() const { return fTerminated.load(); }
    // True when the body has ended within the time-out (ms).
    bool WaitFor(uint32_t aTimeout = INFINITE);
    // For the body: on its own thread waits while paused; returns whether the
    // thread was told to terminate. Bodies end when it returns true.
    bool CheckPaused();
    static void SleepFor(uint32_t aMilliSeconds);

    // Runs aMethod(aObject) on the main thread. From a worker thread it waits
    // until the call has run; a method that raises makes it raise
    // ESynchronizedException "Synchronize (<name>) raised an exception: <message>".
    // From the main thread the method runs at once.
    static void Synchronize(const QString &aMethodName, const TSynchronizedMethod &aMethod,
                            TObjectEx *aObject = nullptr);
    static void Synchronize(const QString &aMethodName, const std::function<void()> &aMethod);

    const QString &Name() const { return fName; }
    uint32_t ThreadId() const { return fThreadId; }
    bool WasCreatedSuspended() const { return fSuspended; }
    bool Finished() const { return fFinished.load(); }
    bool NeedsCom() const { return fNeedsCom; }

    // The TThreadEx whose carrier is the calling thread, or none.
    static TThreadEx *CurrentThread();

protected:
    // Called by Terminate after the flag is set and the sleep event signalled;
    // threads that wait on events of their own override it to wake up.
    virtual void TerminateHook() {}
    virtual void Execute() = 0;

private:
    friend class TSubThread;
    void Run();

    std::unique_ptr<TSubThread> fVCLThread;
    QString fName;
    uint32_t fThreadId = 0;
    std::atomic<bool> fTerminated{false};
    TEvent fSleepEvent{true, false};
    TEvent fTermEvent{true, false};
    TEvent fCarrierStarted{true, false}; // the carrier has its id and registry entry
    bool fSuspended;
    bool fNeedsCom;
    std::atomic<bool> fFinished{false};
};

// Names the calling thread for debuggers and problem reports.
void NameCurrentThread(const QString &aName);
// The name given to the calling thread, empty when none was given.
QString CurrentThreadName();

// An auto-reset, unsignalled event named "<class>.<name>@<address>".
std::unique_ptr<TEvent> CreateNamedEvent(const TObjectEx *aObject, const QString &aName);

// Whether the caller runs on the application's main thread.
bool IsMainThread();
// Runs the synchronized calls waiting for the main thread; main thread only.
// Returns whether any ran.
bool CheckSynchronize();
// Waits until a synchronized call is queued or aMilliseconds have passed;
// returns whether one is waiting. For a main thread without an event loop,
// which then serves the call at once instead of after a fixed sleep.
bool WaitForSynchronizeRequest(int aMilliseconds);

} // namespace vt
