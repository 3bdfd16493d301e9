/*
 * Paints one table cell at a time for a masters list whose data comes from TMastersListModel. The
 * style first draws the cell's background, selection and focus with the text held back, and then
 * the column decides what goes on top: an eye, a padlock, a colour disc or elided text. The master
 * itself is read from the index through MasterRole, while text and font arrive through the style
 * option. Every row is given the same fixed height.
 */
#include "gui/shell/MastersListDelegate.h"

#include "gui/shell/MastersListModel.h"
#include "model/variations/FontMaster.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace vt::shell {

namespace {

// The pointer travels as void * inside a QVariant. An index without a master yields an empty
// variant, which converts to null, so callers must check the result.
TFontMaster *CellMaster(const QModelIndex &aIndex)
{
    return static_cast<TFontMaster *>(aIndex.data(TMastersListModel::MasterRole).value<void *>());
}

// An open eye: the master's layer is drawn in the glyph windows.
void DrawEye(QPainter &aPainter, const QRectF &aCell, const QColor &aColor)
{
    const QPointF c = aCell.center();
    QPainterPath lid;
    lid.moveTo(c.x() - 7, c.y());
    // A quadratic curve reaches only halfway to its control point, so the lids peak 3.5 above and
    // below the centre: the eye is 14 wide and 7 high.
    lid.quadTo(c.x(), c.y() - 7, c.x() + 7, c.y());
    lid.quadTo(c.x(), c.y() + 7, c.x() - 7, c.y());
    aPainter.setPen(QPen(aColor, 1.2));
    aPainter.setBrush(Qt::NoBrush);
    aPainter.drawPath(lid);
    aPainter.setBrush(aColor);
    aPainter.drawEllipse(c, 2.2, 2.2);
}

// A closed padlock, centred in the cell.
void DrawLock(QPainter &aPainter, const QRectF &aCell, const QColor &aColor)
{
    const QPointF c = aCell.center();
    aPainter.setPen(QPen(aColor, 1.4));
    aPainter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
    // this is the upper half of the ellipse. It ends at c.y() - 3, where the two straight legs
    // take over down to the body's top edge at c.y() - 1.
    aPainter.drawArc(QRectF(c.x() - 3.5, c.y() - 7, 7, 8), 0, 180 * 16);
    aPainter.drawLine(QPointF(c.x() - 3.5, c.y() - 3), QPointF(c.x() - 3.5, c.y() - 1));
    aPainter.drawLine(QPointF(c.x() + 3.5, c.y() - 3), QPointF(c.x() + 3.5, c.y() - 1));
    aPainter.setPen(Qt::NoPen);
    aPainter.setBrush(aColor);
    aPainter.drawRoundedRect(QRectF(c.x() - 5, c.y() - 1, 10, 8), 1.5, 1.5);
}

} // namespace

QSize TMastersListDelegate::sizeHint(const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const
{
    return {QStyledItemDelegate::sizeHint(aOption, aIndex).width(), RowHeight};
}

void TMastersListDelegate::paint(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const
{
    TFontMaster *master = CellMaster(aIndex);
    QStyleOptionViewItem option = aOption;
    initStyleOption(&option, aIndex);
    const QString text = option.text;
    // The text is kept aside and cleared so that the style does not draw it too; the default
    // branch below draws it after the warning icon has taken its space.
    option.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // Background, selection and focus as the style draws them.
    style->drawControl(QStyle::CE_ItemViewItem, &option, aPainter, widget);
    if (!master)
        return;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group = option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    const QColor ink = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QRectF cell = option.rect;
    aPainter->save();
    aPainter->setRenderHint(QPainter::Antialiasing);
    switch (aIndex.column()) {
    case TMastersListModel::colPreview:
        if (master->Visible())
            DrawEye(*aPainter, cell, ink);
        break;
    case TMastersListModel::colLock:
        if (master->Locked())
            DrawLock(*aPainter, cell, ink);
        break;
    case TMastersListModel::colColor: {
        const double radius = RowHeight / 4.0;
        aPainter->setPen(QPen(Qt::black, 1));
        aPainter->setBrush(QColor::fromRgba(master->Color()));
        aPainter->drawEllipse(cell.center() + QPointF(0, 1), radius, radius);
        break;
    }
    default: {
        QRect textRect = option.rect.adjusted(2, 0, -1, -1);
        if (aIndex.data(TMastersListModel::WarningRole).toBool()) {
            // In a 23 pixel row textRect is 22 high, so the icon is 16 pixels, placed 3 below the
            // top, and the text then starts 24 further right.
            const int icon = qMin(16, textRect.height() - 2);
            const QRect iconRect(textRect.left(), textRect.top() + (textRect.height() - icon) / 2, icon, icon);
            style->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, widget).paint(aPainter, iconRect);
            textRect.setLeft(textRect.left() + icon * 3 / 2);
        }
        aPainter->setFont(option.font);
        aPainter->setPen(ink);
        // Measured with the same font the painter uses, including the bold that FontRole sets for
        // primary masters, and with the width left beside the icon.
        const QString shown = QFontMetrics(option.font).elidedText(text, Qt::ElideRight, textRect.width());
        aPainter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    }
    aPainter->restore();
}

} // namespace vt::shell
