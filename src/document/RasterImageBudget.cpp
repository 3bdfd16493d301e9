#include "document/RasterImageBudget.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// 220 MiB of 32-bit pixels for the resized picture.
constexpr double kResizeBudgetBytes = 230686720.0;
constexpr qint64 kDecoderLimitBytes = qint64(kRasterDecoderLimitMiB) * 1024 * 1024;

// What the decoder would allocate for the declared size in the declared
// format; 0 when the format is not known before decoding.
qint64 declaredBytes(const QSize &aSize, QImage::Format aFormat)
{
    if (aFormat == QImage::Format_Invalid)
        return 0;
    const qint64 bits = QImage::toPixelFormat(aFormat).bitsPerPixel();
    const qint64 bytesPerLine = (qint64(aSize.width()) * bits + 31) / 32 * 4;
    return bytesPerLine * aSize.height();
}

} // namespace

bool RasterSizeAllowed(qint64 aWidth, qint64 aHeight)
{
    return aWidth >= 0 && aHeight >= 0 && aWidth <= kMaximumRasterSide && aHeight <= kMaximumRasterSide &&
           aWidth * aHeight <= kMaximumRasterPixels;
}

QString RasterTooLargeMessage(qint64 aWidth, qint64 aHeight)
{
    return QStringLiteral("Image of %1 x %2 pixels is too large: the limit is %3 pixels, %4 on a side.")
        .arg(aWidth)
        .arg(aHeight)
        .arg(kMaximumRasterPixels)
        .arg(kMaximumRasterSide);
}

void CheckRasterSize(qint64 aWidth, qint64 aHeight)
{
    if (!RasterSizeAllowed(aWidth, aHeight))
        throw ERasterTooLarge(RasterTooLargeMessage(aWidth, aHeight));
}

QImage ReadRasterImage(const QString &aFileName)
{
    QImageReader reader(aFileName);
    const QSize declared = reader.size();
    if (declared.isValid()) {
        CheckRasterSize(declared.width(), declared.height());
        // Within the pixels but at 16 bits a channel more than the decoder
        // may hold: told as too large, not as a decoder failure.
        if (declaredBytes(declared, reader.imageFormat()) > kDecoderLimitBytes)
            throw ERasterTooLarge(RasterTooLargeMessage(declared.width(), declared.height()));
    }
    // A format without a declared size is refused by the decoder once it
    // turns out to need more than this.
    reader.setAllocationLimit(kRasterDecoderLimitMiB);
    const QImage image = reader.read();
    if (image.isNull())
        RaiseFontException(reader.errorString());
    CheckRasterSize(image.width(), image.height());
    return image;
}

double MaximumRasterZoomFactor(qint64 aWidth, qint64 aHeight)
{
    const double tenths = std::sqrt(kResizeBudgetBytes / (double(aWidth) * double(aHeight) * 4)) * 10;
    // The default rounding mode rounds halves to the even neighbour.
    return std::nearbyint(tenths) / 10;
}

double UsedRasterZoomFactor(double aActual, qint64 aWidth, qint64 aHeight)
{
    if (aWidth <= 0 || aHeight <= 0)
        return aActual;
    return std::min(aActual, MaximumRasterZoomFactor(aWidth, aHeight));
}

int UsedRasterZoomPercent(int aActualPercent, qint64 aWidth, qint64 aHeight)
{
    return int(std::lround(UsedRasterZoomFactor(aActualPercent / 100.0, aWidth, aHeight) * 100));
}

} // namespace vt
