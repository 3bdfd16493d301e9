/*
 * Paints glyph outlines, SVG glyph documents and whole layers into images through QPainter. An
 * outline is first collected as closed and open paths in canvas coordinates, then painted from
 * back to front: background and tag colours, metrics shading, fill, line, underline and
 * strikethrough bars, nodes. DrawLayerOnBitmap lets a layer paint into a scratch image from a
 * bitmap pool and copies the result back. The global pool exists only between
 * InitializeDrawItDirectUnit and FinalizeDrawItDirectUnit, and a mutex guards the list of images
 * in a pool.
 */
#include "model/outlines/layers/DrawItDirect.h"

#include "model/outlines/layers/GlyphLayer.h"

#include "framework/Exception.h"
#include "model/vocabulary/FontDataTypes.single.h"

#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// Four bytes a pixel, which the row copy in CopyBitmapPixels counts on.
constexpr QImage::Format kBitmapFormat = QImage::Format_ARGB32_Premultiplied;
// How far the side-bearing shading reaches beyond the image, so that a
// slanted edge still covers it: the shear moves a row by at most |t| times
// its distance from the baseline. No further: the raster engine splits
// large fills over threads, which costs far more than the small fill itself.
double shadingReach(const QRectF &aCanvas, const QPointF &aBaseline, double aShear)
{
    // The sum of baseline height and image height bounds the distance of any row, even with the
    // baseline outside the image. Width 100, height 50, baseline at 40 and a shear of 0.2 give 100
    // + 0.2 * 90 + 1 = 119.
    return aCanvas.width() + std::abs(aShear) * (std::abs(aBaseline.y()) + aCanvas.height()) + 1;
}

// Null outside the span between initialising and finalising; DrawLayerOnBitmap then uses a pool of
// its own.
std::unique_ptr<TBitmapPool> gBitmapPool;

// fromRgba keeps the alpha, which the QColor constructor taking a QRgb would drop.
QColor toColor(TAlphaColor aColor)
{
    return QColor::fromRgba(aColor);
}

// Each colour channel 30 darker, clamped at 0; alpha kept.
QColor darkened(TAlphaColor aColor)
{
    const QColor c = toColor(aColor);
    return QColor(std::max(c.red() - 30, 0), std::max(c.green() - 30, 0), std::max(c.blue() - 30, 0), c.alpha());
}

// Fills aPath with aColor at aOpacity. Over a background just laid in one
// opaque colour the blend is itself one opaque colour, which the raster
// engine fills on the calling thread; a translucent fill of more than a few
// dozen rows it splits over worker threads, which costs a small image (a
// cell of the overview) far more than the fill.
void fillTranslucent(QPainter &aPainter, const QPainterPath &aPath, const QColor &aColor, double aOpacity,
                     const TOutlineDrawOptions &aOptions)
{
    const QColor background = toColor(aOptions.BackgroundColor);
    if (aOptions.FillBackground && background.alpha() == 255) {
        // At opacity 0.4 a channel of 225 over 255 becomes 0.4 * 225 + 0.6 * 255 = 243.
        const auto mix = [aOpacity](int aOver, int aUnder) {
            return int(std::lround(aOpacity * aOver + (1 - aOpacity) * aUnder));
        };
        aPainter.fillPath(aPath, QColor(mix(aColor.red(), background.red()), mix(aColor.green(), background.green()),
                                        mix(aColor.blue(), background.blue())));
        return;
    }
    // Saved and restored so that the opacity does not carry over to whatever is painted next.
    aPainter.save();
    aPainter.setOpacity(aOpacity);
    aPainter.fillPath(aPath, aColor);
    aPainter.restore();
}

// The width is in the painter's units and does not follow the outline's scale, since the paths
// arrive already mapped. Round caps let the ends of an open contour reach half a width beyond its
// end points.
QPen solidPen(TAlphaColor aColor, double aWidth, Qt::PenCapStyle aCap = Qt::RoundCap,
              Qt::PenJoinStyle aJoin = Qt::RoundJoin)
{
    return QPen(QBrush(toColor(aColor)), aWidth, Qt::SolidLine, aCap, aJoin);
}

void strokePath(QPainter &aPainter, const QPainterPath &aPath, TAlphaColor aColor, double aWidth)
{
    aPainter.strokePath(aPath, solidPen(aColor, aWidth));
}

// Qt's rasterizer cuts a curve into lines up to about a fifth of a pixel
// from it, which moves the edge pixels of a glyph drawn at text sizes by a
// visible share; filled outlines are cut into lines this close first.
constexpr double kFillFlatness = 1.0 / 64;
// Bounds the work for a hugely enlarged curve. The cap takes over above a bend of 131072, from
// where the pieces may stray further than kFillFlatness.
constexpr int kMaxCurveSteps = 1024;

// The cubic from the path's current point in equal steps: n of them keep it
// within max|B''| / (8 n^2) of the chords, and max|B''| is at most six times
// the larger second difference of its points.
void addFlattenedCubic(QPainterPath &aPath, const QPointF &aControl1, const QPointF &aControl2, const QPointF &aEnd)
{
    const QPointF start = aPath.currentPosition();
    const QPointF first = start - 2 * aControl1 + aControl2;
    const QPointF second = aControl1 - 2 * aControl2 + aEnd;
    const double bend = 6 * std::max(std::hypot(first.x(), first.y()), std::hypot(second.x(), second.y()));
    // A bend of 8 gives sqrt(8 / 0.125) = 8 steps, which is just 1/64 off the curve. Evenly spaced
    // points on a straight line have bend 0, and the clamp turns that into one step.
    const int steps = std::clamp(int(std::ceil(std::sqrt(bend / (8 * kFillFlatness)))), 1, kMaxCurveSteps);
    for (int i = 1; i < steps; ++i) {
        const double t = double(i) / steps;
        const double u = 1 - t;
        aPath.lineTo(u * u * u * start + 3 * u * u * t * aControl1 + 3 * u * t * t * aControl2 + t * t * t * aEnd);
    }
    // Ends on the given point itself and not on a computed one, so rounding leaves no gap before
    // the next segment.
    aPath.lineTo(aEnd);
}

// Builds a new path, so the caller's path keeps its curves and fill rule for the strokes that
// follow.
QPainterPath filledWith(const QPainterPath &aPath, Qt::FillRule aRule)
{
    QPainterPath path;
    path.setFillRule(aRule);
    for (int i = 0; i < aPath.elementCount(); ++i) {
        const QPainterPath::Element element = aPath.elementAt(i);
        if (element.isMoveTo()) {
            path.moveTo(element);
        } else if (element.isLineTo()) {
            path.lineTo(element);
        } else if (element.isCurveTo() && i + 2 < aPath.elementCount()) {
            // Qt stores a cubic as three elements: the first control point, then two data elements
            // with the second control point and the end. All three are used up here; the loop's
            // own increment takes the first and the line below the other two.
            addFlattenedCubic(path, element, aPath.elementAt(i + 1), aPath.elementAt(i + 2));
            i += 2;
        }
    }
    return path;
}

// The bar between two font-unit heights across the advance width.
void fillBar(QPainter &aPainter, const TOutlinePositionScaleTransformData &aTransform, int aAdvanceWidth,
             int aPosition, int aThickness, TAlphaColor aColor)
{
    // The position is the upper edge and the thickness extends downwards: position -100 with
    // thickness 50 covers -100 to -150, which at scale 0.1 and origin y 80 are canvas heights 90
    // to 95. Normalising keeps the rectangle valid when a width or thickness is negative.
    const QPointF a = aTransform.MapPoint(0, aPosition);
    const QPointF b = aTransform.MapPoint(aAdvanceWidth, aPosition - aThickness);
    aPainter.fillRect(QRectF(a, b).normalized(), toColor(aColor));
}

// Throws for any other mode, so the drawing code can treat whatever is neither open nor alternate
// as winding.
void checkOutlineMode(TGlyphOutlineMode aMode)
{
    if (aMode != gomFMX_Winding && aMode != gomFMX_Alternate && aMode != gomFMX_OpenContours)
        throw Exception(QStringLiteral("Invalid GlyphOutlineMode"));
}

void drawNodes(QPainter &aPainter, const TOutlineElements &aElements, const TOutlineDrawOptions &aOptions,
               const TOutlinePositionScaleTransformData &aTransform)
{
    aPainter.setPen(Qt::NoPen);
    aPainter.setBrush(toColor(aOptions.NodeColor));
    for (int i = 0; i < aElements.Count(); ++i) {
        const TOutlinePath *path = aElements[i]->AsPath();
        if (!path)
            continue;
        // The radii are not multiplied by the scale, so nodes keep their size at every zoom.
        // Elements that are not paths, such as components, show none.
        for (const TTrueTypePoint *p : path->Contour()) {
            const double r = p->OnCurve ? aOptions.NodeRadiusOn : aOptions.NodeRadiusOff;
            aPainter.drawEllipse(aTransform.MapPoint(p->Coordinate.X, p->Coordinate.Y), r, r);
        }
    }
}

} // namespace

// Rows are x' = m[0]x + m[1]y + m[2] and y' = m[3]x + m[4]y + m[5]. The negative m[4] turns font
// units, where y grows upwards, into canvas rows, where it grows downwards.
TCM TOutlinePositionScaleTransformData::Matrix() const
{
    TCM m;
    m[0] = Scale;
    m[4] = -Scale;
    m[2] = SinglePrecision(Origin.x());
    m[5] = SinglePrecision(Origin.y());
    return m;
}

// Rounds the origin to single precision as Matrix() does; keep the two alike, or nodes and bars
// drift from the paths. Scale 0.5 and origin (10, 100) take the point (40, 60) to (30, 70).
QPointF TOutlinePositionScaleTransformData::MapPoint(double aX, double aY) const
{
    return QPointF(SinglePrecision(SinglePrecision(Origin.x()) + Scale * aX),
                   SinglePrecision(SinglePrecision(Origin.y()) - Scale * aY));
}

namespace DrawItDirect {

double LineWidth(double aScale, double aWidth)
{
    // Below a scale of 0.25 the line thins in proportion, but never under one pixel: width 3 gives
    // 1.2 at scale 0.1 and 1 at 0.05. At 0.25 both branches agree, so zooming shows no jump.
    return aScale < 0.25 ? std::max(1.0, aScale * 4 * aWidth) : std::max(1.0, aWidth);
}

void DrawOutline(QImage &aCanvas, const TOutlineElements &aElements, const TOutlineDrawOptions &aOptions,
                 const TOutlinePositionScaleTransformData &aTransform)
{
    QPainterPath closed, open;
    // The scale goes into the paths here, so the painter itself needs no transform.
    aElements.AddToPath(closed, open, aOptions, aTransform.Matrix());
    DrawOutlinePaths(aCanvas, aElements, closed, aTransform, aOptions, open);
}

void DrawSelectedElements(QImage &aCanvas, const TOutlineElements &aElements, const TElementSelection &aSelection,
                          const TOutlinePositionScaleTransformData &aTransform, const TOutlineDrawOptions &aOptions)
{
    QPainterPath closed, open;
    const TCM matrix = aTransform.Matrix();
    // An index that no longer fits the element list is passed over.
    for (int index : aSelection.List())
        if (aElements.ValidIndex(index))
            aElements[index]->AddToPath(closed, open, aOptions, matrix);
    DrawOutlinePaths(aCanvas, aElements, closed, aTransform, aOptions, open);
}

void DrawOutlinePaths(QImage &aCanvas, const TOutlineElements &aElements, const QPainterPath &aClosed,
                      const TOutlinePositionScaleTransformData &aTransform, const TOutlineDrawOptions &aOptions,
                      const QPainterPath &aOpen)
{
    // Checked ahead of the size, so a wrong mode is reported for an empty canvas as well.
    checkOutlineMode(aOptions.GlyphOutlineMode);
    if (aCanvas.width() == 0 || aCanvas.height() == 0)
        return;
    QPainter painter;
    // begin() fails for an image Qt cannot paint on; the call then draws nothing.
    if (!painter.begin(&aCanvas))
        return;
    DrawOutlinePaths(painter, aCanvas.size(), aElements, aClosed, aTransform, aOptions, aOpen);
}

void DrawOutlinePaths(QPainter &aPainter, const QSize &aSize, const TOutlineElements &aElements,
                      const QPainterPath &aClosed, const TOutlinePositionScaleTransformData &aTransform,
                      const TOutlineDrawOptions &aOptions, const QPainterPath &aOpen)
{
    const TGlyphOutlineMode mode = aOptions.GlyphOutlineMode;
    checkOutlineMode(mode);
    aPainter.setRenderHint(QPainter::Antialiasing);
    // Has to be first: it overwrites the pixels under it instead of blending with them.
    FillBackground(aPainter, aSize, aOptions);
    DrawMetricsShading(aPainter, aSize, aOptions, aTransform.Matrix());

    // Nothing is filled in this mode. Closed and open contours are both stroked, in the fill
    // colour.
    if (mode == gomFMX_OpenContours) {
        if (aOptions.FillOutline) {
            const double width = LineWidth(aTransform.Scale, aOptions.StrokeWidth);
            strokePath(aPainter, aClosed, aOptions.FillColor, width);
            strokePath(aPainter, aOpen, aOptions.FillColor, width);
        }
    } else if (aOptions.FillOutline) {
        // With the alternate rule, areas covered twice become holes whatever the contour
        // direction; with winding, the directions decide.
        const Qt::FillRule rule = mode == gomFMX_Alternate ? Qt::OddEvenFill : Qt::WindingFill;
        const QColor fill = toColor(aOptions.FillColor);
        aPainter.fillPath(filledWith(aClosed, rule), fill);
        // fillPath closes each open subpath with a straight line, so open contours are filled only
        // where the edit mode asks for them to be closed.
        if (aOptions.EditMode && aOptions.OpenContourMode == ocmClose)
            aPainter.fillPath(filledWith(aOpen, rule), fill);
    }
    // Strokes the original curves and not the flattened copy made for the fill. Open contours get
    // a line in edit mode only.
    if (aOptions.DrawLine) {
        const double width = LineWidth(aTransform.Scale, aOptions.PenWidth);
        strokePath(aPainter, aClosed, aOptions.LineColor, width);
        if (aOptions.EditMode)
            strokePath(aPainter, aOpen, aOptions.LineColor, width);
    }

    if (aOptions.ShowUnderline)
        fillBar(aPainter, aTransform, aOptions.AdvanceWidth, aOptions.UnderlinePosition, aOptions.UnderlineThickness,
                aOptions.LineColor);
    if (aOptions.ShowStrikethrough)
        fillBar(aPainter, aTransform, aOptions.AdvanceWidth, aOptions.StrikethroughPosition,
                aOptions.StrikethroughSize, aOptions.LineColor);
    if (aOptions.ShowNodes)
        drawNodes(aPainter, aElements, aOptions, aTransform);
}

// Paints the two lowest steps of DrawOutlinePaths without a glyph, for the same options and
// transform.
void DrawGlyphBackground(QImage &aCanvas, const TOutlineDrawOptions &aOptions,
                         const TOutlinePositionScaleTransformData &aTransform)
{
    QPainter painter;
    if (!painter.begin(&aCanvas))
        return;
    FillBackground(painter, aCanvas.size(), aOptions);
    DrawMetricsShading(painter, aCanvas.size(), aOptions, aTransform.Matrix());
}

void FillBackground(QPainter &aPainter, const QSize &aSize, const TOutlineDrawOptions &aOptions)
{
    if (!aOptions.FillBackground || !aPainter.isActive())
        return;
    const QRect all(QPoint(0, 0), aSize);
    const QPainter::CompositionMode before = aPainter.compositionMode();
    // Source mode replaces what was there, so a translucent background does not let old pixels
    // through. The earlier mode comes back before the tags, which are meant to blend over the
    // background.
    aPainter.setCompositionMode(QPainter::CompositionMode_Source);
    aPainter.fillRect(all, toColor(aOptions.BackgroundColor));
    aPainter.setCompositionMode(before);
    const double centre = aSize.width() / 2.0;
    // The glyph's tag takes the left half and the layer's tag the right; an image 25 wide splits
    // at 12.5. A colour of 0 means no tag.
    if (aOptions.IncludeLayerTag) {
        if (aOptions.GlyphTagColor != 0)
            aPainter.fillRect(QRectF(0, 0, centre, aSize.height()), toColor(aOptions.GlyphTagColor));
        if (aOptions.LayerTagColor != 0)
            aPainter.fillRect(QRectF(centre, 0, aSize.width() - centre, aSize.height()),
                              toColor(aOptions.LayerTagColor));
    } else if (aOptions.GlyphTagColor != 0) {
        aPainter.fillRect(all, toColor(aOptions.GlyphTagColor));
    }
}

void DrawMetricsShading(QPainter &aPainter, const QSize &aSize, const TOutlineDrawOptions &aOptions,
                        const TCM &aMatrix)
{
    if (!aOptions.ShowMetrics)
        return;
    auto map = [&aMatrix](double x, double y) {
        return QPointF(SinglePrecision(aMatrix[0] * x + aMatrix[1] * y + aMatrix[2]),
                       SinglePrecision(aMatrix[3] * x + aMatrix[4] * y + aMatrix[5]));
    };
    const QPointF p0 = map(aOptions.SlantOffset, 0);
    const QRectF r(0, 0, aSize.width(), aSize.height());
    // Shear about p0's height: canvas y grows downwards, so a negative
    // angle leans the lines to the right above the baseline.
    const double t = std::tan(aOptions.SlantAngle * M_PI / 180);
    // Gives x' = x + t * (y - p0.y), so the baseline row stays in place. At -10 degrees t is about
    // -0.176, and a point 100 rows above the baseline moves 17.6 to the right.
    const QTransform shear(1, 0, t, 1, -p0.y() * t, 0);
    const double reach = shadingReach(r, p0, t);
    // With an advance width, the areas left of the origin and right of the advance are shaded and
    // the glyph's own space stays clear.
    if (aOptions.AdvanceWidth != 0) {
        const QPointF p1 = map(aOptions.SlantOffset + aOptions.AdvanceWidth, 0);
        QPainterPath sides;
        sides.addRect(QRectF(QPointF(r.left() - reach, r.top()), QPointF(p0.x(), r.bottom())));
        sides.addRect(QRectF(QPointF(p1.x(), r.top()), QPointF(r.right() + reach, r.bottom())));
        fillTranslucent(aPainter, shear.map(sides), darkened(aOptions.BackgroundColor), 0.4, aOptions);
    } else {
        // Without an advance there is no right edge: the whole image gets a faint tint, and a thin
        // slanted line marks the origin. The reach puts the rectangle's far edge outside the
        // image.
        QPainterPath all;
        all.addRect(r);
        fillTranslucent(aPainter, all, toColor(aOptions.LineColor), 0.04, aOptions);
        QPainterPath left;
        left.addRect(QRectF(QPointF(r.left() - reach, r.top()), QPointF(p0.x(), r.bottom())));
        aPainter.strokePath(shear.map(left), solidPen(aOptions.LineColor, 0.1));
    }
    aPainter.setPen(solidPen(aOptions.LineColor, 0.1));
    aPainter.drawLine(QPointF(r.left(), p0.y()), QPointF(r.right(), p0.y()));
}

bool DrawSvgLayer(QImage &aCanvas, const QByteArray &aSvgDocument, int aUnitsPerEm,
                  const TOutlinePositionScaleTransformData &aTransform, const TOutlineDrawOptions &aOptions)
{
    if (aCanvas.isNull() || aUnitsPerEm <= 0)
        return false;
    QSvgRenderer renderer(aSvgDocument);
    // Fails before anything is painted, so on an unreadable document the canvas keeps its pixels
    // and the caller can still draw something else.
    if (!renderer.isValid())
        return false;
    QPainter painter;
    if (!painter.begin(&aCanvas))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    FillBackground(painter, aCanvas.size(), aOptions);
    DrawMetricsShading(painter, aCanvas.size(), aOptions, aTransform.Matrix());
    // The document's own units are font units with the origin on the
    // baseline; any square of them maps linearly, so one wide enough for
    // glyphs that reach far beyond the em is taken.
    const double reach = 4.0 * aUnitsPerEm;
    renderer.setViewBox(QRectF(-reach, -reach, 2 * reach, 2 * reach));
    // The target is the same square in canvas units, so the origin falls on Origin. With 1000
    // units, scale 0.1 and origin (50, 80), it starts at (-350, -320) and is 800 wide, and its
    // centre is (50, 80). No flip is needed, as y grows downwards in SVG too.
    const QPointF topLeft(aTransform.Origin.x() - reach * aTransform.Scale,
                          aTransform.Origin.y() - reach * aTransform.Scale);
    renderer.render(&painter, QRectF(topLeft, QSizeF(2 * reach * aTransform.Scale, 2 * reach * aTransform.Scale)));
    return true;
}

void DrawLayerOnBitmap(QImage &aBitmap, TBaseGlyphLayer &aLayer, const TOutlineDrawOptions &aOptions,
                       const TOutlinePositionScaleTransformData &aTransform)
{
    if (aBitmap.isNull() || aBitmap.width() == 0 || aBitmap.height() == 0)
        return;
    if (aBitmap.format() != kBitmapFormat)
        aBitmap.convertTo(kBitmapFormat);
    // Declared before the pooled bitmap, so it is destroyed after it and outlives the image lent
    // from it.
    TBitmapPool local;
    TPooledBitmap pooled(GlobalBitmapPool() ? *GlobalBitmapPool() : local, aBitmap.width(), aBitmap.height());
    // Without a background of its own the glyph is drawn over the picture.
    // With one, a layer that draws nothing must not hand back what the pooled
    // image last held.
    if (!aOptions.FillBackground)
        CopyBitmapPixels(aBitmap, pooled.Bitmap());
    else
        pooled.Bitmap().fill(toColor(aOptions.BackgroundColor));
    // The layer paints on the scratch image only. Should it throw, aBitmap still has its earlier
    // picture, apart from the change of format.
    aLayer.DrawOnBitmap(pooled.Bitmap(), aOptions, aTransform);
    CopyBitmapPixels(pooled.Bitmap(), aBitmap);
}

// Returns false and leaves the target alone when the source is empty. Otherwise the target ends up
// with the source's size and the bitmap format, and gets a new pixel buffer if either differed.
bool CopyBitmapPixels(const QImage &aSource, QImage &aTarget)
{
    if (aSource.width() == 0 || aSource.height() == 0)
        return false;
    if (aTarget.size() != aSource.size() || aTarget.format() != kBitmapFormat)
        aTarget = QImage(aSource.size(), kBitmapFormat);
    const QImage source = aSource.convertToFormat(kBitmapFormat);
    const qsizetype rowBytes = qsizetype(source.width()) * 4;
    // Goes row by row through scanLine, so it does not depend on how the two images lay out their
    // rows in memory.
    for (int y = 0; y < source.height(); ++y)
        std::copy_n(source.constScanLine(y), rowBytes, aTarget.scanLine(y));
    return true;
}

void StretchDrawDIB(QPainter &aCanvas, const QRect &aRect, const QImage &aBitmap)
{
    if (aRect.isEmpty())
        return;
    aCanvas.drawImage(aRect, aBitmap);
}

// Moves the rectangle up and to the left by half the stroke and keeps its size: a thickness of 3
// shifts it by 1.5.
QRectF OffsetRectByHalfStroke(const QRectF &aRect, double aThickness)
{
    return aRect.translated(-aThickness / 2, -aThickness / 2);
}

QPointF OffsetPointByHalfStroke(const QPointF &aPoint, double aThickness)
{
    return aPoint - QPointF(aThickness / 2, aThickness / 2);
}

void WarmUp()
{
}

} // namespace DrawItDirect

// Takes fLock itself; LockBitmapBySize calls it without holding it. Returns null when the caller
// should add a new image.
QImage *TBitmapPool::findLocked(int aWidth, int aHeight)
{
    QMutexLocker lock(&fLock);
    // Once over the limit, the pool is trimmed to one below it, leaving room for a new image: with
    // a limit of 4, six free images become three. The list is ordered by last use, so the oldest
    // go first, and images in use stay.
    if (int(fList.size()) > fMaxPoolSize)
        for (int i = int(fList.size()) - 1; i >= 0 && int(fList.size()) >= fMaxPoolSize; --i)
            if (!fList[std::size_t(i)]->Locked)
                fList.erase(fList.begin() + i);

    auto takeToFront = [this](std::size_t aIndex) {
        std::unique_ptr<TBitmapPoolObject> object = std::move(fList[aIndex]);
        fList.erase(fList.begin() + std::ptrdiff_t(aIndex));
        object->Locked = true;
        // The image lives on the heap behind a unique_ptr, so this pointer stays valid while the
        // list entries move.
        QImage *bitmap = object->Bitmap.get();
        fList.insert(fList.begin(), std::move(object));
        return bitmap;
    };
    for (std::size_t i = 0; i < fList.size(); ++i) {
        const TBitmapPoolObject &o = *fList[i];
        if (o.Available() && o.Bitmap->width() == aWidth && o.Bitmap->height() == aHeight)
            return takeToFront(i);
    }
    // While there is room, a new image is preferred to resizing one that may fit a later request.
    if (int(fList.size()) < fMaxPoolSize)
        return nullptr;
    // The pool is full, so the free image unused for longest is given the new size. Its pixels are
    // uninitialised.
    for (std::size_t i = fList.size(); i-- > 0;)
        if (fList[i]->Available()) {
            *fList[i]->Bitmap = QImage(aWidth, aHeight, kBitmapFormat);
            return takeToFront(i);
        }
    // Every image is in use; the caller then exceeds the limit, and a later call trims the list
    // again.
    return nullptr;
}

// The image may hold old or uninitialised pixels, so whoever takes it must fill it. It stays
// reserved until UnlockBitmap gets the same pointer.
QImage *TBitmapPool::LockBitmapBySize(int aWidth, int aHeight)
{
    if (QImage *found = findLocked(aWidth, aHeight))
        return found;
    // A new image is made outside the lock; only its insertion is guarded.
    auto object = std::make_unique<TBitmapPoolObject>();
    object->Bitmap = std::make_unique<QImage>(aWidth, aHeight, kBitmapFormat);
    object->Locked = true;
    QImage *bitmap = object->Bitmap.get();
    QMutexLocker lock(&fLock);
    fList.insert(fList.begin(), std::move(object));
    return bitmap;
}

// Only releases the image for reuse; the pool still owns it. A pointer the pool does not know has
// no effect.
void TBitmapPool::UnlockBitmap(const QImage *aBitmap)
{
    QMutexLocker lock(&fLock);
    for (const auto &object : fList)
        if (object->Bitmap.get() == aBitmap)
            object->Locked = false;
}

// Counts images in use as well as free ones.
int TBitmapPool::Count()
{
    QMutexLocker lock(&fLock);
    return int(fList.size());
}

TBitmapPool *GlobalBitmapPool()
{
    return gBitmapPool.get();
}

// The global pointer itself has no lock, so set it before other threads draw. A second call
// destroys the earlier pool with its images.
void InitializeDrawItDirectUnit()
{
    gBitmapPool = std::make_unique<TBitmapPool>();
}

// Frees the pooled images, so none of them may still be in use.
void FinalizeDrawItDirectUnit()
{
    gBitmapPool.reset();
}

} // namespace vt
