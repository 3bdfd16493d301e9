/*
 * Keeps a QSizeGrip child pinned to the bottom-right corner by recomputing its square on each
 * resize.
 */
#include "gui/shell/KvcSizeGripPanel.h"

#include <QSizeGrip>
#include <QStyle>

namespace vt::shell {

TSizeGripPanel::TSizeGripPanel(QWidget *aParent) : QWidget(aParent), fGrip(new QSizeGrip(this))
{
    fGrip->setGeometry(GripRect());
}

QRect TSizeGripPanel::GripRect() const
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // With an extent of 17, a panel of 200 by 100 puts the grip at (183, 83).
    return QRect(width() - extent, height() - extent, extent, extent);
}

void TSizeGripPanel::resizeEvent(QResizeEvent *aEvent)
{
    QWidget::resizeEvent(aEvent);
    fGrip->setGeometry(GripRect());
    fGrip->raise();
    update();
}

} // namespace vt::shell
