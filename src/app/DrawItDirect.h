// TBitmapPool: the process-wide pool of reusable drawing bitmaps, so that
// painting code does not allocate a new image for every glyph it draws. At
// most 4 bitmaps are kept.
#pragma once

#include <QImage>
#include <QMutex>
#include <memory>
#include <vector>

namespace vt {

class TBitmapPool {
public:
    static constexpr int MaxPooledBitmaps = 4;

    TBitmapPool() = default;

    // A bitmap of at least the given size, from the pool when one fits.
    std::unique_ptr<QImage> Acquire(int aWidth, int aHeight);
    // Gives a bitmap back; it is kept when the pool has room.
    void Release(std::unique_ptr<QImage> aBitmap);
    int Count();

private:
    QMutex fLock;
    std::vector<std::unique_ptr<QImage>> fBitmaps;
};

TBitmapPool *GlobalBitmapPool();

void InitializeDrawItDirectUnit();
void FinalizeDrawItDirectUnit();

} // namespace vt
