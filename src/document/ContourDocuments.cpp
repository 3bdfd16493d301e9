/*
 * Turns a set of contours into PostScript or SVG text. Both documents first convert the curves to
 * cubics, then scale and place the contours in place, measure them, and rotate each contour to
 * begin on an on-curve point. One shared walk then reads the points and hands moves, lines and
 * curves to format-specific lambdas. The order matters: the walk takes any off-curve point as the
 * start of a cubic segment, and the paths are written at scale 1 because the points were scaled
 * already.
 */
#include "document/ContourDocuments.h"

#include "model/outlines/OutlineContours.h"
#include "model/vocabulary/FontDataTypes.ansi.h"
#include "model/vocabulary/FontDataTypes.matrix.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

namespace vt {

namespace {

constexpr double kCubicTolerance = 1.0;

// The leading "U" pairs with the "u" that PostScriptDocument writes before the paths.
const QStringList kPostScriptClosing = {QStringLiteral("U"), QStringLiteral("%%PageTrailer"),
                                        QStringLiteral("showpage"), QStringLiteral("%%Trailer"),
                                        QStringLiteral("%%EOF")};

// Hundredths, halves to even, always two decimals.
QString coordinate(double aScale, double aValue)
{
    // Rounding happens on the scaled value times 100: 12.346 gives 1234.6, then 1235, then
    // "12.35".
    const double hundredths = double(RoundToInt(aScale * aValue * 100)) / 100;
    // Adding 0.0 turns a negative zero into a positive one, so "-0.00" is not written.
    return QString::number(hundredths + 0.0, 'f', 2);
}

QString pair(const TTrueTypePoint &aPoint, double aScale, QChar aSeparator)
{
    return coordinate(aScale, aPoint.Coordinate.X) + aSeparator + coordinate(aScale, aPoint.Coordinate.Y);
}

// The walk both renderings share: on-curve points give a move (the first)
// or a line, an off-curve point at i a cubic segment through i, i+1 and i+2
// (indexes wrapping), after which the walk goes on at i+3.
template <typename TMove, typename TLine, typename TCurve>
void walk(const TContour &aContour, TMove aMove, TLine aLine, TCurve aCurve)
{
    // With points on, off, off, on the walk gives a move to 0 and a curve through 1, 2 and 3, then
    // ends at i = 4. The curve consumes its end point, so no line follows for it. With only on,
    // off, off the end index wraps to 0 and the curve closes on the start point.
    const int count = aContour.Count();
    int i = 0;
    while (i < count) {
        const TTrueTypePoint &point = *aContour.Items(i);
        if (!point.OnCurve) {
            aCurve(point, *aContour.Items((i + 1) % count), *aContour.Items((i + 2) % count));
            i += 3;
            continue;
        }
        // The move depends on point 0 being on-curve; a contour that starts off-curve would get a
        // curve with no move before it, which is why the documents call StartWithON first.
        if (i == 0)
            aMove(point);
        else
            aLine(point);
        ++i;
    }
}

// Skips letters, blanks and apostrophes of a locale format and returns the first other character:
// "dd.MM.yyyy" gives ".", "h:mm AP" gives ":". A format without one gives the default.
QChar firstSeparator(const QString &aFormat, QChar aDefault)
{
    for (const QChar ch : aFormat)
        if (!ch.isLetter() && !ch.isSpace() && ch != u'\'')
            return ch;
    return aDefault;
}

// Has to run before a contour is walked: with quadratic curves the fixed step of three points
// would pair the wrong points.
void prepare(TOutlineContours &aContours)
{
    aContours.SetAllBezierCurves(bcCubicCFF, kCubicTolerance);
}

void transform(TOutlineContours &aContours, double aOffsetX, double aOffsetY, double aScaleX, double aScaleY)
{
    aContours.TransMatrix(MatrixFromValues(aOffsetX, aOffsetY, aScaleX, aScaleY, 0, 0));
}

} // namespace

TContourDocumentPlacement TContourDocumentPlacement::FromSettings(const TAppSettings &aSettings, double aUnitsPerEm)
{
    // The values follow the field order of the struct; swapping two would still compile, as all
    // are numbers.
    return {aSettings.VectorImageEPSPixelsPerEm, aSettings.VectorImageEPSOriginX, aSettings.VectorImageEPSOriginY,
            aUnitsPerEm};
}

void ContourToPostScriptPath(QStringList &aLines, const TContour &aContour, double aScale)
{
    // The closing line below reads point 0, so an empty contour must leave here.
    if (aContour.Count() == 0)
        return;
    const QChar blank = u' ';
    walk(
        aContour, [&](const TTrueTypePoint &p) { aLines << pair(p, aScale, blank) + QStringLiteral(" m"); },
        [&](const TTrueTypePoint &p) { aLines << pair(p, aScale, blank) + QStringLiteral(" l"); },
        [&](const TTrueTypePoint &a, const TTrueTypePoint &b, const TTrueTypePoint &c) {
            aLines << pair(a, aScale, blank) + blank + pair(b, aScale, blank) + blank + pair(c, aScale, blank) +
                          QStringLiteral(" c");
        });
    // Written even when the last curve already ended on the first point.
    aLines << pair(*aContour.Items(0), aScale, blank) + QStringLiteral(" l");
    aLines << QStringLiteral("s");
}

QString ContourToSVGPath(const TContour &aContour, double aScale)
{
    QString d;
    const QChar comma = u',';
    walk(
        aContour, [&](const TTrueTypePoint &p) { d += QStringLiteral("M ") + pair(p, aScale, comma); },
        [&](const TTrueTypePoint &p) { d += QStringLiteral(" L ") + pair(p, aScale, comma); },
        [&](const TTrueTypePoint &a, const TTrueTypePoint &b, const TTrueTypePoint &c) {
            d += QStringLiteral(" C ") + pair(a, aScale, comma) + u' ' + pair(b, aScale, comma) + u' ' +
                 pair(c, aScale, comma);
        });
    return d + QStringLiteral(" z");
}

QString PostScriptCreationDate(const QDateTime &aTime, const QLocale &aLocale)
{
    const QChar date = firstSeparator(aLocale.dateFormat(QLocale::ShortFormat), u'/');
    const QChar time = firstSeparator(aLocale.timeFormat(QLocale::ShortFormat), u':');
    const QDate day = aTime.date();
    const int hour = aTime.time().hour();
    // Hours 0 and 12 both show as 12, told apart by AM and PM; 13 shows as 1 PM.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    // The order month, day, year is fixed; only the separators follow the locale. Month, day and
    // hour are not padded, the minute is padded to two digits.
    return QString::number(day.month()) + date + QString::number(day.day()) + date +
           QStringLiteral("%1").arg(day.year(), 4, 10, QChar(u'0')) + u' ' + QString::number(hour12) + time +
           QStringLiteral("%1").arg(aTime.time().minute(), 2, 10, QChar(u'0')) +
           (hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

QStringList PostScriptDocument(TOutlineContours &aContours, const TContourDocumentPlacement &aPlacement,
                               const QDateTime &aTime, const QLocale &aLocale)
{
    if (aContours.Count() == 0)
        return kPostScriptClosing;
    prepare(aContours);
    // With 512 pixels per em and 1000 units per em s is 0.512, so a length of 500 units becomes
    // 256.
    const double s = aPlacement.Scale();
    transform(aContours, aPlacement.fOriginX, -aPlacement.fOriginY, s, s);
    // Measured after the transformation, so that the bounding box is in the same coordinates as
    // the paths below.
    const TDoubleRect box = aContours.CalculateContourVisualBoundings();
    QStringList lines = {
        QStringLiteral("%!PS-Adobe-3.0"),
        QStringLiteral("%%Creator: Veltrane"),
        QStringLiteral("%%Title: Glyph outline"),
        QStringLiteral("%%CreationDate: ") + PostScriptCreationDate(aTime, aLocale),
        QStringLiteral("%%Canvassize: 16383"),
        QStringLiteral("%%BoundingBox: %1 %2 %3 %4")
            .arg(RoundToInt(box.Left))
            .arg(RoundToInt(box.Top))
            .arg(RoundToInt(box.Right))
            .arg(RoundToInt(box.Bottom)),
        QStringLiteral("%%DocumentNeededResources: procset Adobe_packedarray 2.0 0"),
        QStringLiteral("%%+ procset Adobe_IllustratorA_AI3 1.0 1"),
        QStringLiteral("%AI3_ColorUsage: Color"),
        QStringLiteral("%AI3_TemplateBox: 298 -421 298 -421"),
        QStringLiteral("%AI5_ArtSize: 595.28 841.89"),
        QStringLiteral("%%PageOrigin:0 0"),
        QStringLiteral("%%EndComments"),
        QStringLiteral("%%BeginProlog"),
        QStringLiteral("%%EndProlog"),
        QStringLiteral("%%BeginSetup"),
        QStringLiteral("%%EndSetup"),
        QStringLiteral("0 A"),
        QStringLiteral("u"),
        QStringLiteral("0 O"),
        QStringLiteral("1 1 0 0 k"),
        QStringLiteral("0 J 0 j 1 w 10 M []0 d"),
    };
    for (int c = 0; c < aContours.Count(); ++c) {
        TContour &contour = *aContours.Items(c);
        contour.StartWithON();
        ContourToPostScriptPath(lines, contour, 1);
    }
    return lines + kPostScriptClosing;
}

QStringList SVGDocument(TOutlineContours &aContours, const TContourDocumentPlacement &aPlacement)
{
    if (aContours.Count() == 0)
        return {QStringLiteral("</svg>")};
    prepare(aContours);
    aContours.OrderBySVG();
    const TDoubleRect box0 = aContours.CalculateContourVisualBoundings();
    const double s = aPlacement.Scale();
    // The negative vertical scale flips the outline, since y grows downwards in SVG. It reverses
    // all contours alike, so counters still run against their outer contours.
    transform(aContours, aPlacement.fOriginX, box0.Top + box0.Bottom + aPlacement.fOriginY, s, -s);
    const TDoubleRect box1 = aContours.CalculateContourVisualBoundings();
    // Moves the box's left and top edges to 0, which cancels the placement offsets in the path
    // data. box1 keeps the values from before this shift, and the clipboard element below reports
    // those; width and height are the same either way.
    transform(aContours, -box1.Left, -box1.Top, 1, 1);
    const auto fixed = [](double aValue) { return QString::number(aValue + 0.0, 'f', 2); };
    QStringList lines = {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"),
        QStringLiteral("<!-- Created with Veltrane -->"),
        QStringLiteral("<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" "
                       "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" width=\"%1\" height=\"%2\">")
            .arg(RoundToInt(box1.Right - box1.Left))
            .arg(RoundToInt(box1.Bottom - box1.Top)),
        QStringLiteral("<inkscape:clipboard min=\"%1,%2\" max=\"%3,%4\" />")
            .arg(fixed(box1.Left), fixed(box1.Top), fixed(box1.Right), fixed(box1.Bottom)),
    };
    // All contours go into one path filled by the non-zero rule, as the
    // font's rasterisers fill them: a counter runs against its outer contour
    // and stays a hole, and contours that overlap in the same direction are
    // filled once. Each contour drawn as a path of its own would paint its
    // counter over the outline instead.
    QStringList data;
    for (int c = 0; c < aContours.Count(); ++c) {
        TContour &contour = *aContours.Items(c);
        contour.StartWithON();
        // Each contour is a subpath with its own "M" and "z", so joining them with blanks keeps
        // them separate within the one path.
        data << ContourToSVGPath(contour, 1);
    }
    lines << QStringLiteral("<path id=\"path0\" fill=\"#000000\" fill-rule=\"nonzero\" stroke=\"none\" d=\"%1\" />")
                 .arg(data.join(u' '));
    lines << QStringLiteral("</svg>");
    return lines;
}

QByteArray DocumentText(const QStringList &aLines)
{
    QByteArray text;
    for (const QString &line : aLines)
        text += StringToAnsi(line) + "\r\n";
    return text;
}

} // namespace vt
