/*
 * Ties the performance manager's singleton to the program's start and end: it is prepared and
 * registered at unit initialization, its instance is freed in the finalizing run, and the
 * preparation is undone last.
 */
#include "framework/utils.performancemanager.h"

#include "framework/utils.initializer.h"

namespace vt {

namespace {

void PerformanceManagerInitializer(TInitializerEvent aEvent)
{
    switch (aEvent) {
    case ieRegister:
        TUnitInitializer::Register(&PerformanceManagerInitializer, 2);
        break;
    case ieInitialize:
        break;
    case ieFinalize:
        TPerformanceManager::FreeInstance();
        break;
    }
}

} // namespace

void InitializePerformanceManagerUnit()
{
    TPerformanceManager::PrepareSingleton();
    PerformanceManagerInitializer(ieRegister);
}

void FinalizePerformanceManagerUnit()
{
    TPerformanceManager::UnprepareSingleton();
}

} // namespace vt
