// Threaded timers: timers that fire independently of the main thread's
// message loop. One background thread of the timer manager checks every
// enabled timer about every 50 ms; a timer's event runs on that thread, never
// on the main thread, and reaches the main thread only through synchronized
// calls or posted messages.
//
// Due timers are collected under the timer list's lock and fired after it is
// released, so an event may synchronize with the main thread while the main
// thread starts or stops timers.
#pragma once

#include "framework/threading.threadex.h"

#include <QElapsedTimer>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace vt {

class TThreadedTimer;
using TNotifyEvent = std::function<void(TObjectEx *aSender)>;

class TThreadedTimer : public TObjectEx {
public:
    VT_LOG_TAG("TThreadedTimer")

    // Disabled, interval 1000 ms.
    TThreadedTimer() = default;
    // Disables the timer; waits while its event runs on the manager thread
    // (unless the event itself frees the timer).
    ~TThreadedTimer() override;

    bool Enabled() const { return fEnabled.load(); }
    // A new value reschedules: enabled starts a full period, disabled leaves
    // the manager's list.
    void SetEnabled(bool aValue);
    quint32 Interval() const { return fInterval.load(); }
    // A new interval restarts an enabled timer's period; the same interval
    // changes nothing.
    void SetInterval(quint32 aValue);
    TNotifyEvent OnTimer() const;
    // Always reschedules.
    void SetOnTimer(TNotifyEvent aHandler);
    // Restarts the period.
    void Reset();

private:
    friend class TTimerManagerInstance;
    friend class TTimerManager;
    void Reschedule();

    std::atomic<quint32> fInterval{1000};
    std::atomic<bool> fEnabled{false};
    TNotifyEvent fOnTimer;     // guarded by the manager's list lock
    QElapsedTimer fStopwatch;  // guarded by the manager's list lock
};

class TTimerManagerInstance : public TThreadEx {
public:
    VT_LOG_TAG("TTimerManagerInstance")

    TTimerManagerInstance();
    ~TTimerManagerInstance() override;

    // Restarts the timer's period and adds it unless present.
    void StartTimer(TThreadedTimer *aTimer);
    void StopTimer(TThreadedTimer *aTimer);
    // StopTimer, then waits until the timer's event is no longer running,
    // unless the caller is that event.
    void ReleaseTimer(TThreadedTimer *aTimer);
    void RestartStopwatch(TThreadedTimer *aTimer);
    bool Contains(TThreadedTimer *aTimer);

protected:
    void Execute() override;

private:
    friend class TThreadedTimer;
    struct TDueTimer {
        TThreadedTimer *fTimer;
        TNotifyEvent fHandler;
    };
    std::vector<TDueTimer> CollectDueTimers();
    void Fire(const TDueTimer &aDue);

    std::unique_ptr<TEvent> fWaitSignal;
    std::recursive_mutex fLock;          // the timer list's lock
    std::vector<TThreadedTimer *> fTimers; // not owned
    std::condition_variable_any fFired;
    TThreadedTimer *fFiring = nullptr;    // the timer whose event runs, under fLock
};

// Class-level access to the process-wide manager, which the unit's
// initializer creates (priority 6) and frees. Without a manager, timers are
// kept idle.
class TTimerManager {
public:
    TTimerManager() = delete;

    static void AddTimer(TThreadedTimer *aTimer);
    static void RemoveTimer(TThreadedTimer *aTimer);
    static TTimerManagerInstance *Instance();

    // The initializer's two steps.
    static void CreateInstance();
    static void FreeInstance();
};

// The unit's initialization: clears the instance and registers the
// initializer with priority 6.
void InitializeTimerManagerUnit();

} // namespace vt
