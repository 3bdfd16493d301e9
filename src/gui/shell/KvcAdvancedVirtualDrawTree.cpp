/*
 * Offers each mouse press to an optional callback before the tree view sees it; without a callback
 * the press goes straight through to the normal handling.
 */
#include "gui/shell/KvcAdvancedVirtualDrawTree.h"

#include <QMouseEvent>

namespace vt::shell {

TAdvancedVirtualDrawTree::TAdvancedVirtualDrawTree(QWidget *aParent) : QTreeView(aParent)
{
}

void TAdvancedVirtualDrawTree::mousePressEvent(QMouseEvent *aEvent)
{
    bool allow = true;
    if (OnHandleMouseDown) {
        const QPoint position = aEvent->position().toPoint();
        OnHandleMouseDown(this, THitInfo{indexAt(position), position, aEvent->button()}, allow);
    }
    if (allow)
        QTreeView::mousePressEvent(aEvent);
}

} // namespace vt::shell
