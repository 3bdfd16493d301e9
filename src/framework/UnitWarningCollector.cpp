/*
 * Routes each warning to the innermost capture of the calling thread or, without one, under a lock
 * to the listener. Captures form a stack linked through fOuter, with its top in a thread-local
 * pointer. TDeferredOutcome builds on this: Run gathers through a capture, and PassOn replays
 * through Add.
 */
#include "framework/UnitWarningCollector.h"

#include <QMutex>

#include <memory>

namespace vt {

namespace {

struct TWarningCollectorInstance {
    QStringList FWarnings;
};

std::unique_ptr<TWarningCollectorInstance> gWarningCollector;

QMutex gListenerLock;
thread_local TWarningCapture *tCapture = nullptr;
TWarningCollector::Listener gListener;

} // namespace

void TWarningCollector::Add(const QString &aText)
{
    if (tCapture) {
        tCapture->fWarnings << aText;
        return;
    }
    // The listener runs with this lock held and QMutex is not recursive, so it must not call
    // SetListener, nor Add outside a capture.
    QMutexLocker lock(&gListenerLock);
    if (gListener)
        gListener(aText);
}

void TWarningCollector::SetListener(Listener aListener)
{
    QMutexLocker lock(&gListenerLock);
    gListener = std::move(aListener);
}

void TWarningCollector::AddFmt(const QString &aFormat, const FormatArgs &aArgs)
{
    Add(Format(aFormat, aArgs));
}

void TWarningCollector::Clear()
{
    if (gWarningCollector)
        gWarningCollector->FWarnings.clear();
}

QStringList TWarningCollector::Warnings()
{
    return gWarningCollector ? gWarningCollector->FWarnings : QStringList();
}

TWarningCapture::TWarningCapture() : fOuter(tCapture)
{
    tCapture = this;
}

TWarningCapture::~TWarningCapture()
{
    // Captures of a thread must end in reverse order of creation; warnings not taken by then are
    // lost.
    tCapture = fOuter;
}

void TDeferredOutcome::Run(const std::function<void()> &aWork)
{
    TWarningCapture capture;
    try {
        aWork();
    } catch (...) {
        fFailure = std::current_exception();
    }
    // Taken after the catch, so warnings added before a failure are kept too.
    fWarnings = capture.Take();
}

void TDeferredOutcome::PassOn()
{
    for (const QString &warning : std::exchange(fWarnings, {}))
        TWarningCollector::Add(warning);
    if (fFailure)
        std::rethrow_exception(std::exchange(fFailure, nullptr));
}

void InitializeWarningCollectorUnit()
{
    gWarningCollector = std::make_unique<TWarningCollectorInstance>();
}

void FinalizeWarningCollectorUnit()
{
    gWarningCollector.reset();
}

} // namespace vt
