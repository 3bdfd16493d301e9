#include "support/WidgetColours.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace vt::test {

int DominantLightness(QWidget &aWidget)
{
    const QImage image = aWidget.grab().toImage();
    QHash<QRgb, int> counts;
    // Every third pixel each way tells the colour as well as all of them.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            ++counts[image.pixel(x, y)];
    QRgb most = 0;
    int best = -1;
    for (auto i = counts.cbegin(); i != counts.cend(); ++i)
        if (i.value() > best) {
            best = i.value();
            most = i.key();
        }
    return QColor(most).lightness();
}

} // namespace vt::test
