/*
 * Paints a panel from the outside in: outer bevel, plain frame, inner bevel, then on request the
 * face and the caption. Each step hands the next one the rectangle it has left over. The settings
 * are plain fields read at paint time, so a change shows with the next repaint.
 */
#include "gui/shell/KvcPanel.h"

#include <QPainter>

namespace vt::shell {

namespace {

// Draws a bevel of the given width inside the rectangle and returns what is
// left inside it.
QRect DrawBevel(QPainter &aCanvas, QRect aRect, TPanelBevel aBevel, int aWidth, const QPalette &aPalette)
{
    if (aBevel == TPanelBevel::bvNone)
        return aRect;
    const QColor light = aPalette.color(QPalette::Light);
    const QColor shadow = aPalette.color(QPalette::Dark);
    const QColor &topLeft = aBevel == TPanelBevel::bvRaised ? light : shadow;
    const QColor &bottomRight = aBevel == TPanelBevel::bvRaised ? shadow : light;
    // Draws one ring per pass and stops when the rectangle is used up: 10 by 4 with width 3 gets
    // two rings (10 by 4, 8 by 2) and returns an empty rest.
    for (int i = 0; i < aWidth && aRect.isValid(); ++i) {
        aCanvas.setPen(topLeft);
        aCanvas.drawLine(aRect.topLeft(), aRect.topRight());
        aCanvas.drawLine(aRect.topLeft(), aRect.bottomLeft());
        // Drawn second, so the top-right and bottom-left corner pixels take this colour.
        aCanvas.setPen(bottomRight);
        aCanvas.drawLine(aRect.bottomLeft(), aRect.bottomRight());
        aCanvas.drawLine(aRect.topRight(), aRect.bottomRight());
        aRect.adjust(1, 1, -1, -1);
    }
    return aRect;
}

} // namespace

TKvcPanel::TKvcPanel(QWidget *aParent) : QWidget(aParent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TKvcPanel::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    const QPalette &colours = palette();
    QRect area = DrawBevel(canvas, rect(), BevelOuter, BevelWidth, colours);
    if (BorderWidth > 0) {
        const QRect inner = area.adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
        // Only the ring between both rectangles is filled; the client area stays untouched here.
        const QRegion frame = QRegion(area).subtracted(QRegion(inner));
        for (const QRect &part : frame)
            canvas.fillRect(part, colours.color(QPalette::Window));
        area = inner;
    }
    area = DrawBevel(canvas, area, BevelInner, BevelWidth, colours);
    if (!PaintThePanel)
        return;
    canvas.fillRect(area, colours.color(QPalette::Window));
    // The caption sits in a band as high as a "W", centred in the area.
    const int bandHeight = fontMetrics().boundingRect(QLatin1Char('W')).height();
    // An area 40 high with a band of 10 starts the band 15 below its top.
    const QRect band(area.left(), area.top() + (area.height() - bandHeight) / 2, area.width(), bandHeight);
    canvas.setPen(colours.color(QPalette::WindowText));
    canvas.drawText(band, int(Alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextExpandTabs, Caption);
}

} // namespace vt::shell
