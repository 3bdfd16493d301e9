// The cursors of the glyph edit canvas: the editor's own, numbered as the
// controller names them, and the system cursors it uses beside them.
#pragma once

#include <QCursor>

namespace vt {

enum TGlyphCursor : int {
    gcDefault = 0,
    gcZoomIn = 5,
    gcSelectContour = 7,
    gcSelectPoint = 8,
    gcMoveContour = 9,
    gcMovePoint = 10,
    gcRotate = 11,
    gcAddContour = 12,
    gcGuideline = 13,
    gcDuplicate = 14,
    gcFreehand = 15,
    gcMeasure = 16,
    gcZoomOut = 17,
    gcKnife = 18,
    gcNewRectangle = 19,
    gcNewEllipse = 20,
    gcFreeDraw = 21,
    gcFreeDrawBusy = 22,
    gcPaintBucket = 23,
    gcSegment = 24,
    // System cursors.
    gcHandPoint = 100,
    gcSizeAll,
    gcHorizontalSplit,
    gcVerticalSplit,
    gcSizeNESW,
    gcSizeNS,
    gcSizeNWSE,
    gcSizeWE
};

// The cursor to show; our images come from the resource ":/cursors/<id>.png"
// with their hot spot at the top-left pixel.
QCursor GlyphEditCursor(TGlyphCursor aCursor);

} // namespace vt
