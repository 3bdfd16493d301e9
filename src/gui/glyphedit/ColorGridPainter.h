// TColorGridPainter: draws one cell of the palette panel's colour grid into
// a painter from what it is given: the entry's colour, where the cell sits,
// and whether it is highlighted (used by the glyph being edited) or
// selected. Cells touch: each draws the grid line at its right column and on
// its top and bottom rows, shared with the neighbours; a cell of the first
// column also draws its left edge.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"

#include <QRect>

class QPainter;

namespace vt {

struct TColorCell {
    // The cell, without the shared line below it: that lies on the next
    // row's top, one pixel under this rectangle.
    QRect Bounds;
    TAlphaColor Color = 0xFF000000;
    bool FirstColumn = false;
    bool Highlighted = false;
    bool Selected = false;
};

class TColorGridPainter {
public:
    void PaintCell(QPainter &aCanvas, const TColorCell &aCell) const;

private:
    void PaintMarks(QPainter &aCanvas, const TColorCell &aCell) const;
    void PaintGridLines(QPainter &aCanvas, const TColorCell &aCell) const;
};

} // namespace vt
