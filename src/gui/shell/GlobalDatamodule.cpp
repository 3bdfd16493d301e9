/*
 * Relays application progress to the taskbar button and keeps one process-wide pointer through
 * which other code reaches the data module. The constructor registers as a progress listener,
 * publishes the pointer and fills the jump list; the destructor undoes the first two. In between,
 * the begin, change, state and end notifications are each turned into taskbar calls.
 */
#include "gui/shell/GlobalDatamodule.h"

namespace vt::shell {

namespace {

TdmGlobal *gDmGlobal = nullptr;

} // namespace

TdmGlobal::TdmGlobal(QObject *aOwner) : QObject(aOwner)
{
    setObjectName(QStringLiteral("dmGlobal"));
    TApplicationProgressManager::AddListener(this);
    gDmGlobal = this;
    // Recent projects and a new one, from the taskbar button.
    fJumpList.BeginUpdate();
    fJumpList.SetShowRecent(true);
    fJumpList.AddSimpleTask(QStringLiteral("New project"), QStringLiteral("Start a new Veltrane project"),
                            QStringLiteral("/newproject"));
    fJumpList.EndUpdate();
}

TdmGlobal::~TdmGlobal()
{
    TApplicationProgressManager::RemoveListener(this);
    // An instance clears the pointer only if it is still the published one, so destroying an older
    // module leaves a newer one reachable.
    if (gDmGlobal == this)
        gDmGlobal = nullptr;
}

void TdmGlobal::ProgressBegun(TApplicationProgress *)
{
    fTaskbarProgress.SetPosition(0);
    fTaskbarProgress.SetState(TProgressState::pbsNormal);
}

void TdmGlobal::ProgressEnded(TApplicationProgress *)
{
    fTaskbarProgress.SetState(TProgressState::pbsNoProgress);
}

void TdmGlobal::ProgressChanged(TApplicationProgress *, const QString &, int aPercentage)
{
    fTaskbarProgress.SetPosition(aPercentage);
}

void TdmGlobal::ProgressStateChanged(TApplicationProgress *, TApplicationProgressState aState)
{
    switch (aState) {
    case TApplicationProgressState::apsNormal:
        fTaskbarProgress.SetState(TProgressState::pbsNormal);
        break;
    case TApplicationProgressState::apsPause:
        fTaskbarProgress.SetState(TProgressState::pbsPaused);
        break;
    case TApplicationProgressState::apsError:
        fTaskbarProgress.SetState(TProgressState::pbsError);
        break;
    }
}

TdmGlobal *dmGlobal()
{
    return gDmGlobal;
}

void AddToRecentDocuments(const QString &aFileName)
{
    // The pointer is null again once the module is destroyed, so late calls are dropped too.
    if (gDmGlobal)
        gDmGlobal->JumpList().AddToRecent(aFileName);
}

} // namespace vt::shell
