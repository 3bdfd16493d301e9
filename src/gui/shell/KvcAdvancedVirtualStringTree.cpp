#include "gui/shell/KvcAdvancedVirtualStringTree.h"

#include <QDropEvent>

namespace vt::shell {

TAdvancedVirtualStringTree::TAdvancedVirtualStringTree(QWidget *aParent) : QTreeWidget(aParent)
{
}

void TAdvancedVirtualStringTree::dataChanged(const QModelIndex &aTopLeft, const QModelIndex &aBottomRight,
                                             const QList<int> &aRoles)
{
    QTreeWidget::dataChanged(aTopLeft, aBottomRight, aRoles);
    // A selected node is repainted with the selection; others would wait for
    // the next full repaint.
    if (!selectionModel() || !selectionModel()->isSelected(aTopLeft))
        viewport()->update(visualRect(aTopLeft));
}

TAdvancedVirtualStringTreeDD::TAdvancedVirtualStringTreeDD(QWidget *aParent) : TAdvancedVirtualStringTree(aParent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setAutoScroll(true);
    setDropIndicatorShown(false);
    setRootIsDecorated(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
}

QTreeWidgetItem *TAdvancedVirtualStringTreeDD::FirstSelected() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void TAdvancedVirtualStringTreeDD::MoveTo(QTreeWidgetItem *aMoved, int aIndex, QTreeWidgetItem *aTarget)
{
    const bool wasCurrent = currentItem() == aMoved;
    takeTopLevelItem(indexOfTopLevelItem(aMoved));
    insertTopLevelItem(aIndex, aMoved);
    aMoved->setSelected(true);
    if (wasCurrent)
        setCurrentItem(aMoved);
    scrollToItem(aMoved);
    if (OnSwapNodes)
        OnSwapNodes(this, aMoved, aTarget);
}

void TAdvancedVirtualStringTreeDD::MoveUp()
{
    QTreeWidgetItem *moved = FirstSelected();
    if (!moved)
        return;
    const int index = indexOfTopLevelItem(moved);
    // The first node has nowhere to go; the order stays.
    if (index > 0)
        MoveTo(moved, index - 1, topLevelItem(index - 1));
}

void TAdvancedVirtualStringTreeDD::MoveDown()
{
    QTreeWidgetItem *moved = FirstSelected();
    if (!moved)
        return;
    const int index = indexOfTopLevelItem(moved);
    if (index + 1 < topLevelItemCount())
        MoveTo(moved, index + 1, topLevelItem(index + 1));
}

void TAdvancedVirtualStringTreeDD::DropSelectedOn(QTreeWidgetItem *aTarget)
{
    QTreeWidgetItem *moved = FirstSelected();
    if (!moved || !aTarget || moved == aTarget)
        return;
    // Taking the node out shifts the nodes below it up by one, so "after a
    // target below" and "before a target above" are both the target's index.
    MoveTo(moved, indexOfTopLevelItem(aTarget), aTarget);
}

void TAdvancedVirtualStringTreeDD::dragEnterEvent(QDragEnterEvent *aEvent)
{
    if (aEvent->source() == this)
        TAdvancedVirtualStringTree::dragEnterEvent(aEvent);
    else
        aEvent->ignore();
}

void TAdvancedVirtualStringTreeDD::dragMoveEvent(QDragMoveEvent *aEvent)
{
    if (aEvent->source() == this)
        TAdvancedVirtualStringTree::dragMoveEvent(aEvent);
    else
        aEvent->ignore();
}

void TAdvancedVirtualStringTreeDD::dropEvent(QDropEvent *aEvent)
{
    if (aEvent->source() != this) {
        aEvent->ignore();
        return;
    }
    DropSelectedOn(itemAt(aEvent->position().toPoint()));
    // The move is done; the view must not move the rows a second time.
    aEvent->setDropAction(Qt::IgnoreAction);
    aEvent->accept();
}

} // namespace vt::shell
