/*
 * Runs a long operation on a worker thread, turns the way it ends into a state and a text, and
 * carries progress and the end to handlers on the main thread. Execute calls RunWork, which calls
 * DoWork; ReportProgress sends DoProgress across meanwhile, and Execute sends DoFinished last.
 * Title, percentage and text have no lock: the worker writes them, then waits in Synchronize while
 * the handler reads them.
 */
#include "framework/threading.progressthread.h"

#include "framework/System.h"
#include "framework/utils.exceptionhandler.h"
#include "platform/SleepInhibitor.h"

#include <cstdlib>

namespace vt {

TProgressThreadEx::~TProgressThreadEx()
{
    Terminate();
    WaitFor();
}

void TProgressThreadEx::Abort()
{
    fAborted = true;
}

bool TProgressThreadEx::CheckAbort(TObjectEx *aObject)
{
    bool abort = false;
    if (fOnCheckAbort)
        fOnCheckAbort(aObject, abort);
    // Either source is enough: the handler's answer or the flag that Abort sets. The handler runs
    // on the calling thread.
    return abort || fAborted.load();
}

void TProgressThreadEx::RaiseAborted()
{
    fAborted = true;
    throw EProgressThreadAborted();
}

bool TProgressThreadEx::HasElapsed(int64_t aMilliSeconds) const
{
    return fStopwatch.isValid() && fStopwatch.elapsed() > aMilliSeconds;
}

void TProgressThreadEx::RestartProgressTimer()
{
    fStopwatch.restart();
}

void TProgressThreadEx::SetOnFinished(TProgressFinishedEvent aEvent)
{
    std::lock_guard<std::mutex> guard(fEventLock);
    fOnFinished = std::move(aEvent);
}

void TProgressThreadEx::SetOnProgress(TProgressEvent aEvent)
{
    std::lock_guard<std::mutex> guard(fEventLock);
    fOnProgress = std::move(aEvent);
}

void TProgressThreadEx::ReportProgress(const QString &aTitle, int aPercentage, bool aForce)
{
    // With 40 forwarded last, 44 is held back and 45 goes through, as does 35; after 100 ms any
    // value does.
    const bool forward = aForce || std::abs(aPercentage - fProgressPercentage) > 4 || HasElapsed(100);
    if (!forward)
        return;
    fProgressTitle = aTitle;
    fProgressPercentage = aPercentage;
    // With nobody to show it to (a run without a progress dialog), the worker
    // need not stop and wait for the main thread.
    bool shown;
    {
        std::lock_guard<std::mutex> guard(fEventLock);
        shown = bool(fOnProgress);
    }
    if (shown)
        Synchronize(QStringLiteral("DoProgress"), [this] { DoProgress(); });
    RestartProgressTimer();
}

void TProgressThreadEx::DoProgress()
{
    TProgressEvent event;
    {
        std::lock_guard<std::mutex> guard(fEventLock);
        // The handler is called on a copy, outside the lock, so it may itself call SetOnProgress
        // without a deadlock.
        event = fOnProgress;
    }
    // The qualified call only reads the flag; this class's own Terminated goes through
    // CheckPaused.
    if (event && !TThreadEx::Terminated())
        event(this, fProgressTitle, fProgressPercentage);
}

void TProgressThreadEx::DoFinished()
{
    TProgressFinishedEvent event;
    {
        std::lock_guard<std::mutex> guard(fEventLock);
        event = fOnFinished;
    }
    if (event)
        event(this, fFinishedState.load(), fFinishedText);
}

void TProgressThreadEx::Execute()
{
    fFinishedState = TProgressThreadState::tfBusy;
    fFinishedText.clear();
    fStopwatch.start();
    TProgressThreadState state;
    {
        // The machine stays awake while the work runs, and may sleep again
        // before the main thread hears of the end.
        const TSleepInhibitor keepAwake(TSystemUtils::AppName(), QStringLiteral("A long operation is running"));
        state = RunWork();
    }
    fFinishedState = state;
    Synchronize(QStringLiteral("DoFinished"), [this] { DoFinished(); });
}

TProgressThreadState TProgressThreadEx::RunWork()
{
    try {
        DoWork();
        // A DoWork that returns normally after an abort request still counts as aborted, not
        // completed.
        return fAborted.load() ? TProgressThreadState::tfAbortedByUser : TProgressThreadState::tfCompleted;
    } catch (const EProgressThreadAborted &) {
        return TProgressThreadState::tfAbortedByUser;
    } catch (const Exception &e) {
        TExceptionHandler::StoreCaughtException(Name());
        fFinishedText = e.Message();
    } catch (const std::exception &e) {
        TExceptionHandler::StoreCaughtException(Name());
        fFinishedText = QString::fromUtf8(e.what());
    }
    return TProgressThreadState::tfError;
}

} // namespace vt
