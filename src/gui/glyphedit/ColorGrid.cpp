/*
 * Lays palette entries out as a wrapped grid of square cells. All geometry is derived on demand
 * from the viewport width, the screen density and the scroll bar's value, so painting, hit testing
 * and scrolling agree without stored positions. The scroll range is the exception: it is worked
 * out again when the palette, the viewport size or the screen changes. Selection changes pass
 * through one setter, which repaints and then calls OnSelectionChange. Drawing a cell is left to
 * the painter object.
 */
#include "gui/glyphedit/ColorGrid.h"

#include "gui/shell/gui.scaling.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace vt {

namespace {

constexpr int kCellSize96 = 20;
constexpr int kDesignWidth96 = 169;
constexpr int kDesignHeight96 = 161;

} // namespace

TColorGrid::TColorGrid(QWidget *aParent) : QAbstractScrollArea(aParent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(false);
    fBackground = palette().color(QPalette::Button);
}

void TColorGrid::SetPalette(const TFontPalette *aPalette)
{
    if (aPalette)
        fPalette = *aPalette;
    else
        fPalette.reset();
    // The new palette is already in place here, so OnSelectionChange sees the new Count(); it runs
    // only if a cell was selected.
    SetSelected(-1);
    UpdateScrollBar();
    viewport()->update();
}

void TColorGrid::SetHighlights(const QList<int> *aIndexes)
{
    fHighlights = aIndexes ? *aIndexes : QList<int>();
    viewport()->update();
}

void TColorGrid::SetBackgroundColor(const QColor &aColor)
{
    fBackground = aColor;
    viewport()->update();
}

bool TColorGrid::SelectOnly(int aIndex)
{
    if (aIndex < 0 || aIndex >= Count())
        return false;
    const QRect cell = CellRect(aIndex);
    QScrollBar &bar = *verticalScrollBar();
    // Scrolls just far enough. A 20-pixel cell at top 150 has its bottom at 169 and its grid line
    // at 170; in a viewport 161 high the bar moves by 169 + 2 - 161 = 10, which puts the line on
    // the last visible row.
    if (cell.top() < 0)
        bar.setValue(bar.value() + cell.top());
    else if (cell.bottom() + 1 >= viewport()->height())
        bar.setValue(bar.value() + cell.bottom() + 2 - viewport()->height());
    SetSelected(aIndex);
    return true;
}

void TColorGrid::ClearSelection()
{
    SetSelected(-1);
}

void TColorGrid::SetSelected(int aIndex)
{
    // Selecting the same cell again neither repaints nor notifies.
    if (aIndex == fSelected)
        return;
    fSelected = aIndex;
    viewport()->update();
    if (OnSelectionChange)
        OnSelectionChange();
}

int TColorGrid::CellSize() const
{
    return gui::scaling::ScaleFrom96(kCellSize96, logicalDpiX());
}

int TColorGrid::Columns() const
{
    // At least one column, since CellRect and UpdateScrollBar divide by this.
    return std::max(1, viewport()->width() / CellSize());
}

QRect TColorGrid::CellRect(int aIndex) const
{
    const int size = CellSize();
    const int columns = Columns();
    // With 8 columns of 20 pixels, index 10 is column 2 of row 1: x is 40, y is 20 less the
    // scrolled distance.
    return QRect(aIndex % columns * size, aIndex / columns * size - verticalScrollBar()->value(), size, size);
}

int TColorGrid::CellAt(const QPoint &aPoint) const
{
    const int size = CellSize();
    // The strip right of the last column must be refused, or its points would count as cells of
    // the next row.
    if (aPoint.x() < 0 || aPoint.x() >= Columns() * size)
        return -1;
    const int y = aPoint.y() + verticalScrollBar()->value();
    if (y < 0)
        return -1;
    const int index = y / size * Columns() + aPoint.x() / size;
    return index < Count() ? index : -1;
}

QSize TColorGrid::sizeHint() const
{
    const int ppi = logicalDpiX();
    return {gui::scaling::ScaleFrom96(kDesignWidth96, ppi), gui::scaling::ScaleFrom96(kDesignHeight96, ppi)};
}

QSize TColorGrid::minimumSizeHint() const
{
    const int frame = 2 * frameWidth();
    return {4 * CellSize() + 1 + frame + verticalScrollBar()->sizeHint().width(), 3 * CellSize() + 1 + frame};
}

void TColorGrid::UpdateScrollBar()
{
    const int size = CellSize();
    // Rounds up: 17 entries in 8 columns give 24 / 8 = 3 rows.
    const int rows = (Count() + Columns() - 1) / Columns();
    // One more pixel for the grid line under the last row.
    const int height = rows > 0 ? rows * size + 1 : 0;
    QScrollBar &bar = *verticalScrollBar();
    bar.setRange(0, std::max(0, height - viewport()->height()));
    bar.setPageStep(viewport()->height());
    bar.setSingleStep(size);
}

void TColorGrid::paintEvent(QPaintEvent *aEvent)
{
    QPainter canvas(viewport());
    canvas.fillRect(aEvent->rect(), fBackground);
    for (int index = 0; index < Count(); ++index) {
        TColorCell cell;
        cell.Bounds = CellRect(index);
        // Marks reach one pixel left of the cell and the lower grid line one pixel below it, so a
        // cell is also repainted when only those pixels are exposed.
        if (!cell.Bounds.adjusted(-1, 0, 0, 1).intersects(aEvent->rect()))
            continue;
        cell.Color = fPalette->fColors[index];
        cell.FirstColumn = index % Columns() == 0;
        cell.Highlighted = IsHighlighted(index);
        cell.Selected = index == fSelected;
        fPainter.PaintCell(canvas, cell);
    }
}

void TColorGrid::mousePressEvent(QMouseEvent *aEvent)
{
    if (aEvent->button() != Qt::LeftButton && aEvent->button() != Qt::RightButton)
        return QAbstractScrollArea::mousePressEvent(aEvent);
    const int index = CellAt(aEvent->position().toPoint());
    if (index < 0) {
        ClearSelection();
        return;
    }
    SetSelected(index);
}

void TColorGrid::resizeEvent(QResizeEvent *aEvent)
{
    QAbstractScrollArea::resizeEvent(aEvent);
    // A new width can change the column count, and with it the number of rows.
    UpdateScrollBar();
}

// A move to a screen of another density changes the cell size.
void TColorGrid::changeEvent(QEvent *aEvent)
{
    QAbstractScrollArea::changeEvent(aEvent);
    if (aEvent->type() == QEvent::ScreenChangeInternal)
        UpdateScrollBar();
}

// Cells have no hints.
bool TColorGrid::viewportEvent(QEvent *aEvent)
{
    if (aEvent->type() == QEvent::ToolTip)
        return true;
    return QAbstractScrollArea::viewportEvent(aEvent);
}

} // namespace vt
