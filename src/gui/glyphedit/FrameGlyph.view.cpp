// The glyph window's view geometry: zoom, scroll bars and the conversions
// between canvas pixels and font units, the wheel and auto-scroll, the two
// rulers with their cursor marks, and the guidelines pulled from them.
#include "gui/glyphedit/FrameGlyph.h"

#include "document/TrueTypeFontManager.h"
#include "document/FontContainer.h"
#include "document/project/VeltraneProject.h"
#include "gui/glyphedit/EditorOptionsForms.h"
#include "gui/glyphedit/SnapPasses.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/KvcPaintBox.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/OutlineMetrics.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace vt {

namespace {

// The whole scrollable area, in font units.
constexpr double kAreaMin = -16384;
constexpr double kAreaMax = 16383;

// Halves go to the even neighbour under the default rounding mode, so 2.5 gives 2 and 3.5 gives 4.
// Scroll values, ticks and range limits share this rounding, so equal positions land on the same
// pixel.
int RoundEven(double aValue) { return int(std::nearbyint(aValue)); }

// A value of the 96-dpi design at the window's resolution.
int Scaled(int aValue, int aPPI) { return aValue * aPPI / 96; }

} // namespace

// Picks the font units between two labelled ticks. The wanted step is divided by ten until it is
// below ten scaled units, a round base is chosen for what is left, and the powers of ten are
// multiplied back. At 96 dpi and zoom 0.5 the top ruler asks for 40 / 0.5 = 80: the step becomes 8
// with a multiplier of 10, the base is 10 and the interval 100.
double RulerInterval(double aStepUnits, int aPPI)
{
    double step = aStepUnits;
    double mult = 1;
    while (Scaled(10, aPPI) <= step) {
        step /= 10;
        mult *= 10;
    }
    double base = Scaled(1, aPPI);
    // Reached only above 96 dpi, because the loop leaves a step below Scaled(10), which is 10 at
    // 96 dpi but 15 at 144 dpi. There a remaining step of 12 takes a base of 30.
    if (step > 10)
        base = Scaled(20, aPPI);
    else if (step > 5)
        base = Scaled(10, aPPI);
    else if (step > 2.5)
        base = Scaled(5, aPPI);
    else if (step > 2)
        base = 2.5 * aPPI / 96.0;
    else if (step > 1)
        base = Scaled(2, aPPI);
    // Ticks are a tenth of the interval apart, so the floor of ten keeps them at least one font
    // unit apart. It also keeps the divisor in RulerIndex from becoming zero.
    return std::max(10.0, mult * base);
}

// --- Scroll positions and conversions ---------------------------------------------------

double TFrameGlyph::ScrollBarWidthPosition() const
{
    // The bar's value is the canvas centre in zoomed pixels from the font origin. Taking off half
    // the width gives the left edge, and dividing by the zoom turns it into font units. With zoom
    // 2, a width of 800 and a bar value of 500 the left edge is at (500 - 400) / 2 = 50 units.
    return (fScrollBarWidth->value() - PaintBox1->width() / 2.0) / fActualZoomFactor;
}

double TFrameGlyph::ScrollBarHeightPosition() const
{
    // Bar values grow downward while font units grow upward, so this is the top edge with its sign
    // reversed. With zoom 1, a height of 600 and a bar value of 0 it is -300, and canvas row 0
    // shows unit 300.
    return (fScrollBarHeight->value() - PaintBox1->height() / 2.0) / fActualZoomFactor;
}

void TFrameGlyph::SetScrollBarWidthPosition(double aValue)
{
    // The inverse of ScrollBarWidthPosition. The bar holds whole pixels and clips to its range, so
    // the position read back can differ from the one set here.
    fScrollBarWidth->setValue(RoundEven(fActualZoomFactor * aValue + PaintBox1->width() / 2.0));
}

void TFrameGlyph::SetScrollBarHeightPosition(double aValue)
{
    fScrollBarHeight->setValue(RoundEven(fActualZoomFactor * aValue + PaintBox1->height() / 2.0));
}

// The conversions work in single precision, as every caller's values do.
double TFrameGlyph::CanvasToUnitsX(double aX)
{
    return float(float(aX) / float(fActualZoomFactor) + float(ScrollBarWidthPosition()));
}

double TFrameGlyph::CanvasToUnitsY(double aY)
{
    // Both terms are negated because the canvas counts downward and the font upward.
    // UnitsToCanvasY below applies the same sign change, and the two must stay inverses of each
    // other.
    return float(-float(aY) / float(fActualZoomFactor) - float(ScrollBarHeightPosition()));
}

double TFrameGlyph::UnitsToCanvasX(double aX)
{
    return float((float(aX) - float(ScrollBarWidthPosition())) * float(fActualZoomFactor));
}

double TFrameGlyph::UnitsToCanvasY(double aY)
{
    return float(-(float(ScrollBarHeightPosition()) + float(aY)) * float(fActualZoomFactor));
}

TCoordinatePoint TFrameGlyph::CanvasPointToUnits(const TCoordinatePoint &aPoint)
{
    return {CanvasToUnitsX(aPoint.X), CanvasToUnitsY(aPoint.Y)};
}

TCoordinatePoint TFrameGlyph::GetScrollPosition() { return {ScrollBarWidthPosition(), ScrollBarHeightPosition()}; }

// Lets the canvas centre travel over the whole area, less three eighths of the canvas at either
// end. At zoom 1 and a width of 800 the margin is 300, so the bar runs from -16084 to 16083. The
// limits depend on zoom and canvas size and have to be computed again when either changes.
void TFrameGlyph::UpdateScrollRanges()
{
    auto range = [this](QScrollBar &aBar, int aExtent) {
        const int min = RoundEven(fActualZoomFactor * kAreaMin + (3 * aExtent / 8));
        const int max = RoundEven(fActualZoomFactor * kAreaMax - (3 * aExtent / 8));
        if (min < max) {
            aBar.setRange(min, max);
            aBar.setEnabled(true);
        } else {
            // The zoomed area is too small to scroll in. At zoom 0.01 and a width of 800 the
            // limits would be 136 and -136. Value 0 puts the font origin in the middle of the
            // canvas, and the disabled bar keeps the user from moving it.
            aBar.setRange(0, 1);
            aBar.setValue(0);
            aBar.setEnabled(false);
        }
    };
    range(*fScrollBarHeight, PaintBox1->height());
    range(*fScrollBarWidth, PaintBox1->width());
}

// --- Zoom and scroll operations ---------------------------------------------------------

void TFrameGlyph::SetActualZoomFactor(bool aStopAutoCenterAndZoomGlyph, double aValue)
{
    // This comes before the equality test, so a manual zoom request ends automatic centring even
    // when the factor does not change.
    if (aStopAutoCenterAndZoomGlyph)
        fControllerGlyph->SetAutoCenterAndZoomGlyph(false);
    if (aValue == fActualZoomFactor)
        return;
    const float value = std::clamp(float(aValue), 0.001f, 500.0f);
    const double ratio = value / fActualZoomFactor;
    fActualZoomFactor = value;
    // The ranges must follow the new zoom before the values are scaled. When zooming in, the old
    // and narrower range would otherwise clip them.
    UpdateScrollRanges();
    // Bar values are pixels at the old zoom, so multiplying by the ratio keeps the same font
    // position at the canvas centre. Going from zoom 1 to 2, a value of 300 becomes 600, and both
    // mean unit 300.
    fScrollBarWidth->setValue(RoundEven(fScrollBarWidth->value() * ratio));
    fScrollBarHeight->setValue(RoundEven(fScrollBarHeight->value() * ratio));
    if (UpdateZoomFacor)
        UpdateZoomFacor(*this, fActualZoomFactor);
    RefreshGlyph();
}

void TFrameGlyph::ZoomByFactor(double aFactor) { SetActualZoomFactor(true, fActualZoomFactor * aFactor); }

void TFrameGlyph::ZoomAtPoint(const TCoordinatePoint &aPoint, double aZoomFactor)
{
    // The point is first brought to the canvas centre, and then the zoom changes around that
    // centre. Both positions are converted before a bar moves, because every conversion depends on
    // the current scroll values.
    const TCoordinatePoint at = CanvasPointToUnits(aPoint);
    const TCoordinatePoint centre = CanvasPointToUnits({PaintBox1->width() / 2.0, PaintBox1->height() / 2.0});
    SetScrollBarWidthPosition(ScrollBarWidthPosition() + at.X - centre.X);
    // The operands are the other way round than for X, since the vertical scroll position grows
    // downward and the units grow upward.
    SetScrollBarHeightPosition(ScrollBarHeightPosition() + centre.Y - at.Y);
    SetActualZoomFactor(true, aZoomFactor);
}

void TFrameGlyph::CenterCoordinate(const TCoordinatePoint &aPointUnits)
{
    // The scroll part of ZoomAtPoint without the change of zoom. The argument is already in font
    // units here, while ZoomAtPoint takes canvas pixels.
    const TCoordinatePoint centre = CanvasPointToUnits({PaintBox1->width() / 2.0, PaintBox1->height() / 2.0});
    SetScrollBarWidthPosition(ScrollBarWidthPosition() + aPointUnits.X - centre.X);
    SetScrollBarHeightPosition(ScrollBarHeightPosition() + centre.Y - aPointUnits.Y);
}

void TFrameGlyph::ScrollBy(double aDeltaX, double aDeltaY)
{
    // Deltas here are font units, so the zoom decides how far the picture moves. A negligible
    // delta leaves its bar alone and saves the round trip through units and rounding.
    if (std::abs(aDeltaX) > 1e-7)
        SetScrollBarWidthPosition(ScrollBarWidthPosition() + aDeltaX);
    if (std::abs(aDeltaY) > 1e-7)
        SetScrollBarHeightPosition(ScrollBarHeightPosition() + aDeltaY);
}

void TFrameGlyph::ScrollByPixels(int aDeltaX, int aDeltaY)
{
    // Deltas here are bar steps, that is screen pixels, and do not depend on the zoom.
    if (aDeltaX != 0)
        fScrollBarWidth->setValue(fScrollBarWidth->value() + aDeltaX);
    if (aDeltaY != 0)
        fScrollBarHeight->setValue(fScrollBarHeight->value() + aDeltaY);
}

void TFrameGlyph::wheelEvent(QWheelEvent *aEvent)
{
    aEvent->accept();
    const bool up = aEvent->angleDelta().y() > 0;
    const int step = fScrollBarHeight->pageStep() / 3;
    const Qt::KeyboardModifiers keys = aEvent->modifiers();
    // Shift must be the sole modifier to scroll sideways, while Control counts in any combination,
    // so Control with Shift zooms.
    if (keys == Qt::ShiftModifier) {
        fScrollBarWidth->setValue(fScrollBarWidth->value() + (up ? step : -step));
    } else if (keys.testFlag(Qt::ControlModifier)) {
        const QPoint mouse = PaintBox1->mapFrom(this, aEvent->position().toPoint());
        // The new centre is chosen so that the point under the mouse stays where it is, apart from
        // rounding. Zooming in with the mouse 100 pixels right of the centre moves the centre by
        // 20; the remaining 80 pixels grow by 1 / 0.8 to 100 again. Zooming out moves it 25 the
        // other way, and 125 * 0.8 is 100.
        const int hw = PaintBox1->width() / 2, hh = PaintBox1->height() / 2;
        if (up)
            ZoomAtPoint(
                {double(hw + RoundEven((mouse.x() - hw) * 0.2)), double(hh + RoundEven((mouse.y() - hh) * 0.2))},
                fActualZoomFactor / 0.8);
        else
            ZoomAtPoint(
                {double(hw - RoundEven((mouse.x() - hw) * 0.25)), double(hh - RoundEven((mouse.y() - hh) * 0.25))},
                fActualZoomFactor * 0.8);
    } else {
        fScrollBarHeight->setValue(fScrollBarHeight->value() + (up ? -step : step));
    }
}

void TFrameGlyph::AutoScroll()
{
    const TGlyphMode mode = fControllerGlyph->GlyphMode();
    // Scrolling is meant for drags that work on the outline. The guideline modes are left out, so
    // the view holds still while a guideline is pulled across the edge of the canvas.
    if (mode == GM_None || (mode >= GM_Guideline_First && mode <= GM_Guideline_Last) || mode == GM_TextToolStarted)
        return;
    // The cursor is asked for directly rather than taken from a mouse event, so the view can go on
    // scrolling while the mouse rests outside the canvas.
    const QPoint at = PaintBox1->mapFromGlobal(QCursor::pos());
    if (PaintBox1->rect().contains(at))
        return;
    // The drag end is converted with the scroll position as it is before this step, so it has to
    // come ahead of the scrolling below.
    fControllerGlyph->DragData().MoveTo(CanvasPointToUnits({double(at.x()), double(at.y())}));
    const int step = fScrollBarWidth->singleStep();
    if (at.x() < 0)
        ScrollByPixels(-step, 0);
    else if (at.x() > PaintBox1->width())
        ScrollByPixels(step, 0);
    if (at.y() < 0)
        ScrollByPixels(0, -step);
    else if (at.y() > PaintBox1->height())
        ScrollByPixels(0, step);
}

// --- Rulers -----------------------------------------------------------------------------

void TFrameGlyph::UpdateRulers()
{
    const shell::TAppSettings *settings = shell::AppSettings();
    // Rulers are skipped only when settings exist and switch them off; without settings they are
    // drawn.
    if (settings && !settings->ShowRulers)
        return;
    const int ppi = PaintBoxPPI();
    QPalette colours = palette();
    pnlHinting->setPalette(colours);
    pnlHinting->setBackgroundRole(QPalette::Button);
    DrawRulerTop(ppi);
    DrawRulerLeft(ppi);
    // The new pictures carry no cursor mark. A position outside the canvas stops UpdateRulerMarks
    // from erasing a mark that is not there, which would draw a stray line instead.
    OldGrid = QPoint(-100, -100);
}

namespace {

// One ruler's drawing: a picture of the ruler's size in the button colours,
// with the small label font, which replaces the ruler's picture at the end.
class TRulerCanvas {
public:
    // The picture is at least one pixel in each direction, because a painter cannot begin on an
    // empty image. The drawing stays in this private image until the destructor hands it over, so
    // the ruler does not show a half-drawn state.
    TRulerCanvas(TRulerImage &aRuler, const QPalette &aColours, int aPPI)
        : fRuler(aRuler), fImage(aRuler.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32),
          fText(aColours.color(QPalette::ButtonText)), fPPI(aPPI)
    {
        fImage.fill(aColours.color(QPalette::Button));
        fPainter.begin(&fImage);
        QFont font(QStringLiteral("Segoe UI"));
        font.setPixelSize(Scaled(9, aPPI));
        fPainter.setFont(font);
        fPainter.setPen(fText);
    }
    ~TRulerCanvas()
    {
        // The painter has to let go of the image before the image is moved away.
        fPainter.end();
        fRuler.SetPicture(std::move(fImage));
    }
    QPainter &Painter() { return fPainter; }
    int Width() const { return fImage.width(); }
    int Height() const { return fImage.height(); }
    void TextPen() { fPainter.setPen(fText); }
    // Ten ticks from aPos toward aNext, along the bottom edge of the top
    // ruler or the right edge of the left one: the first longest, the sixth
    // longer, each with a silver shadow.
    void Ticks(int aPos, int aNext, bool aTop)
    {
        for (int j = 0; j < 10; ++j) {
            // The offset is worked out from the interval's start for each tick, so rounding does
            // not add up. For a span of 45 pixels the first ticks fall at 0, 4, 9 and 14, and the
            // next interval still starts at 45.
            const int t = aPos + RoundEven(j * (aNext - aPos) / 10.0);
            const int len = j == 0 ? Scaled(7, fPPI) : j == 5 ? Scaled(6, fPPI) : Scaled(4, fPPI);
            const int edge = aTop ? Height() : Width();
            fPainter.setPen(fText);
            if (aTop)
                fPainter.drawLine(t, edge, t, edge - len);
            else
                fPainter.drawLine(edge, t, edge - len, t);
            fPainter.setPen(QColor(0xC0, 0xC0, 0xC0));
            if (aTop)
                fPainter.drawLine(t + 1, edge + 1, t + 1, edge - len);
            else
                fPainter.drawLine(edge + 1, t + 1, edge - len + 1, t + 1);
        }
    }

private:
    TRulerImage &fRuler;
    QImage fImage;
    QPainter fPainter;
    QColor fText;
    int fPPI;
};

// The index of the labelled tick at or before a font-unit position.
qint64 RulerIndex(double aUnits, double aInterval)
{
    // Working in tenths keeps a fraction of the interval, such as the 31.25 possible at 120 dpi.
    // Division drops toward zero, so below the origin the result is the tick nearer to it: -250 at
    // an interval of 100 gives -2. The callers therefore start two ticks earlier and end one
    // later.
    return qint64(RoundEven(aUnits * 10)) / qint64(RoundEven(aInterval * 10));
}

} // namespace

void TFrameGlyph::DrawRulerTop(int aPPI)
{
    const QPalette &colours = palette();
    const int w = PaintBox1->width();
    TRulerCanvas ruler(*ImageGridWidth, colours, aPPI);
    QPainter &p = ruler.Painter();
    const TControllerGlyph &c = *fControllerGlyph;
    const TDragData &drag = c.DragData();
    // While the left bearing is dragged, the ticks, the labels and the left edge of the light band
    // move along with the mouse. The right edge keeps its place.
    const int offset =
        c.GlyphMode() == GM_MoveBearingLeftStarted
            ? RoundEven(UnitsToCanvasX(drag.PointEndUnits().X)) - RoundEven(UnitsToCanvasX(drag.PointStartUnits().X))
            : 0;
    // The step passed is what 40 screen pixels cover at this zoom, which keeps the labels from
    // crowding.
    const double interval = RulerInterval(40 / fActualZoomFactor, aPPI);
    const qint64 first = RulerIndex(CanvasToUnitsX(30), interval) - 2;
    const qint64 last = RulerIndex(CanvasToUnitsX(w - 30), interval) + 1;
    const int h = ruler.Height();
    if (TBaseGlyphLayer *layer = c.ActiveLayer()) {
        const int x1 = RoundEven(UnitsToCanvasX(layer->Metrics().PosLSB())) + offset;
        const int x2 = RoundEven(UnitsToCanvasX(layer->Metrics().PosRSB()));
        // Normalizing swaps the edges when the left one passes the right one, as it can during a
        // bearing drag or with a negative advance.
        p.fillRect(QRect(QPoint(x1, 0), QPoint(x2, h)).normalized(), colours.color(QPalette::Light));
    }
    p.drawLine(0, h - 1, ruler.Width(), h - 1);
    fRulerReport.TopInterval = interval;
    fRulerReport.TopLabels.clear();
    for (qint64 i = first; i <= last; ++i) {
        const int x = RoundEven(UnitsToCanvasX(i * interval)) + offset;
        const int x2 = RoundEven(UnitsToCanvasX((i + 1) * interval)) + offset;
        // Labels keep clear of both ends, and the wider gap on the right leaves room for the
        // caption drawn last. Ticks are drawn outside these limits too.
        if (Scaled(30, aPPI) < x && x < w - Scaled(50, aPPI)) {
            const qint64 label = qint64(std::nearbyint(i * interval));
            const QString text = QString::number(label);
            const int left = x - p.fontMetrics().horizontalAdvance(text) / 2;
            // Ticks leaves the silver pen set, so the text pen has to be restored before each
            // label.
            ruler.TextPen();
            p.drawText(QRect(left, 0, ruler.Width() - left, h - Scaled(7, aPPI)),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            fRulerReport.TopLabels.append(label);
        }
        ruler.Ticks(x, x2, true);
    }
    const QString units = QStringLiteral("units");
    ruler.TextPen();
    p.drawText(ruler.Width() - 10 - p.fontMetrics().horizontalAdvance(units), p.fontMetrics().ascent(), units);
}

void TFrameGlyph::DrawRulerLeft(int aPPI)
{
    const QPalette &colours = palette();
    const int hCanvas = PaintBox1->height();
    TRulerCanvas ruler(*ImageGridHeight, colours, aPPI);
    QPainter &p = ruler.Painter();
    // The step is larger than on the top ruler because labels here are stacked one character per
    // row and need more length.
    const double interval = RulerInterval(65 / fActualZoomFactor, aPPI);
    // Units grow upward, so the lowest index comes from the bottom of the canvas and the highest
    // from its top.
    const qint64 first = RulerIndex(CanvasToUnitsY(hCanvas - 30), interval) - 2;
    const qint64 last = RulerIndex(CanvasToUnitsY(30), interval) + 1;
    const int w = ruler.Width();
    if (TBaseGlyphLayer *layer = fControllerGlyph->ActiveLayer();
        layer && fFontManager.FontContainer().IncludesVertical()) {
        // The band runs from the vertical offset down by the advance height, and is drawn only for
        // fonts with vertical metrics and an active layer.
        const double top = std::nearbyint(layer->Metrics().VerticalOffset());
        const int y1 = RoundEven(UnitsToCanvasY(top));
        const int y2 = RoundEven(UnitsToCanvasY(top - std::nearbyint(layer->Metrics().AdvanceHeight())));
        p.fillRect(QRect(QPoint(0, y1), QPoint(w, y2)).normalized(), colours.color(QPalette::Light));
    }
    p.drawLine(w - 1, 0, w - 1, ruler.Height() - 1);
    fRulerReport.LeftInterval = interval;
    fRulerReport.LeftLabels.clear();
    for (qint64 i = first; i <= last; ++i) {
        const int y = RoundEven(UnitsToCanvasY(i * interval));
        // The ticks run down the screen from the label, toward the next lower index, so they fill
        // the space below it.
        const int y2 = RoundEven(UnitsToCanvasY((i - 1) * interval));
        if (Scaled(30, aPPI) < y && y < hCanvas - Scaled(30, aPPI)) {
            const qint64 label = qint64(std::nearbyint(i * interval));
            const QString text = QString::number(label);
            const int th = p.fontMetrics().height();
            const int n = int(text.size());
            ruler.TextPen();
            // One character per row, centred on the tick.
            for (int k = 0; k < n; ++k) {
                const QString ch = text.mid(k, 1);
                // Rows are 0.8 of the font height apart. With three characters and a height of 10
                // the tops lie at -12, -4 and 4 from the tick, before the extra pixel. A minus
                // sign takes a row of its own.
                const int cy = RoundEven(th * (k - n / 2.0) * 0.8 + y + 1);
                p.drawText(Scaled(6, aPPI) - p.fontMetrics().horizontalAdvance(ch) / 2, cy + p.fontMetrics().ascent(),
                           ch);
            }
            fRulerReport.LeftLabels.append(label);
        }
        ruler.Ticks(y, y2, false);
    }
}

void TFrameGlyph::UpdateRulerMarks(int X, int Y)
{
    // Inverting twice restores the picture, so the old mark is erased by
    // drawing it again.
    auto mark = [](TRulerImage &aRuler, bool aVertical, int aPos) {
        QImage &image = aRuler.Picture();
        if (image.isNull())
            return;
        QPainter p(&image);
        // With a black pen the inverted source is all ones, so the operation flips the pixels
        // beneath it. A white pen would leave them unchanged.
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        if (aVertical)
            p.drawLine(aPos, 0, aPos, image.height());
        else
            p.drawLine(0, aPos, image.width(), aPos);
        p.end();
        aRuler.update();
    };
    const int w = PaintBox1->width(), h = PaintBox1->height();
    // The old mark is erased under the same bounds test that decided whether it was drawn. If the
    // tests differed, an erase without a mark would leave one behind.
    if (OldGrid.x() >= 0 && OldGrid.x() <= w)
        mark(*ImageGridWidth, true, OldGrid.x());
    if (OldGrid.y() >= 0 && OldGrid.y() <= h)
        mark(*ImageGridHeight, false, OldGrid.y());
    OldGrid = QPoint(X, Y);
    if (X >= 0 && X <= w)
        mark(*ImageGridWidth, true, X);
    if (Y >= 0 && Y <= h)
        mark(*ImageGridHeight, false, Y);
}

// --- Guidelines from the rulers ---------------------------------------------------------

bool TFrameGlyph::RulerEvent(TRulerImage &aRuler, QEvent *aEvent)
{
    const QEvent::Type type = aEvent->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    auto *e = static_cast<QMouseEvent *>(aEvent);
    const bool top = &aRuler == ImageGridWidth;
    // The position goes through global coordinates into those of the canvas, so one drag can begin
    // on a ruler and end over the glyph with the same conversion.
    const QPoint at = PaintBox1->mapFromGlobal(aRuler.mapToGlobal(e->position().toPoint()));
    const TCoordinatePoint units = CanvasPointToUnits({double(at.x()), double(at.y())});
    TControllerGlyph &c = *fControllerGlyph;
    TDragData &drag = c.DragData();
    const TGlyphMode start = top ? GM_GuidelineHorizontalStart : GM_GuidelineVerticalStart;
    const TGlyphMode started = top ? GM_GuidelineHorizontalStarted : GM_GuidelineVerticalStarted;
    auto *project = dynamic_cast<TVeltraneProject *>(&fFontManager.Project());
    switch (type) {
    case QEvent::MouseButtonDblClick:
        RulersDoubleClick = true;
        return true;
    case QEvent::MouseButtonPress:
        // Other buttons, another kind of project or hidden guidelines start nothing, but the press
        // still counts as handled.
        if (e->button() != Qt::LeftButton || !project || !project->GuideLines().ShowGuidelines())
            return true;
        c.SetGlyphMode(start);
        MouseMoveData.SetFirst(at.x(), at.y());
        MouseMoveData.SetLast(e->modifiers(), at.x(), at.y());
        drag.UpdateShift(e->modifiers());
        drag.StartFrom(units);
        return true;
    case QEvent::MouseMove:
        if (c.GlyphMode() != start && c.GlyphMode() != started)
            return true;
        MouseMoveData.SetLast(e->modifiers(), at.x(), at.y());
        drag.UpdateShift(e->modifiers());
        drag.MoveTo(units);
        if (c.GlyphMode() == start) {
            const QPoint d = MouseMoveData.fPointLast - MouseMoveData.fPointFirst;
            // The drag begins once the mouse has moved fDragDist pixels from the press. A shorter
            // movement leaves the start mode, and the release then adds no guideline.
            if (std::hypot(double(d.x()), double(d.y())) >= fDragDist)
                c.SetGlyphMode(started);
        }
        InvalidateCanvas();
        return true;
    default:
        break;
    }
    // The release.
    if (c.GlyphMode() == start) {
        c.SetGlyphMode(GM_None);
    } else if (c.GlyphMode() == started) {
        MouseMoveData.SetLast(e->modifiers(), at.x(), at.y());
        drag.UpdateShift(e->modifiers());
        drag.MoveTo(units);
        // Only the axis across the guideline is checked. A horizontal guideline is added if it is
        // dropped within the height of the canvas, however far left or right the mouse is;
        // otherwise it is discarded.
        const bool inside =
            top ? at.y() >= 0 && at.y() <= PaintBox1->height() - 1 : at.x() >= 0 && at.x() <= PaintBox1->width() - 1;
        if (inside && project) {
            // The end is rounded to whole units before the distances are measured, since the
            // outline points are rounded for the comparison as well.
            drag.MoveTo(drag.PointEndUnits().Round());
            if (TBaseGlyphLayer *layer = c.ActiveLayer()) {
                const TOutlineElements &elements = layer->Outline()->Elements();
                for (int e2 = 0; e2 < elements.Count(); ++e2) {
                    const TOutlinePath *path = elements.Items(e2)->AsPath();
                    if (!path)
                        continue;
                    for (int i = 0; i < path->Contour().Count(); ++i) {
                        const TTrueTypePoint &point = *path->Contour()[i];
                        if (!point.OnCurve)
                            continue;
                        const TCoordinatePoint rounded = point.Coordinate.Round();
                        const double distance = top ? std::abs(rounded.Y - drag.PointEndUnits().Y)
                                                    : std::abs(rounded.X - drag.PointEndUnits().X);
                        // Each on-curve point offers its coordinate across the guideline, while
                        // the other one stays with the mouse. Pulling a horizontal line to (120,
                        // 698) near a point at (40, 700) offers (120, 700).
                        const TCoordinatePoint snap = top ? TCoordinatePoint{drag.PointEndUnits().X, rounded.Y}
                                                          : TCoordinatePoint{rounded.X, drag.PointEndUnits().Y};
                        // The distance is passed in screen pixels, so the pull of a point does not
                        // depend on the zoom.
                        drag.SnapPoint(snap, rounded, distance * fActualZoomFactor);
                    }
                }
            }
            drag.CalculateBestEndPoint(e->modifiers().testFlag(Qt::ShiftModifier));
            TGuideLineSettings &guides = project->GuideLines();
            if (top)
                guides.Horizontal().Add(drag.PointEndUnits().Y);
            else
                guides.Vertical().Add(drag.PointEndUnits().X);
            if (UpdateAllGlyphs)
                UpdateAllGlyphs(*this);
        }
        c.SetGlyphMode(GM_None);
    }
    // Qt sends a release after the double click, and the options open on that release. The flag is
    // cleared first, so a release handled while the dialog is up does not open it again.
    if (RulersDoubleClick) {
        RulersDoubleClick = false;
        if (project && ShowGuideLinesOptions(this, project->GuideLines()) && UpdateAllGlyphs)
            UpdateAllGlyphs(*this);
    }
    return true;
}

} // namespace vt
