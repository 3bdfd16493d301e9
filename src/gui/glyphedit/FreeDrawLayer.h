// The free-draw tool's strokes: round-brush strokes in font units that paint
// (black) or erase (background colour), each a list of points extended as
// the mouse moves, with an optional horizontal or vertical lock while Shift
// is held. The layer draws itself into a QPainter at any scroll position and
// scale, and renders the tracing bitmap the glyph's contours are traced from.
#pragma once

#include "gui/glyphedit/DragData.h"

#include <QColor>
#include <QImage>
#include <QPoint>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace vt {

struct TShapePoint {
    double X = 0;
    double Y = 0;
};

enum TShapeDirection { sdUnknown, sdHor, sdVert };

// One stroke.
class TFreeDrawShape {
public:
    static constexpr int kMinBrushWidth = 1;
    static constexpr int kMaxBrushWidth = 512;

    // The width is kept within 1..512.
    TFreeDrawShape(int aBrushWidth, bool aDraw);

    int BrushWidth() const { return fBrushWidth; }
    bool Draw() const { return fDraw; }
    const std::vector<TShapePoint> &Points() const { return fShape; }

    void SetStartPoint(double aX, double aY) { Move({}, aX, aY); }
    // With Shift, the first move beyond 0.001 units chooses the axis every
    // later point keeps to; releasing Shift forgets it.
    void Move(TShiftState aShift, double aX, double aY);
    void DrawFMX(QPainter &aCanvas, const TCoordinatePoint &aScrollPos, const QColor &aBackgroundColor,
                 double aScale) const;
    void GlobalInc();
    void GlobalDec();

private:
    std::vector<TShapePoint> fShape;
    TShapeDirection fShapeDirection = sdUnknown;
    int fBrushWidth;
    bool fDraw;
};

class TFreeDrawShapes {
public:
    TFreeDrawShape *Add(int aBrushWidth, bool aDraw, double aX, double aY);
    int Count() const { return int(fShapes.size()); }
    const TFreeDrawShape &operator[](int aIndex) const { return *fShapes.at(size_t(aIndex)); }
    void Clear() { fShapes.clear(); }
    void RemoveLast();
    void DrawFMX(QPainter &aCanvas, const TCoordinatePoint &aScrollPos, const QColor &aBackgroundColor,
                 double aScale) const;
    void GlobalInc();
    void GlobalDec();
    const TFreeDrawShape *Last() const { return fShapes.empty() ? nullptr : fShapes.back().get(); }

private:
    std::vector<std::unique_ptr<TFreeDrawShape>> fShapes;
};

// The bitmap the strokes are traced from: a square of 4a units from (-a, -a),
// a pixel being `fMultiplier` units.
struct TFreeDrawTracing {
    int fA = 0;
    double fMultiplier = 1;
    int fSize = 0;
    QImage fBitmap;
    QPoint fPosition;
};

class TFreeDrawLayer {
public:
    // Fired after Start, Move, RemoveLastStroke and Clear.
    std::function<void()> OnChange;

    const TFreeDrawShapes &Strokes() const { return fStrokes; }
    // The brush preview's width.
    int BrushWidth() const { return fBrushWidth; }
    void SetBrushWidth(int aValue);
    bool IsEmpty() const { return fStrokes.Count() == 0; }

    void Start(int aBrushWidth, bool aDraw, double aX, double aY);
    // Nothing without a current stroke (none was started, or it was removed).
    void Move(TShiftState aShift, double aX, double aY);
    void RemoveLastStroke();
    void Clear();
    void GlobalInc();
    void GlobalDec();
    // Round caps and joins, antialiased; later strokes cover earlier ones.
    void DrawFMX(QPainter &aCanvas, const TCoordinatePoint &aScrollPos, const QColor &aBackgroundColor,
                 double aScale) const;
    // The strokes drawn black on white for a font of that size.
    TFreeDrawTracing TracingBitmap(int aUnitsPerEm) const;

private:
    void Changed();

    TFreeDrawShapes fStrokes;
    TFreeDrawShape *fCurrentStroke = nullptr;
    int fBrushWidth = 64;
};

} // namespace vt
