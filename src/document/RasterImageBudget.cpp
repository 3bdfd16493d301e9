#include "document/RasterImageBudget.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QImageReader>

namespace vt {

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
    if (declared.isValid())
        CheckRasterSize(declared.width(), declared.height());
    // Within the budget even at 16 bits a channel; the decoder refuses
    // beyond that what a format without a declared size turns out to hold.
    reader.setAllocationLimit(int(kMaximumRasterPixels * 8 / (1024 * 1024)));
    const QImage image = reader.read();
    if (image.isNull())
        RaiseFontException(reader.errorString());
    CheckRasterSize(image.width(), image.height());
    return image;
}

} // namespace vt
