// TSingleton<T>: a process-wide instance of T, created on first use from
// whichever thread asks first and released once at the end. A facade class
// derives from it and offers the service as class operations that forward to
// Instance(), so callers never hold the instance:
//
//   class TGarbageCollector : public TSingleton<TGarbageCollectorInstance> {
//   public:
//       static void Collect(TObjectEx *aObject) { Instance()->Collect(aObject); }
//   };
//
// Life states: none -> creating -> created -> freeing -> freed. Release always
// ends in "freed", also when nothing was ever created, so a late Instance call
// raises instead of creating an instance that nothing frees. A constructor
// that raises returns the state to "none" and its exception reaches the
// caller; the next Instance call tries again.
#pragma once

#include "framework/utils.exceptions.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace vt {

enum class TSingletonState : uint8_t {
    ssNone = 0,
    ssCreating = 1,
    ssCreated = 2,
    ssFreeing = 3,
    ssFreed = 4,
};

template <class T>
class TSingleton : public TObjectEx {
public:
    static T *Instance();
    static void FreeInstance();

    static TSingletonState LifeState() { return fState.load(); }
    static bool InstanceExists()
    {
        std::lock_guard<std::recursive_mutex> lock(fLock);
        return fInstance != nullptr;
    }

    // The declaring unit's initialization: not yet freed, state none.
    static void PrepareSingleton();
    // The declaring unit's finalization: releases the instance when that has
    // not happened yet. Never raises.
    static void UnprepareSingleton();

private:
    static inline T *fInstance = nullptr;
    // Re-entrant, so that a constructor asking for its own singleton is
    // detected through the "creating" state instead of deadlocking.
    static inline std::recursive_mutex fLock;
    static inline std::atomic<TSingletonState> fState{TSingletonState::ssNone};
    static inline std::atomic<bool> fNotYetFreed{true};
};

template <class T>
T *TSingleton<T>::Instance()
{
    const TSingletonState state = fState.load();
    if (state == TSingletonState::ssFreeing)
        RaiseWith(&ThrowAs<Exception>, QStringLiteral("It is not wise to talk to me while I'm moving out of here!"));
    if (state == TSingletonState::ssFreed)
        RaiseWith(&ThrowAs<Exception>, QStringLiteral("You are too late, as I'm already gone..."));

    std::lock_guard<std::recursive_mutex> lock(fLock);
    if (fInstance)
        return fInstance;
    if (fState.load() == TSingletonState::ssCreating)
        RaiseWith(&ThrowAs<Exception>, QStringLiteral("It's me again, so big problem here..."));
    // A release that ran while this call waited for the lock wins.
    if (fState.load() == TSingletonState::ssFreed)
        RaiseWith(&ThrowAs<Exception>, QStringLiteral("You are too late, as I'm already gone..."));
    fState.store(TSingletonState::ssCreating);
    try {
        T *instance = new T();
        try {
            instance->AfterConstruction();
        } catch (...) {
            delete instance;
            throw;
        }
        fInstance = instance;
    } catch (...) {
        fState.store(TSingletonState::ssNone);
        throw;
    }
    fState.store(TSingletonState::ssCreated);
    return fInstance;
}

template <class T>
void TSingleton<T>::FreeInstance()
{
    if (!fNotYetFreed.exchange(false))
        RaiseWith(&ThrowAs<Exception>, QStringLiteral("This singleton has already been freed!"));
    std::lock_guard<std::recursive_mutex> lock(fLock);
    if (fState.load() == TSingletonState::ssFreed)
        return;
    if (fInstance) {
        fState.store(TSingletonState::ssFreeing);
        T *instance = fInstance;
        fInstance = nullptr;
        struct TMarkFreed {
            ~TMarkFreed() { fState.store(TSingletonState::ssFreed); }
        } markFreed; // also when the destructor raises
        delete instance;
        return;
    }
    fState.store(TSingletonState::ssFreed);
}

template <class T>
void TSingleton<T>::PrepareSingleton()
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    fNotYetFreed.store(true);
    fState.store(TSingletonState::ssNone);
}

template <class T>
void TSingleton<T>::UnprepareSingleton()
{
    if (!fNotYetFreed.load())
        return;
    try {
        FreeInstance();
    } catch (...) {
    }
}

} // namespace vt
