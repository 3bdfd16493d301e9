// The drawn pictures of the image lists: small vector drawings for the
// pictures the desktop's icon theme has no name for (glyph kinds, flags,
// font formats, lookups, …) and the glyph editor's point and metrics marks
// in the shapes and colours the canvas gives them.
#pragma once

#include <QPixmap>
#include <QString>

namespace vt::shell {

// The picture for a command image of that name at aSize pixels.
QPixmap DrawPictogram(const QString &aName, int aSize);

// The point or metrics mark aIndex (the indicator lists' order) at aSize
// pixels; transparent for the blank places.
QPixmap DrawIndicatorPicture(int aIndex, int aSize);

} // namespace vt::shell
