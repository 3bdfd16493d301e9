/*
 * Paints the product name in bold white over a left-to-right blue gradient, in a band whose height
 * is fixed once from the screen's PPI.
 */
#include "gui/about/HeaderPicture.h"

#include "gui/shell/gui.scaling.h"

#include <QLinearGradient>
#include <QPainter>

namespace vt {

THeaderPicture::THeaderPicture(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("imgHeader"));
    setFixedHeight(gui::scaling::ScaleFrom96(DesignHeight, gui::scaling::ScreenPPI()));
}

void THeaderPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient band(rect().topLeft(), rect().topRight());
    band.setColorAt(0, QColor(0, 0, 128));
    band.setColorAt(1, QColor(40, 90, 170));
    painter.fillRect(rect(), band);
    QFont font = this->font();
    // Letter size and indent follow the widget's height: a 120 pixel band gives 40 pixel letters
    // starting 30 pixels in.
    font.setPixelSize(height() / 3);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(height() / 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Veltrane"));
}

} // namespace vt
