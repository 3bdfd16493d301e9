// TSlotPool<T>: fixed-size slots for the objects a font makes and frees by
// the ten thousand when it opens or closes (outline points, kerning pairs and
// their values), instead of one heap request each. The slots are carved from
// blocks that are never returned; a freed slot waits on a free list for the
// next object. A spin lock guards the shared list, since a font opened by the
// load thread is closed by another. Each thread keeps a few slots of its own
// and takes or gives them back by the batch, so threads that build a font's
// glyphs at once do not queue at the lock for every point.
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

    union TSlot {
        TSlot *Next;
        alignas(T) unsigned char Bytes[sizeof(T)];
    };
    static constexpr int kSlotsPerBlock = 1024;

    static TSlotPool &Instance()
    {
        static TSlotPool *pool = new TSlotPool; // outlives every object, also at exit
        return *pool;
    }

    // A thread's own slots, given back to the shared list when the thread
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
        local.Free = slot->Next;
        --local.Count;
        return slot;
    }
    void give(void *aPointer) noexcept
    {
        TLocalSlots &local = Local();
        auto *slot = static_cast<TSlot *>(aPointer);
        slot->Next = local.Free;
        local.Free = slot;
        if (++local.Count >= 2 * kLocalBatch)
            giveBatch(local, kLocalBatch);
    }

    // Moves a batch of slots from the shared list (grown when it runs dry)
    // to the thread's own.
    void takeBatch(TLocalSlots &aLocal)
    {
        lock();
        if (!fFree)
            grow();
        TSlot *first = fFree;
        TSlot *last = first;
        int taken = 1;
        while (taken < kLocalBatch && last->Next) {
            last = last->Next;
            ++taken;
        }
        fFree = last->Next;
        unlock();
        last->Next = aLocal.Free;
        aLocal.Free = first;
        aLocal.Count += taken;
    }
    // Moves aCount of the thread's slots (all it has at most) to the shared
    // list.
    void giveBatch(TLocalSlots &aLocal, int aCount) noexcept
    {
        TSlot *first = aLocal.Free;
        TSlot *last = first;
        int given = 1;
        while (given < aCount && last->Next) {
            last = last->Next;
            ++given;
        }
        aLocal.Free = last->Next;
        aLocal.Count -= given;
        lock();
        last->Next = fFree;
        fFree = first;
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
    void grow()
    {
        auto *block = static_cast<TSlot *>(::operator new(sizeof(TSlot) * kSlotsPerBlock));
        for (int i = 0; i < kSlotsPerBlock - 1; ++i)
            block[i].Next = &block[i + 1];
        block[kSlotsPerBlock - 1].Next = fFree;
        fFree = block;
    }

    std::atomic_flag fLock;
    TSlot *fFree = nullptr;
};

} // namespace vt
