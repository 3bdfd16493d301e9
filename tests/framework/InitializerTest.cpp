/*
 * Takes TUnitInitializer through registering, initializing and finalizing, with callbacks that log
 * their calls in gCalls. A callback is first called by the test with ieRegister and registers
 * itself under a priority; Initialize and Finalize call it later with other events. The logged
 * strings then show the order of the calls. The fixture restarts the unit and clears the shared
 * log before each test, and the last test makes calls in the wrong state and compares the
 * messages.
 */
#include "framework/Exception.h"
#include "framework/utils.initializer.h"

#include <gtest/gtest.h>

#include <QString>
#include <vector>

namespace vt {
namespace {

std::vector<QString> gCalls;

// The priority is a template argument because a plain function pointer carries no state.
// Recorder<4> registers its own address and later logs "4+" or "4-".
template <int Priority>
void Recorder(TInitializerEvent aEvent)
{
    if (aEvent == ieRegister)
        TUnitInitializer::Register(&Recorder<Priority>, Priority);
    else
        gCalls.push_back(QString::number(Priority) + (aEvent == ieInitialize ? "+" : "-"));
}

void Raiser(TInitializerEvent aEvent)
{
    if (aEvent == ieRegister)
        TUnitInitializer::Register(&Raiser, 5);
    else
        throw Exception(QStringLiteral("failing service"));
}

// Takes a function pointer, so a lambda passed in must not capture anything. The marker text makes
// a call that raises nothing show up as a mismatch.
QString MessageOf(void (*aCall)())
{
    try {
        aCall();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

class InitializerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // There is no TearDown, and a test may end without finalizing the unit, so this call also
        // has to discard the state left behind.
        InitializeUnitInitializerUnit();
        gCalls.clear();
    }
};

TEST_F(InitializerTest, RunsByPriorityAndFinalizesInReverse)
{
    // Registered in the order of a start-up table, not in priority order.
    Recorder<0>(ieRegister);
    Recorder<7>(ieRegister);
    Recorder<4>(ieRegister);
    Recorder<1>(ieRegister);
    Recorder<6>(ieRegister);
    Recorder<2>(ieRegister);
    EXPECT_EQ(TUnitInitializer::State(), TInitializerState::isRegistering);

    TUnitInitializer::Initialize();
    EXPECT_EQ(TUnitInitializer::State(), TInitializerState::isInitialized);
    TUnitInitializer::Finalize();
    EXPECT_EQ(TUnitInitializer::State(), TInitializerState::isFinalized);

    const std::vector<QString> expected{"0+", "1+", "2+", "4+", "6+", "7+", "7-", "6-", "4-", "2-", "1-", "0-"};
    EXPECT_EQ(gCalls, expected);
    // Accepted because the state is finalized; in any earlier state this call raises, as
    // WrongStateMessages shows.
    EXPECT_NO_THROW(FinalizeUnitInitializerUnit());
}

TEST_F(InitializerTest, ThrowingInitializerIsSkippedSilently)
{
    Recorder<9>(ieRegister);
    Raiser(ieRegister);
    Recorder<1>(ieRegister);
    EXPECT_NO_THROW(TUnitInitializer::Initialize());
    EXPECT_EQ(TUnitInitializer::State(), TInitializerState::isInitialized);
    EXPECT_NO_THROW(TUnitInitializer::Finalize());
    // Raiser has priority 5, between the two recorders: "9+" shows that its exception did not end
    // the run.
    const std::vector<QString> expected{"1+", "9+", "9-", "1-"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(InitializerTest, WrongStateMessages)
{
    // Finalize before Initialize, RegisterDone twice.
    EXPECT_EQ(MessageOf([] { TUnitInitializer::Finalize(); }), "TUnitInitializer.Finalize : State != initialized!");
    EXPECT_EQ(MessageOf([] { FinalizeUnitInitializerUnit(); }), "TUnitInitializer.Destroy : State != finalized");
    TUnitInitializer::RegisterDone();
    EXPECT_EQ(MessageOf([] { TUnitInitializer::RegisterDone(); }),
              "TUnitInitializer.RegisterDone : Invalid State Change!\"");
    EXPECT_EQ(MessageOf([] { Recorder<3>(ieRegister); }),
              "TUnitInitializer.RegisterFinalizer : You are too late, register process already completed!\"");

    // Registration was closed above without initializing, so a restart is needed before Initialize
    // can be tried from a fresh state.
    InitializeUnitInitializerUnit();
    TUnitInitializer::Initialize();
    EXPECT_EQ(MessageOf([] { TUnitInitializer::Initialize(); }), "TUnitInitializer.Initialize : Already initialized!\"");
    EXPECT_EQ(MessageOf([] { Recorder<3>(ieRegister); }),
              "TUnitInitializer.RegisterFinalizer : You are too late, register process already completed!\"");
    TUnitInitializer::Finalize();
    EXPECT_EQ(MessageOf([] { TUnitInitializer::Finalize(); }), "TUnitInitializer.Finalize : State != initialized!");
    // Finalizing does not make the unit ready for a second run; that takes another restart.
    EXPECT_EQ(MessageOf([] { TUnitInitializer::Initialize(); }), "TUnitInitializer.Initialize : Already initialized!\"");
    FinalizeUnitInitializerUnit();
}

} // namespace
} // namespace vt
