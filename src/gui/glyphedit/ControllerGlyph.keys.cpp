// The glyph edit controller's keyboard: tool switches, view commands,
// selection keys, nudging by the arrow keys, the keys of the text tool and of
// free drawing, and the tools held down with a key (the hand on the space
// bar, hiding the glyph on H). A key the controller used is set to 0, so the
// window's shortcuts do not see it.
#include "gui/glyphedit/ControllerGlyph.h"

#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/SmartText.h"
#include "document/TrueTypeFontManager.h"
#include "document/ProjectHolder.h"
#include "document/project/GuideLineSettings.h"
#include "document/project/VeltraneProject.h"
#include "framework/System.h"
#include "gui/glyphedit/ContainerUpdate.h"
#include "gui/glyphedit/GlyphEditKeys.h"
#include "gui/glyphedit/GlyphSelectionHelper.h"
#include "gui/overview/ControllerFontActions.h"
#include "layout/Anchors.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMaster.h"

#include <cmath>

namespace vt {

namespace {

// Routes key events through a fixed order of stages, where the first stage to use a key ends the
// search. FormKeyDown serves the modes that keep every key first, then KeyDownModes, the glyph
// keys, Nudge and KeyDownNormal, and last the point and element commands. FormKeyPress receives
// the characters and relies on the modifiers that FormKeyDown stored. FormKeyUp clears the guards
// and remembered keys that key-down set, which is what lets a held key act once. Moving a stage
// changes which meaning of a shared key wins.
constexpr TShiftState kModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// Flags outside these three, such as the keypad flag, are dropped, so they cannot make a plain key
// look modified.
TShiftState modifiersOf(TShiftState aShift) { return aShift & kModifiers; }
bool noModifiers(TShiftState aShift) { return modifiersOf(aShift) == TShiftState(); }
// Compares the whole set, so Ctrl+Shift does not count as Ctrl.
bool exactly(TShiftState aShift, Qt::KeyboardModifier aModifier) { return modifiersOf(aShift) == aModifier; }
// The range test relies on the four arrow codes being consecutive, with left the lowest and down
// the highest.
bool isArrow(quint16 aKey) { return aKey >= vkLeft && aKey <= vkDown; }

// In the default rounding mode a half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int roundedUnit(double aValue) { return int(std::nearbyint(aValue)); }

// A letter command acts once per press: the guard is set by the first
// key-down and cleared by the key-up.
bool firstPress(bool &aGuard)
{
    if (aGuard)
        return false;
    aGuard = true;
    return true;
}

} // namespace

// --- temporary hand -------------------------------------------------------------------------

void TControllerGlyph::StartTemporaryHand()
{
    // Key repeat arrives here again and again while the bar is held, so the flag stops a restart.
    // The hand also starts only from GM_None, so it does not interrupt another tool.
    if (KeyAlreadyDown_Spacebar || fGlyphMode != GM_None)
        return;
    KeyAlreadyDown_Spacebar = true;
    SetGlyphMode(GM_HandStart);
    fControllerGlyphActions.SetCanvasCursor(gcHandPoint, false);
}

void TControllerGlyph::EndTemporaryHand()
{
    // When the space bar never started the hand, its release must not reset the mode, or it would
    // end whatever tool is active.
    if (!KeyAlreadyDown_Spacebar)
        return;
    KeyAlreadyDown_Spacebar = false;
    SetGlyphMode(GM_None);
    fControllerGlyphActions.SetCanvasCursor(gcDefault, false);
    fControllerGlyphActions.RefreshCursor();
}

// --- selection steps and guidelines ---------------------------------------------------------------

void TControllerGlyph::SelectNextItem(bool aForward, bool aReplace)
{
    // Steps from the first selected item to its neighbour, wrapping at both ends. With aReplace
    // the new item becomes the whole selection, otherwise it is added to it.
    TBaseGlyphLayer *layer = ActiveLayer();
    if (!layer)
        return;
    TGlyphLayerSelection &selection = layer->Selection();
    const TOutlineElements &elements = layer->Outline()->Elements();
    if (elements.Count() == 0)
        return;
    if (SelectionMode() == smElement) {
        const TElementSelection &selected = selection.ElementSelection();
        int next = 0;
        // Going back adds Count() - 1 instead of subtracting 1, so the remainder never becomes
        // negative: with 5 elements and item 0 selected, (0 + 4) % 5 selects item 4.
        if (!selected.IsEmpty())
            next = (selected.Items(0) + (aForward ? 1 : elements.Count() - 1)) % elements.Count();
        // The clearing has to wait until next is known, because selected refers to the live
        // selection.
        if (aReplace)
            selection.ClearElementSelection();
        selection.AddFirstElementSelection(next);
        SetContourSelectionMode(csmResize);
        return;
    }
    if (SelectionMode() != smPoint)
        return;
    const TPointSelection &selected = selection.PointSelection();
    TPointSelectionItem item;
    if (selected.IsEmpty()) {
        // With nothing selected the step starts at point 0 of the first path that has any points;
        // elements that are not paths are passed over.
        int e = 0;
        while (e < elements.Count() && (!elements[e]->AsPath() || elements[e]->AsPath()->Contour().IsEmpty()))
            ++e;
        if (e == elements.Count())
            return;
        item = {e, 0};
    } else {
        // The item is copied, so it outlasts the clearing below.
        item = selected.Items(0);
        // The stored element index is checked against the outline before use, and an element that
        // is not a path ends the step.
        const TOutlinePath *path = elements.ValidIndex(item.ElementIndex) ? elements[item.ElementIndex]->AsPath() : nullptr;
        if (!path || path->Contour().IsEmpty())
            return;
        const int count = path->Contour().Count();
        // The step stays inside the contour: from the last of 8 points, (7 + 1) % 8 leads to point
        // 0.
        item.PointIndex = (item.PointIndex + (aForward ? 1 : count - 1)) % count;
    }
    if (aReplace)
        selection.ClearPointSelection();
    selection.AddFirstPointSelection(item.ElementIndex, item.PointIndex);
}

// Tries selected points, then selected elements, and a single selected anchor only when those gave
// nothing. The result tells the caller whether the other glyph windows need an update.
bool TControllerGlyph::AddGuidelinesFromSelection()
{
    auto *project = dynamic_cast<TVeltraneProject *>(&fFontManager.Project());
    TBaseGlyphLayer *layer = ActiveLayer();
    if (!project || !layer)
        return false;
    TGuideLineSettings &guides = project->GuideLines();
    bool made = false;
    // Nothing between this call and EndUpdate returns early, so the pair stays balanced; keep it
    // so when adding a case.
    guides.BeginUpdate();
    if (SelectionMode() == smPoint) {
        const TPointSelection &points = layer->Selection().PointSelection();
        QList<TCoordinatePoint> at;
        // The count test in the loop condition leaves the list empty when more than two points are
        // selected, so such a selection makes no lines.
        for (int i = 0; i < points.Count() && points.Count() <= 2; ++i) {
            TTrueTypePoint *point = nullptr;
            // A point that cannot be found is left out, so the branches below go by the points
            // found, not by the number selected.
            if (layer->Outline()->Elements().GetNode(points.Items(i), point))
                at << TCoordinatePoint{double(roundedUnit(point->Coordinate.X)),
                                       double(roundedUnit(point->Coordinate.Y))};
        }
        if (at.size() == 1) {
            guides.Vertical().Force(at[0].X);
            guides.Horizontal().Force(at[0].Y);
            made = true;
        } else if (at.size() == 2) {
            // Equality is exact here because the coordinates were rounded to whole units: x values
            // of 99.8 and 100.2 both become 100 and give one vertical line.
            if (at[0].X == at[1].X) {
                guides.Vertical().Force(at[0].X);
            } else if (at[0].Y == at[1].Y) {
                guides.Horizontal().Force(at[0].Y);
            } else {
                const TPoint p1{int(at[0].X), int(at[0].Y)}, p2{int(at[1].X), int(at[1].Y)};
                TGuidelinesDiagonal &diagonal = guides.Diagonal();
                // Looks for a line through the same two points first, so pressing the key again
                // does not pile up copies.
                bool found = false;
                for (int i = 0; i < diagonal.GetCount() && !found; ++i)
                    found = diagonal.Get(i)->GuideType() == gtDiagonalPoints && diagonal.Get(i)->Point1() == p1 &&
                            diagonal.Get(i)->Point2() == p2;
                if (!found)
                    diagonal.Add(p1, p2, gtDiagonalPoints, 0);
            }
            // Also set when the line was already there, so the anchor branch below is not tried
            // after a pair of points.
            made = true;
        }
    } else if (SelectionMode() == smElement && NumberOfSelectedElements() > 0) {
        // Rounding the box first puts its four lines on whole units.
        const TDoubleRect box = SelectionBoundingBoxUnitsElements().Rounded();
        guides.Vertical().Force(box.Left);
        guides.Vertical().Force(box.Right);
        guides.Horizontal().Force(box.Top);
        guides.Horizontal().Force(box.Bottom);
        made = true;
    }
    const TAnchorSelection &anchors = layer->Selection().AnchorSelection();
    TVarAnchorSetList *sets = nullptr;
    const TBaseLayer *base = fBaseLayerInstance->Layer();
    // The order of the tests matters: sets is filled by the lookup and is tested only after it.
    if (!made && anchors.Count() == 1 && base &&
        fFontManager.FontContainer().GetFeatureSet().Anchors().FindByGlyph(GlyphIndex(), sets) && sets) {
        const TAnchorSelectionItem &item = anchors.Items(0);
        for (int s = 0; s < sets->Count() && !made; ++s) {
            const TVarAnchorSet &set = *sets->Items(s);
            // A set fits when both its class and its mark side match the selected anchor.
            if (set.AnchorClass()->Id() != item.AnchorClassIndex || set.Mark() != item.Mark)
                continue;
            // The instance is owned by this pass of the loop and the anchor below is read through
            // it, so its coordinates must be used before the pass ends.
            const std::unique_ptr<TVarAnchorLayerInstance> instance = set.AnchorsLayers().InstanceNeededEx(*base);
            // Without a layer or with a component index out of range the set is skipped, and the
            // search goes on with the next one.
            if (!instance || !instance->Layer() || item.ComponentIndex < 0 ||
                item.ComponentIndex >= instance->Layer()->Anchors().Count())
                continue;
            const TOTGPOSAnchor &anchor = *instance->Layer()->Anchors().Items(item.ComponentIndex);
            guides.Vertical().Force(anchor.XCoord());
            guides.Horizontal().Force(anchor.YCoord());
            made = true;
        }
    }
    guides.EndUpdate();
    return made;
}

// --- key-down -----------------------------------------------------------------------------------

void TControllerGlyph::Nudge(quint16 aKey, TShiftState aShift)
{
    // The guard lives until the method returns, early returns included, so the whole nudge runs
    // inside it.
    TContainerUpdate update(fFontManager.FontContainer());
    // Shift is tested first, so Shift with Ctrl still moves by 100. Ctrl alone moves by 1 and a
    // plain arrow by 10.
    const int step = aShift.testFlag(Qt::ShiftModifier) ? 100 : (TSystemUtils::IncludesCtrlCommand(aShift) ? 1 : 10);
    const int dx = aKey == vkLeft ? -step : (aKey == vkRight ? step : 0);
    const int dy = aKey == vkUp ? step : (aKey == vkDown ? -step : 0);
    TBaseGlyphLayer *layer = ActiveLayer();
    // Only a master layer with outline elements can be edited; on other layers the arrows fall
    // through to scrolling.
    const bool editable = ValidGlyph() && layer && fActiveLayerIsMaster && layer->Outline()->Elements().Count() > 0;
    const bool elements = SelectionMode() == smElement && NumberOfSelectedElements() > 0;
    const bool points = SelectionMode() == smPoint && NumberOfSelectedPoints() > 0;
    if (editable && (elements || points)) {
        const TFontMaster *master = fActiveLayerMaster ? fActiveLayerMaster->Master() : nullptr;
        // A locked master swallows the key.
        if (master && master->Locked())
            return;
        if (elements)
            fSelection.GlyphMoveSelectedElements(dx, dy);
        else
            fSelection.GlyphMoveSelectedPoints(dx, dy,
                                               aShift.testFlag(Qt::AltModifier) ? TPointActions{paKeepOnInLine}
                                                                                : TPointActions{paKeepG1, paKeepC1});
        return;
    }
    // With nothing to move, the same step scrolls the view, in pixels this time. The vertical sign
    // turns because dy was made for font units, where up is positive.
    fControllerGlyphActions.ScrollByPixels(dx, -dy);
}

// Returns true when the key was used, and FormKeyDown then sets it to 0. These keys come before
// the glyph keys and also work without a valid glyph.
bool TControllerGlyph::KeyDownModes(quint16 aKey, TShiftState aShift)
{
    const bool plain = noModifiers(aShift);
    const bool exactlyCtrl = exactly(aShift, Qt::ControlModifier);
    // The comma and period step through the glyphs whatever modifiers are held, while the brackets
    // need exactly Ctrl; plain brackets move through the smart text below.
    if ((exactly(aShift, Qt::AltModifier) && aKey == vkLeft) || aKey == vkComma ||
        (exactlyCtrl && aKey == vkLeftBracket)) {
        GlyphPrevious();
    } else if ((exactly(aShift, Qt::AltModifier) && aKey == vkRight) || aKey == vkPeriod ||
               (exactlyCtrl && aKey == vkRightBracket)) {
        GlyphNext();
    } else if (plain && (aKey == vkLeftBracket || aKey == vkRightBracket)) {
        fSmartText->ChangeCurrent(aKey == vkLeftBracket ? caLeftChar : caRightChar, false);
        SwitchToSmartTextGlyph();
    } else if (aKey == vkEscape) {
        SetGlyphMode(GM_None);
        fControllerGlyphActions.SetCanvasCursor(gcDefault, false);
    } else if (exactly(aShift, Qt::ShiftModifier) && aKey == 'P') {
        if (OnSetPreviewText)
            OnSetPreviewText(fSmartText->Text(), true);
    } else if (aKey == 'T' && !TSystemUtils::IncludesCtrlCommand(aShift) && !aShift.testFlag(Qt::AltModifier)) {
        // Ctrl+T (Invert Selection) and Alt+T (the Font menu) belong to the
        // main window.
        SetGlyphMode(GM_TextToolStart);
        fControllerGlyphActions.ResetToolBar();
    } else if (plain && (aKey == vkDivide || aKey == vkSlash)) {
        CenterAndZoomGlyph();
    } else if (plain && aKey == vkSpace) {
        // A repeated space bar ends here too, so it is swallowed while StartTemporaryHand ignores
        // it.
        StartTemporaryHand();
    } else if ((plain || exactlyCtrl) && (aKey == '0' || aKey == vkNumpad0)) {
        CenterAndZoomGlyph();
    } else if ((plain || exactlyCtrl) && (aKey == vkAdd || aKey == vkEquals)) {
        // The factors 1.25 and 0.8 are reciprocals, so one step in and one step out return to the
        // same zoom.
        ZoomBy(1.25);
    } else if ((plain || exactlyCtrl) && (aKey == vkSubtract || aKey == vkMinus)) {
        ZoomBy(0.8);
    } else {
        return false;
    }
    return true;
}

bool TControllerGlyph::KeyDownNormal(quint16 aKey, TShiftState aShift)
{
    // Ctrl+Tab belongs to the main window, which switches document tabs with it.
    if (aKey == vkTab && !TSystemUtils::IncludesCtrlCommand(aShift)) {
        // The guard spans the clearing and the adding, so both steps of the selection change fall
        // inside it.
        TContainerUpdate update(fFontManager.FontContainer());
        SelectNextItem(!aShift.testFlag(Qt::ShiftModifier), true);
        return true;
    }
    // Past this line only plain letters are left, so combinations with modifiers stay free for the
    // later stages and the window.
    if (!noModifiers(aShift))
        return false;
    switch (aKey) {
    case 'P':
        // From any mode other than smPoint this leads to points, the colour modes included.
        SetSelectionMode(SelectionMode() == smPoint ? smElement : smPoint);
        return true;
    case 'C':
        // The key cycles from the outline modes to COLR, then SVG, then back to elements; a point
        // selection mode is not restored at the end of the cycle.
        if (SelectionMode() == smElement || SelectionMode() == smPoint)
            SetSelectionMode(smColorCOLR);
        else if (SelectionMode() == smColorCOLR)
            SetSelectionMode(smColorSVG);
        else
            SetSelectionMode(smElement);
        return true;
    case 'K':
        if (InColorEditMode())
            return false;
        if (fGlyphMode != GM_KnifeStart)
            SetGlyphMode(GM_KnifeStart);
        fControllerGlyphActions.ResetToolBar();
        return true;
    case 'M':
        // A second press is reported as unused instead of starting the tool again.
        if (fGlyphMode == GM_MeasureStart)
            return false;
        SetGlyphMode(GM_MeasureStart);
        fControllerGlyphActions.ResetToolBar();
        return true;
    case 'B':
        // The paint bucket exists only for COLR colours, so elsewhere the key is left unused.
        if (SelectionMode() != smColorCOLR)
            return false;
        SetGlyphMode(GM_PaintBucket);
        fControllerGlyphActions.ResetToolBar();
        return true;
    default:
        return false;
    }
}

void TControllerGlyph::FormKeyDown(quint16 &aKey, TShiftState aShift)
{
    // Kept for FormKeyPress, which receives a character without its modifiers.
    fKeyDownShiftState = aShift;
    const quint16 arrived = aKey;
    // The destructor stores the key on every way out. Until then fLastKey still holds the key of
    // the previous key-down, and the X command below depends on that to notice a repeat.
    struct TLastKey {
        quint16 &fTarget;
        quint16 fValue;
        ~TLastKey() { fTarget = fValue; }
    } lastKey{fLastKey, arrived};
    // Stages set aKey to 0 to mark it used, so the tests go on working with this copy.
    const quint16 key = aKey;

    // 1. Free drawing between strokes keeps every key.
    if (fGlyphMode == GM_FreeDrawRestart) {
        aKey = 0;
        if (key == 'Z' && TSystemUtils::IncludesCtrlCommand(aShift))
            FreeDrawUndo();
        else if (key == vkLeftBracket)
            fControllerGlyphActions.FreeDrawGlobalDec();
        else if (key == vkRightBracket)
            fControllerGlyphActions.FreeDrawGlobalInc();
        return;
    }
    // 2. Typing keeps every key.
    if (fGlyphMode == GM_TextToolStarted) {
        // The key is swallowed before the switch, so a letter typed as text cannot also run a
        // command. The character itself arrives through FormKeyPress.
        aKey = 0;
        const bool extend = aShift.testFlag(Qt::ShiftModifier);
        const bool ctrl = TSystemUtils::IncludesCtrlCommand(aShift);
        // Only editing and movement keys act here. Shift extends the selection for the movement
        // keys, and Ctrl turns Home and End from line ends into text ends.
        switch (key) {
        case 'P':
            if (ctrl)
                fSmartText->AddPlaceholder();
            break;
        case vkSpace:
            if (ctrl)
                TextToolAddGlyphs();
            break;
        case 'A':
            if (ctrl)
                fSmartText->ChangeCurrent(caSelectAll, false);
            break;
        case vkHome: fSmartText->ChangeCurrent(ctrl ? caHome : caBOL, extend); break;
        case vkEnd: fSmartText->ChangeCurrent(ctrl ? caEnd : caEOL, extend); break;
        case vkPrior:
        case vkUp: fSmartText->ChangeCurrent(caUp, extend); break;
        case vkNext:
        case vkDown: fSmartText->ChangeCurrent(caDown, extend); break;
        case vkLeft: fSmartText->ChangeCurrent(caLeft, extend); break;
        case vkRight: fSmartText->ChangeCurrent(caRight, extend); break;
        case vkReturn: fSmartText->AddNewline(); break;
        case vkEscape: SetGlyphMode(GM_None); break;
        case vkBack: fSmartText->ChangeCurrent(caBack, false); break;
        case vkDelete: fSmartText->ChangeCurrent(caDelete, false); break;
        default: break;
        }
        return;
    }
    // 3. Keys of every other mode.
    if (KeyDownModes(key, aShift)) {
        aKey = 0;
        return;
    }
    // 4. Glyph keys.
    if (ValidGlyph() && noModifiers(aShift)) {
        switch (key) {
        case vkSemicolon:
            fSelection.ActionAutoSideBearings();
            aKey = 0;
            return;
        case 'Z': {
            // When the view does not centre by itself, Z centres the glyph. When it does, Z zooms
            // to the selection instead, and nothing happens if none exists.
            if (!AutoCenterAndZoomGlyph) {
                CenterAndZoomGlyph();
            } else {
                const bool selected = InColorEditMode() ? NumberOfSelectedColorGlyphs() > 0
                                                        : NumberOfSelectedPoints() > 0 || NumberOfSelectedElements() > 0;
                if (selected)
                    ZoomToSelection(0.75);
            }
            aKey = 0;
            return;
        }
        case 'J':
            if (fControllerFontActions)
                fControllerFontActions->ToggleShowMask();
            aKey = 0;
            return;
        case 'S':
            // Toggling on every repeat would make the mode flicker while the key is held, so only
            // the first press acts; FormKeyUp clears the guard.
            if (firstPress(KeyAlreadyDown_S)) {
                if (SelectionMode() == smElement)
                    SetContourSelectionMode(ContourSelectionMode() == csmResize ? csmRotateAndSkew : csmResize);
                else if (SelectionMode() == smPoint && PointSelectionMode() != psmRotateAndSkew)
                    SetPointSelectionMode(PointSelectionMode() == psmMove ? psmResize : psmMove);
                fControllerGlyphActions.InvalidateCanvas();
            }
            aKey = 0;
            return;
        default:
            break;
        }
    }
    // 5. Hiding the glyph; a held key repeats without acting again.
    if (fGlyphMode == GM_None && key != fPreviousKey) {
        fPreviousKey = key;
        if (key == 'H' && !TSystemUtils::IncludesCtrlCommand(aShift)) {
            // Exactly Shift+H hides until further notice, while H without it hides until the
            // key-up. Pressing and releasing plain H also ends a lasting hide, since it first
            // turns the mode to temporary.
            CanvasHideMode = exactly(aShift, Qt::ShiftModifier) ? hmPermanent : hmTemporary;
            fControllerGlyphActions.InvalidateCanvas();
            aKey = 0;
            return;
        }
        // Other new keys, modifiers among them, refresh the cursor without being used up.
        fControllerGlyphActions.RefreshCursor();
    }
    // 6. The modifier keys alone.
    if (key == vkShift || key == vkControl || key == vkMenu)
        return;
    // 7. Nudges.
    if (isArrow(key)) {
        Nudge(key, aShift);
        aKey = 0;
        return;
    }
    // 8. Everything else.
    TContainerUpdate update(fFontManager.FontContainer());
    // Any key that gets this far only leaves the paint bucket and does nothing else.
    if (fGlyphMode == GM_PaintBucket) {
        SetGlyphMode(GM_None);
        aKey = 0;
        return;
    }
    // While a contour is being drawn, Return completes it and Back calls the step-back method. The
    // other keys are swallowed so that no command changes the outline meanwhile.
    if (fGlyphMode == GM_UserDefinedContour) {
        if (key == vkReturn)
            ApplyNewUserDefinedContour();
        else if (key == vkBack)
            ApplyBackNewUserDefinedContour();
        aKey = 0;
        return;
    }
    if (!InNormalMode())
        return;
    if (KeyDownNormal(key, aShift)) {
        aKey = 0;
        return;
    }
    const bool plain = noModifiers(aShift);
    const bool shiftOnly = exactly(aShift, Qt::ShiftModifier);
    const bool pointMode = SelectionMode() == smPoint;
    const bool selectionMode = pointMode || SelectionMode() == smElement;
    bool acted = false;
    // The step from the last point of a contour wraps to its first.
    if (selectionMode && (plain || shiftOnly) && (key == 'Q' || key == 'W')) {
        // The two keys swap direction with the mode: Q goes forward through points, W goes forward
        // through elements. A plain press replaces the selection, and with Shift the item is
        // added.
        if (firstPress(key == 'Q' ? KeyAlreadyDown_Q : KeyAlreadyDown_W))
            SelectNextItem(pointMode ? key == 'Q' : key == 'W', plain);
        // Set on repeats as well, so a held key stays swallowed although it acts only once.
        acted = true;
    } else if (pointMode && plain) {
        switch (key) {
        case 'X':
            // Uses fLastKey in place of a guard flag: a repeat finds X from the key-down before
            // it, and a key-up resets it to 0. The cut needs exactly two points to define its
            // line.
            if (fLastKey != 'X' && NumberOfSelectedPoints() == 2) {
                const TPointSelection &points = ActiveLayer()->Selection().PointSelection();
                TTrueTypePoint *a = nullptr;
                TTrueTypePoint *b = nullptr;
                const TOutlineElements &elements = ActiveLayer()->Outline()->Elements();
                // Both lookups must succeed before either pointer is read.
                if (elements.GetNode(points.Items(0), a) && elements.GetNode(points.Items(1), b))
                    fSelection.KnifeOperation(a->Coordinate, b->Coordinate);
            }
            acted = true;
            break;
        case 'A':
            if (firstPress(KeyAlreadyDown_A))
                AddSelectedPoints();
            acted = true;
            break;
        case 'N':
            if (firstPress(KeyAlreadyDown_N))
                ChangeSelectedPointsCurveKind(true);
            acted = true;
            break;
        case 'F':
            if (firstPress(KeyAlreadyDown_F))
                ChangeSelectedPointsCurveKind(false);
            acted = true;
            break;
        case 'D':
            // Moves by nothing, so only the paForceAlign action has an effect on the points.
            if (firstPress(KeyAlreadyDown_D))
                fSelection.GlyphMoveSelectedPoints(0, 0, {paForceAlign});
            acted = true;
            break;
        case vkBack:
            // Has no guard, so a held key runs the deletion again on each repeat.
            fSelection.DeleteSelectedPoints(true);
            acted = true;
            break;
        default:
            break;
        }
    } else if (pointMode && shiftOnly && key == 'F') {
        // Shares its guard with plain F, so pressing or releasing Shift while F is held does not
        // start the other command.
        if (firstPress(KeyAlreadyDown_F) && NumberOfSelectedPoints() == 1)
            SetFirstPoint();
        acted = true;
    }
    if (!acted && plain && key == 'G') {
        // The order of the tests keeps a repeat from making lines again, and the forms are updated
        // only when something was made.
        if (firstPress(KeyAlreadyDown_G) && AddGuidelinesFromSelection() && fControllerFontActions)
            fControllerFontActions->UpdateAllGlyphForms();
        acted = true;
    }
    if (acted)
        aKey = 0;
}

// --- key-press and key-up -------------------------------------------------------------------------

void TControllerGlyph::FormKeyPress(QChar &aKey)
{
    // Control characters such as Return, Tab and Back were already handled as keys in FormKeyDown
    // and must not enter the text.
    if (aKey.unicode() < 32)
        return;
    if (fGlyphMode == GM_TextToolStarted) {
        // A character typed with Alt or Ctrl is a command, so it is not added to the text and
        // stays available.
        if (fKeyDownShiftState.testFlag(Qt::AltModifier) || TSystemUtils::IncludesCtrlCommand(fKeyDownShiftState))
            return;
        fSmartText->AddChar(aKey.unicode(), true);
        // An empty character marks the event as used, as the 0 does for a key.
        aKey = QChar();
        return;
    }
    if (aKey == QLatin1Char('t') && !fKeyDownShiftState.testFlag(Qt::AltModifier) &&
        !TSystemUtils::IncludesCtrlCommand(fKeyDownShiftState)) {
        // The key-down has usually switched to the tool already, and then only the character is
        // swallowed.
        if (fGlyphMode != GM_TextToolStart) {
            SetGlyphMode(GM_TextToolStart);
            fControllerGlyphActions.ResetToolBar();
        }
        aKey = QChar();
    }
}

void TControllerGlyph::FormKeyUp(quint16 &aKey, TShiftState)
{
    // Clears fLastKey on every way out, so the next X counts as a new press.
    struct TClearLastKey {
        quint16 &fTarget;
        ~TClearLastKey() { fTarget = 0; }
    } clearLastKey{fLastKey};
    // Lets the same key pass the hide stage of FormKeyDown again.
    fPreviousKey = 0;
    const quint16 key = aKey;
    // Typing begins only when T is released. Until then the mode is GM_TextToolStart, in which
    // FormKeyPress swallows the t, so the letter that chose the tool is not typed.
    if (fGlyphMode == GM_TextToolStart) {
        if (key == 'T') {
            SetGlyphMode(GM_TextToolStarted);
            fControllerGlyphActions.ResetToolBar();
            aKey = 0;
        }
        return;
    }
    if (fGlyphMode == GM_TextToolStarted) {
        // Shows the caret at once after a key, then starts the blinking timer.
        fCaretVisible = true;
        tmrBlinkingCaret->start();
        return;
    }
    // Comes before the glyph test, so the hand ends even when no valid glyph is left.
    if (key == vkSpace) {
        EndTemporaryHand();
        return;
    }
    if (!ValidGlyph())
        return;
    TContainerUpdate update(fFontManager.FontContainer());
    fControllerGlyphActions.RefreshCursor();
    // Each guard set through firstPress is cleared here by its own letter, so a new letter command
    // needs a case here or it will act only once.
    switch (key) {
    case 'A': KeyAlreadyDown_A = false; break;
    case 'D': KeyAlreadyDown_D = false; break;
    case 'F': KeyAlreadyDown_F = false; break;
    case 'G': KeyAlreadyDown_G = false; break;
    case 'N': KeyAlreadyDown_N = false; break;
    case 'Q': KeyAlreadyDown_Q = false; break;
    case 'S': KeyAlreadyDown_S = false; break;
    case 'W': KeyAlreadyDown_W = false; break;
    case 'H':
        // Only the temporary hide ends with the key; one made with Shift+H stays.
        if (CanvasHideMode == hmTemporary) {
            CanvasHideMode = hmNone;
            fControllerGlyphActions.SetCanvasCursor(gcDefault, false);
            fControllerGlyphActions.RefreshGlyph();
        }
        break;
    default:
        break;
    }
}

} // namespace vt
