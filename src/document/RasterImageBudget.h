// How large a raster image may be to be traced, and how far it is resized
// for tracing. A source is refused on its declared size before it is
// decoded, so that a forged header costs nothing; the resize factor is
// capped so that the resized picture stays within 220 MiB at 32 bits,
// whatever the user asked for: with the size and the limit, never by
// running out of memory.
#pragma once

#include "framework/Exception.h"

#include <QImage>
#include <QString>

namespace vt {

// 256 megapixels, a 32-bit image of 1 GiB.
constexpr qint64 kMaximumRasterPixels = qint64(1) << 28;
// A strip of many megapixels a few pixels wide is what a forged header
// claims rather than a drawing; no side may be longer than this.
constexpr qint64 kMaximumRasterSide = 32767;
// What the decoder may allocate for one source: a 32-bit image of the
// largest size allowed.
constexpr int kRasterDecoderLimitMiB = 1024;

// A raster beyond the budget; the message names its size and the limit.
VT_DECLARE_EXCEPTION(ERasterTooLarge, Exception);

bool RasterSizeAllowed(qint64 aWidth, qint64 aHeight);
// Says that an image of that size is too large, with the limit.
QString RasterTooLargeMessage(qint64 aWidth, qint64 aHeight);
// Raises ERasterTooLarge for a size beyond the budget.
void CheckRasterSize(qint64 aWidth, qint64 aHeight);
// The image of a file in any format Qt's image plug-ins decode, its declared
// size checked before decoding. Raises ERasterTooLarge, or FontException
// with the decoder's text when the file cannot be read.
QImage ReadRasterImage(const QString &aFileName);

// The largest resize factor whose resized 32-bit picture of aWidth x
// aHeight stays within 220 MiB, in tenths (halves to the even tenth).
double MaximumRasterZoomFactor(qint64 aWidth, qint64 aHeight);
// The factor a picture of that size is traced at when aActual is asked:
// aActual, or the maximum when that is smaller. A picture without pixels
// keeps aActual.
double UsedRasterZoomFactor(double aActual, qint64 aWidth, qint64 aHeight);
// The same in percent, as the tracing options count it.
int UsedRasterZoomPercent(int aActualPercent, qint64 aWidth, qint64 aHeight);

} // namespace vt
