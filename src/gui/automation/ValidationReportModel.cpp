/*
 * Serves a tree view straight from the report's own nodes. Reset walks the tree once and notes
 * each node's parent and row, so that index can go down through the nodes and parent can climb
 * back without searching. The notes and the pointers hold only as long as the tree keeps its
 * shape, so a changed tree needs another Reset.
 */
#include "gui/automation/ValidationReportModel.h"

#include "automation/validation/ValidationReport.h"
#include "gui/shell/DMUnit.h"

namespace vt {

TValidationReportModel::TValidationReportModel(QObject *aParent) : QAbstractItemModel(aParent) {}

void TValidationReportModel::Reset(const TRecurReportList *aRoot)
{
    beginResetModel();
    fRoot = aRoot;
    fParents.clear();
    if (fRoot)
        mapChildren(*fRoot);
    endResetModel();
}

void TValidationReportModel::mapChildren(const TRecurReportList &aNode)
{
    for (int i = 0; i < aNode.Count(); ++i) {
        const TRecurReportList *child = aNode.Items(i);
        // The third child of the root is stored as {root, 2}. The root itself gets no entry.
        fParents.insert(child, {&aNode, i});
        mapChildren(*child);
    }
}

const TRecurReportList *TValidationReportModel::Node(const QModelIndex &aIndex) const
{
    return aIndex.isValid() ? static_cast<const TRecurReportList *>(aIndex.internalPointer()) : nullptr;
}

QModelIndex TValidationReportModel::index(int aRow, int aColumn, const QModelIndex &aParent) const
{
    const TRecurReportList *parent = aParent.isValid() ? Node(aParent) : fRoot;
    if (!parent || aColumn != 0 || aRow < 0 || aRow >= parent->Count())
        return {};
    return createIndex(aRow, 0, const_cast<TRecurReportList *>(parent->Items(aRow)));
}

QModelIndex TValidationReportModel::parent(const QModelIndex &aChild) const
{
    const auto found = fParents.constFind(Node(aChild));
    // An invalid index yields a null node, which is not in the hash. Top-level nodes also report
    // no parent, because the root is never shown as a row.
    if (found == fParents.constEnd() || found->first == fRoot)
        return {};
    const TRecurReportList *parent = found->first;
    // The row is the parent's own place among its siblings, not the child's: for child 4 of a node
    // that is itself row 2, the index has row 2.
    return createIndex(fParents.value(parent).second, 0, const_cast<TRecurReportList *>(parent));
}

int TValidationReportModel::rowCount(const QModelIndex &aParent) const
{
    const TRecurReportList *node = aParent.isValid() ? Node(aParent) : fRoot;
    return node ? node->Count() : 0;
}

int TValidationReportModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TValidationReportModel::data(const QModelIndex &aIndex, int aRole) const
{
    const TRecurReportList *node = Node(aIndex);
    if (!node)
        return {};
    if (aRole == Qt::DisplayRole)
        return node->DisplayString();
    // A negative image index means no icon and falls through to the empty value.
    if (aRole == Qt::DecorationRole && shell::dm() && node->ImageIndex() >= 0)
        return shell::dm()->ilIcons16.Icon(node->ImageIndex());
    return {};
}

} // namespace vt
