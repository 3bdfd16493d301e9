#include "gui/glyphedit/ColorGridPainter.h"

#include <QPainter>
#include <QPolygon>

namespace vt {

namespace {

// A one-pixel frame over the pixels from (aLeft, aTop) to (aRight - 1,
// aBottom - 1): right and bottom are exclusive, as for the cell bounds.
void Frame(QPainter &aCanvas, int aLeft, int aTop, int aRight, int aBottom)
{
    aCanvas.drawRect(aLeft, aTop, aRight - aLeft - 1, aBottom - aTop - 1);
}

QPen SolidPen(Qt::GlobalColor aColor)
{
    QPen pen(aColor);
    pen.setWidth(0);
    return pen;
}

} // namespace

void TColorGridPainter::PaintCell(QPainter &aCanvas, const TColorCell &aCell) const
{
    aCanvas.save();
    aCanvas.setRenderHint(QPainter::Antialiasing, false);
    // Palette entries may be translucent; the cell shows the colour itself.
    aCanvas.fillRect(aCell.Bounds, QColor::fromRgb(aCell.Color | 0xFF000000u));
    if (aCell.Highlighted || aCell.Selected)
        PaintMarks(aCanvas, aCell);
    PaintGridLines(aCanvas, aCell);
    aCanvas.restore();
}

// Black, white and black frames, each one pixel inside the previous; the
// outer one lies on the grid lines around the cell. A selected cell shows a
// dotted line over the white frame.
void TColorGridPainter::PaintMarks(QPainter &aCanvas, const TColorCell &aCell) const
{
    const QRect &r = aCell.Bounds;
    int left = aCell.FirstColumn ? r.left() : r.left() - 1;
    int top = r.top();
    int right = r.left() + r.width();
    int bottom = r.top() + r.height() + 1;
    aCanvas.setBrush(Qt::NoBrush);
    const Qt::GlobalColor colors[] = {Qt::black, Qt::white, Qt::black};
    for (int ring = 0; ring < 3; ++ring) {
        aCanvas.setPen(SolidPen(colors[ring]));
        Frame(aCanvas, left, top, right, bottom);
        if (ring == 1 && aCell.Selected) {
            QPen dotted = SolidPen(Qt::black);
            dotted.setDashPattern({1, 1});
            aCanvas.setPen(dotted);
            Frame(aCanvas, left, top, right, bottom);
        }
        ++left;
        ++top;
        --right;
        --bottom;
    }
}

void TColorGridPainter::PaintGridLines(QPainter &aCanvas, const TColorCell &aCell) const
{
    const QRect &r = aCell.Bounds;
    const int left = r.left();
    const int top = r.top();
    const int right = r.left() + r.width() - 1;
    const int bottom = r.top() + r.height();
    aCanvas.setPen(SolidPen(Qt::black));
    QPolygon line;
    line << QPoint(left, bottom) << QPoint(right, bottom) << QPoint(right, top) << QPoint(left, top);
    // The first column closes the outline; the others leave their left edge
    // to the neighbour's right one.
    if (aCell.FirstColumn)
        line << QPoint(left, bottom);
    aCanvas.drawPolyline(line);
}

} // namespace vt
