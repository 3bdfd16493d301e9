// The glyph edit controller's drawing tools: the contour drawn point by
// point, new rectangles and ellipses from their point lists, and the
// free-draw layer's commands.
#include "gui/glyphedit/ControllerGlyph.h"

#include "document/ProjectHolder.h"
#include "document/TrueTypeFontManager.h"
#include "framework/System.h"
#include "gui/glyphedit/ContainerUpdate.h"
#include "gui/glyphedit/GlyphSelectionHelper.h"
#include "model/outlines/OutlineContours.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"

#include <array>
#include <cmath>

namespace vt {

namespace {

// Handle positions on a side of 100, with each KK being 100 minus its K. The cubic handle lies 50
// - 22.4 = 27.6 from the middle of the side, or 0.552 of the radius, the usual cubic approximation
// of a quarter circle.
constexpr double kCubicK = 22.4;
constexpr double kCubicKK = 77.6;
// Equals 50 * (2 - sqrt 2). The two off-curve points of a corner, (29.29, 0) and (0, 29.29), then
// have their midpoint at (14.64, 14.64), which lies on the circle.
constexpr double kQuadK = 29.28932188134525;
constexpr double kQuadKK = 70.71067811865476;

// A point of a template shape, in percent of the box being drawn. On marks an on-curve point.
struct TShapePointDef {
    double X;
    double Y;
    bool On;
};

// The twelve-point ellipse in its 100 by 100 box, from (50, 0).
std::array<TShapePointDef, 12> ellipse12(double k, double K)
{
    // Each quarter has two off-curve points between on-curve ones. A cubic contour reads them as
    // its two handles, while a quadratic one implies an on-curve point midway between them, so one
    // layout serves both.
    return {{{50, 0, true},   {k, 0, false},   {0, k, false},   {0, 50, true},
             {0, K, false},   {k, 100, false}, {50, 100, true}, {K, 100, false},
             {100, K, false}, {100, 50, true}, {100, k, false}, {K, 0, false}}};
}

// The twenty-point quadratic ellipse for large shapes.
constexpr std::array<TShapePointDef, 20> kEllipse20{{
    {50, 0, true},
    {40.0543816310171, 0, false},
    {21.677275132473923, 7.612046748871324, false},
    {7.612046748871324, 21.677275132473923, false},
    {0, 40.0543816310171, false},
    {0, 50, true},
    {0, 59.9456183689829, false},
    {7.612046748871324, 78.32272486752608, false},
    {21.677275132473923, 92.38795325112868, false},
    {40.0543816310171, 100, false},
    {50, 100, true},
    {59.9456183689829, 100, false},
    {78.32272486752608, 92.38795325112868, false},
    {92.38795325112868, 78.32272486752608, false},
    {100, 59.9456183689829, false},
    {100, 50, true},
    {100, 40.0543816310171, false},
    {92.38795325112868, 21.677275132473923, false},
    {78.32272486752608, 7.612046748871324, false},
    {59.9456183689829, 0, false},
}};

// Visits the corners in the same rotational direction as the ellipses.
constexpr std::array<TShapePointDef, 4> kRectangle{{{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}}};

} // namespace

bool TControllerGlyph::PreferredCubic() const
{
    const TPreferredBezierCurve format = fFontManager.PreferredOutlineFormat();
    return format == pbcAsIsCubic || format == pbcCubicCFF;
}

// --- contour drawn point by point ---------------------------------------------------------

void TControllerGlyph::UpdateRubberBand(int X, int Y)
{
    TContour &contour = *fNewTrueTypeContour;
    // The rubber band starts at the last point placed. Before the first point, the drag data keeps
    // the start it had.
    if (contour.Count() > 0)
        fDragData->StartFrom(contour.Last()->Coordinate);
    // The end point must be moved before the snap passes are built and run, and
    // CalculateBestEndPoint then settles on the result.
    fDragData->MoveTo(CanvasToUnits(float(X), float(Y)));
    TGlyphSnapPasses passes = SnapPassesFor();
    passes.SnapToGuidelines();
    passes.SnapToOutlinePoints();
    // The unfinished contour is not yet part of the glyph's outline, so its own points need a
    // separate pass.
    if (passes.fElementsSnapTo && contour.Count() > 0 && fDragData->SnapAllowed())
        passes.SnapToContourPoints(contour, -1, nullptr);
    passes.SnapToGridLines();
    fDragData->CalculateBestEndPoint(passes.OneDirection());
    fUserDefinedContourOpen = true;
    // Rounded, so the contour's next point lies on whole units.
    fUserDefinedContourPoint = fDragData->PointEndUnits().Round();
    fControllerGlyphActions.RefreshGlyph();
}

void TControllerGlyph::NewUserDefinedContour()
{
    if (!ValidLayer())
        return;
    TContainerUpdate update(fFontManager.FontContainer());
    fControllerGlyphActions.SetCanvasCursor(gcAddContour, false);
    SetGlyphMode(GM_UserDefinedContour);
    // Discards points left from an earlier contour but keeps the curve type. The old object is
    // read before the assignment frees it.
    fNewTrueTypeContour = std::make_unique<TContour>(fNewTrueTypeContour->BezierCurve());
    ActiveLayer()->Selection().ClearContourSelection();
    fControllerGlyphActions.RefreshGlyph();
}

void TControllerGlyph::ApplyNewUserDefinedContour()
{
    TContour &contour = *fNewTrueTypeContour;
    const int open = fFontManager.Project().OpenContours();
    // Project settings 2 and 3 leave the contour open, and other values close it.
    contour.SetClosed(open != 2 && open != 3);
    // A closed contour needs at least three points. Two points are dropped when closed but
    // accepted when open.
    if (ValidLayer() && (contour.Count() > 2 || !contour.Closed())) {
        TOutlineContours contours;
        auto added = std::make_unique<TContour>(contour.BezierCurve());
        added->Assign(contour);
        // release() gives up ownership here, so the list has to take it over.
        contours.Add(added.release());
        fSelection.ActionOutlineAddContours(QStringLiteral("New Contour"), contours, true);
        // Frees the object that contour refers to, so contour must not be used after this line.
        fNewTrueTypeContour = std::make_unique<TContour>(contour.BezierCurve());
    }
    SetGlyphMode(GM_None);
}

// Takes back the last point along with the handles leading to it. In a quadratic contour on, off,
// on, the off point goes first and then the end, leaving one point. A cubic on, off, off, on loses
// both handles and the end, again leaving one.
void TControllerGlyph::ApplyBackNewUserDefinedContour()
{
    TContour &contour = *fNewTrueTypeContour;
    if (contour.Count() == 0)
        return;
    if (contour.Count() > 1 && !contour[contour.Count() - 2]->OnCurve) {
        const int handles = contour.BezierCurve() == bcCubicCFF ? 2 : 1;
        // The handle sits just before the last point, so each pass removes the last but one. The
        // count test keeps that index from going negative.
        for (int i = 0; i < handles && contour.Count() > 1; ++i)
            contour.Delete(contour.Count() - 2);
    }
    contour.Delete(contour.Count() - 1);
    if (OnAppliedUserAction)
        OnAppliedUserAction();
    fControllerGlyphActions.RefreshGlyph();
}

void TControllerGlyph::ApplyPreviewNewUserDefinedContour(bool)
{
    const TContour &contour = *fNewTrueTypeContour;
    if (contour.Count() == 0)
        return;
    const int open = fFontManager.Project().OpenContours();
    fUserDefinedContourOpen = open == 2 || open == 3;
    // A contour that will be closed previews towards its first point. One that stays open remains
    // at its last.
    fUserDefinedContourPoint = (fUserDefinedContourOpen ? contour.Last() : contour.First())->Coordinate;
    fControllerGlyphActions.RefreshGlyph();
}

void TControllerGlyph::CancelUserDefinedContour()
{
    SetGlyphMode(GM_None);
    fControllerGlyphActions.SetCanvasCursor(gcDefault, false);
}

// --- rectangles and ellipses --------------------------------------------------------------

void TControllerGlyph::StartNewRectangle()
{
    // Set before the mode, because SetGlyphMode does nothing when GM_NewObjectStart is already on,
    // and the shape must still switch.
    ObjectType = TObjectType::Rectangle;
    SetGlyphMode(GM_NewObjectStart);
}

void TControllerGlyph::StartNewEllipse()
{
    ObjectType = TObjectType::Ellipse;
    SetGlyphMode(GM_NewObjectStart);
}

// Scales a 100 by 100 template onto the drag. From (100, 100) to (200, 150) the scales are 1 and
// 0.5. Dragging left or down makes a scale negative, which mirrors the template.
std::unique_ptr<TContour> TControllerGlyph::NewObjectContour(const TCoordinatePoint &aStart,
                                                             const TCoordinatePoint &aEnd, TShiftState aShift) const
{
    // Without movement along an axis the scale is 1, so a plain click gives a shape of 100 by 100
    // units.
    double sx = std::fabs(aStart.X - aEnd.X) > 0.001 ? (aEnd.X - aStart.X) / 100 : 1;
    double sy = std::fabs(aStart.Y - aEnd.Y) > 0.001 ? (aEnd.Y - aStart.Y) / 100 : 1;
    if (aShift.testFlag(Qt::ShiftModifier)) {
        // Shift evens out the two sizes by their mean and keeps each direction: scales of 1 and
        // -0.5 become 0.75 and -0.75.
        const double magnitude = (std::fabs(sx) + std::fabs(sy)) / 2;
        sx = std::copysign(magnitude, sx);
        sy = std::copysign(magnitude, sy);
    }
    const bool fromCentre = TSystemUtils::IncludesCtrlCommand(aShift);
    // The start point becomes the centre. With the scales doubled and 50 taken off each template
    // coordinate, a drag from 100 to 200 spans 0 to 200, so the pointer still marks a corner of
    // the box.
    if (fromCentre) {
        sx *= 2;
        sy *= 2;
    }
    const bool cubic = PreferredCubic();
    auto contour = std::make_unique<TContour>(cubic ? bcCubicCFF : bcQuadraticTTF);
    const double offset = fromCentre ? 50 : 0;
    auto add = [&](const TShapePointDef &p) {
        contour->AddNewPointDouble(std::nearbyint(aStart.X + sx * (p.X - offset)),
                                   std::nearbyint(aStart.Y + sy * (p.Y - offset)), p.On);
    };
    if (ObjectType == TObjectType::Rectangle) {
        for (const TShapePointDef &p : kRectangle)
            add(p);
    } else if (cubic) {
        for (const TShapePointDef &p : ellipse12(kCubicK, kCubicKK))
            add(p);
    } else {
        // The limit is one em per side: at 1000 units per em it is a scale of 10. Twelve points
        // are used only while both sides are below it, and one longer side is enough to switch to
        // the finer twenty.
        const double limit = fFontManager.FontContainer().UnitsPerEm() / 100.0;
        if (std::fabs(sx) < limit && std::fabs(sy) < limit) {
            for (const TShapePointDef &p : ellipse12(kQuadK, kQuadKK))
                add(p);
        } else {
            for (const TShapePointDef &p : kEllipse20)
                add(p);
        }
    }
    contour->SetClosed(true);
    return contour;
}

// Snaps the pressed position with the same passes, in the same order, as the rubber band, except
// that the grid is optional and the unfinished contour is left out.
void TControllerGlyph::PassesAtPress(int X, int Y, bool aGrid)
{
    fDragData->MoveTo(CanvasToUnits(float(X), float(Y)));
    TGlyphSnapPasses passes = SnapPassesFor();
    passes.SnapToGuidelines();
    passes.SnapToOutlinePoints();
    if (aGrid)
        passes.SnapToGridLines();
    fDragData->CalculateBestEndPoint(passes.OneDirection());
}

void TControllerGlyph::AddNewObject()
{
    TOutlineContours contours;
    // The modifier keys come from the drag data, so the shape added follows the Shift and Ctrl
    // state recorded there.
    contours.Add(NewObjectContour(fDragData->PointStartUnits(), fDragData->PointEndUnits(), fDragData->Shift())
                     .release());
    fSelection.ActionOutlineAddContours(
        ObjectType == TObjectType::Rectangle ? QStringLiteral("New Rectangle") : QStringLiteral("New Ellipse"),
        contours, true);
}

// --- free drawing --------------------------------------------------------------------------

void TControllerGlyph::NewFreeDraw()
{
    TContainerUpdate update(fFontManager.FontContainer());
    // Strokes still on the layer are thrown away here and not traced into the glyph.
    fFreeDrawLayer->Clear();
    SetGlyphMode(GM_FreeDrawStart);
    if (ValidLayer())
        ActiveLayer()->Selection().ClearSelections();
    fControllerGlyphActions.RefreshGlyph();
}

void TControllerGlyph::FreeDrawCancelled()
{
    // Must come before the mode change. Leaving free drawing makes SetGlyphMode call
    // FreeDrawCompleted, which would import the strokes if the layer were not empty.
    fFreeDrawLayer->Clear();
    SetGlyphMode(GM_None);
}

void TControllerGlyph::FreeDrawUndo()
{
    fFreeDrawLayer->RemoveLastStroke();
    fControllerGlyphActions.RefreshGlyph();
}

} // namespace vt
