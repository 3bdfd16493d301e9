/*
 * Paints a plus-shaped marker from two overlapping filled bars and tests points against the square
 * around it; both methods stop at once when Visible is false.
 */
#include "gui/otdesigner/pages/AnchorObject.h"

#include <QPainter>

namespace vt::otdesigner {

void TAnchorObject::Draw(QPainter &aCanvas, int) const
{
    if (!Visible)
        return;
    const auto rect = [this](int aLeft, int aTop, int aRight, int aBottom) {
        // QRect's second corner is inclusive, hence the minus one: -15 to 15 covers 30 pixels.
        return QRect(QPoint(aLeft, aTop) + Position, QPoint(aRight - 1, aBottom - 1) + Position);
    };
    aCanvas.fillRect(rect(-Width, -Size, Width, Size), Color);
    aCanvas.fillRect(rect(-Size, -Width, Size, Width), Color);
}

bool TAnchorObject::HitTest(QPoint aPoint) const
{
    if (!Visible)
        return false;
    return aPoint.x() >= Position.x() - Size && aPoint.x() < Position.x() + Size && aPoint.y() >= Position.y() - Size &&
           aPoint.y() < Position.y() + Size;
}

} // namespace vt::otdesigner
