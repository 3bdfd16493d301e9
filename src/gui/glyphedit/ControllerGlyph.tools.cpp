// The glyph edit controller's tools other than the idle selection: hand,
// zoom, side-bearing lines, guidelines, the contour drawn point by point,
// new rectangles and ellipses, free drawing, the lasso, measuring, the knife,
// the paint bucket and clicks on the other glyphs of the text run.
#include "gui/glyphedit/ControllerGlyph.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/SmartText.h"
#include "document/TrueTypeFontManager.h"
#include "document/project/EditorSettings.h"
#include "document/project/GuideLineSettings.h"
#include "document/project/VeltraneProject.h"
#include "framework/Format.h"
#include "framework/System.h"
#include "gui/glyphedit/ContainerUpdate.h"
#include "gui/glyphedit/GlyphEditPainter.h"
#include "gui/glyphedit/GlyphSelectionHelper.h"
#include "gui/overview/ControllerFontActions.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/shaping/GlyphRun.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineContours.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <array>
#include <cmath>

namespace vt {

namespace {

// Mirrors a point through a centre: (10,4) around (6,6) gives (2,8). The pen tool uses it to place
// a handle opposite the pointer, or opposite the neighbouring handle.
TCoordinatePoint reflect(const TCoordinatePoint &aPoint, const TCoordinatePoint &aCentre)
{
    return {2 * aCentre.X - aPoint.X, 2 * aCentre.Y - aPoint.Y};
}

} // namespace

// --- shared helpers -------------------------------------------------------------------

TGlyphSnapPasses TControllerGlyph::SnapPassesFor()
{
    // Each call builds a new set on the current drag. PrepareSnapPasses() readies it, and the
    // caller chooses which passes to run.
    TGlyphSnapPasses passes(*fDragData);
    PrepareSnapPasses(passes);
    return passes;
}

// Records a mouse event before a tool reacts to it. Pixel positions go to MouseMoveData and unit
// positions to fDragData. A press restarts the drag, while moves and the release only shift its
// end, so the start stays put until the next press.
void TControllerGlyph::NoteToolEvent(TShiftState aShift, int X, int Y, bool aPress)
{
    if (aPress) {
        MouseMoveData.SetFirst(X, Y);
        StartPointObsolete = QPoint(X, Y);
        fDragData->StartFrom(CanvasToUnits(float(X), float(Y)));
    }
    MouseMoveData.SetLast(aShift, X, Y);
    fDragData->UpdateShift(aShift);
    if (!aPress)
        fDragData->MoveTo(CanvasToUnits(float(X), float(Y)));
    // The plain position under the pointer, without snapping. The lasso and free drawing use it
    // directly, while the snapping tools read their points from fDragData.
    CursorPositionInUnits = CanvasToUnits(float(X), float(Y));
}

bool TControllerGlyph::MetricsEditable() const
{
    // A project of another type makes the cast give null, and the lines then count as not
    // editable.
    auto *project = dynamic_cast<TVeltraneProject *>(&fFontManager.Project());
    return project && ValidLayer() && project->Metrics().Visible() && !project->Metrics().Locked();
}

// Guidelines must be shown and unlocked, as with the metrics, but no valid layer is needed here.
bool TControllerGlyph::GuidelinesEditable() const
{
    auto *project = dynamic_cast<TVeltraneProject *>(&fFontManager.Project());
    return project && project->GuideLines().ShowGuidelines() && !project->GuideLines().LockGuideLines();
}

// --- lasso and text run -------------------------------------------------------------------

bool TControllerGlyph::TextRunGlyphAt(int X, int Y, int &aIndex)
{
    // The hit test reads the painter's glyph run, so an outdated run is rebuilt first; otherwise
    // the click would be matched against the old layout.
    if (fGlyphEditPainter.OutdatedGlyphRun())
        SyncPainter();
    const TGlyphRun *run = fGlyphEditPainter.GlyphRun();
    const TGlyphPositioning *glyph = run ? run->GlyphAtPos(double(X), double(Y)) : nullptr;
    const TSmartChar *item = glyph ? glyph->SmartChar() : nullptr;
    // A missing run, a miss and a glyph without a character all arrive here as null. In these
    // cases aIndex is left untouched.
    if (!item || item->fCharType == ctPlaceholder || !item->IsCharacter())
        return false;
    // aIndex is written even when the result is false, for a character not found or for the
    // current one, so callers must go by the result. The current character is refused because it
    // is already being edited.
    aIndex = fSmartText->IndexOf(item);
    return aIndex >= 0 && aIndex != fSmartText->Current();
}

void TControllerGlyph::MakeTextRunCharCurrent(int aIndex)
{
    // The index must be set first: the switch takes no argument and works from the text's current
    // character.
    fSmartText->SetCurrent(aIndex);
    SwitchToSmartTextGlyph();
}

// --- pointer entry points ------------------------------------------------------------------

bool TControllerGlyph::ToolMouseDown(Qt::MouseButton aButton, TShiftState aShift, int X, int Y)
{
    // Comes before the switch because the cases rely on this press being recorded. True means the
    // mode belongs to a tool here, even if the button did nothing; false leaves the event to the
    // caller.
    NoteToolEvent(aShift, X, Y, true);
    if (aButton == Qt::LeftButton)
        fLeftMouseButtonDown = true;
    const bool left = aButton == Qt::LeftButton;
    switch (fGlyphMode) {
    case GM_HandStart:
        SetGlyphMode(GM_HandStarted);
        return true;
    case GM_ZoomInStart:
        // Alt reverses the armed direction, so exactly one of "Alt held" and "armed for zooming
        // out" must be true to zoom out. That happens at the press; zooming in waits for the
        // release, since a rectangle may still be dragged.
        if (left && (aShift.testFlag(Qt::AltModifier) != (FInitialZoomMode == IZM_ZoomOut))) {
            fControllerGlyphActions.ZoomAtPoint({double(X), double(Y)}, ActualZoomFactor() * 0.8);
            fControllerGlyphActions.RefreshGlyph();
            // This mode keeps the release from zooming in again: ToolMouseUp() merely re-arms the
            // tool. The step of 0.8 is the inverse of the 1.25 used for a click that zooms in.
            SetGlyphMode(GM_ZoomOutStarted);
        }
        return true;
    case GM_UserDefinedContour: {
        // Valid only until the first point replaces the contour object below; code after that has
        // to go through fNewTrueTypeContour.
        TContour &contour = *fNewTrueTypeContour;
        // The right button sets an off-curve point, which is allowed only in a quadratic contour
        // that already has a point. A contour therefore starts with a left click.
        const bool right = aButton == Qt::RightButton && contour.Count() > 0 &&
                           contour.BezierCurve() == bcQuadraticTTF;
        if (!left && !right)
            return true;
        UpdateRubberBand(X, Y);
        // The curve kind is fixed with the first point. A preference changed later affects the
        // next contour, not the one being drawn.
        if (contour.Count() == 0) {
            const TBezierCurve kind = PreferredCubic() ? bcCubicCFF : bcQuadraticTTF;
            fNewTrueTypeContour = std::make_unique<TContour>(kind);
        }
        // The second argument is the on-curve flag: true for the left button, false for the right.
        fNewTrueTypeContour->AddNewCoordinatePoint(fUserDefinedContourPoint, left, {});
        if (OnAppliedUserAction)
            OnAppliedUserAction();
        fControllerGlyphActions.RefreshGlyph();
        return true;
    }
    case GM_NewObjectStart:
        if (left) {
            if (ValidLayer())
                ActiveLayer()->Selection().ClearSelections();
            PassesAtPress(X, Y, true);
            // Moves the start onto the end point the passes have just worked out, so the object
            // begins at the snapped position instead of the raw pixel. The mode changes only once
            // ToolMouseMove() sees a real drag.
            fDragData->SnapStart(fDragData->PointEndUnits());
            fControllerGlyphActions.RefreshGlyph();
        }
        return true;
    case GM_FreeDrawStart:
    case GM_FreeDrawRestart: {
        fControllerGlyphActions.SetCanvasCursor(gcFreeDrawBusy, false);
        // Only a fresh start empties the layer. After a stroke the mode is GM_FreeDrawRestart, so
        // further strokes add to the drawing.
        if (fGlyphMode == GM_FreeDrawStart)
            fFreeDrawLayer->Clear();
        const shell::TAppSettings *settings = shell::AppSettings();
        const TCoordinatePoint at = CanvasToUnits(float(X), float(Y));
        fFreeDrawLayer->Start(settings ? settings->FreeDrawBrushWidth : fFreeDrawLayer->BrushWidth(), left, at.X,
                              at.Y);
        SetGlyphMode(GM_FreeDrawStarted);
        fControllerGlyphActions.InvalidateCanvas();
        return true;
    }
    case GM_FreehandStart:
        if (left) {
            // Must exist before the mode changes, because painting in GM_FreehandStarted
            // dereferences it.
            fFreehandContour = std::make_unique<TContour>(bcQuadraticTTF);
            SetGlyphMode(GM_FreehandStarted);
            fFreehandContour->AddNewCoordinatePoint(CursorPositionInUnits, true, {});
            // Without Shift the old selection is dropped at the press. With Shift it stays, and
            // the lasso is applied on top of it at release.
            if (!aShift.testFlag(Qt::ShiftModifier) && ValidLayer()) {
                TGlyphLayerSelection &selection = ActiveLayer()->Selection();
                selection.ClearElementSelection();
                selection.ClearContourSelection();
                selection.ClearPointSelection();
            }
        }
        return true;
    case GM_MeasureStart:
        if (left) {
            PassesAtPress(X, Y, false);
            fDragData->SnapStart(fDragData->PointEndUnits());
            SetGlyphMode(GM_MeasureStarted);
            fControllerGlyphActions.RefreshGlyph();
        }
        return true;
    case GM_KnifeStart:
        if (left) {
            // The knife starts with nothing selected. The press only fixes the snapped start; the
            // cut is made on release.
            if (ValidLayer())
                ActiveLayer()->Selection().ClearSelections();
            PassesAtPress(X, Y, true);
            fDragData->SnapStart(fDragData->PointEndUnits());
            SetGlyphMode(GM_KnifeStarted);
            fControllerGlyphActions.RefreshGlyph();
        }
        return true;
    case GM_PaintBucket: {
        TElementSelection hit;
        // Only the first colour glyph hit is painted. The count is checked because Items(0) needs
        // at least one entry.
        if (ValidLayer() && ActiveLayer()->ColorGlyphAtPos(CursorPositionInUnits, &hit) && hit.Count() > 0)
            fFontManager.ApplyColorPaletteIndex(GlyphIndex(), hit.Items(0),
                                                fControllerGlyphActions.GetSelectedPaletteIndex());
        return true;
    }
    default:
        return false;
    }
}

bool TControllerGlyph::ToolMouseMove(TShiftState aShift, int X, int Y)
{
    NoteToolEvent(aShift, X, Y, false);
    // A move without the left button is a hover. Free drawing is exempt because a stroke can be
    // made with another button, for which the flag is never set.
    if (!fLeftMouseButtonDown && fGlyphMode != GM_FreeDrawStarted) {
        // Hover.
        switch (fGlyphMode) {
        case GM_UserDefinedContour:
            UpdateRubberBand(X, Y);
            return true;
        case GM_NewObjectStart:
            // Before the press the start follows the snapped pointer, so the point where the
            // object would begin is already visible.
            PassesAtPress(X, Y, true);
            fDragData->SnapStart(fDragData->PointEndUnits());
            fControllerGlyphActions.RefreshGlyph();
            return true;
        case GM_FreeDrawStart:
        case GM_FreeDrawRestart:
            // The width is read again on each move, so a changed setting shows in the brush
            // without restarting the tool.
            if (const shell::TAppSettings *settings = shell::AppSettings())
                fFreeDrawLayer->SetBrushWidth(settings->FreeDrawBrushWidth);
            fControllerGlyphActions.InvalidateCanvas();
            return true;
        default:
            return false;
        }
    }
    // Turns an armed mode into its running one once DragTest() accepts the movement. Until then
    // the mode stays armed, and a release counts as a click.
    auto promote = [this](int aKind, TGlyphMode aTo) {
        if (DragTest(aKind))
            SetGlyphMode(aTo);
    };
    switch (fGlyphMode) {
    case GM_HandStarted:
        // Scrolls by the distance since the previous event: from x 300 to 290 gives 10. The anchor
        // then moves along; if it stayed at the press, each event would scroll the whole distance
        // again.
        fControllerGlyphActions.ScrollByPixels(StartPointObsolete.x() - X, StartPointObsolete.y() - Y);
        StartPointObsolete = QPoint(X, Y);
        break;
    case GM_ZoomInStart:
        promote(1, GM_ZoomInStarted);
        break;
    case GM_MoveBearingLeftStart:
    case GM_MoveBearingRightStart:
    case GM_MoveBearingTopStart:
    case GM_MoveBearingBottomStart:
        // Relies on the enum order: the running mode of each bearing line must stand four places
        // after its armed one. Inserting a value between them breaks this.
        promote(3, TGlyphMode(fGlyphMode + 4));
        break;
    case GM_MoveBearingLeftStarted:
    case GM_MoveBearingRightStarted:
    case GM_MoveBearingTopStarted:
    case GM_MoveBearingBottomStarted:
        fDragData->CalculateBestEndPoint(aShift.testFlag(Qt::ShiftModifier));
        break;
    case GM_MoveGuidelineDiagonalStart:
        promote(2, GM_MoveGuidelineDiagonalStarted);
        break;
    case GM_MoveGuidelineHorizontalStart:
    case GM_MoveGuidelineVerticalStart:
        // Here the running mode must directly follow the armed one in the enum. The case then
        // falls through so that the cursor is set whether or not the drag has begun.
        promote(2, TGlyphMode(fGlyphMode + 1));
        [[fallthrough]];
    case GM_MoveGuidelineHorizontalStarted:
    case GM_MoveGuidelineVerticalStarted: {
        const bool horizontal =
            fGlyphMode == GM_MoveGuidelineHorizontalStart || fGlyphMode == GM_MoveGuidelineHorizontalStarted;
        fControllerGlyphActions.SetCanvasCursor(
            TSystemUtils::IncludesCtrlCommand(aShift) ? gcDuplicate : (horizontal ? gcVerticalSplit : gcHorizontalSplit),
            false);
        break;
    }
    case GM_MoveGuidelineDiagonalAngleStart:
    case GM_MoveGuidelineHorizontalAngleStart:
    case GM_MoveGuidelineVerticalAngleStart:
        // Turning any kind of guideline ends in the one diagonal mode, since a horizontal or
        // vertical line that is turned no longer keeps its kind.
        promote(2, GM_MoveGuidelineDiagonalAngleStarted);
        break;
    case GM_MoveGuidelineDiagonalAngleStarted: {
        // Rounded for the text only. The text is pushed from here because GetStatus() returns
        // false in this mode.
        const TCoordinatePoint pivot = fDragData->GuidelinePos().Round();
        fControllerGlyphActions.ShowStatus(
            Format(QStringLiteral("Diagonal guideline: point 1 (%d, %d) angle %1.3f degrees"),
                   {int(pivot.X), int(pivot.Y), fDragData->GuidelineAngle()}),
            QString());
        break;
    }
    case GM_UserDefinedContour:
        // Pulling a handle out of the newest point needs a point before it, because the handles go
        // between the two.
        if (fNewTrueTypeContour->Count() > 1 && DragTest(4)) {
            SetGlyphMode(GM_UserDefinedContourDragging);
            UpdateRubberBand(X, Y);
            TContour &contour = *fNewTrueTypeContour;
            const int last = contour.Count() - 1;
            // Taken as a copy before anything is inserted; afterwards index last refers to a
            // handle and the point itself has moved up.
            const TCoordinatePoint lastPoint = contour[last]->Coordinate;
            // The incoming handle lies opposite the pointer. With the point at (100,100) and the
            // pointer at (120,130) it lands at (80,70).
            const TCoordinatePoint handle = reflect(CursorPositionInUnits, lastPoint);
            if (contour.BezierCurve() == bcCubicCFF) {
                const TCoordinatePoint before = contour[last - 1]->Coordinate;
                // A cubic segment needs two handles. If the previous point has an incoming handle,
                // the new outgoing one mirrors it to keep the join smooth: handle (40,0) and point
                // (50,0) give (60,0). Otherwise it sits on the previous point, with no length.
                const bool smooth = last >= 2 && !contour[last - 2]->OnCurve;
                const TCoordinatePoint first = smooth ? reflect(contour[last - 2]->Coordinate, before) : before;
                contour.InsertNewCoordinatePoint(last, first, false);
                contour.InsertNewCoordinatePoint(last + 1, handle, false);
            } else {
                // A quadratic contour gets just the one off-curve point.
                contour.InsertNewCoordinatePoint(last, handle, false);
            }
        } else {
            UpdateRubberBand(X, Y);
        }
        break;
    case GM_UserDefinedContourDragging: {
        UpdateRubberBand(X, Y);
        TContour &contour = *fNewTrueTypeContour;
        const int last = contour.Count() - 1;
        // For both curve kinds the node before the last is the incoming handle inserted when the
        // drag began. Only it follows the pointer; the first handle of a cubic segment stays where
        // it was.
        contour[last - 1]->Coordinate = reflect(CursorPositionInUnits, contour[last]->Coordinate);
        break;
    }
    case GM_NewObjectStart:
        promote(4, GM_NewObjectStarted);
        [[fallthrough]];
    case GM_NewObjectStarted:
        // Reached from the armed mode as well, so the end point keeps snapping before the drag is
        // recognised.
        PassesAtPress(X, Y, true);
        break;
    case GM_FreeDrawStarted:
        fFreeDrawLayer->Move(aShift, CursorPositionInUnits.X, CursorPositionInUnits.Y);
        break;
    case GM_FreehandStarted:
        fFreehandContour->AddNewCoordinatePoint(CursorPositionInUnits, true, {});
        break;
    // Nothing to do but repaint: NoteToolEvent() has moved the end, and PaintTheGlyph() runs the
    // snapping.
    case GM_MeasureStarted:
    case GM_KnifeStarted:
        break;
    default:
        return false;
    }
    fControllerGlyphActions.InvalidateCanvas();
    return true;
}

bool TControllerGlyph::ToolMouseUp(Qt::MouseButton aButton, TShiftState aShift, int X, int Y)
{
    // The release counts as a last move, so the cases below work with the final end point.
    NoteToolEvent(aShift, X, Y, false);
    fLeftMouseButtonDown = false;
    if (aButton == Qt::RightButton) {
        // The right button matters only for ending a stroke. Every other right release returns
        // false and is left to the caller.
        if (fGlyphMode != GM_FreeDrawStarted)
            return false;
        SetGlyphMode(GM_FreeDrawRestart);
        fControllerGlyphActions.InvalidateCanvas();
        return true;
    }
    if (aButton != Qt::LeftButton)
        return false;
    switch (fGlyphMode) {
    // A click while idle may switch to another glyph of the text run. The event counts as handled
    // even if no glyph was hit.
    case GM_None: {
        int index = -1;
        if (TextRunGlyphAt(X, Y, index))
            MakeTextRunCharCurrent(index);
        return true;
    }
    case GM_HandStarted:
        SetGlyphMode(GM_HandStart);
        return true;
    case GM_ZoomOutStarted:
        SetGlyphMode(GM_ZoomInStart);
        return true;
    case GM_ZoomInStarted: {
        const QPoint d = MouseMoveData.fPointLast - MouseMoveData.fPointFirst;
        const QPoint mid = MouseMoveData.MidPoint();
        double factor = 1.25;
        // A rectangle back at its start has no size: the release is a click.
        if (d.x() != 0 || d.y() != 0) {
            // The zero is only a placeholder for a side without length and is never used as the
            // factor, because the next statement then takes the other side. This also avoids a
            // division by zero.
            const double rx = d.x() != 0 ? fControllerGlyphActions.GetCanvasWidth() / std::fabs(double(d.x())) : 0;
            const double ry = d.y() != 0 ? fControllerGlyphActions.GetCanvasHeight() / std::fabs(double(d.y())) : 0;
            // The smaller ratio keeps the whole rectangle in view. On an 800 by 600 canvas, a
            // rectangle of 200 by 100 gives 4 and 6, so the current zoom is multiplied by 4.
            factor = d.x() == 0 ? ry : (d.y() == 0 ? rx : std::min(rx, ry));
        }
        fControllerGlyphActions.ZoomAtPoint({double(mid.x()), double(mid.y())}, ActualZoomFactor() * factor);
        fControllerGlyphActions.RefreshGlyph();
        SetGlyphMode(GM_ZoomInStart);
        return true;
    }
    case GM_ZoomInStart: {
        const QPoint mid = MouseMoveData.MidPoint();
        fControllerGlyphActions.ZoomAtPoint({double(mid.x()), double(mid.y())}, ActualZoomFactor() * 1.25);
        fControllerGlyphActions.RefreshGlyph();
        return true;
    }
    case GM_MoveBearingLeftStart:
    case GM_MoveBearingRightStart:
    case GM_MoveBearingTopStart:
    case GM_MoveBearingBottomStart:
    case GM_MoveGuidelineDiagonalStart:
    case GM_MoveGuidelineDiagonalAngleStart:
    case GM_MoveGuidelineHorizontalStart:
    case GM_MoveGuidelineHorizontalAngleStart:
    case GM_MoveGuidelineVerticalStart:
    case GM_MoveGuidelineVerticalAngleStart:
        // The drag never started, so the press was a click: nothing is moved and the editor goes
        // back to idle.
        SetGlyphMode(GM_None);
        return true;
    case GM_MoveBearingLeftStarted:
    case GM_MoveBearingRightStarted:
    case GM_MoveBearingTopStarted:
    case GM_MoveBearingBottomStarted:
        // Calculated again because the release itself has just moved the end; Shift counts as it
        // is now, not as it was at the last move.
        fDragData->CalculateBestEndPoint(aShift.testFlag(Qt::ShiftModifier));
        ReleaseBearing();
        return true;
    case GM_MoveGuidelineDiagonalStarted:
    case GM_MoveGuidelineDiagonalAngleStarted:
    case GM_MoveGuidelineHorizontalStarted:
    case GM_MoveGuidelineVerticalStarted:
        ReleaseGuideline(aShift, X, Y);
        return true;
    case GM_GuidelineHorizontalStart:
    case GM_GuidelineHorizontalStarted:
    case GM_GuidelineVerticalStart:
    case GM_GuidelineVerticalStarted:
        return true;
    case GM_UserDefinedContour:
    case GM_UserDefinedContourDragging: {
        // Ends the pulling of a handle but not the contour, so the next press adds another point.
        SetGlyphMode(GM_UserDefinedContour);
        TContour &contour = *fNewTrueTypeContour;
        if (contour.Count() > 1) {
            const double x0 = fControllerGlyphActions.UnitsToCanvasX(contour.First()->Coordinate.X);
            const double y0 = fControllerGlyphActions.UnitsToCanvasY(contour.First()->Coordinate.Y);
            const double x1 = fControllerGlyphActions.UnitsToCanvasX(contour.Last()->Coordinate.X);
            const double y1 = fControllerGlyphActions.UnitsToCanvasY(contour.Last()->Coordinate.Y);
            // Measured in canvas pixels, so closing takes the same aim at every zoom. A last point
            // at (103,104) with the first at (100,100) is 5 pixels away and closes the contour if
            // fDragDist is larger. The last point is then deleted, as it would repeat the first.
            if (std::hypot(x1 - x0, y1 - y0) < fDragDist) {
                contour.Delete(contour.Count() - 1);
                ApplyNewUserDefinedContour();
            }
        }
        return true;
    }
    case GM_NewObjectStart:
    case GM_NewObjectStarted:
        // The end is snapped once more at the release position, because AddNewObject() takes no
        // points and relies on the recorded drag. The tool stays armed for another object.
        PassesAtPress(X, Y, true);
        SetGlyphMode(GM_NewObjectStart);
        AddNewObject();
        fControllerGlyphActions.RefreshGlyph();
        return true;
    case GM_FreeDrawStarted:
        SetGlyphMode(GM_FreeDrawRestart);
        fControllerGlyphActions.InvalidateCanvas();
        return true;
    case GM_FreehandStart:
        fControllerGlyphActions.RefreshGlyph();
        SetGlyphMode(GM_None);
        return true;
    case GM_FreehandStarted:
        // Without an active layer the lasso has no effect, but the tool still ends and the editor
        // becomes idle.
        if (TBaseGlyphLayer *layer = ActiveLayer())
            ApplyLasso(*fFreehandContour, layer->Selection());
        fControllerGlyphActions.RefreshGlyph();
        SetGlyphMode(GM_None);
        return true;
    case GM_MeasureStart:
    case GM_MeasureStarted:
        fControllerGlyphActions.RefreshGlyph();
        // Re-arms the tool; the next paint then replaces the measured values with dashes.
        SetGlyphMode(GM_MeasureStart);
        return true;
    case GM_KnifeStarted:
        // Brings the end point to its snapped position before the cut reads it, so the cut follows
        // the line shown during the drag.
        PassesAtPress(X, Y, true);
        fSelection.KnifeOperation(fDragData->PointStartUnits(), fDragData->PointEndUnits());
        SetGlyphMode(GM_KnifeStart);
        fControllerGlyphActions.RefreshGlyph();
        return true;
    case GM_KnifeStart:
    case GM_PaintBucket:
        return true;
    default:
        return false;
    }
}

std::optional<TGlyphCursor> TControllerGlyph::ToolCursor(TShiftState aShift, int X, int Y)
{
    // No value means the tool has no cursor of its own here. The paint bucket, for instance, shows
    // its cursor only over a colour glyph.
    switch (fGlyphMode) {
    case GM_HandStart:
    case GM_HandStarted:
        return gcHandPoint;
    case GM_ZoomInStart:
    case GM_ZoomInStarted:
        // Alt turns the armed zoom around, whichever way it was armed.
        return aShift.testFlag(Qt::AltModifier) != (FInitialZoomMode == IZM_ZoomOut) ? gcZoomOut : gcZoomIn;
    case GM_UserDefinedContour:
        return gcAddContour;
    case GM_FreehandStart:
    case GM_FreehandStarted:
        return gcFreehand;
    case GM_MeasureStart:
    case GM_MeasureStarted:
        return gcMeasure;
    case GM_FreeDrawStart:
    case GM_FreeDrawRestart:
        return gcFreeDraw;
    case GM_FreeDrawStarted:
        return gcFreeDrawBusy;
    case GM_KnifeStart:
    case GM_KnifeStarted:
        return gcKnife;
    case GM_NewObjectStart:
    case GM_NewObjectStarted:
        return ObjectType == TObjectType::Rectangle ? gcNewRectangle : gcNewEllipse;
    case GM_PaintBucket: {
        TElementSelection hit;
        if (ValidLayer() && ActiveLayer()->ColorGlyphAtPos(CanvasToUnits(float(X), float(Y)), &hit))
            return gcPaintBucket;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<TGlyphCursor> TControllerGlyph::HoverLinesAndRun(TShiftState aShift, int X, int Y)
{
    // The order sets the priority where things overlap: bearing lines first, then guidelines, then
    // glyphs of the text run.
    if (MetricsEditable()) {
        const int line = BearingLineAt(CanvasToUnits(float(X), float(Y)), X);
        // A negative result means no line is near. The first two indexes get the cursor for
        // sideways movement, the others the one for moving up and down.
        if (line >= 0)
            return line < 2 ? gcHorizontalSplit : gcVerticalSplit;
    }
    // The hit test has to come before the guideline indexes are read below. Shift is tested ahead
    // of Ctrl, so holding both shows the guideline cursor.
    if (GuidelinesEditable() && GuidelineAt(X, Y)) {
        if (aShift.testFlag(Qt::ShiftModifier))
            return gcGuideline;
        if (TSystemUtils::IncludesCtrlCommand(aShift))
            return gcDuplicate;
        if (TheHorizontalGuidelineIndex >= 0)
            return gcVerticalSplit;
        if (TheVerticalGuidelineIndex >= 0)
            return gcHorizontalSplit;
        // Neither a horizontal nor a vertical index is set, which leaves a diagonal guideline.
        return gcSizeAll;
    }
    int index = -1;
    // The hand announces what a click does in the idle mode: TextRunGlyphAt() accepts the same
    // glyphs in ToolMouseUp().
    if (TextRunGlyphAt(X, Y, index))
        return gcHandPoint;
    return std::nullopt;
}

} // namespace vt
