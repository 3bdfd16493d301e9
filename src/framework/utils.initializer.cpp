/*
 * Keeps a process-wide list of procedures and runs it once forwards and once backwards. Units add
 * entries with Register, Initialize sorts and runs them, and Finalize walks the same sorted list
 * from its end. A single state value guards the order of the calls: each step checks it, raises
 * when called out of turn, and then moves it forward.
 */
#include "framework/utils.initializer.h"

#include "framework/Exception.h"

#include <QString>
#include <algorithm>
#include <memory>
#include <vector>

namespace vt {

namespace {

struct TInitializerEntry {
    int32_t fPriority;
    TInitializerProc fProc;
};

// The entries are owned by the list; it is created by the unit's
// initialization and, like the state, lives for the whole process.
std::unique_ptr<std::vector<TInitializerEntry>> gInitializers;
TInitializerState gState = TInitializerState::isRegistering;
TUnitInitializer::TTraceHook gTraceHook = nullptr;

std::vector<TInitializerEntry> &Initializers()
{
    if (!gInitializers)
        gInitializers = std::make_unique<std::vector<TInitializerEntry>>();
    return *gInitializers;
}

// Runs one procedure; whatever it raises is dropped so the others still run.
void RunQuietly(const TInitializerEntry &aEntry, TInitializerEvent aEvent)
{
    if (gTraceHook)
        gTraceHook(aEvent, aEntry.fPriority);
    try {
        aEntry.fProc(aEvent);
    } catch (...) {
    }
}

} // namespace

void TUnitInitializer::Register(TInitializerProc aProc, int32_t aPriority)
{
    if (gState != TInitializerState::isRegistering)
        throw Exception(QStringLiteral(
            "TUnitInitializer.RegisterFinalizer : You are too late, register process already completed!\""));
    Initializers().push_back({aPriority, aProc});
}

void TUnitInitializer::RegisterDone()
{
    if (gState != TInitializerState::isRegistering)
        throw Exception(QStringLiteral("TUnitInitializer.RegisterDone : Invalid State Change!\""));
    gState = TInitializerState::isRegistrationClosed;
}

void TUnitInitializer::Initialize()
{
    // A list still open for registration is accepted too, so RegisterDone need not have been
    // called.
    if (gState >= TInitializerState::isInitializing)
        throw Exception(QStringLiteral("TUnitInitializer.Initialize : Already initialized!\""));
    gState = TInitializerState::isInitializing;
    auto &list = Initializers();
    // The sort is not stable: entries of equal priority run in no guaranteed order.
    std::sort(list.begin(), list.end(),
              [](const TInitializerEntry &a, const TInitializerEntry &b) { return a.fPriority < b.fPriority; });
    // The list cannot grow during the loop, because Register raises in this state; RunQuietly
    // drops that exception when a procedure causes it.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i)
        RunQuietly(list[i], ieInitialize);
    gState = TInitializerState::isInitialized;
}

void TUnitInitializer::Finalize()
{
    if (gState != TInitializerState::isInitialized)
        throw Exception(QStringLiteral("TUnitInitializer.Finalize : State != initialized!"));
    gState = TInitializerState::isFinalizing;
    auto &list = Initializers();
    // The index is tested before it is decremented, so the unsigned counter ends at 0 and an empty
    // list runs nothing.
    for (size_t i = list.size(); i-- > 0;)
        RunQuietly(list[i], ieFinalize);
    gState = TInitializerState::isFinalized;
}

TInitializerState TUnitInitializer::State()
{
    return gState;
}

int TUnitInitializer::Count()
{
    return gInitializers ? int(gInitializers->size()) : 0;
}

void TUnitInitializer::SetTraceHook(TTraceHook aHook)
{
    gTraceHook = aHook;
}

void InitializeUnitInitializerUnit()
{
    // Replaces the list, so entries registered before this call are lost; it must run ahead of the
    // units that register.
    gInitializers = std::make_unique<std::vector<TInitializerEntry>>();
    gState = TInitializerState::isRegistering;
}

void FinalizeUnitInitializerUnit()
{
    if (gState != TInitializerState::isFinalized)
        throw Exception(QStringLiteral("TUnitInitializer.Destroy : State != finalized"));
    gInitializers.reset();
}

} // namespace vt
