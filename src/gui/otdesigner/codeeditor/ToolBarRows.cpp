/*
 * Lays out its items left to right and starts a new row when the next one would pass the right
 * edge. One routine, Arrange, serves both the height query and the real placement, so both break
 * rows at the same points for the same width. Items are kept in the order they were added, and
 * hidden ones are skipped in every measurement.
 */
#include "gui/otdesigner/codeeditor/ToolBarRows.h"

#include <QWidget>

#include <algorithm>

namespace vt {

TToolBarRows::TToolBarRows(QWidget *aParent) : QLayout(aParent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TToolBarRows::~TToolBarRows()
{
    // QLayout leaves its items to the subclass to delete; takeAt gives nullptr once the list is
    // empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TToolBarRows::addItem(QLayoutItem *aItem)
{
    fItems.append(aItem);
}

QLayoutItem *TToolBarRows::takeAt(int aIndex)
{
    return aIndex >= 0 && aIndex < fItems.size() ? fItems.takeAt(aIndex) : nullptr;
}

int TToolBarRows::heightForWidth(int aWidth) const
{
    return Arrange(QRect(0, 0, aWidth, 0), false);
}

// All bars in one row.
QSize TToolBarRows::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : fItems) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? std::max(0, spacing()) : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    return QSize(width, height).grownBy(contentsMargins());
}

QSize TToolBarRows::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : fItems)
        if (!item->isEmpty())
            size = size.expandedTo(item->sizeHint());
    return size.grownBy(contentsMargins());
}

void TToolBarRows::setGeometry(const QRect &aRect)
{
    QLayout::setGeometry(aRect);
    Arrange(aRect, true);
}

int TToolBarRows::Arrange(const QRect &aRect, bool aPlace) const
{
    const QRect area = aRect.marginsRemoved(contentsMargins());
    const int gap = std::max(0, spacing());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem *item : fItems) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // The first test keeps a bar wider than the area from leaving an empty row above it. In a
        // width of 100 with no gap, bars 60, 30 and 40 wide put the third on a new row, since 90 +
        // 40 exceeds 100.
        if (x > area.x() && x + size.width() > area.x() + area.width()) {
            x = area.x();
            y += rowHeight + gap;
            rowHeight = 0;
        }
        if (aPlace)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + gap;
        rowHeight = std::max(rowHeight, size.height());
    }
    // y started below the top margin, so only the bottom margin is still to be added.
    return y + rowHeight - aRect.y() + contentsMargins().bottom();
}

} // namespace vt
