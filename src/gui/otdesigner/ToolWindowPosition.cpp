/*
 * Reopens a tool window at its stored place or, if there is none, near the upper right of its
 * screen.
 */
#include "gui/otdesigner/ToolWindowPosition.h"

#include "gui/shell/MainFormPosition.h"

#include <QScreen>
#include <QWidget>

namespace vt::otdesigner {

void RestoreToolWindowPosition(QWidget &aForm, const QString &aKey, int aRightOffset)
{
    const QSize size = aForm.size();
    if (shell::RestoreMainFormPosition(aForm, aKey, false))
        return;
    const QRect area = shell::NearestScreen(aForm.geometry().topLeft())->availableGeometry();
    // QRect::right() is left + width - 1, so the edge itself needs the + 1.
    aForm.setGeometry(area.right() + 1 - aRightOffset - size.width(), area.top() + area.height() / 10, size.width(),
                      size.height());
}

} // namespace vt::otdesigner
