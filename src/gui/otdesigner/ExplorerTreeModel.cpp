/*
 * Serves a tree of explorer nodes to Qt views without copying it: an index carries the address of
 * its node, and an invalid index stands for the root. Navigation and texts both resolve their
 * index through Node, so an index must not be used once its node is gone.
 */
#include "gui/otdesigner/ExplorerTreeModel.h"

#include "layout/LayoutExplorer.h"

namespace vt::otdesigner {

const TOTLFExplorerBase *TExplorerTreeModel::Node(const QModelIndex &aIndex) const
{
    return aIndex.isValid() ? static_cast<const TOTLFExplorerBase *>(aIndex.internalPointer()) : &fRoot;
}

QModelIndex TExplorerTreeModel::index(int aRow, int aColumn, const QModelIndex &aParent) const
{
    const TOTLFExplorerBase *parent = Node(aParent);
    if (aColumn != 0 || aRow < 0 || aRow >= parent->ChildCount())
        return {};
    return createIndex(aRow, 0, parent->Child(aRow));
}

QModelIndex TExplorerTreeModel::parent(const QModelIndex &aIndex) const
{
    const TOTLFExplorerBase *parent = aIndex.isValid() ? Node(aIndex)->Parent() : nullptr;
    if (!parent || parent == &fRoot)
        return {};
    const TOTLFExplorerBase *grandParent = parent->Parent();
    // The parent's row is found by searching the grandparent's children for its address, so the
    // cost grows with the number of siblings.
    for (int row = 0; grandParent && row < grandParent->ChildCount(); ++row)
        if (grandParent->Child(row) == parent)
            return createIndex(row, 0, parent);
    return {};
}

int TExplorerTreeModel::rowCount(const QModelIndex &aParent) const
{
    return aParent.column() > 0 ? 0 : Node(aParent)->ChildCount();
}

QVariant TExplorerTreeModel::data(const QModelIndex &aIndex, int aRole) const
{
    if (!aIndex.isValid() || aRole != Qt::DisplayRole)
        return {};
    return Node(aIndex)->DisplayName();
}

} // namespace vt::otdesigner
