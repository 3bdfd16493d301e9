// Direct outline drawing: element lists become painter paths that are filled
// and stroked on an image with the options of a TOutlineDrawOptions record,
// over the background, the metric shading, the underline and strikethrough
// bars, with point markers on top. Layers draw themselves onto images through
// the process-wide pool of reusable images (TBitmapPool).
//
// One image type serves every caller, so the pixel copies between bitmap
// kinds reduce to plain image copies, stretching an image into a rectangle is
// QPainter::drawImage, and the warm-up of the graphics stack has nothing to do.
// A "scene" is one active QPainter on the image.
#pragma once

#include "model/outlines/OutlineElements.h"

#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

#include <memory>
#include <vector>

namespace vt {

class TBaseGlyphLayer;
class TBaseLayer;

// Font units to image pixels: a font point (x, y) lands at
// (Origin.X + Scale * x, Origin.Y - Scale * y).
struct TOutlinePositionScaleTransformData {
    const TBaseLayer *Layer = nullptr; // the variation location to draw; nil: the default master
    QPointF Origin;                    // kept in single precision
    double Scale = 1;                  // pixels per font unit

    TCM Matrix() const;
    // A mapped point, rounded to single precision.
    QPointF MapPoint(double aX, double aY) const;
};

namespace DrawItDirect {

void DrawOutline(QImage &aCanvas, const TOutlineElements &aElements, const TOutlineDrawOptions &aOptions,
                 const TOutlinePositionScaleTransformData &aTransform);
// The listed valid element indexes only.
void DrawSelectedElements(QImage &aCanvas, const TOutlineElements &aElements, const TElementSelection &aSelection,
                          const TOutlinePositionScaleTransformData &aTransform, const TOutlineDrawOptions &aOptions);
// Raises "Invalid GlyphOutlineMode" for a mode that is neither a fill rule nor
// stroke-only drawing.
void DrawOutlinePaths(QImage &aCanvas, const TOutlineElements &aElements, const QPainterPath &aClosed,
                      const TOutlinePositionScaleTransformData &aTransform, const TOutlineDrawOptions &aOptions,
                      const QPainterPath &aOpen);
// The same on an active painter whose device is aSize device pixels large
// (a printer page, which is drawn on directly rather than through an image).
void DrawOutlinePaths(QPainter &aPainter, const QSize &aSize, const TOutlineElements &aElements,
                      const QPainterPath &aClosed, const TOutlinePositionScaleTransformData &aTransform,
                      const TOutlineDrawOptions &aOptions, const QPainterPath &aOpen);
// Background and metric shading only, for glyphs whose layers draw themselves.
void DrawGlyphBackground(QImage &aCanvas, const TOutlineDrawOptions &aOptions,
                         const TOutlinePositionScaleTransformData &aTransform);
// On the active painter of an image of aSize.
void FillBackground(QPainter &aPainter, const QSize &aSize, const TOutlineDrawOptions &aOptions);
void DrawMetricsShading(QPainter &aPainter, const QSize &aSize, const TOutlineDrawOptions &aOptions,
                        const TCM &aMatrix);
// Renders an SVG glyph document (origin on the baseline, y down, in font
// units); true when it drew.
bool DrawSvgLayer(QImage &aCanvas, const QByteArray &aSvgDocument, int aUnitsPerEm,
                  const TOutlinePositionScaleTransformData &aTransform, const TOutlineDrawOptions &aOptions);
// The layer draws itself on a pooled image that starts as a copy of aBitmap
// (unless the options clear the background) and is copied back.
void DrawLayerOnBitmap(QImage &aBitmap, TBaseGlyphLayer &aLayer, const TOutlineDrawOptions &aOptions,
                       const TOutlinePositionScaleTransformData &aTransform);
// aTarget becomes a copy of aSource, converted to 32 bits per pixel; false
// for an empty source.
bool CopyBitmapPixels(const QImage &aSource, QImage &aTarget);
void StretchDrawDIB(QPainter &aCanvas, const QRect &aRect, const QImage &aBitmap);
// Moved by -aThickness / 2 on both axes, so a stroke that thick covers whole
// pixels.
QRectF OffsetRectByHalfStroke(const QRectF &aRect, double aThickness);
QPointF OffsetPointByHalfStroke(const QPointF &aPoint, double aThickness);
void WarmUp();
// Zoomed-out outlines get thinner strokes, never under one pixel.
double LineWidth(double aScale, double aWidth);

} // namespace DrawItDirect

// Reusable drawing images. The most recently used sit at the front; the pool
// keeps up to fMaxPoolSize objects, grows past that while all are locked and
// shrinks again at later look-ups. Safe to use from several threads.
class TBitmapPool {
public:
    static constexpr int MaxPoolSize = 4;

    // An image of exactly aWidth x aHeight pixels, locked for the caller
    // until UnlockBitmap.
    QImage *LockBitmapBySize(int aWidth, int aHeight);
    // An image the pool does not hold is ignored.
    void UnlockBitmap(const QImage *aBitmap);
    int Count();

private:
    struct TBitmapPoolObject {
        bool Locked = false;
        bool Flush = false;
        std::unique_ptr<QImage> Bitmap;
        bool Available() const { return !Locked && !Flush; }
    };
    QImage *findLocked(int aWidth, int aHeight);

    QMutex fLock;
    std::vector<std::unique_ptr<TBitmapPoolObject>> fList;
    int fMaxPoolSize = MaxPoolSize;
};

// Locks a pooled image for one scope and unlocks it also on failure.
class TPooledBitmap {
public:
    TPooledBitmap(TBitmapPool &aPool, int aWidth, int aHeight)
        : fPool(aPool), fBitmap(aPool.LockBitmapBySize(aWidth, aHeight))
    {
    }
    ~TPooledBitmap() { fPool.UnlockBitmap(fBitmap); }
    TPooledBitmap(const TPooledBitmap &) = delete;
    TPooledBitmap &operator=(const TPooledBitmap &) = delete;
    QImage &Bitmap() const { return *fBitmap; }

private:
    TBitmapPool &fPool;
    QImage *fBitmap;
};

// The program's pool: created at start-up, freed at shut-down.
TBitmapPool *GlobalBitmapPool();

void InitializeDrawItDirectUnit();
void FinalizeDrawItDirectUnit();

} // namespace vt
