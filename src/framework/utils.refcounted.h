// TRefCounted and TRefPtr<T>: the one intrusive reference-counting pointer of
// the program. An object that several holders share derives from
// TRefCounted; every holder keeps a TRefPtr, and the last one to let go
// frees the object. The count is private: only TRefPtr touches it, so no
// caller can unbalance it. An owner that hands out a new object passes a
// std::unique_ptr, which TRefPtr adopts.
#pragma once

#include <atomic>
#include <memory>
#include <utility>

namespace vt {

class TRefCounted {
public:
    TRefCounted() = default;
    TRefCounted(const TRefCounted &) = delete;
    TRefCounted &operator=(const TRefCounted &) = delete;
    virtual ~TRefCounted() = default;

private:
    template <class T>
    friend class TRefPtr;

    void RefShared() const { fShared.fetch_add(1, std::memory_order_relaxed); }
    void UnrefShared() const
    {
        if (fShared.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    mutable std::atomic<int> fShared{0};
};

template <class T>
class TRefPtr {
public:
    TRefPtr() = default;
    TRefPtr(std::nullptr_t) {}
    // Shares an object that is already held (or adopts a fresh one).
    explicit TRefPtr(T *object) : fObject(object) { Ref(); }
    template <class U>
    TRefPtr(std::unique_ptr<U> object) : fObject(object.release()) { Ref(); }
    TRefPtr(const TRefPtr &other) : fObject(other.fObject) { Ref(); }
    TRefPtr(TRefPtr &&other) noexcept : fObject(std::exchange(other.fObject, nullptr)) {}
    template <class U>
    TRefPtr(const TRefPtr<U> &other) : fObject(other.get()) { Ref(); }
    ~TRefPtr() { Unref(); }

    TRefPtr &operator=(TRefPtr other) noexcept
    {
        std::swap(fObject, other.fObject);
        return *this;
    }

    // For containers that keep plain pointers: release gives up this holder's
    // reference without dropping it, and adopt takes such a reference over,
    // so every reference still comes and goes through a TRefPtr.
    [[nodiscard]] T *release() { return std::exchange(fObject, nullptr); }
    static TRefPtr adopt(T *object)
    {
        TRefPtr result;
        result.fObject = object;
        return result;
    }

    T *get() const { return fObject; }
    T *operator->() const { return fObject; }
    T &operator*() const { return *fObject; }
    explicit operator bool() const { return fObject != nullptr; }
    void reset() { TRefPtr().swap(*this); }
    void swap(TRefPtr &other) noexcept { std::swap(fObject, other.fObject); }

private:
    void Ref() const
    {
        if (fObject)
            static_cast<const TRefCounted *>(fObject)->RefShared();
    }
    void Unref() const
    {
        if (fObject)
            static_cast<const TRefCounted *>(fObject)->UnrefShared();
    }

    T *fObject = nullptr;
};

template <class T, class U>
bool operator==(const TRefPtr<T> &a, const U *b) { return a.get() == b; }

} // namespace vt
