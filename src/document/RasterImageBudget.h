// How large a raster image may be to be traced. The decoded picture, the
// tracer's pixel matrix and its staircases all grow with the pixels, so an
// image declared larger than the budget is refused before it is decoded,
// and a resize that would go beyond it before the picture is scaled: with
// the size and the limit, never by running out of memory.
#pragma once

#include "framework/Exception.h"

#include <QImage>
#include <QString>

namespace vt {

// 32 megapixels, a 32-bit image of 128 MiB.
constexpr qint64 kMaximumRasterPixels = qint64(1) << 25;
// A strip of many megapixels a few pixels wide is what a forged header
// claims rather than a drawing; no side may be longer than this.
constexpr qint64 kMaximumRasterSide = 16384;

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

} // namespace vt
