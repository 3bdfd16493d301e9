#include "ArtworkTestSupport.h"

#include <QStringList>
#include <cmath>

namespace vt::test {

namespace {

QString number(double aValue)
{
    const double rounded = std::round(aValue * 1000) / 1000;
    return QString::number(rounded == 0 ? 0 : rounded, 'g', 12);
}

} // namespace

QString ContoursText(const TOutlineContours &aContours)
{
    QStringList contours;
    for (int i = 0; i < aContours.Count(); ++i) {
        QStringList points;
        for (const TTrueTypePoint *point : *aContours.Items(i)) {
            const QString xy = number(point->Coordinate.X) + u',' + number(point->Coordinate.Y);
            points << (point->OnCurve ? xy : u'(' + xy + u')');
        }
        contours << points.join(u' ');
    }
    return contours.join(QStringLiteral(" | "));
}

} // namespace vt::test
