/*
 * Lends bitmaps out by moving them from the pool to the caller and back under a lock, so one
 * bitmap never has two users.
 */
#include "app/DrawItDirect.h"

namespace vt {

namespace {

std::unique_ptr<TBitmapPool> gBitmapPool;

} // namespace

std::unique_ptr<QImage> TBitmapPool::Acquire(int aWidth, int aHeight)
{
    {
        QMutexLocker lock(&fLock);
        for (auto it = fBitmaps.begin(); it != fBitmaps.end(); ++it) {
            // The first fit wins, so the bitmap can be larger than asked for and still holds its
            // earlier pixels.
            if ((*it)->width() >= aWidth && (*it)->height() >= aHeight) {
                std::unique_ptr<QImage> bitmap = std::move(*it);
                fBitmaps.erase(it);
                return bitmap;
            }
        }
    }
    return std::make_unique<QImage>(aWidth, aHeight, QImage::Format_ARGB32_Premultiplied);
}

void TBitmapPool::Release(std::unique_ptr<QImage> aBitmap)
{
    if (!aBitmap)
        return;
    QMutexLocker lock(&fLock);
    // When the pool is full, the bitmap is freed as aBitmap goes out of scope.
    if (int(fBitmaps.size()) < MaxPooledBitmaps)
        fBitmaps.push_back(std::move(aBitmap));
}

int TBitmapPool::Count()
{
    QMutexLocker lock(&fLock);
    return int(fBitmaps.size());
}

TBitmapPool *GlobalBitmapPool()
{
    // Null before initialization and after finalization.
    return gBitmapPool.get();
}

void InitializeDrawItDirectUnit()
{
    gBitmapPool = std::make_unique<TBitmapPool>();
}

void FinalizeDrawItDirectUnit()
{
    gBitmapPool.reset();
}

} // namespace vt
