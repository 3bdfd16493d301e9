// The glyph edit controller's pointer input in the idle selection tool:
// the frame of the four mouse handlers, hit-testing a press, clicks and
// toggles, the rubber band, moves of points, elements and segments with what
// the release commits, and the preview a drag paints. A drag never changes
// the document before its release; the release makes one undoable operation.
#include "gui/glyphedit/ControllerGlyph.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/project/VeltraneProject.h"
#include "framework/Exception.h"
#include "gui/glyphedit/ContainerUpdate.h"
#include "gui/glyphedit/GlyphEditPainter.h"
#include "gui/glyphedit/GlyphSelectionHelper.h"
#include "gui/glyphedit/SnapPasses.h"
#include "layout/Anchors.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"

#include <cmath>

namespace vt {

namespace {

bool ShiftHeld(TShiftState aShift) { return aShift.testFlag(Qt::ShiftModifier); }
bool CtrlHeld(TShiftState aShift) { return aShift.testFlag(Qt::ControlModifier); }
bool AltHeld(TShiftState aShift) { return aShift.testFlag(Qt::AltModifier); }

// The first found item that is already selected, else the first found.
template <class TList> auto PreferSelected(const TList &aFound, const TList &aSelected)
{
    // A negative index from FindFirst means no found item is selected yet, and item 0 is taken.
    // The list must therefore not be empty, which is why the callers come here only after their
    // hit test has succeeded.
    const int selected = aFound.FindFirst(aSelected);
    return aFound.Items(selected >= 0 ? selected : 0);
}

} // namespace

// --- Tests and helpers ------------------------------------------------------------------

bool TControllerGlyph::DragTest(int aPermission) const
{
    // The distance is measured in canvas pixels from the press, so the threshold feels the same at
    // any zoom. If fDragDist were 4, a move by (3, 4) has length 5 and counts as a drag, while (2,
    // 3) at about 3.6 is still a click.
    const QPoint d = MouseMoveData.fPointLast - MouseMoveData.fPointFirst;
    if (std::hypot(double(d.x()), double(d.y())) < fDragDist)
        return false;
    auto unlockedMaster = [](const TBaseLayer *aLayer) { return aLayer && aLayer->IsMaster() && !aLayer->Locked(); };
    // The permission says what the drag is about to touch. 1 needs just a valid layer, as for the
    // rubber band; 3 and 4 need an unlocked active master; 5 needs the base layer instance's layer
    // to be an unlocked master, as for anchors. Other values check the distance alone.
    switch (aPermission) {
    case 1:
        return ValidLayer();
    case 3:
    case 4:
        return fActiveLayerIsMaster && fActiveLayerMaster && fActiveLayerMaster->Master() &&
               !fActiveLayerMaster->Master()->Locked();
    case 5:
        return unlockedMaster(fBaseLayerInstance->Layer());
    default:
        return true;
    }
}

// The margin is added in pixels before the conversion, so the pick square keeps its size on screen
// while its size in font units shrinks as the zoom grows. With a margin of 4, a press at (100, 50)
// converts the corners (96, 46) and (104, 54).
TDoubleRect TControllerGlyph::PickRect(int X, int Y) const
{
    const TCoordinatePoint a = CanvasToUnits(float(X - fSelectionMargin), float(Y - fSelectionMargin));
    const TCoordinatePoint b = CanvasToUnits(float(X + fSelectionMargin), float(Y + fSelectionMargin));
    return TDoubleRect::Create(a, b, true);
}

// Outside element mode paths are left out and just components are found, so in point mode a press
// on a path can go on to the outline test. The tolerance is in font units: 4 pixels at zoom 2 make
// 2 units. The active layer must exist, so callers check ValidLayer first.
bool TControllerGlyph::ElementsUnder(const TCoordinatePoint &aPos, TElementSelection &aFound)
{
    const TElementTypes types =
        SelectionMode() == smElement ? TElementTypes{etPath, etComponent} : TElementTypes{etComponent};
    return ActiveLayer()->Outline()->Elements().ElementsAtPos(aPos, fDragDist / ActualZoomFactor(), aFound, types);
}

// Hidden or locked anchors count as not there, so hover, press and double click fall through to
// whatever lies below them. On a true result aFound holds at least one item, which the callers
// rely on when they take the first one.
bool TControllerGlyph::AnchorsUnder(int X, int Y, TAnchorSelection &aFound)
{
    auto *project = dynamic_cast<TVeltraneProject *>(&fFontManager.Project());
    const TBaseLayer *base = fBaseLayerInstance->Layer();
    if (!project || !project->Anchors().Visible() || project->Anchors().Locked() || !ValidLayer() || !base)
        return false;
    return fFontManager.FontContainer().GetFeatureSet().Anchors().AnchorsInRectangle(GlyphIndex(), *base,
                                                                                     PickRect(X, Y), &aFound) &&
           !aFound.IsEmpty();
}

// The release and the preview both take their actions from here, so the painted shape and the
// committed one follow the same rule. Ctrl with Alt must be tested first, or the Ctrl branch would
// catch it. Ctrl alone gives an empty set, so no smoothness is kept or forced.
TPointActions PointMoveActions(TShiftState aShift)
{
    if (CtrlHeld(aShift) && AltHeld(aShift))
        return {paMoveForceC1};
    if (CtrlHeld(aShift))
        return ShiftHeld(aShift) ? TPointActions{paMoveForceG1} : TPointActions{};
    if (AltHeld(aShift))
        return {paKeepOnInLine};
    return {paKeepG1, paKeepC1};
}

// Fills the passes with pointers into the live project and the active layer, so they must not
// outlive the call that runs them. Without a project or an active layer the matching fields stay
// as TGlyphSnapPasses set them up.
void TControllerGlyph::PrepareSnapPasses(TGlyphSnapPasses &aPasses)
{
    aPasses.fZoom = ActualZoomFactor();
    aPasses.fPPI = fControllerGlyphActions.ScaleToDPI(96);
    aPasses.fScrollPos = fControllerGlyphActions.GetScrollPosition();
    aPasses.fCanvasWidth = fControllerGlyphActions.GetCanvasWidth();
    aPasses.fCanvasHeight = fControllerGlyphActions.GetCanvasHeight();
    if (auto *project = dynamic_cast<TVeltraneProject *>(&fFontManager.Project())) {
        aPasses.fGuideLines = &project->GuideLines();
        aPasses.fGrid = &project->Grid();
        aPasses.fElementsSnapTo = project->ElementsSnapTo;
        aPasses.fMaskVisible = project->MaskVisible;
        aPasses.fMaskSnapTo = project->MaskSnapTo;
    }
    if (TBaseGlyphLayer *layer = ActiveLayer()) {
        aPasses.fOutline = layer->Outline();
        aPasses.fPointSelection = &layer->Selection().PointSelection();
        aPasses.fLayerIsMaster = fActiveLayerIsMaster;
        if (fActiveLayerMaster && fActiveLayerMaster->HasMask())
            aPasses.fMask = fActiveLayerMaster->Mask().Outline();
        aPasses.fSelectionBox = SelectionBoundingBoxUnitsElements();
    }
    aPasses.fItalicAngle = fFontManager.FontContainer().ItalicAngle(fBaseLayerInstance->Layer());
    aPasses.fMode = fGlyphMode;
}

// The passes work on the shared fDragData, and callers read DiffUnits from it afterwards. Run this
// before taking the offset, or the move uses the raw cursor position. Points pass true, anchors
// pass false.
void TControllerGlyph::RunPointSnaps(bool aOutline)
{
    TGlyphSnapPasses passes(*fDragData);
    PrepareSnapPasses(passes);
    if (aOutline)
        passes.RunPointDrag();
    else
        passes.RunLineDrag();
}

// The counterpart for whole elements: PrepareSnapPasses supplies the selection's bounding box, and
// the result is again read from fDragData.
void TControllerGlyph::RunBoxSnaps()
{
    TGlyphSnapPasses passes(*fDragData);
    PrepareSnapPasses(passes);
    passes.RunElementDrag();
}

// Builds the band's four corners in font units. From (0, 0) to (100, 50) without slant they are
// (0, 0), (100, 0), (100, 50), (0, 50). With a slant width of 80, x1 becomes 80 and x2 becomes 20,
// which gives the parallelogram (0, 0), (80, 0), (100, 50), (20, 50).
void TControllerGlyph::BandPath(TContour &aPath) const
{
    const TCoordinatePoint start = fDragData->PointStartUnits(), end = fDragData->PointEndUnits();
    const double slant = fDragData->SlantWidth();
    const double x1 = slant == 0 ? end.X : start.X + slant;
    const double x2 = slant == 0 ? start.X : end.X - slant;
    for (const TCoordinatePoint &p : {start, TCoordinatePoint{x1, start.Y}, end, TCoordinatePoint{x2, end.Y}})
        aPath.AddNewCoordinatePoint(p, true, {});
    aPath.SetClosed(true);
}

void TControllerGlyph::ApplyLasso(const TContour &aPath, TGlyphLayerSelection &aSelection)
{
    ApplyLasso(aPath, aSelection.ColorGlyphSelection(), aSelection.ElementSelection(), aSelection.PointSelection());
}

// Works on whichever selections it is handed: the layer's own at the release, copies for the
// preview. Points and elements are toggled against what was selected before, so a band around 2
// and 3 turns the selection {1, 2} into {1, 3}.
void TControllerGlyph::ApplyLasso(const TContour &aPath, TElementSelection &aColorGlyphs,
                                  TElementSelection &aElements, TPointSelection &aPoints)
{
    TBaseGlyphLayer &layer = *ActiveLayer();
    if (InColorEditMode()) {
        // In color mode the band replaces the selection, with or without Shift. After the
        // clearing, each toggle can only add.
        aColorGlyphs.Clear();
        TElementSelection inside;
        layer.ColorGlyphInContour(aPath, &inside);
        for (int i = 0; i < inside.Count(); ++i)
            aColorGlyphs.ToggleSelection(inside.Items(i));
    } else if (SelectionMode() == smElement) {
        TElementSelection inside;
        layer.Outline()->Elements().ElementsInContour(aPath, &inside, false);
        for (int i = 0; i < inside.Count(); ++i)
            aElements.ToggleSelection(inside.Items(i));
    } else if (SelectionMode() == smPoint) {
        TPointSelection inside;
        layer.Outline()->Elements().PointsInContour(aPath, inside);
        for (int i = 0; i < inside.Count(); ++i)
            aPoints.ToggleSelection(inside.Items(i));
    }
}

// Toggles on fresh copies of the layer's selection, so repeated calls during one drag all start
// from the same state and do not flip items back and forth. Returns null when there is no valid
// layer.
std::unique_ptr<TSelectionPreview> TControllerGlyph::PreviewLasso(const TContour &aPath)
{
    if (!ValidLayer())
        return nullptr;
    const TGlyphLayerSelection &selection = ActiveLayer()->Selection();
    auto preview = std::make_unique<TSelectionPreview>();
    preview->ColorGlyphs.Assign(selection.ColorGlyphSelection());
    preview->Elements.Assign(selection.ElementSelection());
    preview->Points.Assign(selection.PointSelection());
    ApplyLasso(aPath, preview->ColorGlyphs, preview->Elements, preview->Points);
    return preview;
}

// --- Handlers ---------------------------------------------------------------------------

void TControllerGlyph::MouseDown(Qt::MouseButton aButton, TShiftState aShift, int X, int Y, bool aDoubleClick)
{
    tmrAutoScroll->start();
    // Another button pressed while the left one is held must not overwrite the start point of the
    // running drag.
    if (fLeftMouseButtonDown)
        return;
    if (aButton == Qt::LeftButton)
        fLeftMouseButtonDown = true;
    // First and last point start out equal, so DragTest measures zero until the pointer moves.
    // This is done before the double click return because DblClick hit-tests at fPointFirst.
    MouseMoveData.SetFirst(X, Y);
    MouseMoveData.SetLast(aShift, X, Y);
    fDragData->UpdateShift(aShift);
    fDragData->StartFrom(CanvasToUnits(float(X), float(Y)));
    StartPointObsolete = QPoint(X, Y);
    // Leaving before the guideline indexes are reset keeps those of the first click, which
    // DblClick reads to tell a double click on a guideline.
    if (aDoubleClick)
        return;
    TheHorizontalGuidelineIndex = TheVerticalGuidelineIndex = TheDiagonalGuidelineIndex = -1;
    // The middle button borrows the left button's flag so that the moves which follow count as a
    // drag. MouseUp clears the flag and ends the temporary hand when the middle button comes up.
    if (aButton == Qt::MiddleButton) {
        StartTemporaryHand();
        fLeftMouseButtonDown = true;
    }
    if (fGlyphMode == GM_HandStart) {
        SetGlyphMode(GM_HandStarted);
        return;
    }
    if (!ValidGlyph())
        return;
    TContainerUpdate update(fFontManager.FontContainer());
    // Must be set before the dispatch, since PressIdle hit-tests color glyphs, elements and the
    // outline at this stored position rather than at X and Y.
    CursorPositionInUnits = CanvasToUnits(float(X), float(Y));
    if (fGlyphMode == GM_None)
        PressIdle(aButton, aShift, X, Y);
    else
        ToolMouseDown(aButton, aShift, X, Y);
}

// Tests the targets in a fixed order and lets the first hit take the press: anchors, color glyphs,
// handles, points, elements, the outline, then bearings and guidelines. A press selects and picks
// a Start mode; moving or committing is left to DragSelectionState and ReleaseSelectionState.
// HoverIdle follows a similar order, so change both together.
void TControllerGlyph::PressIdle(Qt::MouseButton aButton, TShiftState aShift, int X, int Y)
{
    const bool shift = ShiftHeld(aShift);
    if (!ValidLayer())
        return;
    TBaseGlyphLayer &layer = *ActiveLayer();
    TGlyphLayerSelection &selection = layer.Selection();
    if (TAnchorSelection found; fLeftMouseButtonDown && AnchorsUnder(X, Y, found)) {
        TAnchorSelection &anchors = selection.AnchorSelection();
        const TAnchorSelectionItem item = PreferSelected(found, anchors);
        if (const TOTGPOSAnchor *anchor = fFontManager.FontContainer().GetFeatureSet().Anchors().FindAnchorById(
                GlyphIndex(), item.AnchorClassIndex, item.Mark, item.ComponentIndex, fBaseLayerInstance->Layer()))
            fDragData->SnapStart({double(anchor->XCoord()), double(anchor->YCoord())});
        // GM_DUMMY marks a press that is already finished. DragSelectionState ignores it and the
        // release just returns to GM_None, so a Shift toggle can't turn into a move or a rubber
        // band.
        if (shift) {
            SetGlyphMode(GM_DUMMY);
            anchors.ToggleSelection(item);
        } else {
            // Pressing an anchor that is already selected keeps the whole selection, so a group
            // can be dragged by one of its members. Pressing another one replaces the selection.
            if (!anchors.SelectionExists(item)) {
                anchors.Clear();
                anchors.AddSelection(item);
            }
            SetGlyphMode(GM_MoveAnchorStart);
        }
        fControllerGlyphActions.RefreshGlyph();
        return;
    }
    // Color mode ends here whatever was hit, so handles, points and elements are out of reach. A
    // plain press on a color glyph leaves GM_None, and a drag from there starts a rubber band
    // instead of a move.
    if (InColorEditMode()) {
        TElementSelection hits;
        if (layer.ColorGlyphAtPos(CursorPositionInUnits, &hits)) {
            const int index = hits.Items(0);
            if (shift) {
                SetGlyphMode(GM_DUMMY);
                selection.ColorGlyphSelection().ToggleSelection(index);
            } else if (!selection.ColorGlyphSelectionExists(index)) {
                selection.ClearColorGlyphSelection();
                selection.AddColorGlyphSelection(index);
            }
        } else if (!PressBearingOrGuideline(aButton, aShift, X, Y) && !shift) {
            selection.ClearColorGlyphSelection();
        }
        return;
    }
    const TElementSelectionMode mode = SelectionMode();
    if (aButton == Qt::LeftButton && (mode == smElement || mode == smPoint)) {
        const TWorkingPoint handle = HandleAt(X, Y);
        // Stored even when it is wpNone, so no handle from an earlier press lingers. The drag, the
        // release and the preview read it later to choose between rotating and skewing.
        fActiveWorkingPoint = handle;
        if (handle != wpNone) {
            // With rotate and skew on, any handle takes the press, and the control point gets a
            // mode of its own because dragging it moves that point and not the outline. In resize
            // mode the centre and the control point are passed over, so the press can reach what
            // lies beneath them.
            if (mode == smElement && ContourSelectionMode() == csmRotateAndSkew) {
                SetGlyphMode(handle == wpControlPoint ? GM_ContourWorkingControlPointStart
                                                      : GM_ContourWorkingPointStart);
                return;
            }
            if (mode == smElement && handle != wpCenter && handle != wpControlPoint) {
                SetGlyphMode(GM_ContourWorkingPointStart);
                return;
            }
            if (mode == smPoint && PointSelectionMode() == psmRotateAndSkew) {
                SetGlyphMode(handle == wpControlPoint ? GM_PointWorkingControlPointStart : GM_PointWorkingPointStart);
                return;
            }
            if (mode == smPoint && PointSelectionMode() == psmResize && handle != wpCenter &&
                handle != wpControlPoint) {
                SetGlyphMode(GM_PointWorkingPointStart);
                return;
            }
        }
    }
    TOutlineElements &elements = layer.Outline()->Elements();
    if (mode == smPoint) {
        TPointSelection found;
        if (elements.PointsInRectangle(PickRect(X, Y), found)) {
            const TPointSelectionItem item = PreferSelected(found, selection.PointSelection());
            TTrueTypePoint *node = nullptr;
            if (elements.GetNode(item, node))
                fDragData->SnapSelectedPoint(node);
            if (shift) {
                SetGlyphMode(GM_DUMMY);
                selection.PointSelection().ToggleSelection(item);
            } else if (selection.PointSelection().SelectionExists(item)) {
                SetGlyphMode(GM_MovePointsAlreadySelectedStart);
            } else {
                selection.ClearPointSelection();
                selection.PointSelection().AddSelection(item);
                // A newly picked point starts in move mode, so handles left from an earlier
                // selection don't get in the way of the next press.
                SetPointSelectionMode(psmMove);
                SetGlyphMode(GM_MovePointsStart);
            }
            return;
        }
    }
    TElementSelection found;
    if (ElementsUnder(CursorPositionInUnits, found)) {
        const int index = PreferSelected(found, selection.ElementSelection());
        if (shift) {
            SetGlyphMode(GM_DUMMY);
            selection.ElementSelection().ToggleSelection(index);
        } else if (selection.ElementSelectionExists(index)) {
            SetGlyphMode(GM_MoveElementsAlreadySelectedStart);
        } else {
            selection.ClearElementSelection();
            selection.AddElementSelection(index);
            SetContourSelectionMode(csmResize);
            SetGlyphMode(GM_MoveElementsStart);
        }
        return;
    }
    // Comes after points and components, so those win where they lie on the outline. What this
    // press means is settled later: a release without a drag splits the segment, a drag moves it.
    if (mode == smPoint && elements.PointOnOutline(CursorPositionInUnits, fDragDist / ActualZoomFactor())) {
        SetGlyphMode(GM_OutlineSelectedStart);
        fControllerGlyphActions.SetCanvasCursor(gcSegment, false);
        return;
    }
    if (PressBearingOrGuideline(aButton, aShift, X, Y))
        return;
    // A plain press on empty canvas drops the selection, and the band that may follow then toggles
    // against nothing. With Shift the selection stays and the band adds to it or takes away from
    // it. The mode remains GM_None, from which DragSelectionState starts the band.
    if (!shift) {
        selection.ClearElementSelection();
        selection.ClearPointSelection();
    }
}

void TControllerGlyph::MouseMove(TShiftState aShift, Qt::MouseButtons aButtons, int X, int Y)
{
    // If the left button came up without MouseUp being seen, the drag flag is dropped here. The
    // hand is exempt because it can be dragged with the middle button, when the left one is not
    // held.
    if (fLeftMouseButtonDown && fGlyphMode != GM_HandStarted && !aButtons.testFlag(Qt::LeftButton))
        fLeftMouseButtonDown = false;
    if (MouseMoveData.SameLast(aShift, X, Y))
        return;
    MouseMoveData.SetLast(aShift, X, Y);
    fDragData->UpdateShift(aShift);
    const TCoordinatePoint units = CanvasToUnits(float(X), float(Y));
    // The drag data is updated before the canvas test below, so it keeps following the pointer
    // outside the canvas. Cursors, the status and the mode changes are handled just inside, for
    // example for X from 0 to 799 on a canvas 800 wide.
    fDragData->MoveTo(units);
    EndPointUnitsObsolete = units;
    CursorPositionInUnits = units;
    std::optional<TGlyphCursor> cursor;
    if (X >= 0 && X < fControllerGlyphActions.GetCanvasWidth() && Y >= 0 &&
        Y < fControllerGlyphActions.GetCanvasHeight()) {
        cursor = ToolCursor(aShift, X, Y);
        fControllerGlyphActions.UpdateStatus();
        fControllerGlyphActions.UpdateRulerMarks(X, Y);
        try {
            if (ToolMouseMove(aShift, X, Y))
                ; // a tool's press or hover
            else if (fLeftMouseButtonDown)
                DragSelectionState(aShift, X, Y, cursor);
            else if (fGlyphMode == GM_None && ValidGlyph()) {
                cursor = HoverIdle(aShift, X, Y);
                if (!cursor)
                    cursor = HoverLinesAndRun(aShift, X, Y);
            }
        } catch (const Exception &e) {
            // The drag goes on; only this move is lost.
            fControllerGlyphActions.ShowStatus(e.Message(), QString());
            TTrueTypeFontManager::Beep();
        }
    }
    // Without a button, no cursor means nothing was hit and the default returns. During a drag, no
    // cursor means no change, so the one already showing stays.
    if (!fLeftMouseButtonDown)
        fControllerGlyphActions.SetCanvasCursor(cursor.value_or(gcDefault), false);
    else if (cursor)
        fControllerGlyphActions.SetCanvasCursor(*cursor, false);
}

// Turns a Start mode into its Started mode once DragTest allows it, and keeps the handle records
// up to date. Until then it returns without a repaint and the press can still end as a click.
// Moved outlines are not computed here but in PreparePointerPreview.
void TControllerGlyph::DragSelectionState(TShiftState aShift, int X, int Y, std::optional<TGlyphCursor> &aCursor)
{
    // Read anew on each move, because the release decides between copying and moving by the Ctrl
    // state at that moment.
    const TGlyphCursor moveElements = CtrlHeld(aShift) ? gcDuplicate : gcMoveContour;
    switch (fGlyphMode) {
    case GM_None:
        if (!DragTest(1))
            return;
        SetGlyphMode(GM_RectangleSelectionStarted);
        break;
    case GM_MovePointsStart:
    case GM_MovePointsAlreadySelectedStart:
        if (!DragTest(4))
            return;
        aCursor = gcMovePoint;
        SetGlyphMode(GM_MovePointsStarted);
        break;
    case GM_MovePointsStarted:
        aCursor = gcMovePoint;
        break;
    case GM_MoveElementsStart:
    case GM_MoveElementsAlreadySelectedStart:
        if (!DragTest(4))
            return;
        aCursor = moveElements;
        SetGlyphMode(GM_MoveElementsStarted);
        break;
    case GM_MoveElementsStarted:
        aCursor = moveElements;
        break;
    case GM_OutlineSelectedStart:
        if (!DragTest(4))
            return;
        aCursor = gcSegment;
        SetGlyphMode(GM_OutlineSelectedStarted);
        break;
    case GM_OutlineSelectedStarted:
        aCursor = gcSegment;
        break;
    case GM_PointWorkingPointStart:
        if (!DragTest(4))
            return;
        SetGlyphMode(GM_PointWorkingPointStarted);
        if (PointSelectionMode() == psmResize)
            ResizeStart(fActiveWorkingPoint, PointSelectionBoundingBoxUnits(), X, Y, aShift);
        break;
    case GM_PointWorkingPointStarted:
        if (PointSelectionMode() == psmResize)
            ResizeUpdate(X, Y, aShift);
        break;
    // The handle's value picks the operation in rotate and skew mode: odd values skew, even ones
    // rotate. The release and the preview repeat this parity test, so renumbering TWorkingPoint
    // would break all three.
    case GM_ContourWorkingPointStart:
        if (!DragTest(4))
            return;
        SetGlyphMode(GM_ContourWorkingPointStarted);
        if (ContourSelectionMode() == csmResize)
            ResizeStart(fActiveWorkingPoint, SelectionBoundingBoxUnitsElements(), X, Y, aShift);
        else if (fActiveWorkingPoint % 2 == 1)
            SkewStart(fActiveWorkingPoint);
        // Updating at once means the first preview already uses a record that matches the pointer,
        // not just the state set up at the start.
        HandleDragUpdate(X, Y, aShift);
        break;
    case GM_ContourWorkingPointStarted:
        HandleDragUpdate(X, Y, aShift);
        break;
    case GM_PointWorkingControlPointStart:
    case GM_ContourWorkingControlPointStart:
        if (!DragTest(4))
            return;
        SetGlyphMode(fGlyphMode == GM_PointWorkingControlPointStart ? GM_PointWorkingControlPointStarted
                                                                    : GM_ContourWorkingControlPointStarted);
        break;
    case GM_MoveAnchorStart:
        if (!DragTest(5))
            return;
        SetGlyphMode(GM_MoveAnchorStarted);
        break;
    case GM_RectangleSelectionStarted:
    case GM_PointWorkingControlPointStarted:
    case GM_ContourWorkingControlPointStarted:
    case GM_MoveAnchorStarted:
        break;
    // Modes not listed, GM_DUMMY among them, leave without asking for a repaint.
    default:
        return;
    }
    fControllerGlyphActions.InvalidateCanvas();
}

// An empty result means nothing of the glyph was hit, and MouseMove then asks HoverLinesAndRun. In
// color mode only anchors and color glyphs count, as with a press.
std::optional<TGlyphCursor> TControllerGlyph::HoverIdle(TShiftState aShift, int X, int Y)
{
    if (TAnchorSelection found; AnchorsUnder(X, Y, found))
        return gcMovePoint;
    if (!ValidLayer())
        return std::nullopt;
    TBaseGlyphLayer &layer = *ActiveLayer();
    if (InColorEditMode()) {
        if (layer.ColorGlyphAtPos(CursorPositionInUnits, nullptr))
            return gcSelectContour;
        return std::nullopt;
    }
    switch (const TWorkingPoint handle = HandleAt(X, Y); layer.Selection().GetUserSelector()) {
    case usResize:
        switch (handle) {
        case wpTop:
        case wpBottom:
            return gcSizeNS;
        case wpRightTop:
        case wpLeftBottom:
            return gcSizeNWSE;
        case wpRight:
        case wpLeft:
            return gcSizeWE;
        case wpLeftTop:
        case wpRightBottom:
            return gcSizeNESW;
        default:
            break;
        }
        break;
    // The edge arrows are swapped against the resize case, since a skew slides the top and bottom
    // edges sideways and the left and right ones up and down. Corners show the rotate cursor.
    case usRotateAndSkew:
        switch (handle) {
        case wpTop:
        case wpBottom:
            return gcSizeWE;
        case wpRight:
        case wpLeft:
            return gcSizeNS;
        case wpControlPoint:
            return gcSizeAll;
        case wpLeftTop:
        case wpRightTop:
        case wpRightBottom:
        case wpLeftBottom:
            return gcRotate;
        default:
            break;
        }
        break;
    default:
        break;
    }
    TOutlineElements &elements = layer.Outline()->Elements();
    if (SelectionMode() == smPoint) {
        TPointSelection found;
        if (elements.PointsInRectangle(PickRect(X, Y), found))
            return gcSelectPoint;
    }
    TElementSelection found;
    if (ElementsUnder(CursorPositionInUnits, found))
        return CtrlHeld(aShift) ? gcDuplicate : gcSelectContour;
    if (SelectionMode() == smPoint && elements.PointOnOutline(CursorPositionInUnits, fDragDist / ActualZoomFactor()))
        return gcSegment;
    return std::nullopt;
}

void TControllerGlyph::MouseUp(Qt::MouseButton aButton, TShiftState aShift, Qt::MouseButtons aButtons, int X, int Y)
{
    // A left release in idle mode without a known press has nothing to finish, for example when
    // MouseMove has already dropped the flag.
    if (fGlyphMode == GM_None && aButton == Qt::LeftButton && !fLeftMouseButtonDown)
        return;
    tmrAutoScroll->stop();
    if (aButton == Qt::MiddleButton) {
        fLeftMouseButtonDown = false;
        EndTemporaryHand();
        return;
    }
    // The release position goes into the drag data before any commit, because the commits read
    // their offsets from it. This also puts the raw cursor position in place of a snapped end, so
    // the release has to run the snaps again.
    MouseMoveData.SetLast(aShift, X, Y);
    fDragData->UpdateShift(aShift);
    fDragData->MoveTo(CanvasToUnits(float(X), float(Y)));
    {
        // The block ends the update scope before the idle cursor is set below.
        TContainerUpdate update(fFontManager.FontContainer());
        CursorPositionInUnits = CanvasToUnits(float(X), float(Y));
        if (!aButtons.testFlag(Qt::LeftButton))
            fLeftMouseButtonDown = false;
        // The tools answer for their own modes; the selection states are the rest.
        if (!ToolMouseUp(aButton, aShift, X, Y) && aButton == Qt::LeftButton && ValidGlyph())
            ReleaseSelectionState(aShift, X, Y);
    }
    if (fGlyphMode == GM_None)
        fControllerGlyphActions.SetCanvasCursor(gcDefault, false);
    // A double click's mark lasts until its release.
    CompositeDoubleClick = false;
}

// A Start mode still present here means the press never became a drag, so it is handled as a
// click; a Started mode commits its result. Handled modes end in GM_None, while the default case
// returns early and leaves the mode to whoever owns it.
void TControllerGlyph::ReleaseSelectionState(TShiftState aShift, int X, int Y)
{
    const double margin = fDragDist / ActualZoomFactor();
    switch (fGlyphMode) {
    case GM_RectangleSelectionStarted:
        if (ValidLayer()) {
            // The band is built from the same corners in font units at the release, and here the
            // toggles go into the layer's own selection.
            TContour band(bcQuadraticTTF);
            BandPath(band);
            ApplyLasso(band, ActiveLayer()->Selection());
        }
        fControllerGlyphActions.RefreshGlyph();
        break;
    // Clicking a selected point switches between moving and resizing. Resize needs more than one
    // point, since the box around a single point has no extent to stretch.
    case GM_MovePointsAlreadySelectedStart:
        if (PointSelectionMode() != psmMove)
            SetPointSelectionMode(psmMove);
        else if (NumberOfSelectedPoints() > 1)
            SetPointSelectionMode(psmResize);
        break;
    case GM_MovePointsStarted:
        // The snaps must come before DiffUnits is read, in the same order as in
        // PreparePointerPreview, so that the points land where the preview showed them.
        RunPointSnaps(true);
        fSelection.GlyphMoveSelectedPoints(fDragData->DiffUnits().X, fDragData->DiffUnits().Y,
                                           PointMoveActions(aShift));
        break;
    case GM_MoveElementsAlreadySelectedStart:
        SetContourSelectionMode(ContourSelectionMode() == csmResize ? csmRotateAndSkew : csmResize);
        break;
    case GM_MoveElementsStarted:
        RunBoxSnaps();
        // Ctrl counts at the release, so pressing or letting go of it during the drag still
        // changes whether the elements are copied or moved.
        if (CtrlHeld(aShift))
            fSelection.GlyphCopySelectedElements(fDragData->DiffUnits().X, fDragData->DiffUnits().Y);
        else
            fSelection.GlyphMoveSelectedElements(fDragData->DiffUnits().X, fDragData->DiffUnits().Y);
        break;
    case GM_OutlineSelectedStart:
        // The split uses the press position, since the pointer may have drifted by less than the
        // drag threshold before the release.
        fSelection.SplitContourSegmentAtPos(CanvasToUnitsCP(MouseMoveData.fPointFirst), float(margin));
        break;
    case GM_OutlineSelectedStarted:
        fSelection.SegmentMove(CanvasToUnitsCP(MouseMoveData.fPointFirst), CursorPositionInUnits, float(margin));
        break;
    case GM_PointWorkingPointStarted:
        if (PointSelectionMode() == psmResize) {
            // The record is brought up to the release position first. MouseMove does not update it
            // outside the canvas, so it could otherwise lag behind the pointer.
            ResizeUpdate(X, Y, aShift);
            fSelection.GlyphTransformSelectedPoints(QStringLiteral("Stretch Points"), fResizeRecord.Matrix());
        }
        fControllerGlyphActions.RefreshGlyph();
        break;
    case GM_ContourWorkingPointStarted:
        HandleDragUpdate(X, Y, aShift);
        if (ContourSelectionMode() == csmResize)
            fSelection.GlyphTransformSelectedElements(QStringLiteral("Stretch Elements"), fResizeRecord.Matrix());
        else if (fActiveWorkingPoint % 2 == 0)
            fSelection.GlyphTransformSelectedElements(QStringLiteral("Rotate Elements"), fRotateRecord.Matrix());
        else
            fSelection.GlyphTransformSelectedElements(QStringLiteral("Skew Elements"), fSkewRecord.Matrix());
        fControllerGlyphActions.RefreshGlyph();
        break;
    case GM_PointWorkingControlPointStarted:
    case GM_ContourWorkingControlPointStarted:
        // Moves just the control point of the selection boxes to the cursor; the outline is not
        // transformed.
        if (ValidLayer())
            ActiveLayer()->SelectionBoundingBoxes().SetControlPoint(CanvasToUnits(float(X), float(Y)));
        fControllerGlyphActions.RefreshGlyph();
        break;
    case GM_MoveAnchorStarted:
        RunPointSnaps(false);
        fFontManager.LayerMoveAnchors(*fGlyphContainer, fBaseLayerInstance->Layer(), fDragData->DiffUnits().X,
                                      fDragData->DiffUnits().Y);
        break;
    // A press that never became a drag needs nothing more in these modes, because the selection
    // was already changed at the press.
    case GM_MoveAnchorStart:
    case GM_MovePointsStart:
    case GM_MoveElementsStart:
    case GM_PointWorkingPointStart:
    case GM_PointWorkingControlPointStart:
    case GM_ContourWorkingPointStart:
    case GM_ContourWorkingControlPointStart:
    case GM_DUMMY:
        break;
    default:
        return;
    }
    SetGlyphMode(GM_None);
}

// Tries an anchor first and opens its editor, then a guideline, and otherwise switches between
// element and point selection. The anchor is looked up at the recorded press position, as no
// coordinates are passed in.
void TControllerGlyph::DblClick()
{
    if (!ValidLayer())
        return;
    if (TAnchorSelection found;
        fActiveLayerMaster && AnchorsUnder(MouseMoveData.fPointFirst.x(), MouseMoveData.fPointFirst.y(), found)) {
        const TAnchorSelectionItem &item = found.Items(0);
        if (const TOTGPOSAnchor *anchor = fFontManager.FontContainer().GetFeatureSet().Anchors().FindAnchorById(
                GlyphIndex(), item.AnchorClassIndex, item.Mark, item.ComponentIndex, fBaseLayerInstance->Layer())) {
            fFontManager.EditAnchor(*fGlyphContainer, fActiveLayerMaster->Master(), item.AnchorClassIndex, item.Mark,
                                    item.ComponentIndex, anchor->XCoord(), anchor->YCoord());
            return;
        }
    }
    // These modes are left alone, so a double click while zooming or drawing doesn't switch the
    // selection mode.
    switch (fGlyphMode) {
    case GM_ZoomInStart:
    case GM_UserDefinedContour:
    case GM_FreeDrawStart:
    case GM_FreeDrawStarted:
    case GM_FreeDrawRestart:
        return;
    default:
        break;
    }
    if (TheHorizontalGuidelineIndex >= 0 || TheVerticalGuidelineIndex >= 0 || TheDiagonalGuidelineIndex >= 0) {
        GuidelineDoubleClick = true;
        return;
    }
    if (InColorEditMode())
        return;
    // Stays set until MouseUp clears it at the end of this click.
    CompositeDoubleClick = true;
    SetSelectionMode(SelectionMode() == smElement ? smPoint : smElement);
}

// --- Preview ----------------------------------------------------------------------------

std::unique_ptr<TGlyphLayerTemp> TControllerGlyph::NewPreviewLayer()
{
    // The copy takes over the selection as well, because the preview code looks up the items to
    // change through the copy's own selection. The active layer must be valid; if the base layer
    // instance has no layer, the tuple comes from the active layer.
    TBaseGlyphLayer &active = *ActiveLayer();
    const TBaseLayer *base = fBaseLayerInstance->Layer();
    auto layer = std::make_unique<TGlyphLayerTemp>(&fGlyphContainer->Layers(),
                                                   base ? base->Tuple() : active.GetBaseLayer()->Tuple());
    layer->Duplicate_C222(&active, false, true);
    layer->SetSelectionMode(active.SelectionMode());
    layer->Selection().Assign(active.Selection());
    return layer;
}

// Starts again from the document's outline on each call, so offsets don't add up: after moves to
// 10 and then 15 units the preview stands at 15, not 25. The old preview is dropped first, and
// modes without a case here leave it null.
void TControllerGlyph::PreparePointerPreview()
{
    fPreviewLayer.reset();
    if (!ValidGlyph() || !ValidLayer())
        return;
    // Changed is called once after all matrices are applied, not per element.
    auto transformElements = [this](const TCM &aMatrix) {
        fPreviewLayer = NewPreviewLayer();
        TOutlineElements &elements = fPreviewLayer->Outline()->Elements();
        const TElementSelection &selected = fPreviewLayer->Selection().ElementSelection();
        for (int i = 0; i < selected.Count(); ++i)
            elements.Items(selected.Items(i))->TransMatrix(aMatrix);
        elements.Changed();
    };
    switch (fGlyphMode) {
    case GM_MovePointsStarted:
        RunPointSnaps(true);
        fPreviewLayer = NewPreviewLayer();
        fPreviewLayer->Outline()->Elements().DoMovePoints(fPreviewLayer->Selection().PointSelection(),
                                                          fDragData->DiffUnits().X, fDragData->DiffUnits().Y,
                                                          PointMoveActions(fDragData->Shift()), nullptr);
        break;
    case GM_MoveElementsStarted: {
        RunBoxSnaps();
        TCM matrix;
        MatrixInitTranslation(matrix, fDragData->DiffUnits().X, fDragData->DiffUnits().Y);
        transformElements(matrix);
        break;
    }
    case GM_OutlineSelectedStarted:
        // No snapping here, and the same press point, cursor position and tolerance as the release
        // passes to SegmentMove, so preview and commit agree.
        fPreviewLayer = NewPreviewLayer();
        fPreviewLayer->Outline()->Elements().PerformSegmentMove(CanvasToUnitsCP(MouseMoveData.fPointFirst),
                                                                CursorPositionInUnits, fDragDist / ActualZoomFactor());
        break;
    case GM_PointWorkingPointStarted:
        if (PointSelectionMode() == psmResize) {
            fPreviewLayer = NewPreviewLayer();
            TOutlineElements &elements = fPreviewLayer->Outline()->Elements();
            const TPointSelection &selected = fPreviewLayer->Selection().PointSelection();
            const TCM matrix = fResizeRecord.Matrix();
            // Points that GetNode can't resolve are skipped. The others get the resize record's
            // matrix, the one the release hands to GlyphTransformSelectedPoints.
            for (int i = 0; i < selected.Count(); ++i) {
                TTrueTypePoint *node = nullptr;
                if (elements.GetNode(selected.Items(i), node))
                    node->TransMatrix(matrix);
            }
            elements.Changed();
        }
        break;
    case GM_ContourWorkingPointStarted:
        if (ContourSelectionMode() == csmResize)
            transformElements(fResizeRecord.Matrix());
        else
            transformElements(fActiveWorkingPoint % 2 == 0 ? fRotateRecord.Matrix() : fSkewRecord.Matrix());
        break;
    default:
        break;
    }
}

} // namespace vt
