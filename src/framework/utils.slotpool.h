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
    static constexpr int kLocalBatch = 256;
    static constexpr int kSlotsPerBlock = 4 * kLocalBatch;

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
        local.Free = slot->Free.Next;
        --local.Count;
        return slot;
    }
    void give(void *aPointer) noexcept
    {
        TLocalSlots &local = Local();
        auto *slot = static_cast<TSlot *>(aPointer);
        slot->Free.Next = local.Free;
        local.Free = slot;
        if (++local.Count >= 2 * kLocalBatch)
            giveBatch(local, kLocalBatch);
    }

    // Gives the thread (which has no slots left) a batch from the shared
    // stack, or from a new block when the stack is empty. The lock is held
    // for a pop: threads that make thousands of objects at once take turns
    // at it without waiting on each other's list walks.
    void takeBatch(TLocalSlots &aLocal)
    {
        lock();
        TSlot *batch = fBatches;
        if (batch)
            fBatches = batch->Free.NextBatch;
        unlock();
        if (!batch)
            batch = grow();
        aLocal.Free = batch;
        aLocal.Count = batch->Free.Count;
    }
    // Moves aCount of the thread's slots (all it has at most) to the shared
    // stack as one batch.
    void giveBatch(TLocalSlots &aLocal, int aCount) noexcept
    {
        TSlot *first = aLocal.Free;
        TSlot *last = first;
        int given = 1;
        while (given < aCount && last->Free.Next) {
            last = last->Free.Next;
            ++given;
        }
        aLocal.Free = last->Free.Next;
        aLocal.Count -= given;
        last->Free.Next = nullptr;
        first->Free.Count = given;
        push(first);
    }

    // The stack is held for a few instructions and seldom wanted by two
    // threads at once, so a waiter yields instead of sleeping, and the
    // owner's unlock needs no wake-up call.
    void lock() noexcept
    {
        while (fLock.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    void unlock() noexcept { fLock.clear(std::memory_order_release); }
    void push(TSlot *aBatch) noexcept
    {
        lock();
        aBatch->Free.NextBatch = fBatches;
        fBatches = aBatch;
        unlock();
    }
    // Carves a new block into batches: returns the first and stacks the
    // others.
    TSlot *grow()
    {
        auto *block = static_cast<TSlot *>(::operator new(sizeof(TSlot) * kSlotsPerBlock));
        for (int b = 0; b < kSlotsPerBlock; b += kLocalBatch) {
            for (int i = b; i < b + kLocalBatch - 1; ++i)
                block[i].Free.Next = &block[i + 1];
            block[b + kLocalBatch - 1].Free.Next = nullptr;
            block[b].Free.Count = kLocalBatch;
            if (b > 0)
                push(&block[b]);
        }
        return block;
    }

    std::atomic_flag fLock;
    TSlot *fBatches = nullptr;
};

} // namespace vt
