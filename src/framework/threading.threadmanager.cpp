/*
 * Numbers objects with an atomic counter and ties the singleton's life to the unit initializer: it
 * is prepared before the callback registers itself, and the callback frees it at finalization.
 */
#include "framework/threading.threadmanager.h"

#include "framework/utils.initializer.h"

namespace vt {

TThreadExManagerInstance::TThreadExManagerInstance() : fRunId(QUuid::createUuid())
{
}

int TThreadExManagerInstance::RegisterObject(const TObjectEx *, const QString &)
{
    // The first object gets 1; the atomic increment gives concurrent callers different numbers
    // without taking fLock.
    return ++fLastObjectNumber;
}

namespace {

void ThreadManagerInitializer(TInitializerEvent aEvent)
{
    switch (aEvent) {
    case ieRegister:
        TUnitInitializer::Register(&ThreadManagerInitializer, 1);
        break;
    case ieInitialize:
        break;
    case ieFinalize:
        TThreadManager::FreeInstance();
        break;
    }
}

} // namespace

void InitializeThreadManagerUnit()
{
    TThreadManager::PrepareSingleton();
    ThreadManagerInitializer(ieRegister);
}

void FinalizeThreadManagerUnit()
{
    TThreadManager::UnprepareSingleton();
}

} // namespace vt
