/*
 * Runs timer events on one background thread that polls the registered timers about every 50 ms.
 * Enabling a timer puts it into the manager's list; Execute then collects the due timers under
 * fLock and fires them one by one with the lock released. While an event runs, fFiring names its
 * timer, so that a destructor on another thread can wait for it. The single manager sits behind
 * gInstanceLock and exists between the initialize and finalize events; outside that span timers
 * only keep their settings and stopwatch.
 */
#include "framework/utils.timermanager.h"

#include "framework/utils.exceptionhandler.h"
#include "framework/utils.initializer.h"

#include <QDeadlineTimer>
#include <mutex>
#include <typeinfo>

namespace vt {

namespace {

std::mutex gInstanceLock;
TTimerManagerInstance *gInstance = nullptr;

constexpr uint32_t kCheckPeriodMs = 50;

quint64 MillisecondsSinceSystemStart()
{
    return quint64(QDeadlineTimer::current(Qt::PreciseTimer).deadline());
}

} // namespace

// --- TThreadedTimer ---

TThreadedTimer::~TThreadedTimer()
{
    fEnabled.store(false);
    if (TTimerManagerInstance *manager = TTimerManager::Instance())
        manager->ReleaseTimer(this);
}

void TThreadedTimer::SetEnabled(bool aValue)
{
    // The exchange returns the old value in the same step, so of several threads setting the same
    // value only one reschedules.
    if (fEnabled.exchange(aValue) == aValue)
        return;
    Reschedule();
}

void TThreadedTimer::SetInterval(quint32 aValue)
{
    if (fInterval.exchange(aValue) == aValue)
        return;
    // For an enabled timer this also restarts the stopwatch, so the new interval counts in full
    // from now.
    Reschedule();
}

TNotifyEvent TThreadedTimer::OnTimer() const
{
    if (TTimerManagerInstance *manager = TTimerManager::Instance()) {
        // CollectDueTimers copies the handler under the same lock, so a handler is not read while
        // it is being replaced.
        std::lock_guard<std::recursive_mutex> lock(manager->fLock);
        return fOnTimer;
    }
    return fOnTimer;
}

void TThreadedTimer::SetOnTimer(TNotifyEvent aHandler)
{
    if (TTimerManagerInstance *manager = TTimerManager::Instance()) {
        std::lock_guard<std::recursive_mutex> lock(manager->fLock);
        fOnTimer = std::move(aHandler);
    } else {
        fOnTimer = std::move(aHandler);
    }
    Reschedule();
}

void TThreadedTimer::Reset()
{
    // Only the measured time starts again; whether the timer is registered does not change.
    if (TTimerManagerInstance *manager = TTimerManager::Instance())
        manager->RestartStopwatch(this);
    else
        fStopwatch.start();
}

void TThreadedTimer::Reschedule()
{
    if (fEnabled.load())
        TTimerManager::AddTimer(this);
    else
        TTimerManager::RemoveTimer(this);
}

// --- TTimerManagerInstance ---

TTimerManagerInstance::TTimerManagerInstance() : TThreadEx(QStringLiteral("TTimerManagerInstance"), false)
{
    fWaitSignal = CreateNamedEvent(this, QStringLiteral("fWaitSignal"));
}

TTimerManagerInstance::~TTimerManagerInstance()
{
    // The flag comes before the signal, so the woken loop finds it set. The wait then keeps the
    // members alive until the thread has left them.
    Terminate();
    fWaitSignal->SetEvent();
    WaitFor(INFINITE);
}

void TTimerManagerInstance::StartTimer(TThreadedTimer *aTimer)
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    // A timer that is already registered just starts its period again; the search below keeps it
    // from being listed twice.
    aTimer->fStopwatch.start();
    if (std::find(fTimers.begin(), fTimers.end(), aTimer) == fTimers.end())
        fTimers.push_back(aTimer);
}

void TTimerManagerInstance::StopTimer(TThreadedTimer *aTimer)
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    // Does not wait for an event in progress, unlike ReleaseTimer, so that event may still be
    // running on return.
    std::erase(fTimers, aTimer);
}

void TTimerManagerInstance::ReleaseTimer(TThreadedTimer *aTimer)
{
    std::unique_lock<std::recursive_mutex> lock(fLock);
    std::erase(fTimers, aTimer);
    // Waiting here would never end, because this very thread has to finish the event.
    if (TThreadEx::CurrentThread() == this)
        return; // the event frees its own timer
    // The event of this timer may be running; it must end before the timer
    // goes away. A main thread keeps serving synchronized calls meanwhile, so
    // an event that synchronizes cannot deadlock it.
    while (fFiring == aTimer) {
        if (IsMainThread()) {
            // Released because the synchronized calls may need the lock, and so does the timer
            // thread to clear fFiring.
            lock.unlock();
            CheckSynchronize();
            lock.lock();
            fFired.wait_for(lock, std::chrono::milliseconds(10));
        } else {
            // Waiting gives up one level of the recursive lock, so the caller must not already
            // hold fLock, or the event could not report its end.
            fFired.wait(lock);
        }
    }
}

void TTimerManagerInstance::RestartStopwatch(TThreadedTimer *aTimer)
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    aTimer->fStopwatch.start();
}

bool TTimerManagerInstance::Contains(TThreadedTimer *aTimer)
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    return std::find(fTimers.begin(), fTimers.end(), aTimer) != fTimers.end();
}

std::vector<TTimerManagerInstance::TDueTimer> TTimerManagerInstance::CollectDueTimers()
{
    std::vector<TDueTimer> due;
    std::lock_guard<std::recursive_mutex> lock(fLock);
    // Runs backwards so that erasing entry i in the handler below shifts only entries already
    // visited.
    for (int i = int(fTimers.size()) - 1; i >= 0; --i) {
        TThreadedTimer *timer = fTimers[size_t(i)];
        try {
            // The comparison is strict and happens once per poll: an interval of 100 ms that reads
            // exactly 100 at one poll fires at the next, near 150.
            if (timer->fStopwatch.isValid() && quint64(timer->fStopwatch.elapsed()) > timer->fInterval.load()) {
                // The next period counts from this poll, so delays are not made up by extra
                // events.
                timer->fStopwatch.start();
                // The handler is copied, so replacing it after this point affects only later
                // rounds.
                due.push_back({timer, timer->fOnTimer});
            }
        } catch (...) {
            fTimers.erase(fTimers.begin() + i);
            TExceptionHandler::StoreException(
                QStringLiteral("TTimerManagerInstance.fTimers[vI].CheckTimer raised exception."));
        }
    }
    return due;
}

void TTimerManagerInstance::Fire(const TDueTimer &aDue)
{
    {
        std::lock_guard<std::recursive_mutex> lock(fLock);
        // Stopped or freed since it was collected: it does not fire.
        if (std::find(fTimers.begin(), fTimers.end(), aDue.fTimer) == fTimers.end())
            return;
        // Set under the same lock as the search above: ReleaseTimer either removes the timer
        // before the search or finds it marked here and waits.
        fFiring = aDue.fTimer;
    }
    if (aDue.fHandler) {
        try {
            aDue.fHandler(aDue.fTimer);
        } catch (...) {
            // Reported; the timer stays scheduled and fires at its next period.
            const std::exception_ptr error = std::current_exception();
            QString className = QStringLiteral("Exception");
            QString message;
            try {
                // Thrown again only to learn its type. Anything that is neither kind of exception
                // keeps the name "Exception" and an empty message.
                std::rethrow_exception(error);
            } catch (const Exception &e) {
                className = TExceptionHandler::ExceptionClassName(e);
                message = e.Message();
            } catch (const std::exception &e) {
                className = TExceptionHandler::ExceptionClassName(e);
                message = QString::fromUtf8(e.what());
            } catch (...) {
            }
            TExceptionHandler::StoreInfo(
                Format(QStringLiteral("TSubThread.Execute Exception %d"), {MillisecondsSinceSystemStart()}),
                Format(QStringLiteral("%s: %s"), {className, message}));
            TExceptionHandler::StoreCaughtException(error);
        }
    }
    // Reached after a failed event too, or a waiting ReleaseTimer would hang. The timer itself is
    // not touched any more, as its event may have freed it.
    std::lock_guard<std::recursive_mutex> lock(fLock);
    fFiring = nullptr;
    fFired.notify_all();
}

void TTimerManagerInstance::Execute()
{
    while (!Terminated()) {
        // Serves both as the polling pause and as the wake-up from the destructor, hence the
        // second check of Terminated.
        fWaitSignal->WaitFor(kCheckPeriodMs);
        if (Terminated())
            break;
        for (const TDueTimer &due : CollectDueTimers())
            Fire(due);
    }
}

// --- TTimerManager ---

TTimerManagerInstance *TTimerManager::Instance()
{
    std::lock_guard<std::mutex> lock(gInstanceLock);
    return gInstance;
}

void TTimerManager::AddTimer(TThreadedTimer *aTimer)
{
    if (TTimerManagerInstance *manager = Instance())
        manager->StartTimer(aTimer);
    else
        aTimer->fStopwatch.start();
}

void TTimerManager::RemoveTimer(TThreadedTimer *aTimer)
{
    if (TTimerManagerInstance *manager = Instance())
        manager->StopTimer(aTimer);
}

void TTimerManager::CreateInstance()
{
    std::unique_ptr<TTimerManagerInstance> manager = CreateObject<TTimerManagerInstance>();
    std::lock_guard<std::mutex> lock(gInstanceLock);
    // If an instance already exists, the new one stays with the unique_ptr and is destroyed on
    // return.
    if (!gInstance)
        gInstance = manager.release();
}

void TTimerManager::FreeInstance()
{
    TTimerManagerInstance *manager;
    {
        std::lock_guard<std::mutex> lock(gInstanceLock);
        manager = gInstance;
        gInstance = nullptr;
    }
    // Deleted outside the lock: the destructor waits for the thread, and an event still running
    // there may call Instance, which takes that lock.
    delete manager;
}

namespace {

void TimerManagerInitializer(TInitializerEvent aEvent)
{
    switch (aEvent) {
    case ieRegister:
        TUnitInitializer::Register(&TimerManagerInitializer, 6);
        break;
    case ieInitialize:
        TTimerManager::CreateInstance();
        break;
    case ieFinalize:
        TTimerManager::FreeInstance();
        break;
    }
}

} // namespace

void InitializeTimerManagerUnit()
{
    {
        std::lock_guard<std::mutex> lock(gInstanceLock);
        gInstance = nullptr;
    }
    // Only registers the callback; the manager is created later, on ieInitialize.
    TimerManagerInitializer(ieRegister);
}

} // namespace vt
