#include "formats/artwork/GraphicsUtilsEx.h"

#include "document/RasterImageBudget.h"
#include "document/TrueTypeFontManager.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

namespace vt {

namespace {

void drawOnWhite(QImage &aBitmap, const QImage &aPicture)
{
    // Without transparency there is nothing to draw on white: the picture
    // itself, shared when it is 32-bit already, spares a second image of
    // its size.
    if (!aPicture.hasAlphaChannel()) {
        aBitmap = aPicture.convertToFormat(QImage::Format_RGB32);
        return;
    }
    aBitmap = QImage(aPicture.size(), QImage::Format_RGB32);
    aBitmap.fill(Qt::white);
    QPainter painter(&aBitmap);
    painter.drawImage(0, 0, aPicture);
}

} // namespace

bool PasteBitmapFromClipboard(QImage &aBitmap)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    const QImage picture = data && data->hasImage() ? clipboard->image() : QImage();
    if (picture.isNull()) {
        TTrueTypeFontManager::Beep();
        return false;
    }
    drawOnWhite(aBitmap, picture);
    return true;
}

void LoadBitmapFromFile(QImage &aBitmap, const QString &aFileName)
{
    drawOnWhite(aBitmap, ReadRasterImage(aFileName));
}

} // namespace vt
