// The glyph edit controller's side-bearing lines and guidelines: what a
// press grabs, the cursors over them, and what a release changes.
#include "gui/glyphedit/ControllerGlyph.h"

#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/project/EditorSettings.h"
#include "document/project/GuideLineSettings.h"
#include "document/project/VeltraneProject.h"
#include "framework/System.h"
#include "gui/glyphedit/GlyphSelectionHelper.h"
#include "gui/overview/ControllerFontActions.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/VariationMetrics.h"

#include <cmath>

namespace vt {

// --- side-bearing lines and guidelines ---------------------------------------------------

int TControllerGlyph::BearingLineAt(const TCoordinatePoint &aUnits, int X) const
{
    // The result is 0 left, 1 right, 2 top, 3 bottom or -1 for none. PressBearingOrGuideline uses
    // it as an index into its mode table, so the two orders must stay in step.
    auto *project = dynamic_cast<TVeltraneProject *>(&fFontManager.Project());
    if (!project || !ActiveLayer())
        return -1;
    const TMetricsSettings &metrics = project->Metrics();
    // The pixel margin is turned into units at the current zoom, so the grab zone keeps its width
    // on the screen.
    const double margin = std::fabs(fControllerGlyphActions.CanvasToUnitsX(X) -
                                    fControllerGlyphActions.CanvasToUnitsX(X + fSelectionMargin));
    const TFontContainer &font = fFontManager.FontContainer();
    const double caret = ActiveMetrics() ? ActiveMetrics()->CaretOffset() : 0;
    const double italic = font.ItalicAngle(fBaseLayerInstance->Layer()) * M_PI / 180;
    // The slanted line through (x, 0): its distance measured square to it.
    auto nearSlanted = [&](double aX) {
        // A negative angle leans the line to the right going up: at -12 degrees and Y = 500 it
        // lies about 106 units right of its foot. The cosine turns the horizontal gap into the
        // perpendicular one.
        const double atY = aX - aUnits.Y * std::tan(italic);
        return std::fabs(aUnits.X - atY) * std::cos(italic) <= margin;
    };
    // Left is tested before right, so where the two lines coincide the press takes the left one;
    // ReleaseBearing has a branch for that at zero advance width.
    if (metrics.HasLine(mrlLeftSideBearing) && nearSlanted(MetricsLeft() + caret))
        return 0;
    if (metrics.HasLine(mrlRightSideBearing) && nearSlanted(MetricsRight() + caret))
        return 1;
    if (font.IncludesVertical()) {
        if (metrics.HasLine(mrlTopSideBearing) && std::fabs(aUnits.Y - MetricsTop()) <= margin)
            return 2;
        if (metrics.HasLine(mrlBottomSideBearing) && std::fabs(aUnits.Y - MetricsBottom()) <= margin)
            return 3;
    }
    return -1;
}

bool TControllerGlyph::GuidelineAt(int X, int Y)
{
    // All three are cleared first, so after a hit exactly one index is set. GrabGuideline relies
    // on this to tell the kinds apart.
    TheHorizontalGuidelineIndex = TheVerticalGuidelineIndex = TheDiagonalGuidelineIndex = -1;
    auto *project = dynamic_cast<TVeltraneProject *>(&fFontManager.Project());
    if (!project)
        return false;
    TGuideLineSettings &guides = project->GuideLines();
    const int m = fSelectionMargin;
    // Units grow upwards and canvas pixels downwards, so Y - m is the higher unit value. The
    // vertical test passes X + m first to keep the same high, low order.
    TheHorizontalGuidelineIndex =
        guides.Horizontal().PositionAtGuideLine(fControllerGlyphActions.CanvasToUnitsY(Y - m),
                                                fControllerGlyphActions.CanvasToUnitsY(Y + m));
    if (TheHorizontalGuidelineIndex >= 0)
        return true;
    TheVerticalGuidelineIndex =
        guides.Vertical().PositionAtGuideLine(fControllerGlyphActions.CanvasToUnitsX(X + m),
                                              fControllerGlyphActions.CanvasToUnitsX(X - m));
    if (TheVerticalGuidelineIndex >= 0)
        return true;
    const double limit =
        std::fabs(fControllerGlyphActions.CanvasToUnitsX(X) - fControllerGlyphActions.CanvasToUnitsX(X - m));
    // A local index keeps the member at -1 on a miss, whatever the lookup leaves in it.
    int index = -1;
    if (guides.Diagonal().GuidelineAtPos(CanvasToUnits(float(X), float(Y)), index, TheDiagonalCrossPoint, limit)) {
        TheDiagonalGuidelineIndex = index;
        return true;
    }
    return false;
}

void TControllerGlyph::GrabGuideline(TShiftState aShift)
{
    // Needs a preceding GuidelineAt that returned true: the last branch takes the diagonal index
    // unchecked, and the cast throws for another kind of project.
    auto &guides = dynamic_cast<TVeltraneProject &>(fFontManager.Project()).GuideLines();
    const bool shift = aShift.testFlag(Qt::ShiftModifier);
    const bool copy = TSystemUtils::IncludesCtrlCommand(aShift);
    const TGuideline *grabbed = nullptr;
    TGlyphMode mode = GM_None;
    TGlyphCursor cursor = gcSizeAll;
    if (TheHorizontalGuidelineIndex >= 0) {
        grabbed = guides.Horizontal().Get(TheHorizontalGuidelineIndex);
        mode = shift ? GM_MoveGuidelineHorizontalAngleStart : GM_MoveGuidelineHorizontalStart;
        cursor = copy ? gcDuplicate : gcVerticalSplit;
    } else if (TheVerticalGuidelineIndex >= 0) {
        grabbed = guides.Vertical().Get(TheVerticalGuidelineIndex);
        mode = shift ? GM_MoveGuidelineVerticalAngleStart : GM_MoveGuidelineVerticalStart;
        cursor = copy ? gcDuplicate : gcHorizontalSplit;
    } else {
        grabbed = guides.Diagonal().Get(TheDiagonalGuidelineIndex);
        mode = shift ? GM_MoveGuidelineDiagonalAngleStart : GM_MoveGuidelineDiagonalStart;
        cursor = copy ? gcDuplicate : gcSizeAll;
        // A plain diagonal move is measured from the crossing point found by GuidelineAt, not from
        // the pixel pressed.
        if (!shift)
            fDragData->StartFrom(TheDiagonalCrossPoint);
    }
    // An angle drag starts on the guideline itself, at the point nearest the press; for a diagonal
    // that point becomes one of the two defining the new line. The cursor set here replaces the
    // duplicate cursor.
    if (shift) {
        fDragData->StartFrom(grabbed->NearestPointOnGuideline(fDragData->PointStartUnits()));
        cursor = gcGuideline;
    }
    fDragData->UpdateShift(aShift);
    // Must follow the StartFrom calls, since it records the start point they may have moved.
    fDragData->SetGuidelinePos(fDragData->PointStartUnits());
    fDragData->SetMovingGuideline(grabbed);
    SetGlyphMode(mode);
    fControllerGlyphActions.SetCanvasCursor(cursor, false);
}

bool TControllerGlyph::PressBearingOrGuideline(Qt::MouseButton aButton, TShiftState aShift, int X, int Y)
{
    if (aButton != Qt::LeftButton)
        return false;
    // The press is noted even when nothing is grabbed and the result is false.
    NoteToolEvent(aShift, X, Y, true);
    fLeftMouseButtonDown = true;
    // Side bearings come before guidelines, so a guideline lying on a bearing line is reached only
    // when the metrics are not editable or that line is not shown.
    if (MetricsEditable()) {
        static constexpr TGlyphMode kModes[] = {GM_MoveBearingLeftStart, GM_MoveBearingRightStart,
                                                GM_MoveBearingTopStart, GM_MoveBearingBottomStart};
        const int line = BearingLineAt(CanvasToUnits(float(X), float(Y)), X);
        if (line >= 0) {
            SetGlyphMode(kModes[line]);
            fControllerGlyphActions.SetCanvasCursor(line < 2 ? gcHorizontalSplit : gcVerticalSplit, false);
            return true;
        }
    }
    if (GuidelinesEditable() && GuidelineAt(X, Y)) {
        GrabGuideline(aShift);
        return true;
    }
    return false;
}

void TControllerGlyph::ReleaseBearing()
{
    if (!ValidGlyph() || !ActiveLayer()) {
        SetGlyphMode(GM_None);
        return;
    }
    // Whole units only: a fraction is cut toward zero, so 12.7 moves by 12.
    const int dx = fDragData->DiffUnits().X;
    const TOutlineMetrics &metrics = ActiveLayer()->Metrics();
    switch (fGlyphMode) {
    case GM_MoveBearingLeftStarted:
        // With no advance width the left line cannot move right past the right one, so the drag
        // widens the glyph on the right instead: dx = 40 adds 40 to the right bearing.
        if (metrics.AdvanceWidth() == 0 && dx > 0) {
            fSelection.OutlineMetricsRSB(metrics.ValueRSBSlanted() + dx);
        } else {
            // Moving the line right shrinks the bearing: 50 with dx = 30 becomes 20.
            fSelection.OutlineMetricsLSB(metrics.ValueLSBSlanted() - dx);
            // The outline keeps its place on the screen.
            fControllerGlyphActions.ScrollBy(-dx, 0);
        }
        break;
    case GM_MoveBearingRightStarted:
        fSelection.OutlineMetricsRSB(metrics.ValueRSBSlanted() + dx);
        break;
    case GM_MoveBearingTopStarted:
        // The box's Bottom is taken as its upper edge in units: a line dropped at 900 over ink
        // reaching 700 gives 200. The bottom bearing mirrors this with Top.
        fSelection.OutlineMetricsTSB(fDragData->PointEndUnits().Y - ActiveLayer()->Outline()->BoundingBoxInk().Bottom);
        break;
    // Every other mode counts as the bottom line, so call this only for a bearing drag that has
    // started.
    default:
        fSelection.OutlineMetricsBSB(ActiveLayer()->Outline()->BoundingBoxInk().Top - fDragData->PointEndUnits().Y);
        break;
    }
    SetGlyphMode(GM_None);
    fControllerGlyphActions.RefreshGlyph();
}

void TControllerGlyph::ReleaseGuideline(TShiftState aShift, int X, int Y)
{
    auto &guides = dynamic_cast<TVeltraneProject &>(fFontManager.Project()).GuideLines();
    // Dropping a moved guideline outside the canvas deletes it; with the copy key held the
    // original stays and nothing is added.
    const bool onCanvas = X >= 0 && Y >= 0 && X < fControllerGlyphActions.GetCanvasWidth() &&
                          Y < fControllerGlyphActions.GetCanvasHeight();
    // The keys held at the release decide, not those that chose the cursor at the press.
    const bool copy = TSystemUtils::IncludesCtrlCommand(aShift);
    const TGuideline *grabbed = fDragData->SelectedGuideline();
    // Each case leaves by break, so the matching EndUpdate is always reached; an early return here
    // would skip it.
    guides.BeginUpdate();
    switch (fGlyphMode) {
    case GM_MoveGuidelineDiagonalStarted: {
        // Settles the end point first, because DiffUnits below is read from it.
        fDragData->CalculateBestEndPoint(false);
        if (onCanvas) {
            // The copy is made by index from the original, so the original may be removed only
            // afterwards.
            TGuideline *added = guides.Diagonal().Duplicate(TheDiagonalGuidelineIndex);
            added->Move(fDragData->DiffUnits().X, fDragData->DiffUnits().Y);
        }
        if (!copy)
            guides.RemoveGuideline(grabbed);
        break;
    }
    case GM_MoveGuidelineDiagonalAngleStarted: {
        // Rounding comes before the int casts, which would otherwise cut 99.6 to 99 rather than
        // give 100.
        const TCoordinatePoint start = fDragData->PointStartUnits().Round();
        const TCoordinatePoint end = fDragData->PointEndUnits().Round();
        guides.RemoveGuideline(grabbed);
        guides.Diagonal().Add(TPoint{int(start.X), int(start.Y)}, TPoint{int(end.X), int(end.Y)},
                              gtDiagonalPoints, 0);
        break;
    }
    default: {
        if (!copy)
            guides.RemoveGuideline(grabbed);
        if (onCanvas) {
            TGlyphSnapPasses passes = SnapPassesFor();
            passes.RunGuidelineDrag(fDragData->PointEndUnits());
            // Read after the snap passes, so that the guideline lands on the snapped position.
            const TCoordinatePoint end = fDragData->PointEndUnits();
            if (fGlyphMode == GM_MoveGuidelineHorizontalStarted)
                guides.Horizontal().Add(end.Y);
            else
                guides.Vertical().Add(end.X);
        }
        break;
    }
    }
    // The grabbed guideline may be gone.
    fDragData->SetMovingGuideline(nullptr);
    // Ends the batch only once the drag data has let go of the guideline, so nothing it sets off
    // can meet the old pointer there.
    guides.EndUpdate();
    SetGlyphMode(GM_None);
    // Guidelines belong to the project, not to one glyph, so the other glyph windows need updating
    // too.
    if (fControllerFontActions)
        fControllerFontActions->UpdateAllGlyphForms();
}

} // namespace vt
