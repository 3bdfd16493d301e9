// TThreadManager: the monitoring facade of the program's threads. Its only
// effect is handing out object numbers; the thread registrations are kept by
// the thread list (threading.threadlist) instead.
#pragma once

#include "framework/oop.patterns.singleton.h"

#include <QString>
#include <QUuid>
#include <atomic>
#include <mutex>

namespace vt {

class TThreadEx;

class TThreadExManagerInstance : public TObjectEx {
public:
    TThreadExManagerInstance();

    int RegisterObject(const TObjectEx *aObject, const QString &aName);
    const QUuid &RunId() const { return fRunId; }

private:
    QUuid fRunId;
    std::atomic<int> fLastObjectNumber{0};
    std::mutex fLock;
    bool fRunning = true;
};

class TThreadManager : public TSingleton<TThreadExManagerInstance> {
public:
    // The next object number, from 1 on.
    static int RegisterObject(const TObjectEx *aObject, const QString &aName)
    {
        return Instance()->RegisterObject(aObject, aName);
    }
    static void RegisterThread(const TThreadEx *) {}
    static void RegisterThread(const QString &) {}
    static void RegisterThreadEx(const TThreadEx *) {}
    static void SetWaitState(bool, const QString &) {}
};

// The unit's initialization prepares the singleton and registers its
// initializer (priority 1), which releases it at finalization.
void InitializeThreadManagerUnit();
void FinalizeThreadManagerUnit();

} // namespace vt
