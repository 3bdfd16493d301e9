/*
 * Collects snap candidates for a drag and leaves the choice among them to TDragData. Each pass
 * reads the start and end of the drag in units, works out where the end could land, and offers
 * that place with its distance from the end in canvas pixels. Guidelines and grid lines share the
 * same code, as the grid is first built as lists of temporary guidelines. A combined run calls its
 * passes and then CalculateBestEndPoint, which has to come last because the passes supply its
 * candidates.
 */
#include "gui/glyphedit/SnapPasses.h"

#include "document/project/EditorSettings.h"
#include "document/project/GuideLineSettings.h"
#include "gui/glyphedit/DragData.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/PointSelection.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <cmath>

namespace vt {

namespace {

// Far beyond any step a screen can show; a zoom that needs more shows no grid.
constexpr qint64 kLargestGridStep = qint64(1) << 40;

} // namespace

bool TGlyphSnapPasses::ShiftHeld() const
{
    return fDragData.Shift().testFlag(Qt::ShiftModifier);
}

bool TGlyphSnapPasses::OneDirection() const
{
    return ShiftHeld() && !NewObjectMode();
}

// True also means that fGuideLines is not null, which SnapToGuidelines and SnapBoxToGuidelines
// rely on when they read its lists.
bool TGlyphSnapPasses::GuidelinesSnap() const
{
    return fDragData.SnapAllowed() && fGuideLines && fGuideLines->ShowGuidelines() && fGuideLines->SnapGuideLines();
}

// True also means that fGrid is not null. The grid has to be visible as well as set to snap.
bool TGlyphSnapPasses::GridSnaps() const
{
    return fDragData.SnapAllowed() && fGrid && fGrid->Visible() && fGrid->SnapToGrid();
}

// --- single guidelines ----------------------------------------------------------

void TGlyphSnapPasses::SnapToGuideline(const TGuideline &aGuideline, const TTrueTypePoint *aSourcePoint,
                                       bool aAxisLock)
{
    const TLineDouble line = aGuideline.GetLine();
    const TCoordinatePoint start = fDragData.PointStartUnits();
    const TCoordinatePoint end = fDragData.PointEndUnits();
    // A free drag goes to the nearest point of the line. The distance is scaled by the zoom, so 12
    // units at zoom 0.5 count as 6 pixels, and the pull feels the same at every zoom.
    if (!aAxisLock) {
        const TCoordinatePoint nearest = aGuideline.NearestPointOnGuideline(end);
        fDragData.SnapLine(nearest, line[0], line[1], aSourcePoint,
                           fZoom * TIntersecting::DistanceBetweenPoints(end, nearest));
        return;
    }
    // A constrained drag only snaps where the guideline crosses the
    // horizontal or the vertical through the start.
    TCoordinatePoint cross;
    // The added unit keeps this line from collapsing to a point when the end still has the start's
    // X. With start (0, 0), end (50, 4) and a vertical guideline at 53, the offer is (53, 0) at 5
    // units, which is 10 pixels at zoom 2. When no crossing is found, nothing is offered.
    if (aGuideline.CalcCrossPoint(LineDouble(start, {end.X + 1, start.Y}), cross))
        fDragData.SnapLine({cross.X, start.Y}, line[0], line[1], aSourcePoint,
                           fZoom * TIntersecting::DistanceBetweenPoints(end, cross));
    if (aGuideline.CalcCrossPoint(LineDouble(start, {start.X, end.Y + 1}), cross))
        fDragData.SnapLine({start.X, cross.Y}, line[0], line[1], aSourcePoint,
                           fZoom * TIntersecting::DistanceBetweenPoints(end, cross));
}

void TGlyphSnapPasses::SnapToLists(const TGuidelinesHorizontal &aHorizontal, const TGuidelinesVertical &aVertical,
                                   const TGuidelinesDiagonal &aDiagonal, bool aAxisLock)
{
    // These lines belong to no outline point, so the source point is null.
    for (int i = 0; i < aHorizontal.GetCount(); ++i)
        SnapToGuideline(*aHorizontal.Get(i), nullptr, aAxisLock);
    for (int i = 0; i < aVertical.GetCount(); ++i)
        SnapToGuideline(*aVertical.Get(i), nullptr, aAxisLock);
    for (int i = 0; i < aDiagonal.GetCount(); ++i)
        SnapToGuideline(*aDiagonal.Get(i), nullptr, aAxisLock);
}

void TGlyphSnapPasses::SnapToGuidelines()
{
    if (!GuidelinesSnap())
        return;
    SnapToLists(fGuideLines->Horizontal(), fGuideLines->Vertical(), fGuideLines->Diagonal(), ShiftHeld());
}

void TGlyphSnapPasses::SnapToGridLines()
{
    if (!GridSnaps())
        return;
    TGridLines lines;
    BuildGridLines(lines);
    // In the new-object modes Shift does not lock the axis here, so the grid still offers the
    // nearest points.
    SnapToLists(lines.fHorizontal, lines.fVertical, lines.fDiagonal, OneDirection());
}

// --- outline points -------------------------------------------------------------

void TGlyphSnapPasses::SnapToContourPoints(const TContour &aContour, int aElementIndex,
                                           const TPointSelection *aSelection)
{
    const TCoordinatePoint end = fDragData.PointEndUnits();
    for (int i = 0; i < aContour.Count(); ++i) {
        const TTrueTypePoint *p = aContour[i];
        const bool selected = aSelection && aSelection->PointSelectionExists(aElementIndex, i);
        // Selected points are left out as targets, except the one the drag reports as its selected
        // point. Without a selection, as for the mask, each point is a target.
        if (!selected || p == fDragData.SelectedPoint())
            fDragData.SnapPoint(p->Coordinate, p->Coordinate,
                                fZoom * TIntersecting::MaxHorVerDistanceBetweenPoints(end, p->Coordinate));
        // Off-curve points can be snapped to but give no alignment lines, and neither does a
        // selected point.
        if (selected || !p->OnCurve)
            continue;
        // Alignment lines through the point, at whole units.
        TGuidelinesVertical vertical;
        TGuidelinesHorizontal horizontal;
        SnapToGuideline(*vertical.Add(p->Coordinate.X), p, ShiftHeld());
        SnapToGuideline(*horizontal.Add(p->Coordinate.Y), p, ShiftHeld());
    }
}

void TGlyphSnapPasses::SnapContoursOf(TOutlineBase &aOutline, const TPointSelection *aSelection)
{
    const TOutlineElements &elements = aOutline.Elements();
    // The index counts all elements, including those that are not paths, because the point
    // selection is looked up by this element index.
    for (int e = 0; e < elements.Count(); ++e)
        if (const TOutlinePath *path = elements[e]->AsPath())
            SnapToContourPoints(path->Contour(), e, aSelection);
}

void TGlyphSnapPasses::SnapToOutlinePoints()
{
    if (!fDragData.SnapAllowed())
        return;
    const bool knife = fMode == GM_KnifeStart || fMode == GM_KnifeStarted;
    // The knife snaps to the outline even when snapping to elements is switched off.
    if (fOutline && (fElementsSnapTo || knife))
        SnapContoursOf(*fOutline, fPointSelection);
    // The mask is passed without a selection, because the point selection belongs to the active
    // outline and its indexes mean nothing here.
    if (fLayerIsMaster && fMaskVisible && fMaskSnapTo && fMask && fMask->GlyphType() == gtSimple)
        SnapContoursOf(*fMask, nullptr);
}

void TGlyphSnapPasses::SnapGuidelineToOutline()
{
    if (!fOutline)
        return;
    const bool horizontal = fMode == GM_GuidelineHorizontalStarted || fMode == GM_MoveGuidelineHorizontalStarted;
    const bool vertical = fMode == GM_GuidelineVerticalStarted || fMode == GM_MoveGuidelineVerticalStarted;
    if (!horizontal && !vertical)
        return;
    const TCoordinatePoint end = fDragData.PointEndUnits();
    const TOutlineElements &elements = fOutline->Elements();
    for (int e = 0; e < elements.Count(); ++e) {
        const TOutlinePath *path = elements[e]->AsPath();
        if (!path)
            continue;
        const TContour &contour = path->Contour();
        for (int i = 0; i < contour.Count(); ++i) {
            const TTrueTypePoint *p = contour[i];
            if (!p->OnCurve)
                continue;
            // Only the distance across the guideline counts, so a point far along it is as good as
            // a near one. The difference is rounded to whole units before scaling: 2.4 units at
            // zoom 3 give 6 pixels, not 7.2.
            const double difference = horizontal ? end.Y - p->Coordinate.Y : end.X - p->Coordinate.X;
            fDragData.SnapPoint(p->Coordinate, p->Coordinate, fZoom * double(RoundToInt(std::fabs(difference))));
        }
    }
}

// --- selection box ----------------------------------------------------------------

void TGlyphSnapPasses::SnapBoxToLines(const TGuidelinesHorizontal &aHorizontal, const TGuidelinesVertical &aVertical)
{
    const TCoordinatePoint start = fDragData.PointStartUnits();
    const TCoordinatePoint end = fDragData.PointEndUnits();
    const TDoubleRect &box = fSelectionBox;
    for (int i = 0; i < aHorizontal.GetCount(); ++i) {
        const TLineDouble line = aHorizontal.Get(i)->GetLine();
        const double y = aHorizontal.Get(i)->Value();
        // The box is where the selection stood at the start of the drag, so the offered end is the
        // one that brings an edge onto the line. For a line at 100, a top edge at 80 and a start
        // at 10, that is 30. With the end at 27 the edge is at 97, so the distance is 3 units. X
        // stays as dragged.
        for (const double edge : {box.Bottom, box.Top})
            fDragData.SnapLine({end.X, y - edge + start.Y}, line[0], line[1], nullptr,
                               fZoom * std::fabs(y - (edge + end.Y - start.Y)));
    }
    for (int i = 0; i < aVertical.GetCount(); ++i) {
        const TLineDouble line = aVertical.Get(i)->GetLine();
        const double x = aVertical.Get(i)->Value();
        for (const double edge : {box.Left, box.Right})
            fDragData.SnapLine({x - edge + start.X, end.Y}, line[0], line[1], nullptr,
                               fZoom * std::fabs(x - (edge + end.X - start.X)));
    }
}

void TGlyphSnapPasses::SnapBoxToGuidelines()
{
    if (GuidelinesSnap())
        SnapBoxToLines(fGuideLines->Horizontal(), fGuideLines->Vertical());
}

void TGlyphSnapPasses::SnapBoxToGrid()
{
    if (!GridSnaps())
        return;
    TGridLines lines;
    BuildGridLines(lines);
    // Diagonals are not passed on, so a slanted grid attracts the box only through its horizontal
    // lines.
    SnapBoxToLines(lines.fHorizontal, lines.fVertical);
}

// --- grid ------------------------------------------------------------------------

qint64 TGlyphSnapPasses::GridStepUnits() const
{
    // Writing the test as !(fZoom > 0) also rejects NaN, for which each comparison is false.
    if (!fGrid || !(fZoom > 0) || !std::isfinite(fZoom))
        return 0;
    // An old or damaged project may hold zero or less; doubling a step of
    // zero never reaches the minimum width.
    const int minPixel = std::max(1, MulDivRound(fGrid->MinGridPixel(), fPPI, 96));
    qint64 step = std::max(1, fGrid->MinGridUnits());
    // Doubles the step until it is wide enough on screen. Starting at 10 units with a minimum of 8
    // pixels and zoom 0.25, the widths are 2.5, 5 and 10 pixels, so the step becomes 40.
    // Subtracting the position of 0 cancels the scroll.
    while ((UnitsToCanvasX(100.0 * double(step)) - UnitsToCanvasX(0)) / 100 < minPixel) {
        // Ends the loop for tiny zooms and keeps the doubling far from overflowing 64 bits, as the
        // step cannot pass twice the limit.
        if (step > kLargestGridStep)
            return 0;
        step *= 2;
    }
    return step;
}

bool TGlyphSnapPasses::SlantedBeyond(const TGuidelineDiagonal &aLine, bool aRight) const
{
    TDoubleRect visible = TDoubleRect::Create({CanvasToUnitsX(0), CanvasToUnitsY(0)},
                                              {CanvasToUnitsX(fCanvasWidth), CanvasToUnitsY(fCanvasHeight)}, true);
    const TLineDouble clipped = TIntersecting::GetDiagonalGuidelineSegment(visible, aLine.GetLine());
    const double x1 = UnitsToCanvasX(clipped[0].X);
    const double x2 = UnitsToCanvasX(clipped[1].X);
    // Both ends must lie past the same side. A slanted line with one end still on the canvas has
    // to keep the walk going.
    return aRight ? x1 > fCanvasWidth && x2 > fCanvasWidth : x1 < 0 && x2 < 0;
}

void TGlyphSnapPasses::WalkVertical(TGridLines &aLines, qint64 aCentre, qint64 aStep, int aMaxLines) const
{
    const bool slanted = fGrid->Slanted();
    for (const int direction : {1, -1}) {
        // The leftward walk starts one step before the centre so that the centre line is not added
        // twice. With centre 200 and step 50 the walks give 200, 250, 300 and 150, 100, 50.
        qint64 x = direction > 0 ? aCentre : aCentre - aStep;
        for (int n = 0; n < aMaxLines; ++n, x += direction * aStep) {
            bool beyond = false;
            if (slanted) {
                const TPoint through{int(x), 0};
                // The line runs through (x, 0), so the slanted lines are spaced by the step along
                // y 0. An italic angle of 0 gives a 90 degree line.
                beyond = SlantedBeyond(*aLines.fDiagonal.Add(through, through, gtDiagonalAngle, fItalicAngle + 90),
                                       direction > 0);
            } else {
                aLines.fVertical.Add(double(x));
                const double canvasX = UnitsToCanvasX(double(x));
                beyond = direction > 0 ? canvasX > fCanvasWidth : canvasX < 0;
            }
            // The test follows the adding, so the first line past the edge is still in the list.
            if (beyond)
                break;
        }
    }
}

void TGlyphSnapPasses::WalkHorizontal(TGridLines &aLines, qint64 aCentre, qint64 aStep, int aMaxLines) const
{
    for (const int direction : {1, -1}) {
        qint64 y = direction > 0 ? aCentre : aCentre - aStep;
        for (int n = 0; n < aMaxLines; ++n, y += direction * aStep) {
            aLines.fHorizontal.Add(double(y));
            const double canvasY = UnitsToCanvasY(double(y));
            // Upwards in units means towards canvas y 0, so the walk with growing y ends above the
            // top edge and the other below the bottom.
            if (direction > 0 ? canvasY < 0 : canvasY > fCanvasHeight)
                break;
        }
    }
}

void TGlyphSnapPasses::BuildGridLines(TGridLines &aLines) const
{
    const qint64 step = GridStepUnits();
    if (step == 0)
        return;
    const double stepPixels = double(step) * fZoom;
    // Integer division cuts towards zero to a multiple of the step: with step 50, 137 becomes 100
    // and -137 becomes -100. Lines therefore stay at multiples of the step however the view is
    // scrolled.
    const auto cut = [step](double aUnits) { return (RoundToInt(aUnits) / step) * step; };
    const qint64 centreX = cut(CanvasToUnitsX(fCanvasWidth / 2.0));
    const qint64 centreY = cut(CanvasToUnitsY(fCanvasHeight / 2.0));
    // Every walk ends within the lines the canvas can show; a slanted line
    // runs across the height too.
    const int verticalLines = int((fCanvasWidth + (fGrid->Slanted() ? fCanvasHeight : 0)) / stepPixels) + 2;
    const int horizontalLines = int(fCanvasHeight / stepPixels) + 2;
    WalkVertical(aLines, centreX, step, verticalLines);
    WalkHorizontal(aLines, centreY, step, horizontalLines);
}

// --- combined runs ------------------------------------------------------------------

void TGlyphSnapPasses::RunElementDrag()
{
    // Uses the edges of fSelectionBox rather than the pointer, so the box has to be set before the
    // run. The end of the drag must be up to date too, since only RunGuidelineDrag moves it
    // itself.
    SnapBoxToGuidelines();
    SnapBoxToGrid();
    fDragData.CalculateBestEndPoint(OneDirection());
}

void TGlyphSnapPasses::RunPointDrag()
{
    // Here the end point itself is what snaps, and outline points join guidelines and grid as
    // targets.
    SnapToGuidelines();
    SnapToOutlinePoints();
    SnapToGridLines();
    fDragData.CalculateBestEndPoint(OneDirection());
}

void TGlyphSnapPasses::RunLineDrag()
{
    // Outline points and their alignment lines are left out of this run.
    SnapToGuidelines();
    SnapToGridLines();
    fDragData.CalculateBestEndPoint(OneDirection());
}

void TGlyphSnapPasses::RunGuidelineDrag(const TCoordinatePoint &aPointUnits)
{
    // The move comes first because the pass measures from the drag's current end. Rounding keeps
    // the guideline on whole units when nothing attracts it.
    fDragData.MoveTo(aPointUnits.Round());
    SnapGuidelineToOutline();
    fDragData.CalculateBestEndPoint(OneDirection());
}

} // namespace vt
