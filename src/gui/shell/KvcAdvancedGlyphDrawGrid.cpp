/*
 * Runs two optional callbacks around a table widget's painting, and can leave out the table's own
 * drawing so that the callbacks supply the picture.
 */
#include "gui/shell/KvcAdvancedGlyphDrawGrid.h"

#include <QPainter>

namespace vt::shell {

TAdvancedGlyphDrawGrid::TAdvancedGlyphDrawGrid(QWidget *aParent) : QTableWidget(aParent)
{
}

void TAdvancedGlyphDrawGrid::SetFlickerFree(bool aValue)
{
    fFlickerFree = aValue;
    fDefaultDrawing = !aValue;
    // Qt no longer clears the viewport first, so pixels the hooks leave unpainted can show stale
    // content.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, aValue);
    viewport()->setAttribute(Qt::WA_NoSystemBackground, aValue);
    viewport()->update();
}

void TAdvancedGlyphDrawGrid::FocusCell(int aColumn, int aRow)
{
    setCurrentCell(aRow, aColumn);
}

void TAdvancedGlyphDrawGrid::InvalidateCell(int aColumn, int aRow)
{
    viewport()->update(visualRect(model()->index(aRow, aColumn)));
}

void TAdvancedGlyphDrawGrid::paintEvent(QPaintEvent *aEvent)
{
    if (OnBeforePaint) {
        // The painter must be destroyed before the base class opens its own on the viewport.
        QPainter canvas(viewport());
        OnBeforePaint(this, canvas);
    }
    if (fDefaultDrawing)
        QTableWidget::paintEvent(aEvent);
    if (OnAfterPaint) {
        QPainter canvas(viewport());
        OnAfterPaint(this, canvas);
    }
}

} // namespace vt::shell
