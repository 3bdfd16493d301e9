// The designer's masters list: one row per font master with the columns
// "First", "Second" and "Name". The first two show "V" where the item
// edited on the page shown has a value layer for that master; the page's
// editing state answers, so the marks follow every edit on a repaint.
#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <functional>

namespace vt {
class TFontMaster;
class TFontMasters;
}

namespace vt::otdesigner {

class TMastersModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { colFirst, colSecond, colName, colCount };

    explicit TMastersModel(TFontMasters &aMasters, QObject *aParent = nullptr)
        : QAbstractTableModel(aParent), fMasters(aMasters)
    {
    }

    // Whether the page shown has a layer for aMaster in the first or the
    // second column; without an answer both stay empty.
    std::function<bool(const TFontMaster &aMaster, bool aFirstColumn)> HasValueLayer;
    TFontMaster *Master(int aRow) const;

    int rowCount(const QModelIndex &aParent = {}) const override;
    int columnCount(const QModelIndex &aParent = {}) const override { return aParent.isValid() ? 0 : colCount; }
    QVariant data(const QModelIndex &aIndex, int aRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override;

private:
    TFontMasters &fMasters;
};

// Draws a cell's text on one line, vertically centred, cut with an
// ellipsis, in the cell less a pixel on the right and at the bottom; a
// selected row in the view's selection text colour.
class TMastersDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override;
};

} // namespace vt::otdesigner
