#include "model/outlines/TrueTypePoint.h"

#include <QIODevice>

#include <atomic>
#include <thread>
#include <new>

namespace vt {

namespace {

// The slots of the point pool: carved from blocks that are never returned, a
// freed slot waits on a free list for the next point. A spin lock guards the
// list, since a font opened by the load thread is closed by another.
class TPointPool {
public:
    void *Take()
    {
        lock();
        if (!fFree)
            grow();
        TSlot *slot = fFree;
        fFree = slot->Next;
        unlock();
        return slot;
    }
    void Give(void *aPointer) noexcept
    {
        auto *slot = static_cast<TSlot *>(aPointer);
        lock();
        slot->Next = fFree;
        fFree = slot;
        unlock();
    }

private:
    union TSlot {
        TSlot *Next;
        alignas(TTrueTypePoint) unsigned char Bytes[sizeof(TTrueTypePoint)];
    };
    static constexpr int kSlotsPerBlock = 1024;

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

TPointPool &PointPool()
{
    static TPointPool *pool = new TPointPool; // outlives every point, also at exit
    return *pool;
}

} // namespace

// Under AddressSanitizer every point keeps its own heap request, so a point
// used after it was freed is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooledPoints = false;
#else
constexpr bool kPooledPoints = true;
#endif

void *TTrueTypePoint::operator new(std::size_t aSize)
{
    if (!kPooledPoints || aSize != sizeof(TTrueTypePoint))
        return ::operator new(aSize);
    return PointPool().Take();
}

void TTrueTypePoint::operator delete(void *aPointer, std::size_t aSize) noexcept
{
    if (!aPointer)
        return;
    if (!kPooledPoints || aSize != sizeof(TTrueTypePoint))
        return ::operator delete(aPointer);
    PointPool().Give(aPointer);
}

void TTrueTypePoint::Transform(double CompOffsetX, double CompOffsetY, double Compxscale, double Compyscale,
                               double Compscale01, double Compscale10, bool)
{
    const double x = Coordinate.X;
    const double y = Coordinate.Y;
    Coordinate.X = x * Compxscale + y * Compscale10 + CompOffsetX;
    Coordinate.Y = y * Compyscale + x * Compscale01 + CompOffsetY;
}

void TTrueTypePoint::TransMatrix(const TCM &aTransformationMatrix)
{
    Coordinate = MatrixTransformPoint(aTransformationMatrix, Coordinate);
}

// Project form: on-curve as a big-endian word (only 1 means on-curve), then X
// and Y as raw doubles.
void TTrueTypePoint::SaveToProjectStream(QIODevice &StreamData) const
{
    fdt::WriteUInt16(StreamData, OnCurve ? 1 : 0);
    fdt::WriteDouble(StreamData, Coordinate.X);
    fdt::WriteDouble(StreamData, Coordinate.Y);
}

void TTrueTypePoint::LoadFromProjectStream(QIODevice &StreamData)
{
    OnCurve = fdt::ReadUInt16(StreamData) == 1;
    Coordinate.X = fdt::ReadDouble(StreamData);
    Coordinate.Y = fdt::ReadDouble(StreamData);
}

// Undo form: X and Y as raw doubles, then the on-curve byte.
void TTrueTypePoint::SaveToStream(QIODevice &StreamData) const
{
    fdt::WriteDouble(StreamData, Coordinate.X);
    fdt::WriteDouble(StreamData, Coordinate.Y);
    fdt::WriteByte(StreamData, OnCurve ? 1 : 0);
}

void TTrueTypePoint::LoadFromStream(QIODevice &StreamData)
{
    Coordinate.X = fdt::ReadDouble(StreamData);
    Coordinate.Y = fdt::ReadDouble(StreamData);
    OnCurve = fdt::ReadByte(StreamData) != 0;
}

} // namespace vt
