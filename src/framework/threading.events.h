// TEvent: a waitable event, manual-reset (stays signalled until reset) or
// auto-reset (one successful wait resets it), optionally named for reports.
#pragma once

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vt {

// A time-out that never ends.
constexpr uint32_t INFINITE = 0xFFFFFFFFu;

class TEvent {
public:
    TEvent(bool aManualReset, bool aInitialState, const QString &aName = QString());
    TEvent(const TEvent &) = delete;
    TEvent &operator=(const TEvent &) = delete;

    void SetEvent();
    void ResetEvent();
    // True when the event was signalled within the time-out (ms).
    bool WaitFor(uint32_t aTimeout = INFINITE);
    bool IsSignalled() const;
    const QString &Name() const { return fName; }

private:
    mutable std::mutex fMutex;
    std::condition_variable fCondition;
    bool fSignalled;
    const bool fManualReset;
    const QString fName;
};

} // namespace vt
