/*
 * Answers a table view straight from the live master list and paints its cells. Cell queries go
 * through one range-checked row accessor, and the "V" marks are asked for through a callback each
 * time a cell is read, so no mark is cached here. The delegate then takes the text the model
 * returned and draws it itself.
 */
#include "gui/otdesigner/MastersModel.h"

#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"

#include <QApplication>
#include <QPainter>

namespace vt::otdesigner {

// An invalid index has row -1 and so gets null, just like a row past the end.
TFontMaster *TMastersModel::Master(int aRow) const
{
    return aRow >= 0 && aRow < fMasters.Count() ? fMasters.Items(aRow) : nullptr;
}

int TMastersModel::rowCount(const QModelIndex &aParent) const
{
    return aParent.isValid() ? 0 : fMasters.Count();
}

QVariant TMastersModel::data(const QModelIndex &aIndex, int aRole) const
{
    const TFontMaster *master = Master(aIndex.row());
    // The tooltip repeats the cell's text, so a name cut by the ellipsis can still be read in
    // full.
    if (!master || (aRole != Qt::DisplayRole && aRole != Qt::ToolTipRole))
        return {};
    if (aIndex.column() == colName)
        return master->Name();
    // The flag passed is true for "First" and false for "Second".
    const bool marked = HasValueLayer && HasValueLayer(*master, aIndex.column() == colFirst);
    return marked ? QStringLiteral("V") : QString();
}

QVariant TMastersModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation != Qt::Horizontal || aRole != Qt::DisplayRole)
        return {};
    static const char *const captions[colCount] = {"First", "Second", "Name"};
    return aSection >= 0 && aSection < colCount ? QString::fromLatin1(captions[aSection]) : QVariant();
}

void TMastersDelegate::paint(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const
{
    QStyleOptionViewItem option = aOption;
    initStyleOption(&option, aIndex);
    const QString text = option.text;
    // The style draws the cell without its text (the base class's paint would
    // fill the option again, text and all, and the name would be drawn twice).
    option.text.clear();
    // Without a widget in the option the application's style has to draw the cell.
    const QWidget *view = option.widget;
    QStyle *style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, aPainter, view);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    const QRect cell = option.rect.adjusted(0, 0, -1, -1);
    // Saved and restored so that this cell's pen does not carry over to the next one.
    aPainter->save();
    aPainter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    aPainter->drawText(cell, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                       option.fontMetrics.elidedText(text, Qt::ElideRight, cell.width()));
    aPainter->restore();
}

} // namespace vt::otdesigner
