// How the lookup pages draw their glyphs into the designer's visual area and
// find a glyph under the pointer: outlined in black, lightly filled, over
// the area's own background, each glyph at its origin in font units.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"

#include <QPoint>
#include <QSize>

class QPainter;

namespace vt {

class TFontContainer;
class TGlyphLayerNew;

namespace otdesigner {

class TDesignerVisualArea;

// The size of what aPainter paints on; empty without a device.
QSize PaintSize(const QPainter &aPainter);

TOutlineDrawOptions GlyphDrawOptions(TFontContainer &aFont, const TDesignerVisualArea &aArea);

void DrawGlyphLayerAt(QPainter &aPainter, const TDesignerVisualArea &aArea, const TOutlineDrawOptions &aOptions,
                      TGlyphLayerNew &aLayer, QPoint aOrigin);

// The layer drawn at aOrigin has an outline under the canvas point aPosition.
bool OutlineUnder(const TDesignerVisualArea &aArea, TGlyphLayerNew &aLayer, QPoint aOrigin, QPoint aPosition);

} // namespace otdesigner
} // namespace vt
