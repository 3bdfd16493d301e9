// The arithmetic of the designer's visual area: font units to pixels at a
// zoom and scroll position, the grid spacing, and the drag protocol's
// threshold, axis lock and value limits. Every rounding goes to the nearest
// integer, halves to the even neighbour.
#pragma once

#include <QList>
#include <QPoint>

namespace vt::otdesigner {

// Pixels of the paint box from font units; aScrollX is the font x at the
// left edge, aScrollY the negated font y at the top edge.
int FontToPixelX(double aFontX, double aScrollX, double aZoom);
int FontToPixelY(double aFontY, double aScrollY, double aZoom);

// The grid spacing in pixels: 25 units at 96 pixels per inch times the zoom,
// doubled until it is at least 10 pixels at 96 pixels per inch, so a small
// zoom never fills the area with lines.
double GridSpacing(double aZoom, int aDotsPerInch);
// The positions from aOrigin in steps of aSpacing that lie in [0, aExtent).
QList<int> GridPositions(int aOrigin, double aSpacing, int aExtent);

// What a press in the visual area starts: each "Start" state becomes its
// "Started" state once the pointer has moved past the drag distance.
enum TUserActionKerning {
    UA_KerningNone,
    UA_KerningMoveLeftAdvanceStart,
    UA_KerningMoveLeftAdvanceStarted,
    UA_KerningMoveLeftPlacementStart,
    UA_KerningMoveLeftPlacementStarted,
    UA_KerningMoveRightAdvanceStart,
    UA_KerningMoveRightAdvanceStarted,
    UA_KerningMoveRightPlacementStart,
    UA_KerningMoveRightPlacementStarted,
    UA_MarkMoveAnchorStart,
    UA_MarkMoveAnchorStarted,
};
bool IsDragStarted(TUserActionKerning aAction);
// The "Started" state of a "Start" state once the pointer is more than
// aDistance pixels away on either axis; otherwise the state as it is.
TUserActionKerning AdvanceDrag(TUserActionKerning aAction, QPoint aStart, QPoint aPosition, int aDistance);
// The drag in font units; with Shift only the larger axis remains (x on a tie).
QPoint DragDelta(QPoint aStart, QPoint aPosition, double aZoom, bool aShift);
// The drag distance: 4 pixels at 96 pixels per inch.
int DragDistance(int aDotsPerInch);

// Values of the positioning records are signed 16-bit numbers.
qint16 ClampToInt16(int aValue);

} // namespace vt::otdesigner

namespace vt::otdesigner {

// The size a splitter gives its pane once a move ends: at most a third of
// the dialog's width; with aSnaps, a size under the minimum of 120 pixels at
// 96 pixels per inch becomes 0 below half of it and the minimum above.
int SplitterPaneSize(int aSize, int aDialogWidth, int aDotsPerInch, bool aSnaps);

} // namespace vt::otdesigner
