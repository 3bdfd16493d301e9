// The printed page of one glyph layer: the outline at 4000 dots per em (at
// 600 dots per inch, whatever the units per em), its advance box centred
// across the page and its baseline three quarters down, the document's path
// and the glyph's name at the top and the layer's counts at the bottom; the
// grid and the side bearing lines under the outline when asked for.
#pragma once

#include "document/DocumentUI.h"

#include <QPoint>
#include <QSize>
#include <QString>

class QPainter;

namespace vt {

class TBaseGlyphLayer;

constexpr int kGlyphPrintDotsPerInch = 600;

struct TGlyphPrintPlacement {
    double Scale = 0; // printer dots per font unit
    QPoint Origin;    // the glyph origin on the page, in dots
};

// Where a layer lands on a page of aPage dots: the advance box centred
// (integer halves, as the page is laid out in whole dots), moved by how far
// the ink's left edge lies from the left side bearing.
TGlyphPrintPlacement GlyphPrintPlacement(const QSize &aPage, int aUnitsPerEm, double aAdvanceWidth,
                                         double aLeftSideBearing, double aInkLeft);

// Draws the page on an active painter whose device is aPage dots large.
// aDocumentPath: the path written before the glyph's name.
void PaintGlyphPage(QPainter &aPainter, const QSize &aPage, TBaseGlyphLayer &aLayer,
                    const TPrintGlyphOptions &aOptions, const QString &aDocumentPath);

} // namespace vt
