// TValidationReportModel: a validation report tree (TRecurReportList) as a
// read-only item model for the wizard's and the panel's tree views. Each
// index's internal pointer is its report node; the model keeps no copy, so
// the owner resets it before the tree changes.
#pragma once

#include <QAbstractItemModel>
#include <QHash>

namespace vt {

class TRecurReportList;

class TValidationReportModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TValidationReportModel(QObject *aParent = nullptr);

    // The tree below aRoot (not owned), or none.
    void Reset(const TRecurReportList *aRoot);
    // The report node of an index; none for the invisible root.
    const TRecurReportList *Node(const QModelIndex &aIndex) const;

    QModelIndex index(int aRow, int aColumn, const QModelIndex &aParent = {}) const override;
    QModelIndex parent(const QModelIndex &aChild) const override;
    int rowCount(const QModelIndex &aParent = {}) const override;
    int columnCount(const QModelIndex &aParent = {}) const override;
    // The node's display string and, when the image lists exist, its icon.
    QVariant data(const QModelIndex &aIndex, int aRole = Qt::DisplayRole) const override;

private:
    void mapChildren(const TRecurReportList &aNode);

    const TRecurReportList *fRoot = nullptr;
    // Each node's parent and its row there.
    QHash<const TRecurReportList *, std::pair<const TRecurReportList *, int>> fParents;
};

} // namespace vt
