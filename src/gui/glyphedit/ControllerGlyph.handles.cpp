// The handles of the selection box: where they sit, which one a canvas point
// grabs, and the resize, rotation and skew their drags make. The records
// hold the transform of the drag in progress; the release commits their
// matrix.
#include "gui/glyphedit/ControllerGlyph.h"

#include "document/TrueTypeFontManager.h"
#include "document/project/VeltraneProject.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "model/vocabulary/FontDataTypes.matrix.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vt {

namespace {

// Turns a selection's bounding box into eight grab points plus a rotation centre, and turns
// pointer positions into scale factors and angles. HandleAt decides which handle is hit.
// ResizeStart and SkewStart then fix the point that stays put, and HandleDragUpdate sends each
// pointer move to the resize, rotation or skew update. Those updates measure from
// StartPointObsolete, the point where the drag began, so each move replaces the previous result
// instead of adding to it. Box coordinates are font units with y growing upward, while X and Y are
// canvas pixels with y growing downward, so conversions between them flip the vertical axis.
constexpr double kDegree = std::numbers::pi / 180.0;

// The parity test relies on the eight box handles being numbered 0 to 7 round the box, starting
// from a corner, so corners are even and sides odd. Opposite and the loop in HandleAt need the
// same numbering.
bool CornerHandle(TWorkingPoint aHandle) { return aHandle <= wpLeft && aHandle % 2 == 0; }
bool VerticalSideHandle(TWorkingPoint aHandle) { return aHandle == wpTop || aHandle == wpBottom; }
bool HorizontalSideHandle(TWorkingPoint aHandle) { return aHandle == wpRight || aHandle == wpLeft; }

// The point of a box a handle stands for; Top holds the lowest y.
TCoordinatePoint BoxPoint(const TDoubleRect &aBox, TWorkingPoint aHandle)
{
    // A side handle sits halfway along its edge, so its box point uses one midpoint; any value
    // that is not a box handle gets the centre.
    const double midX = (aBox.Left + aBox.Right) / 2, midY = (aBox.Top + aBox.Bottom) / 2;
    switch (aHandle) {
    case wpLeftTop:
        return {aBox.Left, aBox.Top};
    case wpTop:
        return {midX, aBox.Top};
    case wpRightTop:
        return {aBox.Right, aBox.Top};
    case wpRight:
        return {aBox.Right, midY};
    case wpRightBottom:
        return {aBox.Right, aBox.Bottom};
    case wpBottom:
        return {midX, aBox.Bottom};
    case wpLeftBottom:
        return {aBox.Left, aBox.Bottom};
    case wpLeft:
        return {aBox.Left, midY};
    default:
        return {midX, midY};
    }
}

// Four steps of eight is half a turn round the box, so wpLeftTop gives wpRightBottom and wpTop
// gives wpBottom. ResizeStart uses this to find the point that stays fixed.
TWorkingPoint Opposite(TWorkingPoint aHandle) { return TWorkingPoint((aHandle + 4) % 8); }

// Where the line through a1 and a2 crosses the one through b1 and b2.
bool Crossing(const TCoordinatePoint &a1, const TCoordinatePoint &a2, const TCoordinatePoint &b1,
              const TCoordinatePoint &b2, TCoordinatePoint &aCross)
{
    const double dax = a2.X - a1.X, day = a2.Y - a1.Y, dbx = b2.X - b1.X, dby = b2.Y - b1.Y;
    // The determinant is zero for parallel lines. For the line y = 50 given as (0, 50) and (1,
    // 50), and the one through (0, 0) and (2, 1), det is 1 and t is 100, so they cross at (100,
    // 50).
    const double det = dax * dby - day * dbx;
    // Returning before the division leaves aCross unset, so a caller may read it only after a true
    // result.
    if (std::abs(det) < 1e-12)
        return false;
    const double t = ((b1.X - a1.X) * dby - (b1.Y - a1.Y) * dbx) / det;
    aCross = {a1.X + t * dax, a1.Y + t * day};
    return true;
}

TCoordinatePoint Nearest(const TCoordinatePoint &a1, const TCoordinatePoint &a2, const TCoordinatePoint &aPoint)
{
    // Drops a perpendicular onto the line. The parameter t is not limited to 0 to 1, because the
    // two points only define an endless line such as a guide, not a segment.
    const double dx = a2.X - a1.X, dy = a2.Y - a1.Y;
    const double len2 = dx * dx + dy * dy;
    // Two equal points give no direction, and dividing by len2 would fail, so the point itself is
    // the answer.
    if (len2 == 0)
        return a1;
    const double t = ((aPoint.X - a1.X) * dx + (aPoint.Y - a1.Y) * dy) / len2;
    return {a1.X + t * dx, a1.Y + t * dy};
}

// Halves truncate toward zero, as the grid's line indexes count.
qint64 DivTrunc(qint64 a, qint64 b) { return a / b; }

} // namespace

// A false result means that no handles exist, and aBox is then left as the caller passed it.
bool TControllerGlyph::HandleBox(TDoubleRect &aBox) const
{
    if (!ValidLayer())
        return false;
    const TGlyphLayerSelection &selection = ActiveLayer()->Selection();
    switch (SelectionMode()) {
    case smElement:
        if (selection.ElementSelection().IsEmpty())
            return false;
        aBox = SelectionBoundingBoxUnitsElements();
        return true;
    case smPoint:
        // In the plain move mode selected points have no box, so a press near them cannot be taken
        // for a handle.
        if (selection.PointSelection().IsEmpty() || PointSelectionMode() == psmMove)
            return false;
        aBox = PointSelectionBoundingBoxUnits();
        return true;
    default:
        return false;
    }
}

QPointF TControllerGlyph::HandlePosition(TWorkingPoint aHandle, const QRectF &aWidened) const
{
    // On the canvas the box's lowest y is its bottom edge.
    const TCoordinatePoint unit = BoxPoint({0, 0, 2, 2}, aHandle);
    // The 2 by 2 unit box makes each coordinate exactly 0, 1 or 2, which is why comparing doubles
    // for equality works here. wpRightTop yields (2, 0) and so lands on the right edge and, y
    // being flipped, on the canvas bottom.
    const double x = unit.X == 0 ? aWidened.left() : unit.X == 2 ? aWidened.right() : aWidened.center().x();
    const double y = unit.Y == 0 ? aWidened.bottom() : unit.Y == 2 ? aWidened.top() : aWidened.center().y();
    return {x, y};
}

// Distances are measured in canvas pixels, so the grab area stays the same size at any zoom. When
// several handles are in reach, the first one tested wins, not the nearest.
TWorkingPoint TControllerGlyph::HandleAt(int X, int Y)
{
    TDoubleRect box;
    if (!HandleBox(box))
        return wpNone;
    const QPointF at(X, Y);
    auto near = [&](const QPointF &aPoint) {
        return std::hypot(aPoint.x() - at.x(), aPoint.y() - at.y()) < fSelectionMargin;
    };
    const TUserSelector selector = ActiveLayer()->Selection().GetUserSelector();
    // The rotation centre is tested before the box handles, so it can still be grabbed when it
    // lies on top of one of them.
    if (selector == usRotateAndSkew) {
        const TCoordinatePoint centre = ActiveLayer()->SelectionBoundingBoxes().ControlPoint();
        if (near({fControllerGlyphActions.UnitsToCanvasX(centre.X), fControllerGlyphActions.UnitsToCanvasY(centre.Y)}))
            return wpControlPoint;
    }
    if (selector != usResize && selector != usRotateAndSkew)
        return wpNone;
    // An axis with almost no extent cannot be scaled, as ResizeUpdate divides by it. A flat
    // horizontal line therefore keeps its left and right handles but loses its corners, top and
    // bottom.
    const bool horizontal = std::abs(box.Right - box.Left) > 0.1;
    const bool vertical = std::abs(box.Bottom - box.Top) > 0.1;
    // The vertical flip puts box.Top below box.Bottom on the canvas; normalized() swaps them so
    // that width and height come out positive for the tests below.
    QRectF px = QRectF(QPointF(fControllerGlyphActions.UnitsToCanvasX(box.Left),
                               fControllerGlyphActions.UnitsToCanvasY(box.Top)),
                       QPointF(fControllerGlyphActions.UnitsToCanvasX(box.Right),
                               fControllerGlyphActions.UnitsToCanvasY(box.Bottom)))
                    .normalized();
    // A small box is widened evenly about its centre so that its handles do not crowd together.
    // With fWorkDist at 20 and a width of 4, each side moves out by 8. Only the handle positions
    // change, not the box that is resized.
    if (px.width() < fWorkDist) {
        const double grow = (fWorkDist - px.width()) / 2;
        px.adjust(-grow, 0, grow, 0);
    }
    if (px.height() < fWorkDist) {
        const double grow = (fWorkDist - px.height()) / 2;
        px.adjust(0, -grow, 0, grow);
    }
    for (int h = wpLeftTop; h <= wpLeft; ++h) {
        const auto handle = TWorkingPoint(h);
        // A corner needs extent on both axes, a side handle only on the axis it moves along.
        const bool active = CornerHandle(handle)         ? horizontal && vertical
                            : VerticalSideHandle(handle) ? vertical
                                                         : horizontal;
        if (active && near(HandlePosition(handle, px)))
            return handle;
    }
    return wpNone;
}

// --- Resize -----------------------------------------------------------------------------

void TControllerGlyph::ResizeStart(TWorkingPoint aHandle, const TDoubleRect &aBox, int X, int Y, TShiftState aShift)
{
    fResizeRecord.V2ActiveWorkingPoint = aHandle;
    fResizeRecord.V2BoundingRectOrg = aBox;
    // The point across from the handle is the anchor of the whole drag; scales are measured from
    // it.
    fResizeRecord.V2PointOrgFrom = BoxPoint(aBox, Opposite(aHandle));
    fResizeRecord.V2PointOrgTo = BoxPoint(aBox, aHandle);
    fResizeRecord.V2PointNewTo = fResizeRecord.V2PointOrgTo;
    // A side handle later writes only one of the two scales, so the other keeps this 1.0 for the
    // whole drag.
    fResizeRecord.ScaleX = 1.0;
    fResizeRecord.ScaleY = 1.0;
    // This must come last, as the update reads the handle and both original points set above.
    ResizeUpdate(X, Y, aShift);
}

void TControllerGlyph::ResizeUpdate(int X, int Y, TShiftState aShift)
{
    TResizeRecord &r = fResizeRecord;
    const TWorkingPoint handle = r.V2ActiveWorkingPoint;
    EndPointObsolete = QPoint(X, Y);
    EndPointUnitsObsolete = CanvasToUnits(float(X), float(Y));
    const double dX0 = r.V2PointOrgTo.X - r.V2PointOrgFrom.X, dY0 = r.V2PointOrgTo.Y - r.V2PointOrgFrom.Y;
    // Guards the divisions by dX0 and dY0 below; a side handle needs only the extent along its own
    // axis.
    const bool extent = CornerHandle(handle)         ? std::abs(dX0) > 0.1 && std::abs(dY0) > 0.1
                        : VerticalSideHandle(handle) ? std::abs(dY0) > 0.1
                                                     : std::abs(dX0) > 0.1;
    const QPoint moved = EndPointObsolete - StartPointObsolete;
    // Both points are whole pixels, so a distance of half a pixel or less means the pointer has
    // not moved at all. The end point is then set back to the start.
    if (!extent || std::hypot(double(moved.x()), double(moved.y())) <= 0.5) {
        EndPointObsolete = StartPointObsolete;
        EndPointUnitsObsolete = CanvasToUnitsCP(StartPointObsolete);
        return;
    }
    // Corners keep the proportions unless Shift is held.
    bool proportional = CornerHandle(handle) && !aShift.testFlag(Qt::ShiftModifier);
    TCoordinatePoint end = EndPointUnitsObsolete;
    // Alt turns snapping off. After a snap the proportional step must be skipped, or it would pull
    // the corner off the line it has just met; without Shift the snapped point already lies on the
    // box's diagonal.
    if (!aShift.testFlag(Qt::AltModifier) && ResizeSnap(end, QPointF(X, Y), aShift.testFlag(Qt::ShiftModifier)))
        proportional = false;
    r.V2PointNewTo = end;
    if (CornerHandle(handle)) {
        // The scale is the new distance from the anchor over the old one. With the anchor at 0 and
        // the handle at 100, an end at 150 gives 1.5, and an end at -20 gives -0.2, which mirrors
        // the selection.
        r.ScaleX = (end.X - r.V2PointOrgFrom.X) / dX0;
        r.ScaleY = (end.Y - r.V2PointOrgFrom.Y) / dY0;
        if (proportional) {
            // The smaller magnitude is used for both axes while each keeps its own sign, so
            // mirroring survives: 1.5 and -1.2 become 1.2 and -1.2.
            if (std::abs(r.ScaleX) > std::abs(r.ScaleY))
                r.ScaleX = std::copysign(std::abs(r.ScaleY), r.ScaleX);
            else
                r.ScaleY = std::copysign(std::abs(r.ScaleX), r.ScaleY);
            // The pointer is usually off the proportional corner, so the point is worked out again
            // to agree with the scales.
            r.V2PointNewTo = {r.V2PointOrgFrom.X + r.ScaleX * dX0, r.V2PointOrgFrom.Y + r.ScaleY * dY0};
        }
    } else if (VerticalSideHandle(handle)) {
        r.ScaleY = (end.Y - r.V2PointOrgFrom.Y) / dY0;
    } else {
        r.ScaleX = (end.X - r.V2PointOrgFrom.X) / dX0;
    }
}

// Offers each guide and visible grid line in turn and keeps the closest one nearer than fSnapDist
// pixels. aEnd changes only when a line is taken, which is also when the result is true.
bool TControllerGlyph::ResizeSnap(TCoordinatePoint &aEnd, const QPointF &aCursor, bool aShift)
{
    auto *project = dynamic_cast<TVeltraneProject *>(&fFontManager.Project());
    if (!project)
        return false;
    const TResizeRecord &r = fResizeRecord;
    const TWorkingPoint handle = r.V2ActiveWorkingPoint;
    const TCoordinatePoint F = r.V2PointOrgFrom;
    auto toPx = [this](const TCoordinatePoint &p) {
        return QPointF(fControllerGlyphActions.UnitsToCanvasX(p.X), fControllerGlyphActions.UnitsToCanvasY(p.Y));
    };
    // Candidates must lie between the anchor and the cursor, give or take the snap distance.
    // Without this a line crossing the diagonal far away could win, because a corner's distance
    // may count one axis only.
    const QRectF area = QRectF(toPx(F), aCursor).normalized().adjusted(-fSnapDist, -fSnapDist, fSnapDist, fSnapDist);
    // Horizontal and vertical lines compete separately, so with Shift a corner can settle on one
    // of each.
    double bestHorizontal = fSnapDist, bestVertical = fSnapDist;
    // The reference line through F, fixed for this update.
    TCoordinatePoint direction{1, 0};
    if (VerticalSideHandle(handle)) {
        direction = {0, 1};
    } else if (CornerHandle(handle)) {
        direction = {r.V2PointOrgTo.X - F.X, r.V2PointOrgTo.Y - F.Y};
        // When the cursor has crossed one of the anchor's axes, the diagonal is mirrored to run
        // towards it. With direction (100, 50) and the cursor at (-30, 40) from F, the product is
        // negative and the direction becomes (-100, 50).
        if (direction.X * direction.Y * (aEnd.X - F.X) * (aEnd.Y - F.Y) < 0)
            direction.X = -direction.X;
    }
    const TCoordinatePoint F2{F.X + direction.X, F.Y + direction.Y};
    enum TLineKind { lkHorizontal, lkVertical, lkDiagonal };
    bool snapped = false;
    auto offer = [&](const TCoordinatePoint &a1, const TCoordinatePoint &a2, TLineKind aKind) {
        TCoordinatePoint candidate;
        // With Shift the end moves to the nearest point of the line. As aEnd may already lie on an
        // earlier line, a guide y = 50 followed by x = 20 ends at (20, 50). Without Shift the end
        // stays on the reference line through F.
        if (aShift)
            candidate = Nearest(a1, a2, aEnd);
        else if (!Crossing(a1, a2, F, F2, candidate))
            return;
        const QPointF c = toPx(candidate);
        if (!area.contains(c))
            return;
        const double dx = std::abs(c.x() - aCursor.x()), dy = std::abs(c.y() - aCursor.y());
        // A side handle counts only the axis it moves along. A corner on the diagonal takes the
        // smaller of the two offsets, and a free corner takes the true distance.
        const double dist = VerticalSideHandle(handle)     ? dy
                            : HorizontalSideHandle(handle) ? dx
                            : !aShift                      ? std::min(dx, dy)
                                                           : std::hypot(dx, dy);
        // A diagonal line decides both coordinates, so it has to beat the best of both kinds, and
        // below it sets both bests.
        const bool take = aKind == lkHorizontal ? dist < bestHorizontal
                          : aKind == lkVertical ? dist < bestVertical
                                                : dist < bestHorizontal && dist < bestVertical;
        if (!take)
            return;
        aEnd = candidate;
        snapped = true;
        if (aKind != lkVertical)
            bestHorizontal = dist;
        if (aKind != lkHorizontal)
            bestVertical = dist;
    };
    TGuideLineSettings &guides = project->GuideLines();
    // Guides go before the grid, and a line must be strictly closer to replace another of its
    // kind, so a guide wins a tie with a grid line.
    if (guides.ShowGuidelines() && guides.SnapGuideLines()) {
        for (int i = 0; i < guides.Horizontal().GetCount(); ++i) {
            const double y = guides.Horizontal().Get(i)->Value();
            offer({0, y}, {1, y}, lkHorizontal);
        }
        for (int i = 0; i < guides.Vertical().GetCount(); ++i) {
            const double x = guides.Vertical().Get(i)->Value();
            offer({x, 0}, {x, 1}, lkVertical);
        }
        for (int i = 0; i < guides.Diagonal().GetCount(); ++i) {
            const TGuidelineDiagonal &line = *guides.Diagonal().Get(i);
            offer({double(line.Point1().X), double(line.Point1().Y)},
                  {double(line.Point2().X), double(line.Point2().Y)}, lkDiagonal);
        }
    }
    TGridSettings &grid = project->Grid();
    if (grid.Visible() && grid.SnapToGrid()) {
        // A grid of no size would double its step forever.
        qint64 step = std::max<qint64>(1, grid.MinGridUnits());
        const double minPixel = std::max(1, grid.MinGridPixel());
        const double zoom = ActualZoomFactor();
        // Doubles the step until neighbouring lines are at least minPixel apart on the canvas. A
        // step of 10 at zoom 0.05 with a minimum of 4 pixels goes through 20 and 40 to 80.
        while (double(step) * zoom < minPixel)
            step *= 2;
        const int width = fControllerGlyphActions.GetCanvasWidth();
        const int height = fControllerGlyphActions.GetCanvasHeight();
        // The range reaches past both canvas edges, since the division truncates. With edges at 37
        // and 412 and a step of 50, the lines run from -50 to 400; xLast, here 450, is left out.
        const qint64 xLast =
            (DivTrunc(qint64(std::nearbyint(fControllerGlyphActions.CanvasToUnitsX(width))), step) + 1) * step;
        for (qint64 x = (DivTrunc(qint64(std::nearbyint(fControllerGlyphActions.CanvasToUnitsX(0))), step) - 1) * step;
             x < xLast; x += step)
            offer({double(x), 0}, {double(x), 1}, lkVertical);
        // Canvas row 0 shows the highest y, so the upper limit comes from row 0 and the start from
        // the canvas height.
        const qint64 yLast =
            (DivTrunc(qint64(std::nearbyint(fControllerGlyphActions.CanvasToUnitsY(0))), step) + 1) * step;
        for (qint64 y =
                 (DivTrunc(qint64(std::nearbyint(fControllerGlyphActions.CanvasToUnitsY(height))), step) - 1) * step;
             y < yLast; y += step)
            offer({0, double(y)}, {1, double(y)}, lkHorizontal);
    }
    return snapped;
}

// --- Rotation and skew ------------------------------------------------------------------

void TControllerGlyph::RotateUpdate(int X, int Y, TShiftState aShift)
{
    const TCoordinatePoint centre = ActiveLayer()->SelectionBoundingBoxes().ControlPoint();
    const TPoint centrePx{int(std::nearbyint(fControllerGlyphActions.UnitsToCanvasX(centre.X))),
                          int(std::nearbyint(fControllerGlyphActions.UnitsToCanvasY(centre.Y)))};
    // Both angles are taken about the same centre, rounded to whole pixels, and their difference
    // is the turn since the press.
    RotateAngleStart = AngleBetweenTPoints(centrePx, {StartPointObsolete.x(), StartPointObsolete.y()});
    RotateAngleEnd = AngleBetweenTPoints(centrePx, {X, Y});
    double angle = RotateAngleEnd - RotateAngleStart;
    if (aShift.testFlag(Qt::ShiftModifier)) {
        // Both directions snap alike: -8 degrees goes to -15 as 8 goes to 15.
        const int r = int(std::nearbyint(angle / kDegree));
        // Rounds whole degrees to the nearest multiple of 15 in integer arithmetic: 7 gives 14 /
        // 15 = 0, 8 gives 15, and 23 gives 30.
        const int snapped = (std::abs(r) + 7) / 15 * 15;
        angle = (r < 0 ? -snapped : snapped) * kDegree;
    }
    fRotateRecord.TheAngle = angle;
    fRotateRecord.PerformPoint = centre;
}

// Picks a point on the edge across from the dragged handle, so that edge stays in place while the
// dragged one slides.
void TControllerGlyph::SkewStart(TWorkingPoint aHandle)
{
    const TDoubleRect box = SelectionBoundingBoxUnitsElements();
    fSkewRecord.AngleX = 0;
    fSkewRecord.AngleY = 0;
    switch (aHandle) {
    case wpBottom:
        fSkewRecord.PerformPoint = {box.Left, box.Top};
        break;
    case wpLeft:
        fSkewRecord.PerformPoint = {box.Right, box.Bottom};
        break;
    default:
        fSkewRecord.PerformPoint = {box.Left, box.Bottom};
        break;
    }
}

void TControllerGlyph::SkewUpdate(int X, int Y, TShiftState aShift)
{
    const TDoubleRect box = SelectionBoundingBoxUnitsElements();
    const double zoom = ActualZoomFactor();
    const double dx = (X - StartPointObsolete.x()) / zoom;
    // Canvas y grows downward, so the sign is turned to match font units.
    const double dy = -(Y - StartPointObsolete.y()) / zoom;
    fSkewRecord.AngleX = 0;
    fSkewRecord.AngleY = 0;
    switch (fActiveWorkingPoint) {
    case wpTop:
        // The angle is the one whose tangent is the slide over the box height: a slide of 50 on a
        // height of 50 gives -45 degrees. In the wpBottom case the divisor is negative, which
        // turns the sign because the fixed edge is on the other side.
        fSkewRecord.AngleX = -std::atan(dx / (box.Bottom - box.Top));
        break;
    case wpBottom:
        fSkewRecord.AngleX = -std::atan(dx / (box.Top - box.Bottom));
        break;
    case wpRight:
        // Side handles slide vertically, so the vertical movement is set against the box width.
        fSkewRecord.AngleY = -std::atan(dy / (box.Left - box.Right));
        break;
    case wpLeft:
        fSkewRecord.AngleY = -std::atan(dy / (box.Right - box.Left));
        break;
    default:
        break;
    }
    if (aShift.testFlag(Qt::ShiftModifier))
        fSkewRecord.RoundToDegrees();
}

void TControllerGlyph::HandleDragUpdate(int X, int Y, TShiftState aShift)
{
    // Outside the resize mode the handle decides: corners rotate, the others skew.
    if (ContourSelectionMode() == csmResize)
        ResizeUpdate(X, Y, aShift);
    else if (CornerHandle(fActiveWorkingPoint))
        RotateUpdate(X, Y, aShift);
    else
        SkewUpdate(X, Y, aShift);
}

} // namespace vt
