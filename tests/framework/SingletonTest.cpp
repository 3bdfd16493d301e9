/*
 * Drives the singleton template through its life: prepared, created on first request, freed, and
 * refused from then on. Small instance classes that count, re-enter or throw in their constructors
 * stand behind separate singleton types, so each type has its own state. That state and the
 * counters outlive a single test, which is why tests begin with PrepareSingleton and set the
 * counters they check.
 */
#include "framework/oop.patterns.singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace vt {
namespace {

std::atomic<int> gConstructed{0};
std::atomic<int> gDestroyed{0};

// Counts constructions and destructions, so that a second instance or a double release shows up as
// a number.
class TCountedInstance : public TObjectEx {
public:
    TCountedInstance()
    {
        ++gConstructed;
        // Widen the window in which racing callers arrive.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~TCountedInstance() override { ++gDestroyed; }
};
class TCounted : public TSingleton<TCountedInstance> {
};

class TSelfAskingInstance : public TObjectEx {
public:
    TSelfAskingInstance();
};
class TSelfAsking : public TSingleton<TSelfAskingInstance> {
};
// Defined down here because it needs the complete TSelfAsking, which in turn names this class as
// its instance.
TSelfAskingInstance::TSelfAskingInstance()
{
    TSelfAsking::Instance();
}

std::atomic<int> gFailuresLeft{0};
class TFlakyInstance : public TObjectEx {
public:
    TFlakyInstance()
    {
        // The counter drops on every attempt. Starting from 2, the attempts see 2 and 1 and throw;
        // the third sees 0 and succeeds.
        if (gFailuresLeft-- > 0)
            throw Exception(QStringLiteral("cannot open the database"));
    }
};
class TFlaky : public TSingleton<TFlakyInstance> {
};

template <class Call>
QString MessageOf(Call aCall)
{
    try {
        aCall();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

TEST(SingletonTest, RacingThreadsCreateOneInstance)
{
    TCounted::PrepareSingleton();
    gConstructed = 0;
    gDestroyed = 0;
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one writes its own element and nothing is
    // reallocated.
    std::vector<TCountedInstance *> seen(8, nullptr);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = TCounted::Instance(); });
    // All threads must have ended before their results are compared.
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(gConstructed.load(), 1);
    for (auto *p : seen)
        EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(TCounted::LifeState(), TSingletonState::ssCreated);

    TCounted::FreeInstance();
    EXPECT_EQ(gDestroyed.load(), 1);
    EXPECT_EQ(TCounted::LifeState(), TSingletonState::ssFreed);
    EXPECT_EQ(MessageOf([] { TCounted::Instance(); }), "You are too late, as I'm already gone...");
    EXPECT_EQ(MessageOf([] { TCounted::FreeInstance(); }), "This singleton has already been freed!");
    // The unit finalization does nothing more once the release has run.
    TCounted::UnprepareSingleton();
    EXPECT_EQ(gDestroyed.load(), 1);
}

TEST(SingletonTest, UnitFinalizationReleasesWhatTheInitializerDidNot)
{
    TCounted::PrepareSingleton();
    gDestroyed = 0;
    TCounted::Instance();
    TCounted::UnprepareSingleton();
    EXPECT_EQ(gDestroyed.load(), 1);
    EXPECT_EQ(TCounted::LifeState(), TSingletonState::ssFreed);
}

TEST(SingletonTest, ReleaseBeforeFirstUseEndsFreed)
{
    // Preparing again takes the type out of the freed state in which an earlier test may have left
    // it.
    TCounted::PrepareSingleton();
    gConstructed = 0;
    TCounted::FreeInstance();
    EXPECT_EQ(TCounted::LifeState(), TSingletonState::ssFreed);
    // A late caller is told so instead of getting an instance nothing frees.
    EXPECT_EQ(MessageOf([] { TCounted::Instance(); }), "You are too late, as I'm already gone...");
    EXPECT_EQ(gConstructed.load(), 0);
}

TEST(SingletonTest, ConstructorAskingForItselfIsDetected)
{
    TSelfAsking::PrepareSingleton();
    EXPECT_EQ(MessageOf([] { TSelfAsking::Instance(); }), "It's me again, so big problem here...");
    // The inner request raises inside the constructor and the error passes out through the outer
    // one. The state falls back to ssNone, not to a half-created instance.
    EXPECT_EQ(TSelfAsking::LifeState(), TSingletonState::ssNone);
    TSelfAsking::UnprepareSingleton();
}

TEST(SingletonTest, FailedConstructionReportsItsOwnErrorAndRetries)
{
    TFlaky::PrepareSingleton();
    gFailuresLeft = 2;
    // The caller gets the constructor's own message, and the state returns to ssNone, so the next
    // request tries again instead of reporting a re-entry.
    EXPECT_EQ(MessageOf([] { TFlaky::Instance(); }), "cannot open the database");
    EXPECT_EQ(TFlaky::LifeState(), TSingletonState::ssNone);
    EXPECT_EQ(MessageOf([] { TFlaky::Instance(); }), "cannot open the database");
    EXPECT_NE(TFlaky::Instance(), nullptr);
    EXPECT_EQ(TFlaky::LifeState(), TSingletonState::ssCreated);
    TFlaky::FreeInstance();
}

} // namespace
} // namespace vt
