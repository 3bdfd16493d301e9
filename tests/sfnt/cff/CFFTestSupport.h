// Helpers of the CFF tests: charstring bytes from operand and operator
// tokens, and a scratch glyph whose outline a charstring is drawn into.
#pragma once

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "sfnt/cff/CFFObject.h"
#include "sfnt/TableTestSupport.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

namespace vt::test {

// "100 200 rmoveto 12.1 hintmask:FF": numbers become charstring integers,
// "op:N" a one-byte operator N, "esc:N" the escape 12 N, "hex:AB" raw bytes,
// and the common operator names their codes.
inline QByteArray CharString(const QString &aTokens)
{
    static const std::pair<const char *, int> kNames[] = {
        {"hstem", 1},      {"vstem", 3},     {"vmoveto", 4},    {"rlineto", 5},   {"hlineto", 6},
        {"vlineto", 7},    {"rrcurveto", 8}, {"callsubr", 10},  {"return", 11},   {"endchar", 14},
        {"vsindex", 15},   {"blend", 16},    {"hstemhm", 18},   {"hintmask", 19}, {"rmoveto", 21},
        {"hmoveto", 22},   {"vstemhm", 23},  {"rcurveline", 24}, {"rlinecurve", 25}, {"vvcurveto", 26},
        {"hhcurveto", 27}, {"callgsubr", 29}, {"vhcurveto", 30}, {"hvcurveto", 31}};
    TByteWriter writer;
    for (const QString &token : aTokens.split(u' ', Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int value = token.toInt(&isNumber);
        if (isNumber) {
            TCFFObject::WriteShortInteger(writer, value);
        } else if (token.startsWith(QStringLiteral("hex:"))) {
            writer.WriteBytes(QByteArray::fromHex(token.mid(4).toLatin1()));
        } else if (token.startsWith(QStringLiteral("esc:"))) {
            writer.WriteUInt8(12);
            writer.WriteUInt8(quint8(token.mid(4).toInt()));
        } else if (token.startsWith(QStringLiteral("op:"))) {
            writer.WriteUInt8(quint8(token.mid(3).toInt()));
        } else {
            for (const auto &[name, code] : kNames)
                if (token == QLatin1String(name))
                    writer.WriteUInt8(quint8(code));
        }
    }
    return writer.TakeData();
}

// The points of every contour as "x,y" (on-curve) or "(x,y)" (off-curve),
// contours separated by " | ".
inline QString ContourText(const TOutlineElements &aElements)
{
    QStringList contours;
    for (int i = 0; i < aElements.Count(); ++i) {
        const TOutlinePath *path = aElements[i]->AsPath();
        if (!path)
            continue;
        QStringList points;
        const TContour &contour = path->Contour();
        for (int p = 0; p < contour.Count(); ++p) {
            const TTrueTypePoint *point = contour[p];
            const QString xy = QStringLiteral("%1,%2").arg(point->Coordinate.X).arg(point->Coordinate.Y);
            points << (point->OnCurve ? xy : QStringLiteral("(%1)").arg(xy));
        }
        contours << points.join(u' ');
    }
    return contours.join(QStringLiteral(" | "));
}

} // namespace vt::test
