// TSlotPool<T>: fixed-size slots for the objects a font makes and frees by
// the ten thousand when it opens or closes (outline points, kerning pairs and
// their values), instead of one heap request each. The slots are carved from
// blocks that are never returned; a freed slot waits on a free list for the
// next object. Each thread keeps a few slots of its own and takes or gives
// them back by the batch, through a shared stack of batches under a spin
// lock (a font opened by the load thread is closed by another), so threads
// that build a font's glyphs at once do not queue at the lock for every
// point.
//
// A class routes its own operator new and delete through New and Delete by
// naming VT_SLOT_POOLED(itself) among its public members;
// objects of a larger derived class use the heap. Under AddressSanitizer the
// classes that name VT_SLOT_POOLED keep one heap request per object, so the
// leak checker still sees an object nobody freed (inside a pool block it
// would look reachable) and a use after free is caught for as long as the
// sanitizer keeps the memory. The pool itself works there as it always does
// for whoever calls New and Delete directly (its tests), with every free slot
// poisoned but for the moments the pool opens its links; its blocks are
// never returned, so the leak checker is told to take them as reachable.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace vt {

template <class T>
class TSlotPool {
public:
    // The usual case, a slot taken from or given to the thread's own list,
    // is kept to a few instructions: everything else is out of line.
    static void *New(std::size_t aSize)
    {
        if (aSize != sizeof(T))
            return ::operator new(aSize);
        TLocalSlots &local = tLocal;
        TSlot *slot = local.Free;
        if (!slot) [[unlikely]]
            slot = takeBatch();
        unpoison(slot);
        local.Free = slot->Free.Next;
        --local.Count;
        return slot;
    }
    static void Delete(void *aPointer, std::size_t aSize) noexcept
    {
        if (!aPointer)
            return;
        if (aSize != sizeof(T))
            return ::operator delete(aPointer);
        TLocalSlots &local = tLocal;
        if (!local.Free) [[unlikely]]
            holdUntilThreadEnds();
        auto *slot = static_cast<TSlot *>(aPointer);
        slot->Free.Next = local.Free;
        poison(slot);
        local.Free = slot;
        ++local.Count;
        if (local.Count == kLocalBatch + 1)
            local.Boundary = slot;
        else if (local.Count == 2 * kLocalBatch) [[unlikely]]
            giveTop();
    }

private:

    // A free slot links to the next of its batch; the first slot of a batch
    // on the shared stack also links to the next batch and counts its own.
    union TSlot {
        struct {
            TSlot *Next;
            TSlot *NextBatch;
            int Count;
        } Free;
        alignas(T) unsigned char Bytes[sizeof(T)];
    };
    // Without the sanitizer these are nothing. With it, every free slot
    // stays poisoned but for the moments the pool itself opens it.
#if defined(__SANITIZE_ADDRESS__)
    static void poison(TSlot *aSlot) noexcept { ASAN_POISON_MEMORY_REGION(aSlot, sizeof(TSlot)); }
    static void unpoison(TSlot *aSlot) noexcept { ASAN_UNPOISON_MEMORY_REGION(aSlot, sizeof(TSlot)); }
    static void keepReachable(void *aBlock) noexcept { __lsan_ignore_object(aBlock); }
#else
    static void poison(TSlot *) noexcept {}
    static void unpoison(TSlot *) noexcept {}
    static void keepReachable(void *) noexcept {}
#endif

    static constexpr int kLocalBatch = 256;
    static constexpr int kSlotsPerBlock = 4 * kLocalBatch;

    // The shared stack of batches. Constant-initialized and never destroyed,
    // so it outlives every object, also at exit, and needs no first-use check.
    struct TShared {
        std::atomic_flag Lock;
        TSlot *Batches = nullptr;
    };
    static constinit inline TShared sShared{};

    // A thread's own slots. Plain data, so reaching them costs no first-use
    // check; the slots go back to the shared stack when the thread ends
    // through holdUntilThreadEnds, which every thread whose list turns
    // non-empty has called.
    //
    // While the list holds more than a batch, Boundary is the slot that took
    // it past one: the slots under it stay untouched until it is taken
    // again, so the slots down to it are the ones beyond a batch, found
    // without a walk.
    struct TLocalSlots {
        TSlot *Free = nullptr;
        int Count = 0;
        TSlot *Boundary = nullptr;
    };
    static constinit inline thread_local TLocalSlots tLocal{};

    struct TThreadEnd {
        ~TThreadEnd()
        {
            // No batch on the stack holds more than kLocalBatch slots: a
            // thread that takes one has no boundary to find.
            if (tLocal.Count > kLocalBatch)
                giveTop();
            if (tLocal.Free)
                giveAll();
        }
    };
    [[gnu::noinline]] static void holdUntilThreadEnds() noexcept
    {
        [[maybe_unused]] static thread_local TThreadEnd end;
    }

    // Refills the thread's empty list with a batch from the shared stack, or
    // from a new block when the stack is empty, and returns its first slot.
    // The lock is held for a pop: threads that make thousands of objects at
    // once take turns at it without waiting on each other's list walks.
    [[gnu::noinline]] static TSlot *takeBatch()
    {
        holdUntilThreadEnds();
        lock();
        TSlot *batch = sShared.Batches;
        if (batch) {
            unpoison(batch);
            sShared.Batches = batch->Free.NextBatch;
        }
        unlock();
        if (!batch) {
            batch = grow();
            unpoison(batch);
        }
        tLocal.Free = batch;
        tLocal.Count = batch->Free.Count;
        poison(batch);
        return batch;
    }
    // Moves the thread's slots beyond a batch, down to the boundary, to the
    // shared stack as one batch.
    [[gnu::noinline]] static void giveTop() noexcept
    {
        TLocalSlots &local = tLocal;
        TSlot *first = local.Free;
        unpoison(local.Boundary);
        local.Free = local.Boundary->Free.Next;
        local.Boundary->Free.Next = nullptr;
        poison(local.Boundary);
        unpoison(first);
        first->Free.Count = local.Count - kLocalBatch;
        poison(first);
        local.Count = kLocalBatch;
        push(first);
    }
    // Moves all the thread's slots, a batch at most, to the shared stack.
    static void giveAll() noexcept
    {
        TLocalSlots &local = tLocal;
        unpoison(local.Free);
        local.Free->Free.Count = local.Count;
        poison(local.Free);
        push(local.Free);
        local.Free = nullptr;
        local.Count = 0;
    }

    // The stack is held for a few instructions and seldom wanted by two
    // threads at once, so a waiter yields instead of sleeping, and the
    // owner's unlock needs no wake-up call.
    static void lock() noexcept
    {
        while (sShared.Lock.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    static void unlock() noexcept { sShared.Lock.clear(std::memory_order_release); }
    static void push(TSlot *aBatch) noexcept
    {
        lock();
        unpoison(aBatch);
        aBatch->Free.NextBatch = sShared.Batches;
        poison(aBatch);
        sShared.Batches = aBatch;
        unlock();
    }
    // Carves a new block into batches: returns the first and stacks the
    // others.
    static TSlot *grow()
    {
        auto *block = static_cast<TSlot *>(::operator new(sizeof(TSlot) * kSlotsPerBlock));
        // Free slots link through poisoned memory, which the leak checker
        // does not read.
        keepReachable(block);
        for (int b = 0; b < kSlotsPerBlock; b += kLocalBatch) {
            for (int i = b; i < b + kLocalBatch - 1; ++i)
                block[i].Free.Next = &block[i + 1];
            block[b + kLocalBatch - 1].Free.Next = nullptr;
            block[b].Free.Count = kLocalBatch;
            for (int i = b; i < b + kLocalBatch; ++i)
                poison(&block[i]);
            if (b > 0)
                push(&block[b]);
        }
        return block;
    }
};

} // namespace vt

// The class's operator new and delete through its own slot pool, inline, so
// that a pooled object costs no call where it is made or freed. The placement
// forms stay visible beside them: containers such as QList construct their
// items in place through them.
#if defined(__SANITIZE_ADDRESS__)
#define VT_SLOT_POOLED(Class)
#else
#define VT_SLOT_POOLED(Class)                                                                      \
    static void *operator new(std::size_t aSize) { return ::vt::TSlotPool<Class>::New(aSize); }     \
    static void operator delete(void *aPointer, std::size_t aSize) noexcept                        \
    {                                                                                              \
        ::vt::TSlotPool<Class>::Delete(aPointer, aSize);                                           \
    }                                                                                              \
    static void *operator new(std::size_t, void *aPlace) noexcept { return aPlace; }                \
    static void operator delete(void *, void *) noexcept {}
#endif
