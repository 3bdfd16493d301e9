// TSlotPool<T>: fixed-size slots for the objects a font makes and frees by
// the ten thousand when it opens or closes (outline points, kerning pairs and
// their values), instead of one heap request each. The slots are carved from
// blocks that are never returned; a freed slot waits on a free list for the
// next object. A spin lock guards the list, since a font opened by the load
// thread is closed by another.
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

    void *take()
    {
        lock();
        if (!fFree)
            grow();
        TSlot *slot = fFree;
        fFree = slot->Next;
        unlock();
        return slot;
    }
    void give(void *aPointer) noexcept
    {
        auto *slot = static_cast<TSlot *>(aPointer);
        lock();
        slot->Next = fFree;
        fFree = slot;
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
