#include "framework/utils.garbagecollector.h"

#include "framework/utils.exceptionhandler.h"
#include "framework/utils.initializer.h"
#include "framework/utils.performancemanager.h"

namespace vt {

TGarbageCollectorInstance::TGarbageCollectorInstance() : TThreadEx(QStringLiteral("TGarbageCollectorInstance"), false)
{
    fEventObject = CreateNamedEvent(this, QStringLiteral("fEventObject"));
}

TGarbageCollectorInstance::~TGarbageCollectorInstance()
{
    SetActive(false);
    Terminate();
    fEventObject->SetEvent();
    WaitFor(INFINITE);
}

void TGarbageCollectorInstance::SafeFree(const TGarbageItem &aItem)
{
    if (!aItem.fObject)
        return;
    try {
        aItem.fFree(aItem.fObject);
    } catch (...) {
        // Reported, and the collector goes on with the next object.
        TExceptionHandler::StoreCaughtException(std::current_exception(), QStringLiteral("TGarbageCollector"));
    }
}

void TGarbageCollectorInstance::Collect(TGarbageItem aItem)
{
    ++fTotal;
    if (!Terminated() && fActive.load()) {
        std::unique_lock<std::mutex> lock(fCriticalSection);
        // Checked again under the lock: switching off drains the queue under
        // it, so nothing can be queued after the drain.
        if (fActive.load()) {
            fGarbage.push_back(aItem);
            lock.unlock();
            fEventObject->SetEvent();
            return;
        }
    }
    TPerformanceManager::StartTimer(QStringLiteral("TGarbageCollector.Collect-Instant"));
    SafeFree(aItem);
    TPerformanceManager::PauseTimer(QStringLiteral("TGarbageCollector.Collect-Instant"));
}

void TGarbageCollectorInstance::Execute()
{
    std::vector<TGarbageItem> batch;
    for (;;) {
        fEventObject->WaitFor(INFINITE);
        if (Terminated())
            break;
        {
            std::lock_guard<std::mutex> lock(fCriticalSection);
            fWorkLoad.store(int32_t(fGarbage.size()));
            fGarbage.swap(batch);
        }
        if (int64_t(batch.size()) > fMax.load())
            fMax.store(int64_t(batch.size()));
        TPerformanceManager::StartTimer(QStringLiteral("TGarbageCollector.CollectList"));
        for (const TGarbageItem &item : batch)
            SafeFree(item);
        TPerformanceManager::PauseTimer(QStringLiteral("TGarbageCollector.CollectList"));
        batch.clear();
        fWorkLoad.store(0);
        if (Terminated())
            break;
    }
}

void TGarbageCollectorInstance::SetActive(bool aActive)
{
    fActive.store(aActive);
    if (aActive)
        return;
    // The queue is taken under the lock and freed after it: a destructor may
    // wait for a lock of its own that a thread holds while it hands an object
    // over here. Nothing is queued after this, as Collect checks the switch
    // again under the lock.
    std::vector<TGarbageItem> remaining;
    {
        std::lock_guard<std::mutex> lock(fCriticalSection);
        remaining.swap(fGarbage);
    }
    TPerformanceManager::StartTimer(QStringLiteral("TGarbageCollector.FreeAll"));
    for (const TGarbageItem &item : remaining)
        SafeFree(item);
    TPerformanceManager::PauseTimer(QStringLiteral("TGarbageCollector.FreeAll"));
    while (QueueLength() + fWorkLoad.load() > 0)
        SleepFor(10);
}

int TGarbageCollectorInstance::QueueLength()
{
    std::lock_guard<std::mutex> lock(fCriticalSection);
    return int(fGarbage.size());
}

void SetCollectorActive(bool aActive)
{
    TGarbageCollector::Instance()->SetActive(aActive);
}

namespace {

void GarbageCollectorInitializer(TInitializerEvent aEvent)
{
    switch (aEvent) {
    case ieRegister:
        TUnitInitializer::Register(&GarbageCollectorInitializer, 4);
        break;
    case ieInitialize:
        break;
    case ieFinalize:
        TGarbageCollector::FreeInstance();
        break;
    }
}

} // namespace

void InitializeGarbageCollectorUnit()
{
    TGarbageCollector::PrepareSingleton();
    GarbageCollectorInitializer(ieRegister);
}

void FinalizeGarbageCollectorUnit()
{
    TGarbageCollector::UnprepareSingleton();
}

} // namespace vt
