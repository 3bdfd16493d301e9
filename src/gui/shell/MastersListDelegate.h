// Draws the masters panel's cells: the visibility and lock pictures, the
// master's colour as a disc, the compatibility letters after a warning
// picture, and texts on one line cut with an ellipsis.
#pragma once

#include <QStyledItemDelegate>

namespace vt::shell {

class TMastersListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int RowHeight = 23;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override;
};

} // namespace vt::shell
