/*
 * Turns a cursor id into a QCursor: system ids map to Qt's own shapes, and other ids load a
 * numbered PNG from the library's resources, with the arrow standing in when no image loads.
 */
#include "gui/glyphedit/GlyphCursors.h"

#include <QPixmap>

// The cursor images live in a resource file of this static library.
static void InitCursorResources() { Q_INIT_RESOURCE(GlyphCursors); }

namespace vt {

QCursor GlyphEditCursor(TGlyphCursor aCursor)
{
    switch (aCursor) {
    case gcDefault:
        return QCursor(Qt::ArrowCursor);
    case gcHandPoint:
        return QCursor(Qt::PointingHandCursor);
    case gcSizeAll:
        return QCursor(Qt::SizeAllCursor);
    case gcHorizontalSplit:
        return QCursor(Qt::SplitHCursor);
    case gcVerticalSplit:
        return QCursor(Qt::SplitVCursor);
    case gcSizeNESW:
        return QCursor(Qt::SizeBDiagCursor);
    case gcSizeNS:
        return QCursor(Qt::SizeVerCursor);
    case gcSizeNWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case gcSizeWE:
        return QCursor(Qt::SizeHorCursor);
    default:
        break;
    }
    // The static registers the resources once, at the first image cursor; without it Qt may not
    // find those of a static library.
    static const bool initialized = (InitCursorResources(), true);
    Q_UNUSED(initialized);
    const QPixmap image(QStringLiteral(":/cursors/%1.png").arg(int(aCursor)));
    return image.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(image, 0, 0);
}

} // namespace vt
