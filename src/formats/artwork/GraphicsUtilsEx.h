// Raster images for the bitmap tracer: the picture on the clipboard and
// image files in any format Qt's image plug-ins decode. Both are drawn onto
// white of their own size, so that transparent areas trace as paper.
#pragma once

#include <QImage>
#include <QString>

namespace vt {

// False, with a beep and the bitmap unchanged, when the clipboard holds no
// picture.
bool PasteBitmapFromClipboard(QImage &aBitmap);
// Raises FontException with the decoder's text when the file cannot be read,
// ERasterTooLarge when it declares more pixels than a trace may have.
void LoadBitmapFromFile(QImage &aBitmap, const QString &aFileName);

} // namespace vt
