// TGarbageCollector: deferred freeing of large objects that may still be
// referenced for a moment after their owner lets go of them (closed
// documents, deleted glyphs, replaced feature sets). The owner hands the
// object over with Collect and must not use it afterwards; the collector's
// own thread frees it later. Once switched off (the main window does so while
// it is destroyed), objects are freed at once on the caller's thread.
//
// A destructor that raises is reported and does not stop the collector.
// Objects whose destructors must run on the main thread must not be handed
// over.
#pragma once

#include "framework/oop.patterns.singleton.h"
#include "framework/threading.threadex.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace vt {

// One object handed over, with the routine that frees it.
struct TGarbageItem {
    void *fObject = nullptr;
    void (*fFree)(void *) = nullptr;

    template <class T>
    static TGarbageItem Of(T *aObject)
    {
        return {aObject, [](void *p) { delete static_cast<T *>(p); }};
    }
};

class TGarbageCollectorInstance : public TThreadEx {
public:
    TGarbageCollectorInstance();
    ~TGarbageCollectorInstance() override;

    int LogTag() const override { return 0; }

    void Collect(TGarbageItem aItem);
    // Off: drains the queue at once and returns when no batch is being freed.
    void SetActive(bool aActive);
    bool Active() const { return fActive.load(); }

    uint32_t Total() const { return fTotal.load(); }
    int64_t Max() const { return fMax.load(); }
    int QueueLength();

protected:
    void Execute() override;

private:
    static void SafeFree(const TGarbageItem &aItem);

    std::atomic<uint32_t> fTotal{0};
    std::atomic<int64_t> fMax{0};
    std::vector<TGarbageItem> fGarbage;
    std::mutex fCriticalSection;
    std::unique_ptr<TEvent> fEventObject;
    std::atomic<bool> fActive{true};
    std::atomic<int32_t> fWorkLoad{0};
};

class TGarbageCollector : public TSingleton<TGarbageCollectorInstance> {
public:
    // Hands an object over; a null object is accepted.
    template <class T>
    static void Collect(T *aObject)
    {
        Instance()->Collect(TGarbageItem::Of(aObject));
    }
    template <class T>
    static void Collect(std::unique_ptr<T> aObject)
    {
        Collect(aObject.release());
    }
};

void SetCollectorActive(bool aActive);

// The unit's initialization prepares the singleton and registers its
// initializer (priority 4), which releases it at finalization.
void InitializeGarbageCollectorUnit();
void FinalizeGarbageCollectorUnit();

} // namespace vt
