// TUnitInitializer: deferred start and ordered release of process-wide
// services. A unit whose service must exist before the program does real work
// registers one initializer procedure with a priority from its unit
// initialization; the main procedure runs all of them once, in ascending
// priority, after every unit is loaded, and they are finalized once in the
// reverse order when the main window is destroyed (or by the main procedure
// when the main window never existed).
//
// Class operations only; the state is process-wide. Registration and the two
// runs happen on the main thread.
#pragma once

#include <cstdint>

namespace vt {

enum TInitializerEvent : uint8_t {
    ieRegister = 0,
    ieInitialize = 1,
    ieFinalize = 2,
};

// One procedure serves all three events: on ieRegister it registers itself
// with its unit's priority, on ieInitialize it starts its service, on
// ieFinalize it releases it.
using TInitializerProc = void (*)(TInitializerEvent aEvent);

enum class TInitializerState : uint8_t {
    isRegistering = 0,
    isRegistrationClosed = 1,
    isInitializing = 2,
    isInitialized = 3,
    isFinalizing = 4,
    isFinalized = 5,
};

class TUnitInitializer {
public:
    TUnitInitializer() = delete;

    // Only while registering; appends an entry.
    static void Register(TInitializerProc aProc, int32_t aPriority);
    // Only while registering; closes the registration.
    static void RegisterDone();
    // Sorts by priority and calls every procedure with ieInitialize; an
    // exception of a procedure is dropped and the next one runs.
    static void Initialize();
    // Calls every procedure with ieFinalize, from the last to the first.
    static void Finalize();

    static TInitializerState State();
    static int Count();

    // Called before each initializer procedure runs for ieInitialize or
    // ieFinalize, with its priority; for diagnostics of the start-up order.
    using TTraceHook = void (*)(TInitializerEvent aEvent, int32_t aPriority);
    static void SetTraceHook(TTraceHook aHook);
};

// The unit's own initialization and finalization: the first creates the empty
// list of initializers (state "registering"); the second frees it and raises
// when the initializers were not finalized (the list then stays allocated).
void InitializeUnitInitializerUnit();
void FinalizeUnitInitializerUnit();

} // namespace vt
