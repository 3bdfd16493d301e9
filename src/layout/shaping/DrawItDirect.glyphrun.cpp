/*
 * Paints a shaped run onto an image, glyph by glyph, each through its own layer. DrawGlyphRun
 * fills the background once, then walks segments and glyphs, giving each its colour, width and
 * origin under a time budget. DrawGlyphRunOnBitmap wraps it, drawing on a pooled image and copying
 * the result back, also when the budget cut the run short.
 */
#include "layout/shaping/DrawItDirect.glyphrun.h"

#include "model/outlines/layers/GlyphLayer.h"

#include <QElapsedTimer>
#include <QPainter>

namespace vt::DrawItDirect {

namespace {

constexpr int kGlyphsBeforeBudget = 200;
constexpr qint64 kBudgetMs = 1000;

qint64 MonotonicTicks()
{
    // The timer starts at the first call, so readings mean something only as differences.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// Highlighting wins over the mark and base colours, which in turn win over the normal colour.
TAlphaColor GlyphColor(const TGlyphPositioning &aGlyph, const TGlyphPositioningList *aHighlighted,
                       const TDrawColorRecord &aColors)
{
    if (aHighlighted && aHighlighted->contains(const_cast<TGlyphPositioning *>(&aGlyph)))
        return aColors.HighlightColor;
    if (aColors.ColorMarks)
        return aGlyph.ActsAsMark() ? aColors.MarkColor : aColors.BaseColor;
    return aColors.NormalColor;
}

} // namespace

int DrawGlyphRun(QImage &aBitmap, const TGlyphRun &aRun, const TGlyphPositioningList *aHighlighted,
                 const TDrawColorRecord &aColors, const TOutlineDrawOptions &aOptions, double aScale,
                 TTickCount aTickCount)
{
    if (aBitmap.isNull() || aBitmap.width() == 0 || aBitmap.height() == 0)
        return 0;
    const TTickCount ticks = aTickCount ? aTickCount : MonotonicTicks;
    const qint64 start = ticks();
    {
        // The scope ends the painter before the layers draw on the same bitmap.
        QPainter painter;
        if (!painter.begin(&aBitmap))
            return 0;
        FillBackground(painter, aBitmap.size(), aOptions);
    }
    // Glyphs must not clear each other.
    TOutlineDrawOptions options = aOptions;
    options.FillBackground = false;
    TOutlinePositionScaleTransformData transform;
    transform.Scale = aScale;
    int count = 0;
    for (int s = 0; s < aRun.Count(); ++s) {
        const TScriptSegment &segment = *aRun[s];
        transform.Layer = segment.Layer();
        for (int i = 0; i < segment.Count(); ++i) {
            const TGlyphPositioning &glyph = *segment[i];
            if (glyph.IsNewLine())
                continue;
            // Shaping's advance change is added to the glyph's own width: 600 with a kerning of
            // -50 gives 550.
            options.AdvanceWidth = glyph.AdvanceWidth() + glyph.fXAdvance;
            if (!aColors.KeepOptionColors)
                options.FillColor = GlyphColor(glyph, aHighlighted, aColors);
            const TCoordinatePoint origin = glyph.GetGlyphDrawPos();
            transform.Origin = QPointF(origin.X, origin.Y);
            if (TGlyphLayerNew *layer = glyph.DrawLayer())
                layer->DrawOnBitmap(aBitmap, options, transform);
            ++count;
            // The clock is first read again after glyph 201; from there 1000 ms still continues
            // and 1001 ms stops, with the glyph just handled included in the count.
            if (count > kGlyphsBeforeBudget) {
                const qint64 elapsed = ticks() - start;
                if (elapsed > kBudgetMs || elapsed < 0)
                    return count;
            }
        }
    }
    return count;
}

int DrawGlyphRunOnBitmap(QImage &aBitmap, const TGlyphRun &aRun, const TGlyphPositioningList *aHighlighted,
                         const TDrawColorRecord &aColors, const TOutlineDrawOptions &aOptions, double aScale,
                         TTickCount aTickCount)
{
    if (aBitmap.isNull() || aBitmap.width() == 0 || aBitmap.height() == 0)
        return 0;
    TBitmapPool local;
    // The local pool serves when no global one is set; declared first, it outlives the pooled
    // bitmap taken from it.
    TPooledBitmap pooled(GlobalBitmapPool() ? *GlobalBitmapPool() : local, aBitmap.width(), aBitmap.height());
    // Without a background of its own the run is drawn over the picture.
    if (!aOptions.FillBackground)
        CopyBitmapPixels(aBitmap, pooled.Bitmap());
    const int count = DrawGlyphRun(pooled.Bitmap(), aRun, aHighlighted, aColors, aOptions, aScale, aTickCount);
    CopyBitmapPixels(pooled.Bitmap(), aBitmap);
    return count;
}

} // namespace vt::DrawItDirect
