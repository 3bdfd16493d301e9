/*
 * Maps between font units and canvas pixels to draw glyph layers and to test the pointer against
 * them. DrawGlyphLayerAt and OutlineUnder both take the origin in font units, so a caller must
 * pass the same origin to both for the hit test to match the drawing. GlyphDrawOptions lets the
 * font set up the options first and then overrides the colours.
 */
#include "gui/otdesigner/pages/PageGlyphDrawing.h"

#include "document/FontContainer.h"
#include "gui/otdesigner/VisualArea.h"
#include "model/outlines/layers/DrawItDirect.h"
#include "model/outlines/layers/GlyphLayer.h"

#include <QPainter>

namespace vt::otdesigner {

QSize PaintSize(const QPainter &aPainter)
{
    return aPainter.device() ? QSize(aPainter.device()->width(), aPainter.device()->height()) : QSize();
}

TOutlineDrawOptions GlyphDrawOptions(TFontContainer &aFont, const TDesignerVisualArea &aArea)
{
    TOutlineDrawOptions options;
    aFont.InitOutlineDrawOptions(options, aArea.DotsPerInch(), gdmColorIfAvailable, gomFMX_Winding, true, true);
    options.FillBackground = false;
    options.DrawLine = true;
    options.LineColor = 0xFF000000;
    // The top byte is the opacity: 0x4C is 76 of 255, about 30 percent.
    options.FillColor = 0x4C000000;
    return options;
}

void DrawGlyphLayerAt(QPainter &aPainter, const TDesignerVisualArea &aArea, const TOutlineDrawOptions &aOptions,
                      TGlyphLayerNew &aLayer, QPoint aOrigin)
{
    TOutlinePositionScaleTransformData transform;
    transform.Layer = aLayer.BaseLayer();
    transform.Origin = QPointF(aArea.FontToCanvasX(aOrigin.x()), aArea.FontToCanvasY(aOrigin.y()));
    transform.Scale = aArea.Zoom();
    aLayer.DrawCanvas(aPainter, QRect(QPoint(0, 0), PaintSize(aPainter)), aOptions, transform);
}

bool OutlineUnder(const TDesignerVisualArea &aArea, TGlyphLayerNew &aLayer, QPoint aOrigin, QPoint aPosition)
{
    // Undoes the shift of the origin: with the origin at x 550, a pointer over font x 600 tests x
    // 50 of the layer.
    const TCoordinatePoint point{aArea.CanvasToFontX(aPosition.x()) - aOrigin.x(),
                                 aArea.CanvasToFontY(aPosition.y()) - aOrigin.y()};
    return aLayer.OutlineAtPos(point);
}

} // namespace vt::otdesigner
