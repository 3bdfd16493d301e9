// TAdvancedVirtualDrawTree: a tree view whose owner may refuse a mouse press
// before the tree handles it (selection, expansion, dragging).
#pragma once

#include <QModelIndex>
#include <QTreeView>
#include <functional>

namespace vt::shell {

struct THitInfo {
    QModelIndex Node; // invalid below the last node
    QPoint Position;  // in viewport coordinates
    Qt::MouseButton Button = Qt::NoButton;
};

class TAdvancedVirtualDrawTree : public QTreeView {
    Q_OBJECT
public:
    explicit TAdvancedVirtualDrawTree(QWidget *aParent = nullptr);

    // Called with aAllow true; the tree handles the press only when it stays true.
    std::function<void(TAdvancedVirtualDrawTree *aSender, const THitInfo &aHitInfo, bool &aAllow)> OnHandleMouseDown;

protected:
    void mousePressEvent(QMouseEvent *aEvent) override;
};

} // namespace vt::shell
