/*
 * Runs one of several outline edits, picked by the action type, on each layer that IncludeLayer
 * lets through. ChangeLayer saves a snapshot of the layer before it dispatches, so the edits
 * themselves keep no undo data and may add, delete or renumber elements freely. They work on the
 * action's own element and point selections, which are shared by all layers, and then adjust the
 * layer's selection, because the old indexes may no longer fit. RestoreLayer handles undo for all
 * of them alike.
 */
#include "document/ActionOutlineGeneric.h"

#include "model/outlines/ContourMSI.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"

namespace vt {

bool TActionOutlineGeneric::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    if (aLayer.Outline()->Elements().Count() == 0)
        return false;
    if (fActionType == atOutlineSplitContours)
        return fPointSelection.Count() == 2;
    if (fActionType == atOutlineJoinContours)
        // Four points (two cut pairs) reach the join only for whole glyphs;
        // the editor's join of one layer works on two.
        return fPointSelection.Count() == 2 || (fPointSelection.Count() == 4 && fTarget != stActiveLayer);
    // The other operations are let in even with nothing selected; they may then find nothing to
    // do.
    return true;
}

void TActionOutlineGeneric::ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    // This must come before any change, as it is the only undo data. It is written even if the
    // operation then leaves the outline alone, so every changed layer has its record.
    SaveSnapshot(aLayer, aStream);
    TOutlineBase &outline = *aLayer.Outline();
    TGlyphLayerSelection &selection = aLayer.Selection();
    const TAppSettings &settings = AppSettings();
    switch (fActionType) {
    case atOutlineDecomposeComponents:
        decomposeComponents(aLayer);
        break;
    case atOutlineJoinContours:
        JoinContours(aLayer);
        break;
    case atOutlineSplitContours:
        SplitContours(aLayer);
        break;
    case atOutlineSplitSelfIntersectingContours:
        splitSelfIntersecting(aLayer);
        break;
    case atOutlineOptimizeContours:
        outline.Elements().OptimizeSelectedContours(fElementSelection);
        // Only the point selection is dropped here; the element selection stays, unlike in the
        // validation cases below.
        selection.ClearPointSelection();
        break;
    case atOutlineValidationAddOnCurveExtremes:
        // The validation cases work on the whole outline and take no selection, so they clear the
        // layer's selection afterwards.
        outline.AddOnCurveExtremes(settings.LocalExtremeCoordinatesDetection);
        selection.ClearSelections();
        break;
    case atOutlineValidationFixDuplicateKnots:
        outline.FixDuplicateKnots();
        selection.ClearSelections();
        break;
    case atOutlineValidationRemoveRedundantPoints:
        outline.RemoveRedundantPoints(settings.DiagonalRedundantOnCurvePointsDetection,
                                      settings.DiagonalRedundantOffCurvePointsDetection,
                                      settings.MaximumRedundantOnCurvePointsDistance,
                                      settings.MaximumRedundantOffCurvePointsDistance);
        selection.ClearSelections();
        break;
    case atOutlineValidationRemoveDuplicateElements:
        outline.RemoveDuplicateElements();
        selection.ClearSelections();
        break;
    case atOutlineValidationCorrectContourDirections:
        correctDirections(aLayer);
        break;
    case atOutlineValidationRemoveMarginalElements:
        outline.RemoveEmptyComponents();
        outline.RemoveContoursWithOneAndTwoPoints();
        selection.ClearSelections();
        break;
    case atOutlineAddOverlap:
        addOverlap(aLayer);
        break;
    default:
        // A type not listed changes nothing, but its snapshot has been written and the outline is
        // still reported as changed.
        break;
    }
    outline.Changed();
}

void TActionOutlineGeneric::RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    // aIn must stand at the snapshot that ChangeLayer wrote for this layer.
    RestoreSnapshot(aLayer, aIn, aOut);
}

void TActionOutlineGeneric::decomposeComponents(TGlyphLayerMaster &aLayer)
{
    TElementSelection result;
    // Decompose fills result with element indexes, and the selection is rebuilt from these rather
    // than from the action's selection, whose indexes belong to the outline before the change.
    aLayer.Decompose(fElementSelection, result);
    TGlyphLayerSelection &selection = aLayer.Selection();
    selection.ClearSelections();
    for (int i = 0; i < result.Count(); ++i)
        selection.AddElementSelection(result.Items(i));
}

// Only the selected paths go into the engine, so only they are replaced: a
// selected component stays where it is.
void TActionOutlineGeneric::splitSelfIntersecting(TGlyphLayerMaster &aLayer)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    TContourMSIList work(0);
    TElementSelection paths;
    for (int i = 0; i < fElementSelection.Count(); ++i) {
        TOutlinePath *path = nullptr;
        // Components and empty paths are left out of both lists, so they are neither split nor
        // deleted.
        if (!elements.ElementAsPath(fElementSelection.Items(i), path) || path->Contour().Count() == 0)
            continue;
        // Between two off-curve points TrueType leaves the on-curve midpoint unstored: (0, 0) and
        // (100, 0) imply (50, 0). Here such points are made real before the contours are split.
        work.Add(path->Contour())->InsertImpliedPoints();
        paths.AddSelection(fElementSelection.Items(i));
    }
    // If there is no usable path, or the engine reports no split, the outline and the selection
    // stay as they are.
    if (paths.IsEmpty() || !work.SplitSelfIntersectingContours())
        return;
    TOutlineContours result;
    work.AddToContours(result);
    elements.DeleteElements(paths);
    // The count is taken between deleting and adding, so it marks where the results begin. With 5
    // elements, 2 of them deleted and 3 contours added, first is 3 and the elements 3 to 5 are
    // selected.
    const int first = elements.Count();
    elements.AddContours(result);
    TGlyphLayerSelection &selection = aLayer.Selection();
    selection.ClearSelections();
    for (int i = first; i < elements.Count(); ++i)
        selection.AddElementSelection(i);
}

void TActionOutlineGeneric::correctDirections(TGlyphLayerMaster &aLayer)
{
    TOutlineBase &outline = *aLayer.Outline();
    TElementSelection wrong;
    TElementSelection overlapping;
    // The check reports two lists, but only the contours in wrong are reversed. They also become
    // the selection, which shows the user what was changed.
    outline.CheckContourDirection(wrong, overlapping);
    TGlyphLayerSelection &selection = aLayer.Selection();
    selection.ClearSelections();
    for (int i = 0; i < wrong.Count(); ++i) {
        outline.Elements().Items(wrong.Items(i))->ChangeContourDirection();
        selection.AddElementSelection(wrong.Items(i));
    }
    outline.Elements().Changed();
}

void TActionOutlineGeneric::addOverlap(TGlyphLayerMaster &aLayer)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    for (int i = 0; i < fPointSelection.Count(); ++i) {
        TTrueTypePoint *node = nullptr;
        // GetNode fails for a point this layer does not have, and the test order keeps node from
        // being read then. Off-curve points are passed over.
        if (elements.GetNode(fPointSelection.Items(i), node) && node->OnCurve)
            node->Flags.Include(ttpfExtendCorners);
    }
    // ExtendCorners takes no selection, so the flags set above are how the chosen points reach it.
    // They must be set first.
    elements.ExtendCorners();
    aLayer.Selection().ClearPointSelection();
    elements.AddOverlap();
}

} // namespace vt
