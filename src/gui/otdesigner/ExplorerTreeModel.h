// TExplorerTreeModel: the layout explorer's result tree as the explorer
// window lists it; the root stays out of view, its groups are the top rows.
// The model reads the tree in place, so it is reset around every search.
#pragma once

#include <QAbstractItemModel>

namespace vt {
class TOTLFExplorerBase;
}

namespace vt::otdesigner {

class TExplorerTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TExplorerTreeModel(const TOTLFExplorerBase &aRoot, QObject *aParent = nullptr)
        : QAbstractItemModel(aParent), fRoot(aRoot)
    {
    }

    // Around a search that rebuilds the tree.
    void BeginRefill() { beginResetModel(); }
    void EndRefill() { endResetModel(); }
    const TOTLFExplorerBase *Node(const QModelIndex &aIndex) const;

    QModelIndex index(int aRow, int aColumn, const QModelIndex &aParent = {}) const override;
    QModelIndex parent(const QModelIndex &aIndex) const override;
    int rowCount(const QModelIndex &aParent = {}) const override;
    int columnCount(const QModelIndex & = {}) const override { return 1; }
    QVariant data(const QModelIndex &aIndex, int aRole) const override;

private:
    const TOTLFExplorerBase &fRoot;
};

} // namespace vt::otdesigner
