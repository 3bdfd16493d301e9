#include "gui/shell/DMUnit.pictograms.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace vt::shell {

// A namespace of their own keeps these short names apart from the other
// files of the library when they are compiled as one.
namespace {
namespace pictograms {

// Every drawing is made on a 16-unit square and scaled to the list's size,
// so a picture keeps its shape at 16, 24, 32 and 48 pixels.
constexpr qreal kGrid = 16.0;

const QColor kInk(0x2e, 0x34, 0x36);      // outlines, as the theme's symbolic pictures
const QColor kPaper(0xfa, 0xfa, 0xf9);    // fills behind outlines
const QColor kBlue(0x1c, 0x71, 0xd8);
const QColor kGreen(0x2e, 0xc2, 0x7e);
const QColor kOrange(0xff, 0x78, 0x00);
const QColor kRed(0xe0, 0x1b, 0x24);
const QColor kPurple(0x91, 0x41, 0xac);
const QColor kGrey(0x9a, 0x99, 0x96);

// The canvas's point marks: blue, red for problems, orange for warnings.
const QColor kMark(0x00, 0x00, 0xa0);
const QColor kProblem(0xff, 0x00, 0x00);
const QColor kWarning(0xff, 0x99, 0x00);

class TSketch {
public:
    explicit TSketch(int aSize) : fPixmap(aSize, aSize)
    {
        fPixmap.fill(Qt::transparent);
        fPainter.begin(&fPixmap);
        fPainter.setRenderHint(QPainter::Antialiasing);
        fPainter.scale(aSize / kGrid, aSize / kGrid);
        Pen(kInk);
    }
    QPainter &P() { return fPainter; }
    void Pen(const QColor &aColour, qreal aWidth = 1.2)
    {
        QPen pen(aColour, aWidth);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        fPainter.setPen(pen);
    }
    void Fill(const QColor &aColour) { fPainter.setBrush(aColour); }
    void NoFill() { fPainter.setBrush(Qt::NoBrush); }
    QPixmap Done()
    {
        fPainter.end();
        return fPixmap;
    }

private:
    QPixmap fPixmap;
    QPainter fPainter;
};

// A point mark as the glyph canvas draws it: square on-curve, circle
// off-curve, diamond smooth or anchor; filled when selected.
enum class TMarkShape { Square, Circle, Diamond };

void DrawMark(TSketch &s, TMarkShape aShape, const QPointF &aCentre, qreal aRadius, const QColor &aColour,
              bool aFilled)
{
    s.Pen(aColour, 1.0);
    s.Fill(aFilled ? aColour : QColor(Qt::white));
    const QRectF box(aCentre.x() - aRadius, aCentre.y() - aRadius, 2 * aRadius, 2 * aRadius);
    switch (aShape) {
    case TMarkShape::Square:
        s.P().drawRect(box);
        break;
    case TMarkShape::Circle:
        s.P().drawEllipse(box);
        break;
    case TMarkShape::Diamond:
        s.P().drawPolygon(QPolygonF({{aCentre.x(), box.top()}, {box.right(), aCentre.y()},
                                     {aCentre.x(), box.bottom()}, {box.left(), aCentre.y()}}));
        break;
    }
}

// A bowl-shaped contour, the picture of "a glyph".
QPainterPath Contour()
{
    QPainterPath path;
    path.moveTo(8, 2.5);
    path.cubicTo(12, 2.5, 13.5, 5.5, 13.5, 8.5);
    path.cubicTo(13.5, 11.5, 11.5, 13.5, 8, 13.5);
    path.cubicTo(4.5, 13.5, 2.5, 11.5, 2.5, 8.5);
    path.cubicTo(2.5, 5.5, 4, 2.5, 8, 2.5);
    path.closeSubpath();
    return path;
}

void DrawGlyph(TSketch &s, const QColor &aFill)
{
    s.Pen(kInk);
    s.Fill(aFill);
    s.P().drawPath(Contour());
}

void DrawPadlock(TSketch &s, const QColor &aBody)
{
    s.Pen(kInk, 1.4);
    s.NoFill();
    s.P().drawArc(QRectF(4.5, 2, 7, 8), 0, 180 * 16);
    s.P().drawLine(QPointF(4.5, 6), QPointF(4.5, 7.5));
    s.P().drawLine(QPointF(11.5, 6), QPointF(11.5, 7.5));
    s.Pen(kInk, 1.0);
    s.Fill(aBody);
    s.P().drawRoundedRect(QRectF(3, 7.5, 10, 7), 1.2, 1.2);
}

void DrawChain(TSketch &s, bool aBroken)
{
    s.Pen(kInk, 1.5);
    s.NoFill();
    s.P().save();
    s.P().translate(8, 8);
    s.P().rotate(-45);
    const qreal gap = aBroken ? 1.5 : 0;
    s.P().drawRoundedRect(QRectF(-7 - gap, -2.2, 7.5, 4.4), 2.2, 2.2);
    s.P().drawRoundedRect(QRectF(-0.5 + gap, -2.2, 7.5, 4.4), 2.2, 2.2);
    s.P().restore();
    if (aBroken) {
        s.Pen(kRed, 1.2);
        s.P().drawLine(QPointF(10, 2), QPointF(11, 4));
        s.P().drawLine(QPointF(5, 12), QPointF(6, 14));
    }
}

// A line with an arrow head at both ends, across or up and down.
void DrawDoubleArrow(TSketch &s, bool aVertical, const QColor &aColour)
{
    s.P().save();
    if (aVertical) {
        s.P().translate(16, 0);
        s.P().rotate(90);
    }
    s.Pen(aColour, 1.4);
    s.NoFill();
    s.P().drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
    s.P().drawPolyline(QPolygonF({{5, 5.5}, {2.5, 8}, {5, 10.5}}));
    s.P().drawPolyline(QPolygonF({{11, 5.5}, {13.5, 8}, {11, 10.5}}));
    s.Pen(kInk, 1.0);
    s.P().drawLine(QPointF(1, 3), QPointF(1, 13));
    s.P().drawLine(QPointF(15, 3), QPointF(15, 13));
    s.P().restore();
}

void DrawFlag(TSketch &s, const QColor &aColour)
{
    s.Pen(kInk, 1.3);
    s.P().drawLine(QPointF(3.5, 1.5), QPointF(3.5, 14.5));
    s.Pen(aColour.darker(140), 1.0);
    s.Fill(aColour);
    QPainterPath cloth;
    cloth.moveTo(4, 2);
    cloth.cubicTo(7, 0.5, 9, 3.5, 13.5, 2.5);
    cloth.lineTo(13.5, 9);
    cloth.cubicTo(9, 10, 7, 7, 4, 8.5);
    cloth.closeSubpath();
    s.P().drawPath(cloth);
}

void DrawGlyphKind(TSketch &s, const QString &aKind)
{
    if (aKind == QLatin1String("Unassigned")) {
        QPen dashed(kGrey, 1.0, Qt::DashLine);
        s.P().setPen(dashed);
        s.NoFill();
        s.P().drawRect(QRectF(2.5, 2.5, 11, 11));
    } else if (aKind == QLatin1String("Simple")) {
        DrawGlyph(s, kBlue.lighter(170));
    } else if (aKind == QLatin1String("Ligature")) {
        s.Pen(kInk);
        s.Fill(kGreen.lighter(150));
        QPainterPath joined;
        joined.addEllipse(QRectF(1.5, 5, 7, 8));
        joined.addEllipse(QRectF(7.5, 5, 7, 8));
        s.P().drawPath(joined.simplified());
    } else if (aKind == QLatin1String("Mark")) {
        s.Pen(kGrey, 1.0);
        s.P().drawLine(QPointF(2, 13.5), QPointF(14, 13.5));
        s.Pen(kInk);
        s.Fill(kPurple.lighter(150));
        s.P().drawPolygon(QPolygonF({{6, 7}, {10, 2}, {12, 3.5}, {7.5, 8}}));
    } else if (aKind == QLatin1String("Component")) {
        s.Pen(kInk);
        s.Fill(kOrange.lighter(150));
        s.P().drawRect(QRectF(2, 2, 8, 8));
        s.Fill(kBlue.lighter(170));
        s.P().drawRect(QRectF(6, 6, 8, 8));
    } else { // Auto: whatever the glyph turns out to be
        DrawGlyph(s, kPaper);
        s.Pen(kBlue, 1.2);
        s.P().drawArc(QRectF(5, 5, 6, 6), 30 * 16, 280 * 16);
        s.P().drawPolyline(QPolygonF({{11.5, 4.5}, {10.9, 6.6}, {9, 6}}));
    }
}

// A page with the format's colour band; two pages for a collection and a
// slider for a variable font.
void DrawFontFile(TSketch &s, const QString &aName)
{
    const QColor band = aName.contains(QLatin1String("CFF"))        ? kPurple
                        : aName.contains(QLatin1String("OpenType")) ? kGreen
                        : aName.contains(QLatin1String("TTC"))      ? kOrange
                                                                    : kBlue;
    s.Pen(kInk, 1.0);
    if (aName.contains(QLatin1String("TTC"))) {
        s.Fill(kPaper);
        s.P().drawRect(QRectF(4.5, 0.5, 10, 12));
    }
    s.Fill(kPaper);
    s.P().drawRect(QRectF(2, 2.5, 10, 13));
    s.Fill(band);
    s.P().drawRect(QRectF(2, 2.5, 10, 3.5));
    s.Pen(kInk, 1.0);
    s.P().drawLine(QPointF(4, 9), QPointF(10, 9));
    if (aName.contains(QLatin1String("VAR"))) {
        s.Pen(band.darker(130), 1.0);
        s.Fill(band);
        s.P().drawLine(QPointF(4, 12.5), QPointF(10, 12.5));
        s.P().drawEllipse(QPointF(8, 12.5), 1.4, 1.4);
    } else {
        s.P().drawLine(QPointF(4, 12), QPointF(10, 12));
    }
}

// Boxes joined by an arrow: positioning blue, substitution green.
void DrawLookup(TSketch &s, const QString &aName)
{
    const bool substitution = aName.contains(QLatin1String("GSUB"));
    const QColor colour = substitution ? kGreen : aName == QLatin1String("OpenType-Lookup") ? kGrey : kBlue;
    s.Pen(kInk, 1.0);
    s.Fill(colour.lighter(150));
    s.P().drawRect(QRectF(1.5, 5, 5, 6));
    s.P().drawRect(QRectF(9.5, 5, 5, 6));
    s.Pen(colour.darker(130), 1.2);
    s.P().drawLine(QPointF(6.5, 8), QPointF(9.5, 8));
    if (aName.contains(QLatin1String("Chained"))) {
        s.Pen(kInk, 1.0);
        s.NoFill();
        s.P().drawLine(QPointF(1.5, 13.5), QPointF(14.5, 13.5));
        s.P().drawLine(QPointF(1.5, 2.5), QPointF(14.5, 2.5));
    }
    if (aName.contains(QLatin1String("Mark")))
        DrawMark(s, TMarkShape::Diamond, QPointF(12, 3), 2, kMark, true);
}

void DrawPathOperation(TSketch &s, const QString &aName)
{
    QPainterPath left, right;
    left.addEllipse(QRectF(1.5, 3, 8.5, 8.5));
    right.addEllipse(QRectF(6, 4.5, 8.5, 8.5));
    const QPainterPath result = aName.endsWith(QLatin1String("Unite"))       ? left.united(right)
                                : aName.endsWith(QLatin1String("Intersect")) ? left.intersected(right)
                                                                            : left.subtracted(right);
    s.Pen(kGrey, 0.8);
    s.NoFill();
    s.P().drawPath(left);
    s.P().drawPath(right);
    s.Pen(kInk, 1.0);
    s.Fill(kBlue.lighter(150));
    s.P().drawPath(result);
}

void DrawAlignment(TSketch &s, const QString &aName)
{
    s.Pen(kInk, 1.0);
    s.Fill(kBlue.lighter(160));
    if (aName.startsWith(QLatin1String("Distribute"))) {
        const bool vertical = aName.endsWith(QLatin1String("Vertically"));
        for (int i = 0; i < 3; ++i) {
            const QRectF bar(2 + 4.5 * i, 4, 3, 8);
            s.P().drawRect(vertical ? QRectF(bar.y(), bar.x(), bar.height(), bar.width()) : bar);
        }
        return;
    }
    const qreal edge = aName.endsWith(QLatin1String("Top")) ? 2 : aName.endsWith(QLatin1String("Bottom")) ? 14 : 8;
    const qreal longTop = edge == 2 ? 2 : edge == 14 ? 4 : 3;
    const qreal shortTop = edge == 2 ? 2 : edge == 14 ? 8 : 5;
    s.P().drawRect(QRectF(3, longTop, 4, 10));
    s.P().drawRect(QRectF(9, shortTop, 4, 6));
    s.Pen(kRed, 1.2);
    s.P().drawLine(QPointF(1, edge), QPointF(15, edge));
}

void DrawGrid(TSketch &s, const QString &aName)
{
    const bool rows = !aName.contains(QLatin1String("Vertical"));
    const bool columns = !aName.contains(QLatin1String("Horizontal"));
    const QColor colour = aName.startsWith(QLatin1String("Guidelines")) ? kBlue : kGrey;
    s.Pen(colour, 1.0);
    for (qreal at : {4.0, 8.0, 12.0}) {
        if (rows)
            s.P().drawLine(QPointF(1.5, at), QPointF(14.5, at));
        if (columns)
            s.P().drawLine(QPointF(at, 1.5), QPointF(at, 14.5));
    }
    if (aName.contains(QLatin1String("Snap")))
        DrawMark(s, TMarkShape::Square, QPointF(8, 8), 2, kMark, true);
}

void DrawStack(TSketch &s, const QString &aName)
{
    const bool frontFirst = aName.contains(QLatin1String("Front")) || aName.contains(QLatin1String("Forward"));
    s.Pen(kInk, 1.0);
    const QRectF back(2, 2, 8, 8), front(6, 6, 8, 8);
    s.Fill(frontFirst ? kPaper : kBlue.lighter(150));
    s.P().drawRect(frontFirst ? back : front);
    s.Fill(frontFirst ? kBlue.lighter(150) : kPaper);
    s.P().drawRect(frontFirst ? front : back);
}

void DrawLabel(TSketch &s, const QString &aName)
{
    const QColor colour = aName.contains(QLatin1String("Green")) ? kGreen : kOrange;
    s.Pen(colour.darker(150), 1.0);
    s.Fill(colour);
    s.P().drawPolygon(QPolygonF({{1.5, 8}, {6, 3.5}, {14.5, 3.5}, {14.5, 12.5}, {6, 12.5}}));
    s.Fill(Qt::white);
    s.P().drawEllipse(QPointF(5.5, 8), 1.2, 1.2);
}

// Lines of text in a sheet with angle brackets: code, scripts and macros.
void DrawCode(TSketch &s, const QColor &aColour)
{
    s.Pen(kInk, 1.0);
    s.Fill(kPaper);
    s.P().drawRect(QRectF(2.5, 1.5, 11, 13));
    s.Pen(aColour, 1.3);
    s.NoFill();
    s.P().drawPolyline(QPolygonF({{7, 5}, {4.5, 8}, {7, 11}}));
    s.P().drawPolyline(QPolygonF({{9, 5}, {11.5, 8}, {9, 11}}));
}

// A contour with its points: the tools that work on outlines and points.
void DrawPoints(TSketch &s, const QColor &aHighlight)
{
    DrawGlyph(s, Qt::transparent);
    DrawMark(s, TMarkShape::Square, QPointF(8, 2.5), 1.8, kMark, false);
    DrawMark(s, TMarkShape::Square, QPointF(2.5, 8.5), 1.8, kMark, false);
    DrawMark(s, TMarkShape::Circle, QPointF(13.5, 8.5), 1.8, aHighlight, true);
}

// Arrows to all four sides: moving the view.
void DrawPan(TSketch &s)
{
    s.Pen(kInk, 1.3);
    s.NoFill();
    s.P().drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
    s.P().drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    for (int quarter = 0; quarter < 4; ++quarter) {
        s.P().save();
        s.P().translate(8, 8);
        s.P().rotate(90 * quarter);
        s.P().drawPolyline(QPolygonF({{-2.5, -4}, {0, -6.5}, {2.5, -4}}));
        s.P().restore();
    }
}

QColor FlagColour(const QString &aName)
{
    static const QHash<QString, QColor> colours{{QStringLiteral("Purple"), kPurple}, {QStringLiteral("Red"), kRed},
                                                {QStringLiteral("Blue"), kBlue},     {QStringLiteral("Green"), kGreen},
                                                {QStringLiteral("Orange"), kOrange}};
    return colours.value(aName, kGrey);
}

bool StartsWithAny(const QString &aName, std::initializer_list<const char *> aPrefixes)
{
    for (const char *prefix : aPrefixes)
        if (aName.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

QPixmap Pictogram(const QString &aName, int aSize)
{
    TSketch s(aSize);
    if (aName.startsWith(QLatin1String("Flag-")))
        DrawFlag(s, FlagColour(aName.mid(5)));
    else if (aName.startsWith(QLatin1String("Glyph-Type-")))
        DrawGlyphKind(s, aName.mid(11));
    else if (aName.startsWith(QLatin1String("FontType-")))
        DrawFontFile(s, aName);
    else if (aName.startsWith(QLatin1String("OpenType-")))
        DrawLookup(s, aName);
    else if (aName.startsWith(QLatin1String("Path-")))
        DrawPathOperation(s, aName);
    else if (aName.contains(QLatin1String("Lock")))
        DrawPadlock(s, aName.startsWith(QLatin1String("Metrics")) ? kBlue : kOrange);
    else if (aName == QLatin1String("Unlink") || aName.startsWith(QLatin1String("Classes-Break")))
        DrawChain(s, true);
    else if (aName.contains(QLatin1String("Anchor")))
        DrawMark(s, TMarkShape::Diamond, QPointF(8, 8), 5, kMark, aName.endsWith(QLatin1String("Edit")));
    else if (StartsWithAny(aName, {"Align-", "Distribute-"}))
        DrawAlignment(s, aName);
    else if (StartsWithAny(aName, {"Gridlines-", "Guidelines-", "Rulers"}))
        DrawGrid(s, aName);
    else if (aName.startsWith(QLatin1String("Object-")) || aName == QLatin1String("Group"))
        DrawStack(s, aName);
    else if (aName.contains(QLatin1String("Label")))
        DrawLabel(s, aName);
    else if (aName == QLatin1String("Shape-Rectangle") || aName == QLatin1String("Marquee-Rectangular")) {
        s.Fill(kBlue.lighter(170));
        s.P().drawRect(QRectF(2, 3.5, 12, 9));
    } else if (aName == QLatin1String("Shape-Oval")) {
        s.Fill(kBlue.lighter(170));
        s.P().drawEllipse(QRectF(2, 3.5, 12, 9));
    } else if (aName == QLatin1String("Column-Height"))
        DrawDoubleArrow(s, true, kBlue);
    else if (StartsWithAny(aName, {"Column-Width", "Kern-", "Same Size", "Measure", "Shear", "Subtotal"}))
        DrawDoubleArrow(s, false, kBlue);
    else if (StartsWithAny(aName, {"Macro-", "Script", "Method", "Extension Method", "Field", "Function",
                                   "Structure", "Header", "Events-"}))
        DrawCode(s, aName.contains(QLatin1String("Private")) ? kRed : kPurple);
    else if (aName.startsWith(QLatin1String("Validation-")))
        DrawPoints(s, aName.contains(QLatin1String("Warning")) ? kWarning : kProblem);
    else if (StartsWithAny(aName, {"Points-", "Mode-", "Contour-", "Outline-", "Selection-", "Slice"}))
        DrawPoints(s, kMark);
    else if (aName == QLatin1String("Pan") || aName == QLatin1String("Scroll-Window"))
        DrawPan(s);
    else if (aName.startsWith(QLatin1String("Glyph-Color"))) {
        DrawGlyph(s, kOrange.lighter(130));
        if (aName.contains(QLatin1String("Member")))
            DrawMark(s, TMarkShape::Square, QPointF(12.5, 12.5), 2.2, kMark, true);
    } else if (aName == QLatin1String("Font-Modified")) {
        DrawGlyph(s, kPaper);
        DrawMark(s, TMarkShape::Circle, QPointF(12.5, 3.5), 2.2, kOrange, true);
    } else // a glyph: the font and glyph commands and every other picture
        DrawGlyph(s, aName.startsWith(QLatin1String("Font")) ? kBlue.lighter(170) : kPaper);
    return s.Done();
}

QPixmap Indicator(int aIndex, int aSize)
{
    TSketch s(aSize);
    const QPointF centre(8, 8);
    constexpr qreal r = 5;
    const bool selected = aIndex == 1 || aIndex == 7 || aIndex == 9 || aIndex == 11;
    const QColor colour = aIndex == 2 ? kProblem : aIndex == 3 ? kWarning : kMark;
    switch (aIndex) {
    case 0: case 1: case 10: case 11:
        DrawMark(s, TMarkShape::Diamond, centre, r, colour, selected);
        break;
    case 4: case 5: case 6: case 7:
        DrawMark(s, TMarkShape::Square, centre, r - 1, colour, selected);
        if (aIndex == 4 || aIndex == 5) { // the contour's direction leaves the first point, enters the last
            s.Pen(kMark, 1.2);
            s.P().drawPolyline(aIndex == 4 ? QPolygonF({{10, 2}, {14, 2}, {14, 6}})
                                           : QPolygonF({{2, 10}, {2, 14}, {6, 14}}));
        }
        break;
    case 2: case 3: case 8: case 9:
        DrawMark(s, TMarkShape::Circle, centre, r - 1, colour, selected);
        break;
    case 15:
        DrawDoubleArrow(s, false, kMark);
        break;
    case 16:
        DrawDoubleArrow(s, true, kMark);
        break;
    case 17:
        DrawPadlock(s, kMark.lighter(200));
        break;
    case 18:
        DrawChain(s, false);
        break;
    default: // the blank places
        break;
    }
    return s.Done();
}

} // namespace pictograms
} // namespace

QPixmap DrawPictogram(const QString &aName, int aSize)
{
    return pictograms::Pictogram(aName, aSize);
}

QPixmap DrawIndicatorPicture(int aIndex, int aSize)
{
    return pictograms::Indicator(aIndex, aSize);
}

} // namespace vt::shell
