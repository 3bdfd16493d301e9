// The main window's Edit, Insert, mask and toolbar commands as the glyph
// window runs them on its glyph; commands that act on an overview's glyph
// selection do nothing here.
#include "gui/glyphedit/FrameGlyph.h"

#include "document/TrueTypeFontManager.h"
#include "gui/glyphedit/GlyphSelectionHelper.h"
#include "gui/shell/KvcPaintBox.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"

namespace vt {

// Each command goes either straight to the controller or to a method of this window that does more
// work around it. Only CompleteComposites, Undo and Redo read aArgument; for the other commands
// its value has no effect.
void TFrameGlyph::EditCommand(shell::TEditCommand aCommand, int aArgument)
{
    using enum shell::TEditCommand;
    TControllerGlyph &controller = *fControllerGlyph;
    switch (aCommand) {
    case Cut: CutSelection(); break;
    case Copy: CopySelection(); break;
    case Paste: PasteSelection(); break;
    case Delete: controller.DeleteSelection(); break;
    case SelectAll: controller.SelectAll(); break;
    case ClearSelection: controller.DeselectSelection(); break;
    // The using enum declaration above brings the command names into this scope, where they hide
    // methods of the same name. A plain InvertSelection would mean the enumerator, so this and the
    // other methods that share a command's name are called through this.
    case InvertSelection: this->InvertSelection(); break;
    case MakeSimple: GlyphsDecompose(); break;
    case MakeEmpty: this->MakeEmpty(); break;
    case CustomFormula: this->CustomFormula(); break;
    // Both conversions share one method and differ only in the outline kind passed as the target.
    case ConvertToQuadratic: ConvertGlyphOutlines(bcQuadraticTTF); break;
    case ConvertToCubic: ConvertGlyphOutlines(bcCubicCFF); break;
    case ChangeDirection: ChangeSelectedContoursDirection(); break;
    case OptimizeContours: this->OptimizeContours(); break;
    case Union: MSI_MergeContours(); break;
    case Intersection: MSI_IntersectionOfContours(); break;
    case Exclusion: MSI_ExclusionOfContours(); break;
    case CurveOn: ChangeSelectedPointsCurveKind(true); break;
    case CurveOff: ChangeSelectedPointsCurveKind(false); break;
    case JoinContours: JoinPoints(); break;
    case SplitContours: SplitPoints(); break;
    case InsertPoints: AddSelectedPoints(); break;
    case AddCompositeGlyphMember: this->AddCompositeGlyphMember(); break;
    case CompleteComposites:
        // The window's glyph becomes the document's only selected glyph.
        SyncNeeded();
        // The call names no glyph, only the action, so it has to follow the sync that sets the
        // document's selection. The integer is cast unchecked, so callers must pass a value of
        // TCompleteCompositesAction.
        fFontManager.CompleteComposites(TCompleteCompositesAction(aArgument));
        break;
    case PreviousGlyph: controller.GlyphPrevious(); break;
    case NextGlyph: controller.GlyphNext(); break;
    case ForceG1: SelectedPointsForceG1(); break;
    case ForceAlign: SelectedPointsForceAlign(); break;
    case Harmonize: SelectedPointsHarmonize(); break;
    case RoundPoints: SelectedPointsRound(); break;
    // The two numbers are the x and y scales. Flip negates x and so swaps left and right, while
    // Mirror negates y and so swaps top and bottom.
    case Flip: FlipSelection(-1, 1); break;
    case Mirror: FlipSelection(1, -1); break;
    // Left and right turns differ only in the sign of the angle, with positive degrees for left.
    case RotateLeft: RotateSelection(90); break;
    case RotateRight: RotateSelection(-90); break;
    case BringToFront: controller.ActionOrder(oaBringToFront); break;
    case SendToBack: controller.ActionOrder(oaSendToBack); break;
    case BringForward: controller.ActionOrder(oaBringForward); break;
    case SendBackward: controller.ActionOrder(oaSendBackward); break;
    case AlignLeft: ActionAlign(aaAlignLeft); break;
    case AlignCenter: ActionAlign(aaAlignCenter); break;
    case AlignRight: ActionAlign(aaAlignRight); break;
    case AlignTop: ActionAlign(aaAlignTop); break;
    case AlignMiddle: ActionAlign(aaAlignMiddle); break;
    case AlignBottom: ActionAlign(aaAlignBottom); break;
    case DistributeHorizontally: ActionDistribute(daHorizontally); break;
    case DistributeVertically: ActionDistribute(daVertically); break;
    case AddToMask: this->AddToMask(); break;
    case SetAsMask: this->SetAsMask(); break;
    case ClearMask: this->ClearMask(); break;
    case SwapMask: SwapWithMask(); break;
    case Undo: PerformUndo(aArgument); break;
    case Redo: PerformRedo(aArgument); break;
    // These commands are listed by name instead of under a default, so a compiler that checks
    // switches over enums can point out a newly added command that has no case.
    case PasteSpecial:
    case SelectComposites:
    case SelectTagged:
    case InsertGlyphs: break;
    }
}

QWidget *TFrameGlyph::SelectionView() const
{
    return PaintBox1;
}

// Without a selection the whole outline of the mode flips, about the centre
// of what flips; other modes flip about the origin.
void TFrameGlyph::FlipSelection(double aScaleX, double aScaleY)
{
    TControllerGlyph &controller = *fControllerGlyph;
    // This test must come before ActiveLayer is used, since the selection reference below is taken
    // from that layer.
    if (!controller.ValidLayer())
        return;
    TGlyphLayerSelection &selection = controller.ActiveLayer()->Selection();
    // The origin stays as the centre when the mode is neither element nor point.
    TCoordinatePoint centre{0, 0};
    if (controller.SelectionMode() == smElement) {
        // The box below is measured over the selection, so an empty one is first widened to all
        // elements. Nothing here empties it again after the flip.
        if (controller.NumberOfSelectedElements() == 0)
            selection.SelectAllElements();
        const TDoubleRect box = controller.SelectionBoundingBoxUnitsElements();
        // Flipping about the middle of the box keeps the outline in place. With Left 100 and Right
        // 500 the centre is 300, and an x scale of -1 sends 100 to 500 and 500 to 100, so the box
        // does not move.
        centre = {(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2};
    } else if (controller.SelectionMode() == smPoint) {
        // Point mode follows the same order: select everything if nothing is selected, then
        // measure, because the box depends on the selection.
        if (controller.NumberOfSelectedPoints() == 0)
            selection.SelectAllPoints();
        const TDoubleRect box = controller.PointSelectionBoundingBoxUnits();
        centre = {(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2};
    }
    // One of the two scales is -1 and the other 1, so coordinates change along a single axis and
    // sizes are kept.
    controller.ApplyScale(centre, aScaleX, aScaleY);
}

} // namespace vt
