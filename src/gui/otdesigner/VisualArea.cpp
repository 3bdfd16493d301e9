/*
 * Draws the designer's glyph canvas and turns mouse input into drags on the current page. The
 * paint box passes paint and mouse events to TDesignerVisualArea, which draws background, grid and
 * base lines itself and leaves glyphs, hit tests and edits to fPage. The scroll bars hold the view
 * position in zoomed pixels, and the conversions between canvas and font units go through them and
 * fZoom, which must not be zero. fUserAction carries the state of a drag from press to release.
 */
#include "gui/otdesigner/VisualArea.h"

#include "gui/otdesigner/DesignerSettings.h"

#include <QApplication>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace vt::otdesigner {

namespace {

QColor ColorOf(TAlphaColor aColor)
{
    return QColor::fromRgba(aColor);
}

// The extent of the scroll ranges in font units, the same both ways.
constexpr int kScrollExtentMin = -16384;
constexpr int kScrollExtentMax = 16383;

// A scroll bar clamps its value to its range, so the range is widened first. With a maximum of
// 400, position 500 sets the range 0 to 501; with a minimum of -200, position -300 sets -301 to 0.
void SetBarPosition(QScrollBar &aBar, int aPosition)
{
    if (aPosition > aBar.maximum())
        aBar.setRange(0, aPosition + 1);
    else if (aPosition < aBar.minimum())
        aBar.setRange(aPosition - 1, 0);
    aBar.setValue(aPosition);
}

// Each end is drawn in by three eighths of the visible extent. At zoom 1 and 800 pixels that is
// 300, giving -16084 to 16083. At zoom 0.01 the ends cross (136 and -136), so the bar is set to 0
// and disabled.
void UpdateBarRange(QScrollBar &aBar, double aZoom, int aExtent)
{
    const int minimum = int(std::nearbyint(kScrollExtentMin * aZoom + (3 * aExtent) / 8));
    const int maximum = int(std::nearbyint(kScrollExtentMax * aZoom - (3 * aExtent) / 8));
    if (minimum < maximum) {
        aBar.setRange(minimum, maximum);
    } else {
        aBar.setRange(0, 0);
        aBar.setValue(0);
    }
    aBar.setEnabled(aBar.maximum() != aBar.minimum());
}

} // namespace

TVisualPaintBox::TVisualPaintBox(TDesignerVisualArea &aArea, QWidget *aParent) : QWidget(aParent), fArea(aArea)
{
    setObjectName(QStringLiteral("pbKerningMark"));
    // Move events are needed without a pressed button too, for the cursor over a hit.
    setMouseTracking(true);
    // Qt need not erase the box first, because the picture covers all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(40, 40);
}

void TVisualPaintBox::paintEvent(QPaintEvent *)
{
    // During an update the last picture is shown again and the page is not asked to paint. A
    // changed size still forces a new one, as the old picture would not fit the box.
    const bool updating = fArea.IsUpdating && fArea.IsUpdating();
    if (!updating || fArea.fLastPicture.size() != size())
        fArea.fLastPicture = fArea.Render();
    QPainter painter(this);
    painter.drawImage(0, 0, fArea.fLastPicture);
}

void TVisualPaintBox::mousePressEvent(QMouseEvent *aEvent)
{
    // A click hands the keys back from the lists and boxes of the page.
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    fArea.MousePress(aEvent->position().toPoint(), aEvent->button(), aEvent->modifiers());
}

void TVisualPaintBox::mouseMoveEvent(QMouseEvent *aEvent)
{
    fArea.MouseMove(aEvent->position().toPoint(), aEvent->modifiers());
}

void TVisualPaintBox::mouseReleaseEvent(QMouseEvent *)
{
    fArea.MouseRelease();
}

TDesignerVisualArea::TDesignerVisualArea(const TDesignerSettings &aSettings, QWidget *aParent)
    : QWidget(aParent), fSettings(aSettings)
{
    setObjectName(QStringLiteral("Panel14"));
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fPaintBox = new TVisualPaintBox(*this, this);
    fScrollBarWidth = new QScrollBar(Qt::Horizontal, this);
    fScrollBarWidth->setObjectName(QStringLiteral("ScrollBarWidth"));
    fScrollBarHeight = new QScrollBar(Qt::Vertical, this);
    fScrollBarHeight->setObjectName(QStringLiteral("ScrollBarHeight"));
    layout->addWidget(fPaintBox, 0, 0);
    layout->addWidget(fScrollBarHeight, 0, 1);
    layout->addWidget(fScrollBarWidth, 1, 0);
}

// The font x at the left edge of the canvas. Bar value 500, width 400 and zoom 2 give (500 - 200)
// / 2 = 150; the setter reverses this, rounded to a whole pixel.
double TDesignerVisualArea::ScrollBarWidthPosition() const
{
    return (fScrollBarWidth->value() - fPaintBox->width() / 2.0) / fZoom;
}

double TDesignerVisualArea::ScrollBarHeightPosition() const
{
    return (fScrollBarHeight->value() - fPaintBox->height() / 2.0) / fZoom;
}

void TDesignerVisualArea::SetScrollBarWidthPosition(double aValue)
{
    SetBarPosition(*fScrollBarWidth, int(std::nearbyint(fPaintBox->width() / 2.0 + aValue * fZoom)));
}

void TDesignerVisualArea::SetScrollBarHeightPosition(double aValue)
{
    SetBarPosition(*fScrollBarHeight, int(std::nearbyint(fPaintBox->height() / 2.0 + aValue * fZoom)));
}

void TDesignerVisualArea::UpdateScrollRanges()
{
    UpdateBarRange(*fScrollBarHeight, fZoom, fPaintBox->height());
    UpdateBarRange(*fScrollBarWidth, fZoom, fPaintBox->width());
}

// Puts the point in the middle of the canvas. For x = 300, width 400 and zoom 2 the left edge
// becomes 200, and canvas pixel 200 maps back to 300. The y term is negated because font y runs up
// and canvas y down.
void TDesignerVisualArea::CenterOn(QPointF aFontPoint)
{
    SetScrollBarWidthPosition(aFontPoint.x() - (fPaintBox->width() / 2.0) / fZoom);
    SetScrollBarHeightPosition(-(fPaintBox->height() / 2.0) / fZoom - aFontPoint.y());
}

double TDesignerVisualArea::CanvasToFontX(int aX) const
{
    return ScrollBarWidthPosition() + aX / fZoom;
}

double TDesignerVisualArea::CanvasToFontY(int aY) const
{
    return -aY / fZoom - ScrollBarHeightPosition();
}

int TDesignerVisualArea::FontToCanvasX(double aFontX) const
{
    return FontToPixelX(aFontX, ScrollBarWidthPosition(), fZoom);
}

int TDesignerVisualArea::FontToCanvasY(double aFontY) const
{
    return FontToPixelY(aFontY, ScrollBarHeightPosition(), fZoom);
}

int TDesignerVisualArea::DotsPerInch() const
{
    return logicalDpiX();
}

// Null is allowed and leaves the canvas without glyphs or hits. A running drag is dropped, since
// its action belongs to the former page.
void TDesignerVisualArea::SetPage(IVisualPage *aPage)
{
    fPage = aPage;
    fUserAction = UA_KerningNone;
    fPaintBox->update();
}

// Later layers cover earlier ones: grid, base lines, glyphs. Pens of width 0 stay one pixel wide.
QImage TDesignerVisualArea::Render() const
{
    const QSize size = fPaintBox->size();
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(ColorOf(fSettings.fBackground));
    QPainter painter(&picture);
    if (fSettings.fGridEnabled) {
        painter.setPen(QPen(ColorOf(fSettings.fGridColor), 0, Qt::SolidLine));
        const double spacing = GridSpacing(fZoom, DotsPerInch());
        for (const int x : GridPositions(FontToCanvasX(0), spacing, size.width()))
            painter.drawLine(x, 0, x, size.height());
        // The horizontal grid lines start from a row three quarters down, 300 for a height of 400.
        // It depends on the size alone, so unlike the vertical lines they do not move with
        // scrolling.
        const int row = size.height() - int(std::nearbyint(size.height() * 0.25));
        for (const int y : GridPositions(row, spacing, size.height()))
            painter.drawLine(0, y, size.width(), y);
    }
    if (fSettings.fBaseLineEnabled) {
        painter.setPen(QPen(ColorOf(fSettings.fBaseLineColor), 0, Qt::DotLine));
        const int y = FontToCanvasY(0);
        const int x = FontToCanvasX(0);
        painter.drawLine(0, y, size.width(), y);
        painter.drawLine(x, 0, x, size.height());
    }
    if (fPage)
        fPage->PaintGlyphs(painter, *this);
    return picture;
}

// Without an AtMaster callback, or when it returns false, nothing can be hit, so neither a drag
// nor the hand cursor appears.
TUserActionKerning TDesignerVisualArea::HitTest(QPoint aPosition, Qt::KeyboardModifiers aModifiers) const
{
    if (!fPage || !(AtMaster && AtMaster()))
        return UA_KerningNone;
    return fPage->HitTest(aPosition, aModifiers);
}

void TDesignerVisualArea::MousePress(QPoint aPosition, Qt::MouseButton aButton, Qt::KeyboardModifiers aModifiers)
{
    // A further press during a drag is ignored, so the start point stays put.
    if (aButton != Qt::LeftButton || fUserAction != UA_KerningNone)
        return;
    fUserAction = HitTest(aPosition, aModifiers);
    if (fUserAction == UA_KerningNone)
        return;
    fStartPoint = aPosition;
    // fPage is set here, as HitTest finds nothing without a page.
    fPage->BeginDrag(fUserAction);
}

void TDesignerVisualArea::MouseMove(QPoint aPosition, Qt::KeyboardModifiers aModifiers)
{
    if (fUserAction == UA_KerningNone) {
        fPaintBox->setCursor(HitTest(aPosition, aModifiers) != UA_KerningNone ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    // Measured from the press point on every move, so the page gets the whole shift so far, not
    // the step since the last move.
    const QPoint delta = DragDelta(fStartPoint, aPosition, fZoom, aModifiers & Qt::ShiftModifier);
    fUserAction = AdvanceDrag(fUserAction, fStartPoint, aPosition, DragDistance(DotsPerInch()));
    // Until AdvanceDrag reports the drag as started nothing is written, so a plain click leaves
    // the values alone.
    if (!IsDragStarted(fUserAction))
        return;
    const TUserActionKerning action = fUserAction;
    // The lambda refers to locals, so RunInUpdate must call it before returning.
    const auto write = [&] { fPage->Drag(action, delta); };
    if (RunInUpdate)
        RunInUpdate(write);
    else
        write();
    fPaintBox->update();
}

// No last write is needed, because each move of a started drag has already been passed to the
// page.
void TDesignerVisualArea::MouseRelease()
{
    fUserAction = UA_KerningNone;
}

// Draws dotted lines at aX0 and aX2, a framed bar from aX0 to aX1 with aAdvance centred beside it,
// and a filled bar from aX1 to aX2 for the change: green to the right, red to the left.
void DrawAdvanceMarkers(QPainter &aPainter, QSize aSize, int aX0, int aX1, int aX2, int aAdvance, bool aTop,
                        const QColor &aBackground)
{
    const QColor navy(0, 0, 128);
    aPainter.setBrush(aBackground);
    aPainter.setPen(QPen(navy, 0, Qt::DotLine));
    aPainter.drawLine(aX0, 0, aX0, aSize.height());
    aPainter.drawLine(aX2, 0, aX2, aSize.height());
    const QFontMetrics metrics = aPainter.fontMetrics();
    const int barTop = aTop ? 0 : aSize.height() - 8;
    const QString text = QStringLiteral(" %1 ").arg(aAdvance);
    // At the bottom, a height of 400 and a text height of 15 put the text at 368 to 383, nine
    // pixels above the bar at 392.
    const int textTop = aTop ? 9 : aSize.height() - metrics.height() - 9 - 8;
    aPainter.setPen(navy);
    aPainter.drawText(QRect((aX0 + aX1) / 2 - metrics.horizontalAdvance(text) / 2, textTop,
                            metrics.horizontalAdvance(text), metrics.height()),
                      Qt::AlignCenter, text);
    aPainter.setBrush(Qt::NoBrush);
    // A QRect made from two points includes both, so + 7 gives eight rows. min and max keep it
    // valid when aX1 lies left of aX0.
    aPainter.drawRect(QRect(QPoint(std::min(aX0, aX1), barTop), QPoint(std::max(aX0, aX1), barTop + 7)));
    if (aX1 != aX2) {
        const QColor change = aX2 > aX1 ? QColor(Qt::green) : QColor(Qt::red);
        aPainter.fillRect(QRect(QPoint(std::min(aX1, aX2), barTop), QPoint(std::max(aX1, aX2), barTop + 7)), change);
    }
}

} // namespace vt::otdesigner
