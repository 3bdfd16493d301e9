// TSlotPool<T>: fixed-size slots for the objects a font makes and frees by
// the ten thousand when it opens or closes (outline points, kerning pairs and
// their values), instead of one heap request each. The slots are carved from
// blocks that are never returned; a freed slot waits on a free list for the
// next object. Each thread keeps a few slots of its own and takes or gives
// them back by the batch, through a shared stack of batches that a spin lock
// guards (a font opened by the load thread is closed by another), so threads
// that build a font's glyphs at once do not queue at the lock for every point
// nor for long.
//
// A class routes its own operator new and delete through New and Delete;
// objects of a larger derived class use the heap. Under AddressSanitizer
// every object keeps its own heap request, so a use after free is still
// caught.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>
#include <thread>

namespace vt {

template <class T>
class TSlotPool {
public:
    static void *New(std::size_t aSize)
    {
        if (!kPooled || aSize != sizeof(T))
            return ::operator new(aSize);
        return Instance().take();
    }
    static void Delete(void *aPointer, std::size_t aSize) noexcept
    {
        if (!aPointer)
            return;
        if (!kPooled || aSize != sizeof(T))
            return ::operator delete(aPointer);
        Instance().give(aPointer);
    }

private:
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kPooled = false;
#else
    static constexpr bool kPooled = true;
#endif

    // A free slot links the next one of its batch; a batch's first slot
    // also knows the batch's length and, on the shared stack, the next batch.
    union TSlot;
    struct TLink {
        TSlot *Next;
        TSlot *NextBatch;
        int Count;
    };
    union TSlot {
        TLink Link;
        alignas(T) unsigned char Bytes[sizeof(T)];
    };
    static constexpr int kSlotsPerBlock = 1024;

    static TSlotPool &Instance()
    {
        static TSlotPool *pool = new TSlotPool; // outlives every object, also at exit
        return *pool;
    }

    // A thread's own slots, given back to the shared stack when the thread
    // ends.
    struct TLocalSlots {
        TSlot *Free = nullptr;
        int Count = 0;
        ~TLocalSlots()
        {
            if (Free)
                Instance().giveBatch(*this, Count);
        }
    };
    static constexpr int kLocalBatch = 256;
    static_assert(kSlotsPerBlock % kLocalBatch == 0);

    static TLocalSlots &Local()
    {
        static thread_local TLocalSlots own;
        return own;
    }

    void *take()
    {
        TLocalSlots &local = Local();
        if (!local.Free)
            takeBatch(local);
        TSlot *slot = local.Free;
        local.Free = slot->Link.Next;
        --local.Count;
        return slot;
    }
    void give(void *aPointer) noexcept
    {
        TLocalSlots &local = Local();
        auto *slot = static_cast<TSlot *>(aPointer);
        slot->Link.Next = local.Free;
        local.Free = slot;
        if (++local.Count >= 2 * kLocalBatch)
            giveBatch(local, kLocalBatch);
    }

    // The thread, out of slots, takes a whole batch off the shared stack (a
    // new block's when the stack is empty). The lock is held for a pop, not
    // for a walk over slots no cache holds.
    void takeBatch(TLocalSlots &aLocal)
    {
        lock();
        TSlot *batch = fBatches;
        if (batch)
            fBatches = batch->Link.NextBatch;
        unlock();
        if (!batch)
            batch = grow();
        aLocal.Free = batch;
        aLocal.Count = batch->Link.Count;
    }
    // Moves aCount of the thread's slots (all it has at most) to the shared
    // stack as one batch; the walk runs over slots the thread freed last.
    void giveBatch(TLocalSlots &aLocal, int aCount) noexcept
    {
        TSlot *first = aLocal.Free;
        TSlot *last = first;
        int given = 1;
        while (given < aCount && last->Link.Next) {
            last = last->Link.Next;
            ++given;
        }
        aLocal.Free = last->Link.Next;
        aLocal.Count -= given;
        last->Link.Next = nullptr;
        first->Link.Count = given;
        lock();
        first->Link.NextBatch = fBatches;
        fBatches = first;
        unlock();
    }

    // The list is held for a few instructions and seldom wanted by two
    // threads at once, so a waiter yields instead of sleeping, and the
    // owner's unlock needs no wake-up call.
    void lock() noexcept
    {
        while (fLock.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    void unlock() noexcept { fLock.clear(std::memory_order_release); }
    // A new block cut into batches: the first for the calling thread, the
    // others onto the shared stack.
    TSlot *grow()
    {
        auto *block = static_cast<TSlot *>(::operator new(sizeof(TSlot) * kSlotsPerBlock));
        for (int first = 0; first < kSlotsPerBlock; first += kLocalBatch) {
            TSlot *batch = block + first;
            for (int i = 0; i < kLocalBatch - 1; ++i)
                batch[i].Link.Next = &batch[i + 1];
            batch[kLocalBatch - 1].Link.Next = nullptr;
            batch->Link.Count = kLocalBatch;
            batch->Link.NextBatch = first + kLocalBatch < kSlotsPerBlock ? batch + kLocalBatch : nullptr;
        }
        if constexpr (kSlotsPerBlock > kLocalBatch) {
            TSlot *lastBatch = block + (kSlotsPerBlock - kLocalBatch);
            lock();
            lastBatch->Link.NextBatch = fBatches;
            fBatches = block + kLocalBatch;
            unlock();
        }
        return block;
    }

    std::atomic_flag fLock;
    // Batches of free slots, each a list of its own.
    TSlot *fBatches = nullptr;
};

} // namespace vt
