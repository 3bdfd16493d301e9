// TToolBarRows: tool bars side by side in rows. A bar that would not fit
// beside the ones before it starts the next row, so that no bar is squeezed
// into hiding its buttons behind its overflow menu; the layout is as high as
// its rows are at the width it is given, and never narrower than its widest
// bar. Hidden bars take no place.
#pragma once

#include <QLayout>
#include <QList>

namespace vt {

class TToolBarRows : public QLayout {
public:
    explicit TToolBarRows(QWidget *aParent = nullptr);
    ~TToolBarRows() override;

    void addItem(QLayoutItem *aItem) override;
    int count() const override { return int(fItems.size()); }
    QLayoutItem *itemAt(int aIndex) const override { return fItems.value(aIndex); }
    QLayoutItem *takeAt(int aIndex) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int aWidth) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &aRect) override;

private:
    // The bars' places in aRect, each at its own size hint, row by row;
    // answers the height the rows take, margins included.
    int Arrange(const QRect &aRect, bool aPlace) const;

    QList<QLayoutItem *> fItems;
};

} // namespace vt
