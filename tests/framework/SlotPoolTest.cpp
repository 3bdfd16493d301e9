#include "framework/utils.slotpool.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <cstdint>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using namespace vt;

namespace {

// A slot size no other class of the program uses, so these tests own the pool.
struct TPooledProbe {
    virtual ~TPooledProbe() = default;
    static void *operator new(std::size_t aSize) { return TSlotPool<TPooledProbe>::New(aSize); }
    static void operator delete(void *aPointer, std::size_t aSize) noexcept
    {
        TSlotPool<TPooledProbe>::Delete(aPointer, aSize);
    }
    std::uint64_t Payload[11] = {};
};

// Larger than its base: never from the base's pool.
struct TLargerProbe : TPooledProbe {
    std::uint64_t More[5] = {};
};

// Of a size of its own too, for the test of slots that change threads.
struct TTravellingProbe {
    static void *operator new(std::size_t aSize) { return TSlotPool<TTravellingProbe>::New(aSize); }
    static void operator delete(void *aPointer, std::size_t aSize) noexcept
    {
        TSlotPool<TTravellingProbe>::Delete(aPointer, aSize);
    }
    std::uint64_t Payload[13] = {};
};

// Of a size of its own too, for the test of the sanitizer's view of slots.
struct TPoisonProbe {
    static void *operator new(std::size_t aSize) { return TSlotPool<TPoisonProbe>::New(aSize); }
    static void operator delete(void *aPointer, std::size_t aSize) noexcept
    {
        TSlotPool<TPoisonProbe>::Delete(aPointer, aSize);
    }
    std::uint64_t Payload[7] = {};
};

// Of a size of its own too, and without a virtual table: a slot handed back
// while still in use shows as a changed first word.
struct TWavingProbe {
    static void *operator new(std::size_t aSize) { return TSlotPool<TWavingProbe>::New(aSize); }
    static void operator delete(void *aPointer, std::size_t aSize) noexcept
    {
        TSlotPool<TWavingProbe>::Delete(aPointer, aSize);
    }
    std::uint64_t Payload[9] = {};
};

std::unique_ptr<TPooledProbe> MakeProbe(int aIndex)
{
    auto probe = aIndex % 3 == 0 ? std::make_unique<TLargerProbe>() : std::make_unique<TPooledProbe>();
    probe->Payload[0] = probe->Payload[10] = std::uint64_t(aIndex);
    return probe;
}

void ExpectDistinctAndIntact(const std::vector<std::unique_ptr<TPooledProbe>> &aProbes)
{
    std::set<const void *> addresses;
    for (const auto &probe : aProbes) {
        addresses.insert(probe.get());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(probe.get()) % alignof(TPooledProbe), 0u);
        EXPECT_EQ(probe->Payload[0], probe->Payload[10]);
    }
    EXPECT_EQ(addresses.size(), aProbes.size());
}

} // namespace

TEST(SlotPool, LiveObjectsAcrossSeveralBlocksAndFreedSlotsNeverShareMemory)
{
    std::vector<std::unique_ptr<TPooledProbe>> probes;
    // More than two blocks' worth, with every fourth object freed on the way
    // so later ones land in reused slots.
    for (int i = 0; i < 2500; ++i) {
        probes.push_back(MakeProbe(i));
        if (i % 4 == 3)
            probes.erase(probes.begin() + (i / 2 % int(probes.size())));
    }
    ExpectDistinctAndIntact(probes);
}

TEST(SlotPool, ThreadsMakingAndFreeingAtOnceNeverShareASlot)
{
    constexpr int kThreads = 4, kRounds = 2000;
    std::vector<std::vector<std::unique_ptr<TPooledProbe>>> held(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&mine = held[std::size_t(t)], t] {
            for (int r = 0; r < kRounds; ++r) {
                mine.push_back(MakeProbe(t * kRounds + r));
                if (r % 3 == 2)
                    mine.pop_back();
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    std::vector<std::unique_ptr<TPooledProbe>> all;
    for (auto &mine : held)
        for (auto &probe : mine)
            all.push_back(std::move(probe));
    ExpectDistinctAndIntact(all);
}

TEST(SlotPool, SlotsFreedByAThreadThatEndsServeTheNextThread)
{
    // One thread makes the objects, a second frees them and ends, a third
    // makes as many again: the slots the second thread held come back to it,
    // rather than staying with the ended thread.
    constexpr int kCount = 300;
    std::vector<TTravellingProbe *> made;
    std::thread([&] {
        for (int i = 0; i < kCount; ++i)
            made.push_back(new TTravellingProbe);
    }).join();
    std::thread([&] {
        for (TTravellingProbe *probe : made)
            delete probe;
    }).join();
    std::vector<TTravellingProbe *> again;
    std::thread([&] {
        for (int i = 0; i < kCount; ++i)
            again.push_back(new TTravellingProbe);
    }).join();
    EXPECT_EQ(std::set<TTravellingProbe *>(again.begin(), again.end()),
              std::set<TTravellingProbe *>(made.begin(), made.end()));
    for (TTravellingProbe *probe : again)
        delete probe;
}

TEST(SlotPool, AListRisingAndFallingPastABatchGivesBackOnlyFreeSlots)
{
    // Frees and makes in waves of several hundred move the thread's list past
    // a batch and back, and up to two batches where it gives one back, again
    // and again: every object still alive keeps its own intact slot.
    std::vector<std::unique_ptr<TWavingProbe>> live;
    std::uint64_t made = 0;
    auto make = [&] {
        auto probe = std::make_unique<TWavingProbe>();
        probe->Payload[0] = probe->Payload[8] = ++made;
        live.push_back(std::move(probe));
    };
    for (int i = 0; i < 3000; ++i)
        make();
    for (int wave = 0; wave < 60; ++wave) {
        const int frees = 100 + wave * 137 % 500, makes = 100 + wave * 89 % 450;
        for (int i = 0; i < frees && !live.empty(); ++i)
            live.erase(live.begin() + std::ptrdiff_t((std::size_t(wave) * 31 + std::size_t(i) * 7) % live.size()));
        for (int i = 0; i < makes; ++i)
            make();
    }
    std::set<const void *> addresses;
    for (const auto &probe : live) {
        addresses.insert(probe.get());
        EXPECT_EQ(probe->Payload[0], probe->Payload[8]);
    }
    EXPECT_EQ(addresses.size(), live.size());
}

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizer a freed slot is poisoned whole, so a use after free is
// reported, and a slot handed out again is open whole; slots that change
// threads through the shared stack keep both.
TEST(SlotPool, FreeSlotsArePoisonedAndSlotsInUseAreNot)
{
    constexpr int kCount = 600;
    std::vector<TPoisonProbe *> made;
    for (int i = 0; i < kCount; ++i)
        made.push_back(new TPoisonProbe);
    for (TPoisonProbe *probe : made)
        EXPECT_EQ(__asan_region_is_poisoned(probe, sizeof(TPoisonProbe)), nullptr);
    std::thread([&] {
        for (TPoisonProbe *probe : made)
            delete probe;
    }).join();
    for (TPoisonProbe *probe : made) {
        EXPECT_TRUE(__asan_address_is_poisoned(probe));
        EXPECT_TRUE(__asan_address_is_poisoned(&probe->Payload[6]));
    }
    std::vector<TPoisonProbe *> again;
    for (int i = 0; i < kCount; ++i)
        again.push_back(new TPoisonProbe);
    for (TPoisonProbe *probe : again) {
        EXPECT_EQ(__asan_region_is_poisoned(probe, sizeof(TPoisonProbe)), nullptr);
        delete probe;
    }
}
#endif
