#include "formats/artwork/GraphicsUtilsEx.h"

#include "document/TrueTypeFontManager.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>

namespace vt {

namespace {

void drawOnWhite(QImage &aBitmap, const QImage &aPicture)
{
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
    QImageReader reader(aFileName);
    const QImage picture = reader.read();
    if (picture.isNull())
        RaiseFontException(reader.errorString());
    drawOnWhite(aBitmap, picture);
}

} // namespace vt
