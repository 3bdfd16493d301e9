// String trees of the panels. TAdvancedVirtualStringTree repaints a changed
// node that is not selected at once; TAdvancedVirtualStringTreeDD reorders a
// flat list by dragging its rows or by MoveUp and MoveDown.
#pragma once

#include <QTreeWidget>
#include <functional>

namespace vt::shell {

class TAdvancedVirtualStringTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TAdvancedVirtualStringTree(QWidget *aParent = nullptr);

protected:
    void dataChanged(const QModelIndex &aTopLeft, const QModelIndex &aBottomRight,
                     const QList<int> &aRoles = QList<int>()) override;
};

class TAdvancedVirtualStringTreeDD : public TAdvancedVirtualStringTree {
    Q_OBJECT
public:
    explicit TAdvancedVirtualStringTreeDD(QWidget *aParent = nullptr);

    // Moves the first selected node before its previous / after its next one.
    void MoveUp();
    void MoveDown();
    // Where a drop on the target puts the first selected node: after it when
    // the node came from above, else before it.
    void DropSelectedOn(QTreeWidgetItem *aTarget);

    std::function<void(TAdvancedVirtualStringTreeDD *aSender, QTreeWidgetItem *aMoved, QTreeWidgetItem *aTarget)>
        OnSwapNodes;

protected:
    void dragEnterEvent(QDragEnterEvent *aEvent) override;
    void dragMoveEvent(QDragMoveEvent *aEvent) override;
    void dropEvent(QDropEvent *aEvent) override;

private:
    QTreeWidgetItem *FirstSelected() const;
    void MoveTo(QTreeWidgetItem *aMoved, int aIndex, QTreeWidgetItem *aTarget);
};

} // namespace vt::shell
