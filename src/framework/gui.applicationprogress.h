// TApplicationProgress: the one process-wide progress model. The progress
// dialog, the main window (taskbar button) and other views listen to it; only
// the main thread may touch it, workers reach it through synchronized calls.
#pragma once

#include "framework/utils.exceptions.h"
#include "framework/utils.initializer.h"

#include <QString>
#include <memory>
#include <vector>

namespace vt {

class TApplicationProgress;

enum class TApplicationProgressState : int {
    apsNormal = 0,
    apsPause = 1,
    apsError = 2,
};

// A view of the application progress. The list holds plain references without
// keeping listeners alive: each listener removes itself before it is freed.
class IApplicationProcessListener {
public:
    virtual void ProgressBegun(TApplicationProgress *aSender) = 0;
    virtual void ProgressEnded(TApplicationProgress *aSender) = 0;
    virtual void ProgressChanged(TApplicationProgress *aSender, const QString &aAction, int aPercentage) = 0;
    virtual void ProgressStateChanged(TApplicationProgress *aSender, TApplicationProgressState aState) = 0;

protected:
    ~IApplicationProcessListener() = default;
};

using TApplicationProcessListeners = std::vector<IApplicationProcessListener *>;

class TApplicationProgress : public TObjectEx {
public:
    TApplicationProgress() = default;
    ~TApplicationProgress() override;
    TApplicationProgress(const TApplicationProgress &) = delete;
    TApplicationProgress &operator=(const TApplicationProgress &) = delete;

    void AddListener(IApplicationProcessListener *aListener);
    void RemoveListener(IApplicationProcessListener *aListener);

    void BeginProgress();
    void SetProgress(const QString &aAction, int aPercentage);
    void SetProgress(int aPercentage);
    void SetProgressState(TApplicationProgressState aState);
    void EndProgress();

    bool InProgress() const { return fInProgress; }
    int Progress() const { return fProgress; }
    const QString &LastAction() const { return fLastAction; }
    int ListenerCount() const { return int(fListeners.size()); }

private:
    void CheckMainThread() const;
    void CheckInProgress() const;

    TApplicationProcessListeners fListeners;
    int fProgress = 0;
    bool fInProgress = false;
    QString fLastAction;
};

// Class-level access to the process-wide instance, which exists between the
// initializer's ieInitialize and ieFinalize (priority 7).
class TApplicationProgressManager {
public:
    TApplicationProgressManager() = delete;

    // The process-wide instance, or null outside the initialized run.
    static TApplicationProgress *Instance();
    static void AddListener(IApplicationProcessListener *aListener);
    static void RemoveListener(IApplicationProcessListener *aListener);
    static void BeginProgress();
    static void EndProgress();
};

// The unit's initializer procedure (priority 7): creates the process-wide
// instance on ieInitialize and frees it on ieFinalize.
void ApplicationProgressInitializer(TInitializerEvent aEvent);
// The unit's initialization: clears the instance and registers the initializer.
void InitializeApplicationProgressUnit();

} // namespace vt
