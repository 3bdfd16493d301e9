#include "gui/shell/DMUnit.pictograms.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <cmath>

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

bool StartsWithAny(const QString &aName, std::initializer_list<const char *> aPrefixes)
{
    for (const char *prefix : aPrefixes)
        if (aName.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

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
    // Left, Center and Right line the objects up on an upright edge: the
    // drawing for Top, Middle and Bottom mirrored over the diagonal.
    const bool upright = StartsWithAny(aName, {"Align-Left", "Align-Center", "Align-Right"});
    if (upright)
        s.P().setTransform(QTransform(0, 1, 1, 0, 0, 0), true);
    const bool first = aName.endsWith(QLatin1String("Top")) || aName.endsWith(QLatin1String("Left"));
    const bool last = aName.endsWith(QLatin1String("Bottom")) || aName.endsWith(QLatin1String("Right"));
    const qreal edge = first ? 2 : last ? 14 : 8;
    const qreal longTop = first ? 2 : last ? 4 : 3;
    const qreal shortTop = first ? 2 : last ? 8 : 5;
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

// The blue sheet is the one that moves: one step (Forward, Backward) among
// two sheets, or past all of them (To Front, To Back) among three.
void DrawStack(TSketch &s, const QString &aName)
{
    const bool up = aName.contains(QLatin1String("Front")) || aName.contains(QLatin1String("Forward"));
    const bool allTheWay = aName.contains(QLatin1String(" To "));
    s.Pen(kInk, 1.0);
    QList<QRectF> sheets; // back to front
    if (allTheWay)
        sheets = {QRectF(1.5, 1.5, 7, 7), QRectF(4.5, 4.5, 7, 7), QRectF(7.5, 7.5, 7, 7)};
    else
        sheets = {QRectF(2, 2, 8, 8), QRectF(6, 6, 8, 8)};
    const qsizetype moved = up ? sheets.size() - 1 : 0;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        s.Fill(i == moved ? kBlue.lighter(150) : kPaper);
        s.P().drawRect(sheets[i]);
    }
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

// Lines of text in a sheet with angle brackets: code, scripts and macros;
// looking at it ("-View") adds a magnifier, its details ("-Details") a list,
// so that the designer's Proofing and Advanced buttons differ.
void DrawCode(TSketch &s, const QColor &aColour, const QString &aName)
{
    s.Pen(kInk, 1.0);
    s.Fill(kPaper);
    s.P().drawRect(QRectF(2.5, 1.5, 11, 13));
    s.Pen(aColour, 1.3);
    s.NoFill();
    s.P().drawPolyline(QPolygonF({{7, 5}, {4.5, 8}, {7, 11}}));
    s.P().drawPolyline(QPolygonF({{9, 5}, {11.5, 8}, {9, 11}}));
    if (aName.endsWith(QLatin1String("-View"))) {
        s.Pen(kInk, 1.2);
        s.Fill(QColor(255, 255, 255, 200));
        s.P().drawEllipse(QPointF(10.5, 10.5), 3, 3);
        s.Pen(kInk, 2.2);
        s.P().drawLine(QPointF(12.8, 12.8), QPointF(15, 15));
    } else if (aName.endsWith(QLatin1String("-Details"))) {
        s.Pen(kInk, 1.0);
        s.Fill(kPaper);
        s.P().drawRect(QRectF(8.5, 8.5, 6.5, 7));
        s.Pen(kBlue, 1.2);
        for (const qreal y : {10.5, 12.5, 14.0})
            s.P().drawLine(QPointF(10, y), QPointF(13.5, y));
    }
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

// --- The tools and commands of the window's toolbars ---

// A green plus with a paper rim, so it reads over whatever it is put on.
void DrawPlus(TSketch &s, const QPointF &aCentre)
{
    constexpr qreal arm = 2.6;
    for (const auto &[colour, width] : {std::pair{kPaper, 3.6}, std::pair{kGreen.darker(120), 1.6}}) {
        s.Pen(colour, width);
        s.P().drawLine(aCentre - QPointF(arm, 0), aCentre + QPointF(arm, 0));
        s.P().drawLine(aCentre - QPointF(0, arm), aCentre + QPointF(0, arm));
    }
}

// A glyph shrunk into the lower left, leaving room for a sign beside it.
void DrawSmallGlyph(TSketch &s, const QColor &aFill)
{
    s.P().save();
    s.P().translate(0, 3);
    s.P().scale(0.8, 0.8);
    DrawGlyph(s, aFill);
    s.P().restore();
}

void DrawDisk(TSketch &s, const QRectF &aBox)
{
    const qreal w = aBox.width(), h = aBox.height();
    s.Pen(kInk, 1.0);
    s.Fill(kBlue.lighter(140));
    s.P().drawRoundedRect(aBox, 1, 1);
    s.Fill(kPaper);
    s.P().drawRect(QRectF(aBox.left() + w * 0.25, aBox.top(), w * 0.5, h * 0.35));
    s.P().drawRect(QRectF(aBox.left() + w * 0.2, aBox.top() + h * 0.55, w * 0.6, h * 0.45));
}

void DrawSaveAll(TSketch &s)
{
    DrawDisk(s, QRectF(5.5, 0.5, 10, 10));
    DrawDisk(s, QRectF(0.5, 5.5, 10, 10));
}

void DrawPointer(TSketch &s)
{
    s.Pen(kInk, 1.0);
    s.Fill(kPaper);
    s.P().drawPolygon(QPolygonF({{4, 1.5}, {4, 13.5}, {7, 10.6}, {9.2, 15}, {11.3, 14}, {9.1, 9.7}, {13, 9.7}}));
}

void DrawPencil(TSketch &s)
{
    s.Pen(kBlue, 1.3);
    s.NoFill();
    QPainterPath stroke;
    stroke.moveTo(1.5, 14.5);
    stroke.cubicTo(3.5, 9.5, 5.5, 15.5, 7.5, 11);
    s.P().drawPath(stroke);
    s.P().save();
    s.P().translate(11.2, 5.8);
    s.P().rotate(-45);
    s.Pen(kInk, 0.9);
    s.Fill(kOrange);
    s.P().drawRect(QRectF(-3.5, -1.8, 8, 3.6));
    s.Fill(kPaper);
    s.P().drawPolygon(QPolygonF({{-3.5, -1.8}, {-6.5, 0}, {-3.5, 1.8}}));
    s.P().restore();
}

// A contour cut through by a straight red line, the knife's track.
void DrawKnife(TSketch &s)
{
    DrawGlyph(s, kPaper);
    s.Pen(kRed, 1.5);
    s.P().drawLine(QPointF(1, 15), QPointF(15, 1));
    s.Pen(kInk, 0.9);
    s.Fill(kGrey.lighter(130));
    s.P().drawPolygon(QPolygonF({{11, 1}, {15.5, 0.5}, {15, 2}, {9.5, 6.5}}));
}

void DrawPaintBucket(TSketch &s)
{
    s.P().save();
    s.P().translate(6.5, 8.5);
    s.P().rotate(-35);
    s.Pen(kInk, 1.0);
    s.Fill(kPaper);
    s.P().drawPolygon(QPolygonF({{-4.5, -3.5}, {4.5, -3.5}, {3.5, 5}, {-3.5, 5}}));
    s.Fill(kBlue);
    s.P().drawEllipse(QRectF(-4.5, -4.7, 9, 2.4));
    s.P().restore();
    s.Pen(kBlue.darker(120), 0.8);
    s.Fill(kBlue);
    QPainterPath drop;
    drop.moveTo(13.5, 8);
    drop.cubicTo(15.5, 11, 15.5, 13.5, 13.5, 13.5);
    drop.cubicTo(11.5, 13.5, 11.5, 11, 13.5, 8);
    s.P().drawPath(drop);
}

// An open curve with its end points and a plus: a contour being started.
void DrawNewContour(TSketch &s)
{
    s.Pen(kInk, 1.2);
    s.NoFill();
    QPainterPath curve;
    curve.moveTo(2, 13.5);
    curve.cubicTo(2.5, 6, 8.5, 5.5, 10, 11);
    s.P().drawPath(curve);
    DrawMark(s, TMarkShape::Square, QPointF(2, 13.5), 1.7, kMark, true);
    DrawMark(s, TMarkShape::Square, QPointF(10, 11), 1.7, kMark, false);
    DrawPlus(s, QPointF(12.5, 3.5));
}

// One broad brush stroke.
void DrawBrushStroke(TSketch &s)
{
    QPen pen(kBlue.lighter(120), 3.2);
    pen.setCapStyle(Qt::RoundCap);
    s.P().setPen(pen);
    s.NoFill();
    QPainterPath stroke;
    stroke.moveTo(2.5, 12.5);
    stroke.cubicTo(4.5, 4, 8.5, 15, 13.5, 3.5);
    s.P().drawPath(stroke);
}

// The whole contour selected, as contour mode selects it.
void DrawContourMode(TSketch &s)
{
    s.Pen(kMark, 2.0);
    s.Fill(kBlue.lighter(170));
    s.P().drawPath(Contour());
}

// The curve the point forcing commands work on, with its top point and
// handles: aSlope tilts the handles, aHandleColour marks how they relate.
void DrawForcedPoint(TSketch &s, qreal aSlope, const QColor &aHandleColour)
{
    s.Pen(kInk, 1.1);
    s.NoFill();
    QPainterPath curve;
    curve.moveTo(1.5, 14.5);
    curve.cubicTo(3, 5, 11, 4, 14.5, 14.5);
    s.P().drawPath(curve);
    const QPointF on(8, 6.6);
    const QPointF reach(4.6, -4.6 * aSlope);
    s.Pen(aHandleColour, 1.1);
    s.P().drawLine(on - reach, on + reach);
    DrawMark(s, TMarkShape::Circle, on - reach, 1.6, aHandleColour, true);
    DrawMark(s, TMarkShape::Circle, on + reach, 1.6, aHandleColour, true);
    DrawMark(s, TMarkShape::Diamond, on, 2.2, kMark, true);
}

void DrawForceSmooth(TSketch &s)
{
    DrawForcedPoint(s, 0.45, kMark);
}

// Smooth and level: the handles lie on the axis, shown by the red guide.
void DrawForceAlign(TSketch &s)
{
    QPen guide(kRed, 0.8, Qt::DashLine);
    s.P().setPen(guide);
    s.P().drawLine(QPointF(0.5, 6.6), QPointF(15.5, 6.6));
    DrawForcedPoint(s, 0, kMark);
}

// Balanced handles: both the same length, in green.
void DrawForceHarmonize(TSketch &s)
{
    DrawForcedPoint(s, 0.25, kGreen.darker(120));
}

// A point moved from between the grid lines onto a crossing.
void DrawForceRound(TSketch &s)
{
    s.Pen(kGrey, 0.9);
    for (qreal at : {3.0, 8.0, 13.0}) {
        s.P().drawLine(QPointF(0.5, at), QPointF(15.5, at));
        s.P().drawLine(QPointF(at, 0.5), QPointF(at, 15.5));
    }
    DrawMark(s, TMarkShape::Square, QPointF(5.2, 10.8), 1.6, kGrey, false);
    s.Pen(kMark, 1.1);
    s.P().drawLine(QPointF(6.2, 9.8), QPointF(7.2, 8.8));
    DrawMark(s, TMarkShape::Square, QPointF(8, 8), 2.1, kMark, true);
}

// Cells under group headings.
void DrawGrouping(TSketch &s)
{
    for (qreal top : {1.0, 8.5}) {
        s.Pen(kInk, 0.8);
        s.Fill(kBlue);
        s.P().drawRect(QRectF(1, top, 14, 2));
        s.Fill(kPaper);
        for (qreal left : {1.0, 6.0, 11.0})
            s.P().drawRect(QRectF(left, top + 3, 4, 3.5));
    }
}

// A glyph's cell with its caption under the picture.
void DrawCellCaption(TSketch &s)
{
    s.Pen(kInk, 1.0);
    s.Fill(kPaper);
    s.P().drawRect(QRectF(1.5, 0.5, 13, 15));
    s.P().save();
    s.P().translate(3.5, 1);
    s.P().scale(0.55, 0.55);
    DrawGlyph(s, kBlue.lighter(170));
    s.P().restore();
    s.Fill(kBlue);
    s.Pen(kBlue.darker(130), 0.8);
    s.P().drawRect(QRectF(1.5, 10.5, 13, 5));
    s.Pen(kPaper, 1.3);
    s.P().drawLine(QPointF(4, 13), QPointF(12, 13));
}

// Two components become one outline with points of its own.
void DrawMakeSimple(TSketch &s)
{
    QPainterPath first, second;
    first.addRect(QRectF(2, 2, 8, 8));
    second.addRect(QRectF(6, 6, 8, 8));
    s.Pen(kInk, 1.0);
    s.Fill(kBlue.lighter(170));
    s.P().drawPath(first.united(second).simplified());
    for (const QPointF &corner : {QPointF(2, 2), QPointF(10, 2), QPointF(14, 14), QPointF(2, 10), QPointF(6, 14),
                                  QPointF(14, 6)})
        DrawMark(s, TMarkShape::Square, corner, 1.5, kMark, false);
}

// A base and a mark joined by a plus: a glyph built from a formula.
void DrawFormula(TSketch &s)
{
    s.Pen(kInk, 1.0);
    s.Fill(kOrange.lighter(150));
    s.P().drawRect(QRectF(0.5, 7, 5.5, 7));
    s.Fill(kPurple.lighter(150));
    s.P().drawPolygon(QPolygonF({{11, 9}, {14, 2.5}, {15.5, 3.5}, {12.3, 9.8}}));
    DrawPlus(s, QPointF(8.3, 10.5));
}

// A base glyph with its mark placed over it on an anchor.
void DrawCompleteComposites(TSketch &s)
{
    DrawSmallGlyph(s, kPaper);
    s.Pen(kInk, 1.0);
    s.Fill(kPurple.lighter(150));
    s.P().drawPolygon(QPolygonF({{5.5, 3.5}, {9.5, 0.5}, {11, 1.8}, {6.8, 4.5}}));
    DrawMark(s, TMarkShape::Diamond, QPointF(13, 5.5), 2.2, kMark, true);
}

// A circular arrow around a contour's centre.
void DrawChangeDirection(TSketch &s)
{
    s.Pen(kBlue, 1.5);
    s.NoFill();
    const QRectF ring(2.5, 2.5, 11, 11);
    s.P().drawArc(ring, 100 * 16, 290 * 16);
    // The arc ends at 30 degrees, heading up and to the left.
    const QPointF end(8 + 5.5 * std::cos(M_PI / 6), 8 - 5.5 * std::sin(M_PI / 6));
    s.Fill(kBlue);
    s.P().drawPolygon(QPolygonF({end + QPointF(-2.6, -1.6), end + QPointF(1.4, -1.2), end + QPointF(0.8, 2.4)}));
    DrawMark(s, TMarkShape::Square, QPointF(8, 2.5), 1.6, kMark, true);
}

// A contour with one point struck out: the points it does without.
void DrawOptimize(TSketch &s)
{
    DrawGlyph(s, Qt::transparent);
    DrawMark(s, TMarkShape::Square, QPointF(8, 13.5), 1.6, kMark, false);
    DrawMark(s, TMarkShape::Square, QPointF(13.5, 8.5), 1.6, kMark, false);
    const QPointF gone(3.7, 4.3);
    DrawMark(s, TMarkShape::Square, gone, 1.6, kRed, false);
    s.Pen(kRed, 1.4);
    s.P().drawLine(gone + QPointF(-2.6, -2.6), gone + QPointF(2.6, 2.6));
    s.P().drawLine(gone + QPointF(-2.6, 2.6), gone + QPointF(2.6, -2.6));
}

void DrawAddMember(TSketch &s)
{
    s.Pen(kInk, 1.0);
    s.Fill(kOrange.lighter(150));
    s.P().drawRect(QRectF(1, 5, 8, 8));
    s.Fill(kBlue.lighter(170));
    s.P().drawRect(QRectF(5, 8, 7.5, 7));
    DrawPlus(s, QPointF(12.5, 3.5));
}

void DrawInsertGlyph(TSketch &s)
{
    DrawSmallGlyph(s, kPaper);
    DrawPlus(s, QPointF(12.5, 3.5));
}

// A magnifier over a dashed selection box.
void DrawZoomSelection(TSketch &s)
{
    QPen dashed(kBlue, 1.0, Qt::DashLine);
    s.P().setPen(dashed);
    s.NoFill();
    s.P().drawRect(QRectF(1.5, 1.5, 9, 9));
    s.Pen(kInk, 1.2);
    s.Fill(QColor(255, 255, 255, 160));
    s.P().drawEllipse(QPointF(9.5, 9.5), 3.5, 3.5);
    s.Pen(kInk, 2.2);
    s.P().drawLine(QPointF(12.2, 12.2), QPointF(15, 15));
}

// --- The masters panel's and the preview panel's commands ---

// The glyph's contour shrunk about its centre: the same outline at another
// master, inside the full-size one.
QPainterPath InnerContour()
{
    return QTransform().translate(8, 8).scale(0.45, 0.45).translate(-8, -8).map(Contour());
}

// The contour at one weight: a ring of aWeight units whose outer edge is
// the given box.
void DrawWeight(TSketch &s, const QRectF &aBox, qreal aWeight, const QColor &aColour)
{
    s.Pen(aColour, aWeight);
    s.NoFill();
    const qreal half = aWeight / 2;
    s.P().drawEllipse(aBox.adjusted(half, half, -half, -half));
}

// A light and a bold master with the blue instance between them.
void DrawInterpolate(TSketch &s)
{
    DrawWeight(s, QRectF(0.5, 0.5, 6, 6), 0.8, kInk);
    DrawWeight(s, QRectF(9.5, 9.5, 6, 6), 2.2, kInk);
    DrawWeight(s, QRectF(5, 5, 6, 6), 1.5, kBlue);
}

// One run of the glyph at three instances, light to bold, on a baseline.
void DrawInstances(TSketch &s)
{
    s.Pen(kGrey, 0.8);
    s.P().drawLine(QPointF(0.5, 13), QPointF(15.5, 13));
    const qreal weights[] = {0.7, 1.4, 2.2};
    for (int i = 0; i < 3; ++i)
        DrawWeight(s, QRectF(0.3 + 5.2 * i, 6, 5, 6.5), weights[i], i == 1 ? kBlue : kInk);
}

// Three sheets seen from the side, the top one blue: the glyph's layers.
void DrawLayers(TSketch &s)
{
    s.Pen(kInk, 1.0);
    for (int i = 2; i >= 0; --i) {
        const qreal top = 3 + 3.8 * i;
        s.Fill(i == 0 ? kBlue.lighter(150) : kPaper);
        s.P().drawPolygon(QPolygonF({{0.5, top + 2.8}, {7, top}, {13.5, top + 2.8}, {7, top + 5.6}}));
    }
}

void DrawAddLayer(TSketch &s)
{
    DrawLayers(s);
    DrawPlus(s, QPointF(12.5, 3.5));
}

// A red minus with a paper rim, the opposite of DrawPlus.
void DrawDeleteLayer(TSketch &s)
{
    DrawLayers(s);
    for (const auto &[colour, width] : {std::pair{kPaper, 3.6}, std::pair{kRed, 1.6}}) {
        s.Pen(colour, width);
        s.P().drawLine(QPointF(10, 3.5), QPointF(15, 3.5));
    }
}

// The same point marked on every layer and joined through them: an edit of
// one layer goes to all of them.
void DrawEditAcrossLayers(TSketch &s)
{
    DrawLayers(s);
    s.Pen(kMark, 1.2);
    s.P().drawLine(QPointF(13.5, 5.8), QPointF(13.5, 13.4));
    for (int i = 0; i < 3; ++i)
        DrawMark(s, TMarkShape::Square, QPointF(13.5, 5.8 + 3.8 * i), 1.6, kMark, i == 0);
}

// Corresponding points of two masters joined, as the compatibility view
// joins them: a line from each outer point to its inner one.
void DrawConnections(TSketch &s, const QPainterPath &aOuter, const QPainterPath &aInner, int aCount,
                     const QColor &aColour)
{
    QPen dashed(aColour, 0.9, Qt::DashLine);
    dashed.setDashPattern({1.5, 1.2});
    s.P().setPen(dashed);
    for (int i = 0; i < aCount; ++i)
        s.P().drawLine(aOuter.elementAt(i * 3), aInner.elementAt(i * 3));
}

// Two masters of the glyph drawn one over the other, their first points
// joined.
void DrawShowCompatibility(TSketch &s)
{
    s.Pen(kInk, 1.1);
    s.NoFill();
    s.P().drawPath(Contour());
    s.Pen(kPurple, 1.1);
    s.P().drawPath(InnerContour());
    DrawConnections(s, Contour(), InnerContour(), 1, kBlue);
    DrawMark(s, TMarkShape::Square, QPointF(8, 2.5), 1.6, kMark, true);
}

// The other master stepped right and down from the active one.
void DrawCompatibilityOffset(TSketch &s)
{
    const QTransform shrink = QTransform().scale(0.6, 0.6);
    const QPainterPath active = shrink.map(Contour());
    const QPainterPath other = QTransform().translate(5.5, 5.5).map(active);
    s.Pen(kInk, 1.1);
    s.NoFill();
    s.P().drawPath(active);
    s.Pen(kPurple, 1.1);
    s.P().drawPath(other);
    DrawConnections(s, active, other, 1, kBlue);
}

// Every master: three outlines in the master colours, one inside the other.
void DrawAllMasters(TSketch &s)
{
    s.NoFill();
    const std::pair<qreal, QColor> masters[] = {{1.0, kInk}, {0.7, kPurple}, {0.4, kGreen.darker(130)}};
    for (const auto &[scale, colour] : masters) {
        s.Pen(colour, 1.1);
        s.P().drawPath(QTransform().translate(8, 8).scale(scale, scale).translate(-8, -8).map(Contour()));
    }
}

// The master that does not match, in red, with its point that has no
// partner.
void DrawIncompatible(TSketch &s)
{
    s.Pen(kInk, 1.1);
    s.NoFill();
    s.P().drawPath(Contour());
    s.Pen(kProblem, 1.1);
    s.P().drawPath(InnerContour());
    DrawMark(s, TMarkShape::Circle, QPointF(13.5, 8.5), 2, kProblem, true);
}

// Every point joined to its partner, not only the first.
void DrawAllConnections(TSketch &s)
{
    s.Pen(kInk, 1.1);
    s.NoFill();
    s.P().drawPath(Contour());
    s.Pen(kPurple, 1.1);
    s.P().drawPath(InnerContour());
    DrawConnections(s, Contour(), InnerContour(), 4, kBlue);
}

// Two masters joined point by point, with a green tick: made to match.
void DrawMakeCompatible(TSketch &s)
{
    DrawAllConnections(s);
    for (const auto &[colour, width] : {std::pair{kPaper, 3.4}, std::pair{kGreen.darker(120), 1.6}}) {
        s.Pen(colour, width);
        s.P().drawPolyline(QPolygonF({{9, 12}, {11.3, 14.3}, {15, 9.5}}));
    }
}

// --- The Grid bar's switches of what the glyph window shows ---

using TDrawing = void (*)(TSketch &);

// A level and an upright guideline across the view.
void DrawGuidelines(TSketch &s)
{
    s.Pen(kBlue, 1.2);
    s.P().drawLine(QPointF(0.5, 5.5), QPointF(15.5, 5.5));
    s.P().drawLine(QPointF(5.5, 0.5), QPointF(5.5, 15.5));
}

// A point caught where the guidelines cross.
void DrawSnapToGuidelines(TSketch &s)
{
    DrawGuidelines(s);
    DrawMark(s, TMarkShape::Square, QPointF(5.5, 5.5), 2, kMark, true);
}

// The glyph between its metric lines: the baseline and the two ends of its
// advance.
void DrawMetricLines(TSketch &s)
{
    s.Pen(kInk, 1.0);
    s.Fill(kBlue.lighter(170));
    s.P().drawPath(QTransform().translate(8, 7.5).scale(0.6, 0.6).translate(-8, -8).map(Contour()));
    s.Pen(kPurple, 1.2);
    s.P().drawLine(QPointF(0.5, 12.5), QPointF(15.5, 12.5));
    s.P().drawLine(QPointF(2.5, 0.5), QPointF(2.5, 15.5));
    s.P().drawLine(QPointF(13.5, 0.5), QPointF(13.5, 15.5));
}

// The glyph with an anchor over it, marked as the canvas marks anchors.
void DrawAnchor(TSketch &s)
{
    s.Pen(kInk, 1.0);
    s.Fill(kPaper);
    s.P().drawPath(QTransform().translate(8, 10.5).scale(0.6, 0.6).translate(-8, -8).map(Contour()));
    DrawMark(s, TMarkShape::Diamond, QPointF(8, 3.5), 3, kMark, false);
}

// What a switch holds in place, shrunk into the upper left, with a padlock
// on a paper patch in the lower right.
void DrawLocked(TSketch &s, TDrawing aWhat)
{
    s.P().save();
    s.P().scale(0.75, 0.75);
    aWhat(s);
    s.P().restore();
    s.P().setPen(Qt::NoPen);
    s.Fill(kPaper);
    s.P().drawRoundedRect(QRectF(8.5, 7.5, 7.5, 8.5), 1, 1);
    s.P().save();
    s.P().translate(7.5, 7);
    s.P().scale(0.55, 0.55);
    DrawPadlock(s, kOrange);
    s.P().restore();
}

void DrawLockGuidelines(TSketch &s)
{
    DrawLocked(s, DrawGuidelines);
}

void DrawLockMetrics(TSketch &s)
{
    DrawLocked(s, DrawMetricLines);
}

void DrawLockAnchors(TSketch &s)
{
    DrawLocked(s, DrawAnchor);
}

// A curve's two on-curve points joined to their off-curve points.
void DrawPointConnections(TSketch &s)
{
    const QPointF start(2, 13.5), first(3.5, 3), second(12.5, 3), end(14, 13.5);
    s.Pen(kInk, 1.1);
    s.NoFill();
    QPainterPath curve;
    curve.moveTo(start);
    curve.cubicTo(first, second, end);
    s.P().drawPath(curve);
    s.Pen(kBlue, 1.0);
    s.P().drawLine(start, first);
    s.P().drawLine(second, end);
    for (const QPointF &point : {start, end})
        DrawMark(s, TMarkShape::Square, point, 1.7, kMark, false);
    for (const QPointF &point : {first, second})
        DrawMark(s, TMarkShape::Circle, point, 1.6, kMark, true);
}

// A contour's first point, green, with the way it runs from there, and its
// last point, red.
void DrawFirstAndLastPoints(TSketch &s)
{
    s.Pen(kInk, 1.1);
    s.NoFill();
    s.P().drawPath(Contour());
    s.Pen(kGreen.darker(130), 1.2);
    s.P().drawPolyline(QPolygonF({{10.8, 0.6}, {12.4, 2.4}, {10.8, 4.2}}));
    DrawMark(s, TMarkShape::Square, QPointF(8, 2.5), 2.1, kGreen.darker(130), true);
    DrawMark(s, TMarkShape::Square, QPointF(2.5, 8.5), 2.1, kRed, true);
}

// The commands of the toolbars and panels that the shapes above do not cover.
const QHash<QString, TDrawing> &CommandDrawings()
{
    static const QHash<QString, TDrawing> drawings{
        {QStringLiteral("Save-All"), DrawSaveAll},
        {QStringLiteral("Pointer"), DrawPointer},
        {QStringLiteral("Pencil"), DrawPencil},
        {QStringLiteral("Slice"), DrawKnife},
        {QStringLiteral("Paint-Bucket"), DrawPaintBucket},
        {QStringLiteral("Contour-Insert-3"), DrawNewContour},
        {QStringLiteral("Outline-Freedraw"), DrawBrushStroke},
        {QStringLiteral("Mode-Contour-2"), DrawContourMode},
        {QStringLiteral("Points-Force-Smooth"), DrawForceSmooth},
        {QStringLiteral("Points-Force-Align"), DrawForceAlign},
        {QStringLiteral("Points-Force-Harmonize"), DrawForceHarmonize},
        {QStringLiteral("Points-Force-Round"), DrawForceRound},
        {QStringLiteral("Overview-Grouping"), DrawGrouping},
        {QStringLiteral("Overview-Caption"), DrawCellCaption},
        {QStringLiteral("Glyph-Make-Simple"), DrawMakeSimple},
        {QStringLiteral("Glyph-Formula"), DrawFormula},
        {QStringLiteral("Glyph-Complete-Composites"), DrawCompleteComposites},
        {QStringLiteral("Contour-Change-Direction-2"), DrawChangeDirection},
        {QStringLiteral("Contour-Optimize"), DrawOptimize},
        {QStringLiteral("Font-Add-Glyph-Member"), DrawAddMember},
        {QStringLiteral("Glyph-Insert"), DrawInsertGlyph},
        {QStringLiteral("View-Fit-To-Selection-3"), DrawZoomSelection},
        {QStringLiteral("Master-Interpolate"), DrawInterpolate},
        {QStringLiteral("Layer-Add"), DrawAddLayer},
        {QStringLiteral("Layer-Delete"), DrawDeleteLayer},
        {QStringLiteral("Layer-Edit-Across"), DrawEditAcrossLayers},
        {QStringLiteral("Compatibility-Show"), DrawShowCompatibility},
        {QStringLiteral("Compatibility-Offset"), DrawCompatibilityOffset},
        {QStringLiteral("Compatibility-All-Masters"), DrawAllMasters},
        {QStringLiteral("Compatibility-Incompatible"), DrawIncompatible},
        {QStringLiteral("Compatibility-All-Connections"), DrawAllConnections},
        {QStringLiteral("Compatibility-Make"), DrawMakeCompatible},
        {QStringLiteral("Preview-Instances"), DrawInstances},
        {QStringLiteral("Guidelines-Show"), DrawGuidelines},
        {QStringLiteral("Guidelines-Snap-To-4"), DrawSnapToGuidelines},
        {QStringLiteral("Guidelines-Lock-2"), DrawLockGuidelines},
        {QStringLiteral("Metrics-Show"), DrawMetricLines},
        {QStringLiteral("Metrics-Lock-2"), DrawLockMetrics},
        {QStringLiteral("Anchor-Show"), DrawAnchor},
        {QStringLiteral("Anchor-Lock"), DrawLockAnchors},
        {QStringLiteral("Points-Show-Connection-3"), DrawPointConnections},
        {QStringLiteral("Points-Show-First-Last-6"), DrawFirstAndLastPoints},
    };
    return drawings;
}

QColor FlagColour(const QString &aName)
{
    static const QHash<QString, QColor> colours{{QStringLiteral("Purple"), kPurple}, {QStringLiteral("Red"), kRed},
                                                {QStringLiteral("Blue"), kBlue},     {QStringLiteral("Green"), kGreen},
                                                {QStringLiteral("Orange"), kOrange}};
    return colours.value(aName, kGrey);
}

QPixmap Pictogram(const QString &aName, int aSize)
{
    TSketch s(aSize);
    if (const TDrawing drawing = CommandDrawings().value(aName))
        drawing(s);
    else if (aName.startsWith(QLatin1String("Flag-")))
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
        DrawPadlock(s, kOrange);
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
        DrawCode(s, aName.contains(QLatin1String("Private")) ? kRed : kPurple, aName);
    else if (aName.startsWith(QLatin1String("Validation-")))
        DrawPoints(s, aName.contains(QLatin1String("Warning")) ? kWarning : kProblem);
    else if (StartsWithAny(aName, {"Points-", "Mode-", "Contour-", "Outline-", "Selection-"}))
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
