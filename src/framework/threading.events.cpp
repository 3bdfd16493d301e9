#include "framework/threading.events.h"

#include <chrono>

namespace vt {

TEvent::TEvent(bool aManualReset, bool aInitialState, const QString &aName)
    : fSignalled(aInitialState), fManualReset(aManualReset), fName(aName)
{
}

void TEvent::SetEvent()
{
    // Notified under the lock: a waiter that returns may destroy the event at
    // once, so nothing may touch it after the lock is released.
    std::lock_guard<std::mutex> lock(fMutex);
    fSignalled = true;
    if (fManualReset)
        fCondition.notify_all();
    else
        fCondition.notify_one();
}

void TEvent::ResetEvent()
{
    std::lock_guard<std::mutex> lock(fMutex);
    fSignalled = false;
}

bool TEvent::WaitFor(uint32_t aTimeout)
{
    std::unique_lock<std::mutex> lock(fMutex);
    if (aTimeout == INFINITE)
        fCondition.wait(lock, [this] { return fSignalled; });
    else if (!fCondition.wait_for(lock, std::chrono::milliseconds(aTimeout), [this] { return fSignalled; }))
        return false;
    if (!fManualReset)
        fSignalled = false;
    return true;
}

bool TEvent::IsSignalled() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fSignalled;
}

} // namespace vt
