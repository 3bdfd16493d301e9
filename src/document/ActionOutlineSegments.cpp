/*
 * Runs four contour edits, each of which stores a snapshot of the whole outline before touching it
 * and goes back by restoring that snapshot. They differ in how they treat the selection: the
 * boolean operation and the segment move carry the current one across a restore, the split records
 * it on both sides of the edit, and the knife clears it when it cuts. Whatever follows the
 * snapshot in the stream must be read back in the order it was written.
 */
#include "document/ActionOutlineSegments.h"

#include "document/ActionFields.h"
#include "model/outlines/ContourMSIManager.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"

namespace vt {

namespace {

// Curve conversion of contours the engine cuts in quadratic form.
constexpr double kCutTolerance = 1.0;

void bindSegmentFields(TActionFields &aFields, TCoordinatePoint &aStart, TCoordinatePoint &aEnd, double &aMargin)
{
    aFields.Bind(QStringLiteral("fPosStart"), aStart);
    aFields.Bind(QStringLiteral("fPosEnd"), aEnd);
    aFields.Bind(QStringLiteral("fMargin"), aMargin);
}

bool hasContours(TGlyphLayerMaster &aLayer)
{
    return aLayer.Outline()->HasContours();
}

// Replaces the layer's paths by aPieces; components keep their places
// relative to each other, the pieces follow them.
void replacePaths(TOutlineElements &aElements, const TOutlineContours &aPieces)
{
    aElements.ClearPaths();
    aElements.AddContours(aPieces);
}

} // namespace

// --- TActionOutlineContoursOperation ---

void TActionOutlineContoursOperation::DescribeFields(TActionFields &aFields)
{
    aFields.BindEnum(QStringLiteral("fOperation"), fOperation,
                     {QStringLiteral("opUnion"), QStringLiteral("opIntersection"), QStringLiteral("opExclusion")});
}

bool TActionOutlineContoursOperation::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    // An outline made only of components qualifies too, since ChangeLayer decomposes them before
    // the operation.
    return !aLayer.Outline()->IsEmpty();
}

void TActionOutlineContoursOperation::ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    // Taken before Decompose, so that the snapshot still holds the components as components.
    SaveSnapshot(aLayer, aStream);
    TElementSelection selection;
    // A copy is filled, so that widening an empty selection to all elements leaves
    // fElementSelection as it was. With three elements and nothing selected, the operation works
    // on 0, 1 and 2.
    selection.Assign(fElementSelection);
    if (selection.IsEmpty())
        for (int i = 0; i < aLayer.Outline()->Elements().Count(); ++i)
            selection.AddSelection(i);
    // Components take part as the contours they place.
    TElementSelection decomposed;
    aLayer.Decompose(selection, decomposed);
    aLayer.ContoursOperation(decomposed, fOperation, 0);
    TGlyphLayerSelection &layerSelection = aLayer.Selection();
    // Element indexes from before the operation may no longer fit the outline, so the layer's
    // selection is rebuilt from decomposed.
    layerSelection.ClearSelections();
    for (int i = 0; i < decomposed.Count(); ++i)
        layerSelection.AddElementSelection(decomposed.Items(i));
    aLayer.Outline()->Changed();
}

void TActionOutlineContoursOperation::RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    TElementSelection kept;
    // Restoring the outline may disturb the selection, so the elements selected now are copied and
    // put back afterwards.
    kept.Assign(aLayer.Selection().ElementSelection());
    RestoreSnapshot(aLayer, aIn, aOut);
    aLayer.Selection().ElementSelection().Assign(kept);
    // The kept indexes belong to the outline just replaced. If it had three elements and the
    // restored one has a single element, index 2 would lie past the end.
    aLayer.PreventSelectionOutOfBounds();
}

// --- TActionOutlineContourSplitSegment ---

void TActionOutlineContourSplitSegment::DescribeFields(TActionFields &aFields)
{
    aFields.Bind(QStringLiteral("fPos"), fPos);
    aFields.Bind(QStringLiteral("fMargin"), fMargin);
}

bool TActionOutlineContourSplitSegment::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    return hasContours(aLayer);
}

void TActionOutlineContourSplitSegment::ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    SaveSnapshot(aLayer, aStream);
    TPointSelection &points = aLayer.Selection().PointSelection();
    // The selection is written here and again after the split, because SplitContourSegmentAtPos
    // receives it by reference and may change it.
    points.SaveToStream(aStream);
    aLayer.Outline()->Elements().SplitContourSegmentAtPos(fPos, fMargin, points);
    points.SaveToStream(aStream);
    aLayer.Outline()->Changed();
}

void TActionOutlineContourSplitSegment::RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    RestoreSnapshot(aLayer, aIn, aOut);
    TPointSelection before;
    before.LoadFromStream(aIn);
    TPointSelection after;
    after.LoadFromStream(aIn);
    // The pair goes out in reverse, so that the first selection in a record is the one to return
    // to. With A before the split and B after it, undo reads A, B, selects A and writes B, A;
    // replaying that selects B.
    after.SaveToStream(aOut);
    before.SaveToStream(aOut);
    aLayer.Selection().PointSelection().Assign(before);
}

// --- TActionOutlineContourMoveSegment ---

void TActionOutlineContourMoveSegment::DescribeFields(TActionFields &aFields)
{
    bindSegmentFields(aFields, fPosStart, fPosEnd, fMargin);
}

bool TActionOutlineContourMoveSegment::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    return hasContours(aLayer);
}

void TActionOutlineContourMoveSegment::ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    SaveSnapshot(aLayer, aStream);
    aLayer.Outline()->Elements().PerformSegmentMove(fPosStart, fPosEnd, fMargin);
    aLayer.Outline()->Changed();
}

void TActionOutlineContourMoveSegment::RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    // This is a reference to the layer's own selection, so its elements and points are copied
    // before the restore can alter them.
    TGlyphLayerSelection &selection = aLayer.Selection();
    TElementSelection elements;
    elements.Assign(selection.ElementSelection());
    TPointSelection points;
    points.Assign(selection.PointSelection());
    RestoreSnapshot(aLayer, aIn, aOut);
    selection.ElementSelection().Assign(elements);
    selection.PointSelection().Assign(points);
    // The restored outline may have fewer elements or points than the one the selection was made
    // on.
    aLayer.PreventSelectionOutOfBounds();
}

// --- TActionOutlineContourKnifeOperation ---

void TActionOutlineContourKnifeOperation::DescribeFields(TActionFields &aFields)
{
    bindSegmentFields(aFields, fPosStart, fPosEnd, fMargin);
}

bool TActionOutlineContourKnifeOperation::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    return hasContours(aLayer);
}

bool TActionOutlineContourKnifeOperation::Slice(TGlyphLayerMaster &aLayer, const TCoordinatePoint &aStart,
                                                const TCoordinatePoint &aEnd)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    const TLineDouble line{aStart, aEnd};
    TOutlineContours copies;
    // The cutter gets copies, so the conversion below never alters the layer's own paths.
    copies.AddContours(elements.OutlineContours());
    TBezierCurve curve = bcCubicCFF;
    // Cutting all paths together needs one curve kind. If every contour is cubic they stay as they
    // are; a single contour of another kind turns all the copies quadratic, within kCutTolerance.
    if (!copies.AllBezierCurves(bcCubicCFF)) {
        curve = bcQuadraticTTF;
        copies.SetAllBezierCurves(bcQuadraticTTF, kCutTolerance);
    }
    TContourMSIManager all(curve, 0);
    if (all.CutThroughContours(copies, line)) {
        replacePaths(elements, all.OutlineContours);
        return true;
    }
    // One by one, each in its own curve kind.
    TOutlineContours pieces;
    bool cut = false;
    const TOutlineContours &source = elements.OutlineContours();
    for (int i = 0; i < source.Count(); ++i) {
        TContour copy(source.Items(i)->BezierCurve());
        copy.Assign(*source.Items(i));
        TContourMSIManager one(copy.BezierCurve(), 0);
        if (one.CutThroughContour(copy, line)) {
            pieces.AddContours(one.OutlineContours);
            cut = true;
        } else {
            // A contour the line misses must be carried over, because replacePaths drops all the
            // old paths. With two contours, one of them cut into two, pieces ends up with three.
            pieces.AddDuplicateFrom(*source.Items(i));
        }
    }
    // Without a cut the outline keeps its original paths, not duplicates of them.
    if (cut)
        replacePaths(elements, pieces);
    return cut;
}

void TActionOutlineContourKnifeOperation::ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    SaveSnapshot(aLayer, aStream);
    // Indexes into the old paths would mean nothing once the pieces replace them. The selection is
    // cleared before the outcome is known, so it is gone even when the line cuts nothing.
    aLayer.Selection().ClearSelections();
    // The answer is not needed here: the snapshot is already in the stream, so undo reads the same
    // layout whether or not anything was cut.
    Slice(aLayer, fPosStart, fPosEnd);
    aLayer.Outline()->Changed();
}

void TActionOutlineContourKnifeOperation::RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    RestoreSnapshot(aLayer, aIn, aOut);
}

} // namespace vt
