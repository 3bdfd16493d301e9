// TProgressThreadEx: the worker of every long operation the user starts. The
// worker's DoWork reports a title and a percentage (throttled), can be told to
// abort, and ends in one of four states; progress and the end reach the main
// thread through synchronized calls, so workers never touch controls. While
// DoWork runs the machine is kept from sleeping (platform/SleepInhibitor).
#pragma once

#include "framework/threading.threadex.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <mutex>

namespace vt {

enum class TProgressThreadState : int {
    tfBusy = 0,
    tfCompleted = 1,
    tfAbortedByUser = 2,
    tfError = 3,
};

// Raised by a worker to leave DoWork when it sees an abort request.
class EProgressThreadAborted : public Exception {
public:
    EProgressThreadAborted() : Exception(QString()) {}
};

class TProgressThreadEx;

using TProgressFinishedEvent =
    std::function<void(TProgressThreadEx *aSender, TProgressThreadState aState, const QString &aText)>;
using TProgressEvent = std::function<void(TProgressThreadEx *aSender, const QString &aTitle, int aPercentage)>;
using TCheckAbortEvent = std::function<void(TObjectEx *aObject, bool &aAbort)>;

class TProgressThreadEx : public TThreadEx {
public:
    using TThreadEx::TThreadEx;
    // Terminates and waits for the body, so DoWork never outlives the worker.
    ~TProgressThreadEx() override;

    // The operation itself.
    virtual void DoWork() = 0;
    // Sets the abort flag; workers that must stop a tool in progress override it
    // and call it inherited.
    virtual void Abort();
    // Called by the dialog on the main thread just before the thread starts.
    virtual void Init() {}

    // Forwards when forced, when the percentage moved by more than 4 points from
    // the last forwarded one, or when more than 100 ms have passed since then.
    void ReportProgress(const QString &aTitle, int aPercentage, bool aForce = false);
    // Waits while paused; true when the thread was told to terminate.
    bool Terminated() { return CheckPaused(); }
    bool CheckAbort(TObjectEx *aObject = nullptr);
    [[noreturn]] void RaiseAborted();
    bool HasElapsed(int64_t aMilliSeconds) const;
    void RestartProgressTimer();

    void SetOnFinished(TProgressFinishedEvent aEvent);
    void SetOnProgress(TProgressEvent aEvent);
    void SetOnCheckAbort(TCheckAbortEvent aEvent) { fOnCheckAbort = std::move(aEvent); }

    TProgressThreadState FinishedState() const { return fFinishedState.load(); }
    const QString &FinishedText() const { return fFinishedText; }
    bool Aborted() const { return fAborted.load(); }
    const QString &ProgressTitle() const { return fProgressTitle; }
    int ProgressPercentage() const { return fProgressPercentage; }

protected:
    void Execute() final;

private:
    // DoWork, and the state it ends in.
    TProgressThreadState RunWork();
    void DoFinished();
    void DoProgress();

    // The events are set and cleared on the main thread and called there.
    std::mutex fEventLock;
    TProgressFinishedEvent fOnFinished;
    TProgressEvent fOnProgress;
    TCheckAbortEvent fOnCheckAbort;
    QString fProgressTitle;
    int fProgressPercentage = 0;
    std::atomic<TProgressThreadState> fFinishedState {TProgressThreadState::tfBusy};
    QString fFinishedText;
    std::atomic<bool> fAborted {false};
    QElapsedTimer fStopwatch;
};

} // namespace vt
