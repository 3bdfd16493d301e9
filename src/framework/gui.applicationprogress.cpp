/*
 * Keeps the progress state and passes each change to the registered listeners, synchronously and
 * in the order they were added. A run goes from BeginProgress through SetProgress and
 * SetProgressState calls to EndProgress, and changes outside a run are refused. The manager's
 * class-level functions forward to one shared instance, which the unit initializer creates and
 * frees.
 */
#include "framework/gui.applicationprogress.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

namespace vt {

namespace {

std::unique_ptr<TApplicationProgress> gApplicationProgress;

// Without an application object no thread counts as the main one, so the checked calls are refused
// then too.
bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

TApplicationProgress::~TApplicationProgress()
{
    // Listeners that are still registered would be left with a dangling
    // model; the log facade's assertion has no effect in this program.
}

void TApplicationProgress::CheckMainThread() const
{
    if (!onMainThread())
        RaiseError(QStringLiteral("ApplicationProgress not updated from main thread context! Make sure you synchronize!!"));
}

void TApplicationProgress::CheckInProgress() const
{
    if (!fInProgress)
        RaiseError(QStringLiteral("Not in Begin/EndProgress!"));
}

// A null listener is ignored. Duplicates are not filtered: a listener added twice is told twice
// and has to be removed twice.
void TApplicationProgress::AddListener(IApplicationProcessListener *aListener)
{
    CheckMainThread();
    if (aListener)
        fListeners.push_back(aListener);
}

// An unknown listener is ignored. Removal during a notification does not shorten the round under
// way, because that walks a copy: a removed listener that has not been reached yet is still called
// and must stay alive until then.
void TApplicationProgress::RemoveListener(IApplicationProcessListener *aListener)
{
    CheckMainThread();
    const auto it = std::find(fListeners.begin(), fListeners.end(), aListener);
    if (it != fListeners.end())
        fListeners.erase(it);
}

void TApplicationProgress::BeginProgress()
{
    // Reset before the checks: a refused call still clears the last values.
    fProgress = 0;
    fLastAction.clear();
    CheckMainThread();
    if (fInProgress)
        RaiseError(QStringLiteral("Cannot nest Begin/EndProgress calls!"));
    // Set before the listeners are told, so that they can already call SetProgress from
    // ProgressBegun.
    fInProgress = true;
    // A copy: a listener may remove itself while it is told.
    const TApplicationProcessListeners listeners = fListeners;
    for (IApplicationProcessListener *listener : listeners)
        listener->ProgressBegun(this);
}

void TApplicationProgress::SetProgress(const QString &aAction, int aPercentage)
{
    // A repeated value returns before the checks and tells no one. Since BeginProgress resets to
    // an empty action and 0, a first call with just these values is silent as well.
    if (aAction == fLastAction && aPercentage == fProgress)
        return;
    CheckMainThread();
    CheckInProgress();
    // Stored before the round, so listeners that read Progress() or LastAction() see the new
    // values. The percentage is not limited to a range.
    fLastAction = aAction;
    fProgress = aPercentage;
    const TApplicationProcessListeners listeners = fListeners;
    for (IApplicationProcessListener *listener : listeners)
        listener->ProgressChanged(this, aAction, aPercentage);
}

void TApplicationProgress::SetProgress(int aPercentage)
{
    SetProgress(fLastAction, aPercentage);
}

void TApplicationProgress::SetProgressState(TApplicationProgressState aState)
{
    CheckMainThread();
    CheckInProgress();
    // The state is only passed on, not stored, so a listener added later does not learn of it.
    const TApplicationProcessListeners listeners = fListeners;
    for (IApplicationProcessListener *listener : listeners)
        listener->ProgressStateChanged(this, aState);
}

void TApplicationProgress::EndProgress()
{
    CheckMainThread();
    CheckInProgress();
    const TApplicationProcessListeners listeners = fListeners;
    for (IApplicationProcessListener *listener : listeners)
        listener->ProgressEnded(this);
    // Cleared last: during ProgressEnded the run still counts as in progress, and a BeginProgress
    // from there is refused as nested.
    fInProgress = false;
}

TApplicationProgress *TApplicationProgressManager::Instance()
{
    return gApplicationProgress.get();
}

namespace {

TApplicationProgress &requireInstance()
{
    if (!gApplicationProgress)
        throw Exception(QStringLiteral("The application progress does not exist outside the program's run"));
    return *gApplicationProgress;
}

} // namespace

void TApplicationProgressManager::AddListener(IApplicationProcessListener *aListener)
{
    requireInstance().AddListener(aListener);
}

void TApplicationProgressManager::RemoveListener(IApplicationProcessListener *aListener)
{
    // Views that outlive the run (freed after the finalizers) have nothing to
    // remove themselves from.
    if (gApplicationProgress)
        gApplicationProgress->RemoveListener(aListener);
}

void TApplicationProgressManager::BeginProgress()
{
    requireInstance().BeginProgress();
}

void TApplicationProgressManager::EndProgress()
{
    requireInstance().EndProgress();
}

void ApplicationProgressInitializer(TInitializerEvent aEvent)
{
    switch (aEvent) {
    case ieRegister:
        TUnitInitializer::Register(&ApplicationProgressInitializer, 7);
        break;
    case ieInitialize:
        gApplicationProgress = std::make_unique<TApplicationProgress>();
        break;
    case ieFinalize:
        gApplicationProgress.reset();
        break;
    }
}

void InitializeApplicationProgressUnit()
{
    gApplicationProgress.reset();
    // This only registers the procedure; the instance does not exist until ieInitialize arrives.
    ApplicationProgressInitializer(ieRegister);
}

} // namespace vt
