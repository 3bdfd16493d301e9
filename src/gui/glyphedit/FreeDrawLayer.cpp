/*
 * Collects pointer moves as strokes in font units and paints them in order, so an erasing stroke
 * hides what came before it and later strokes can cover it again. The layer passes Start and Move
 * on to its current stroke, which the stroke list owns. One drawing path serves both a caller's
 * canvas and the tracing bitmap. Font y grows upwards and is negated for the canvas.
 */
#include "gui/glyphedit/FreeDrawLayer.h"

#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

constexpr double kLockThreshold = 0.001;

int ClampBrushWidth(int aWidth)
{
    return std::clamp(aWidth, TFreeDrawShape::kMinBrushWidth, TFreeDrawShape::kMaxBrushWidth);
}

} // namespace

// --- one stroke ---------------------------------------------------------------------

TFreeDrawShape::TFreeDrawShape(int aBrushWidth, bool aDraw) : fBrushWidth(ClampBrushWidth(aBrushWidth)), fDraw(aDraw)
{
}

// The lock is measured from the last stored point, not the stroke's start, and a tie goes to
// horizontal. From (10, 10) with Shift, a move to (14, 12) stores (14, 10), and a following (15,
// 30) becomes (15, 10).
void TFreeDrawShape::Move(TShiftState aShift, double aX, double aY)
{
    if (!fShape.empty()) {
        const TShapePoint &last = fShape.back();
        if (!aShift.testFlag(Qt::ShiftModifier))
            fShapeDirection = sdUnknown;
        else if (fShapeDirection == sdUnknown &&
                 (std::fabs(aX - last.X) > kLockThreshold || std::fabs(aY - last.Y) > kLockThreshold))
            fShapeDirection = std::fabs(aY - last.Y) > std::fabs(aX - last.X) ? sdVert : sdHor;
        if (fShapeDirection == sdHor)
            aY = last.Y;
        else if (fShapeDirection == sdVert)
            aX = last.X;
    }
    fShape.push_back({aX, aY});
}

void TFreeDrawShape::DrawFMX(QPainter &aCanvas, const TCoordinatePoint &aScrollPos, const QColor &aBackgroundColor,
                             double aScale) const
{
    if (fShape.empty())
        return;
    // Rounding to whole pixels means a stroke shorter than a pixel can collapse to its first
    // point, which is then drawn as a dot.
    const auto canvasPoint = [&](const TShapePoint &aPoint) {
        return QPointF(double(RoundToInt((aPoint.X - aScrollPos.X) * aScale)),
                       -double(RoundToInt((aPoint.Y + aScrollPos.Y) * aScale)));
    };
    QPen pen = aCanvas.pen();
    // A width that rounds to 0, such as 1 at scale 0.4, still shows: Qt draws a zero-width pen one
    // pixel wide.
    pen.setWidthF(double(RoundToInt(fBrushWidth * aScale)));
    pen.setColor(fDraw ? QColor::fromRgba(0xFF000000) : aBackgroundColor);
    aCanvas.setPen(pen);
    const QPointF first = canvasPoint(fShape.front());
    QPainterPath path(first);
    bool moved = false;
    for (const TShapePoint &point : fShape) {
        const QPointF next = canvasPoint(point);
        moved = moved || next != first;
        path.lineTo(next);
    }
    // A path that never leaves its start strokes nothing; a click still
    // leaves a round dot of the brush.
    if (moved)
        aCanvas.drawPath(path);
    else
        aCanvas.drawPoint(first);
}

void TFreeDrawShape::GlobalInc()
{
    fBrushWidth = ClampBrushWidth(fBrushWidth + 1);
}

void TFreeDrawShape::GlobalDec()
{
    fBrushWidth = ClampBrushWidth(fBrushWidth - 1);
}

// --- the strokes ---------------------------------------------------------------------

TFreeDrawShape *TFreeDrawShapes::Add(int aBrushWidth, bool aDraw, double aX, double aY)
{
    // Strokes are separate heap objects, so the returned pointer stays valid while the vector
    // grows, until that stroke is removed.
    fShapes.push_back(std::make_unique<TFreeDrawShape>(aBrushWidth, aDraw));
    fShapes.back()->SetStartPoint(aX, aY);
    return fShapes.back().get();
}

void TFreeDrawShapes::RemoveLast()
{
    if (!fShapes.empty())
        fShapes.pop_back();
}

void TFreeDrawShapes::DrawFMX(QPainter &aCanvas, const TCoordinatePoint &aScrollPos,
                              const QColor &aBackgroundColor, double aScale) const
{
    for (const auto &shape : fShapes)
        shape->DrawFMX(aCanvas, aScrollPos, aBackgroundColor, aScale);
}

// Each stroke is clamped by itself, so differences can vanish at the limits: 511 and 512 both
// become 512, and GlobalDec then makes both 511.
void TFreeDrawShapes::GlobalInc()
{
    for (const auto &shape : fShapes)
        shape->GlobalInc();
}

void TFreeDrawShapes::GlobalDec()
{
    for (const auto &shape : fShapes)
        shape->GlobalDec();
}

// --- the layer -----------------------------------------------------------------------

void TFreeDrawLayer::Changed()
{
    if (OnChange)
        OnChange();
}

void TFreeDrawLayer::SetBrushWidth(int aValue)
{
    fBrushWidth = ClampBrushWidth(aValue);
}

void TFreeDrawLayer::Start(int aBrushWidth, bool aDraw, double aX, double aY)
{
    fCurrentStroke = fStrokes.Add(aBrushWidth, aDraw, aX, aY);
    Changed();
}

void TFreeDrawLayer::Move(TShiftState aShift, double aX, double aY)
{
    if (!fCurrentStroke)
        return;
    fCurrentStroke->Move(aShift, aX, aY);
    Changed();
}

void TFreeDrawLayer::RemoveLastStroke()
{
    // The current stroke goes with the list's last one; a later Move must
    // not reach it.
    if (fCurrentStroke && fCurrentStroke == fStrokes.Last())
        fCurrentStroke = nullptr;
    fStrokes.RemoveLast();
    Changed();
}

void TFreeDrawLayer::Clear()
{
    fCurrentStroke = nullptr;
    fStrokes.Clear();
    Changed();
}

void TFreeDrawLayer::GlobalInc()
{
    SetBrushWidth(fBrushWidth + 1);
    fStrokes.GlobalInc();
}

void TFreeDrawLayer::GlobalDec()
{
    SetBrushWidth(fBrushWidth - 1);
    fStrokes.GlobalDec();
}

void TFreeDrawLayer::DrawFMX(QPainter &aCanvas, const TCoordinatePoint &aScrollPos, const QColor &aBackgroundColor,
                             double aScale) const
{
    aCanvas.save();
    aCanvas.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(Qt::SolidLine);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    aCanvas.setPen(pen);
    // Without a brush, drawPath leaves the area a curved stroke encloses unfilled.
    aCanvas.setBrush(Qt::NoBrush);
    aCanvas.setOpacity(1);
    fStrokes.DrawFMX(aCanvas, aScrollPos, aBackgroundColor, aScale);
    aCanvas.restore();
}

TFreeDrawTracing TFreeDrawLayer::TracingBitmap(int aUnitsPerEm) const
{
    TFreeDrawTracing tracing;
    // With 1000 units per em, fA is 31 * 16 = 496, the multiplier is 4960 / 256 cut to 19, then
    // 1.9, and the side is 4 * 261 = 1044 pixels. Up to 511 units, fA is 256 and the multiplier 1.
    tracing.fA = aUnitsPerEm > 511 ? (aUnitsPerEm / 32) * 16 : 256;
    tracing.fMultiplier = double((10 * tracing.fA) / 256) / 10;
    tracing.fSize = 4 * int(RoundToInt(tracing.fA / tracing.fMultiplier));
    tracing.fPosition = QPoint(-tracing.fA, -tracing.fA);
    tracing.fBitmap = QImage(tracing.fSize, tracing.fSize, QImage::Format_RGB32);
    tracing.fBitmap.fill(Qt::white);
    QPainter painter(&tracing.fBitmap);
    // This scroll position puts x = -fA at column 0 and y = 3 * fA at row 0. The white background
    // matches the fill, so erased areas look unpainted.
    DrawFMX(painter, {-double(tracing.fA), -3.0 * tracing.fA}, QColor::fromRgba(0xFFFFFFFF),
            1 / tracing.fMultiplier);
    return tracing;
}

} // namespace vt
