/*
 * Turns contours into short text that tests can compare, and builds small BMP files in memory.
 * ContoursText sends both coordinates of a point through the local number helper, so rounding
 * noise stays out of the compared strings.
 */
#include "ArtworkTestSupport.h"

#include <QDataStream>
#include <QStringList>
#include <cmath>

namespace vt::test {

namespace {

QString number(double aValue)
{
    const double rounded = std::round(aValue * 1000) / 1000;
    // -0.0004 rounds to minus zero, which equals 0 and is written as "0", not "-0".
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

QByteArray BmpDeclaring(qint32 aWidth, qint32 aHeight, int aDataBytes)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    // 54 is the 14-byte file header plus the 40-byte info header; the file size counts the bytes
    // really written, whatever width and height declare.
    out << quint32(54 + aDataBytes) << quint32(0) << quint32(54);
    out << quint32(40) << aWidth << aHeight << quint16(1) << quint16(24) << quint32(0) << quint32(0)
        << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    for (int i = 0; i < aDataBytes; ++i)
        out << quint8(i % 7 == 0 ? 0 : 255);
    return bytes;
}

} // namespace vt::test
