/*
 * Keeps the undo record of an outline action for each glyph: a table with one offset per layer,
 * followed by the data of the layers that took part. PerformGlyph reserves the table, lets the
 * layers write and then fills it in; replayGlyph reads such a record and builds one of the same
 * layout for the opposite step. TActionOutlineBaseEx puts the outline's left edge before and after
 * the change in front of each layer's data. The streams must be seekable, since table and edges
 * are written a second time.
 */
#include "document/ActionOutlineBase.h"

#include "document/DocumentUI.h"
#include "document/GlyphContainer.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <cmath>

namespace vt {

namespace {

// The version the current outline form is read back with.
constexpr int kSnapshotVersion = 10;

double leftEdge(TGlyphLayerMaster &aLayer)
{
    return aLayer.Outline()->BoundingBox().Left;
}

void writeOffsets(QIODevice &aStream, qint64 aListStart, const TIntegerList &aOffsets)
{
    // The list must have as many entries as the one reserved at aListStart, or it would run into
    // the data behind it. Afterwards the position returns to the end, so that the next writer
    // appends.
    const qint64 end = aStream.pos();
    aStream.seek(aListStart);
    aOffsets.SaveToStream(aStream);
    aStream.seek(end);
}

} // namespace

// --- TActionOutlineBase ---

void TActionOutlineBase::PrepareGlyph(TGlyphContainer &aGlyph)
{
    TGlyphLayers &layers = aGlyph.Layers();
    for (int i = 0; i < layers.Count(); ++i)
        layers.Items(i)->DoStateChange({lsRemoveHinting}, {});
}

void TActionOutlineBase::PrepareLayer(TGlyphLayerMaster &aLayer)
{
    aLayer.DoStateChange({lsRemoveHinting}, {});
}

bool TActionOutlineBase::PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream)
{
    TGlyphLayers &layers = aGlyph.Layers();
    const qint64 start = aStream.pos();
    TIntegerList offsets;
    // An offset of 0 means that the layer has no record; real data cannot start there, because the
    // table itself does.
    for (int i = 0; i < layers.Count(); ++i)
        offsets.Add(0);
    offsets.SaveToStream(aStream);
    bool goOn = true;
    for (int i = 0; i < layers.Count() && goOn; ++i) {
        TGlyphLayerMaster &layer = *layers.Items(i);
        if (!IncludeLayer(layer))
            continue;
        // Offsets count from the start of the glyph's record: with a start of 1000 and layer data
        // at 1012 the entry is 12.
        offsets.SetItems(i, qint32(aStream.pos() - start));
        PerformLayer(layer, aStream);
        // An abort is noticed after the layer has written its record. Later layers keep their 0,
        // and the table is still filled in, so the layers done so far can be undone.
        goOn = !fAborted;
    }
    writeOffsets(aStream, start, offsets);
    return goOn;
}

void TActionOutlineBase::replayGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut, bool aUndo)
{
    const qint64 inStart = aIn.pos();
    const qint64 outStart = aOut.pos();
    TIntegerList offsets;
    offsets.LoadFromStream(aIn);
    TIntegerList written;
    for (int i = 0; i < offsets.Count(); ++i)
        written.Add(0);
    written.SaveToStream(aOut);
    TGlyphLayers &layers = aGlyph.Layers();
    for (int i = 0; i < offsets.Count(); ++i) {
        // The entry in the opposite record stays 0 as well, so the layer is passed over in both
        // directions.
        if (offsets[i] == 0)
            continue;
        TGlyphLayerMaster &layer = *layers.Items(i);
        // Each layer is found by its offset, so one that leaves part of its data unread does not
        // disturb the next.
        aIn.seek(inStart + offsets[i]);
        written.SetItems(i, qint32(aOut.pos() - outStart));
        if (aUndo)
            UndoLayer(layer, aIn, aOut);
        else
            RedoLayer(layer, aIn, aOut);
    }
    writeOffsets(aOut, outStart, written);
}

void TActionOutlineBase::UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    replayGlyph(aGlyph, aIn, aOut, true);
}

void TActionOutlineBase::RedoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    replayGlyph(aGlyph, aIn, aOut, false);
}

TAppSettings &TActionOutlineBase::AppSettings()
{
    return fUI ? fUI->Settings() : fDefaultSettings;
}

void TActionOutlineBase::WritePoint(QIODevice &aStream, const TCoordinatePoint &aPoint)
{
    fdt::WriteDouble(aStream, aPoint.X);
    fdt::WriteDouble(aStream, aPoint.Y);
}

TCoordinatePoint TActionOutlineBase::ReadPoint(QIODevice &aStream)
{
    TCoordinatePoint point;
    point.X = fdt::ReadDouble(aStream);
    point.Y = fdt::ReadDouble(aStream);
    return point;
}

TCoordinatePoint TActionOutlineBase::SwapControlPoint(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    const TCoordinatePoint stored = ReadPoint(aIn);
    WritePoint(aOut, aLayer.SelectionBoundingBoxes().ControlPoint());
    // The stored point is only answered; the layer's control point stays as it is until the caller
    // sets it.
    return stored;
}

void TActionOutlineBase::SaveSnapshot(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    aLayer.SaveOutlineToStream(aStream);
}

void TActionOutlineBase::RestoreSnapshot(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    // The current outline must be saved before loading replaces it.
    aLayer.SaveOutlineToStream(aOut);
    aLayer.LoadOutlineFromStream(aIn, kSnapshotVersion);
    aLayer.Outline()->Changed();
}

// --- TActionOutlineBaseEx ---

void TActionOutlineBaseEx::PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    fdt::WriteDouble(aStream, leftEdge(aLayer));
    const qint64 afterPos = aStream.pos();
    // Holds the place of the left edge after the change, which is known only once ChangeLayer has
    // run.
    fdt::WriteDouble(aStream, 0);
    ChangeLayer(aLayer, aStream);
    const qint64 end = aStream.pos();
    aStream.seek(afterPos);
    fdt::WriteDouble(aStream, leftEdge(aLayer));
    aStream.seek(end);
}

double TActionOutlineBaseEx::swapLeftEdges(QIODevice &aIn, QIODevice &aOut)
{
    // The opposite step runs from after to before, so a stored pair 10, 25 is written as 25, 10,
    // and 25 is answered.
    const double before = fdt::ReadDouble(aIn);
    const double after = fdt::ReadDouble(aIn);
    fdt::WriteDouble(aOut, after);
    fdt::WriteDouble(aOut, before);
    return after;
}

void TActionOutlineBaseEx::UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    const double after = swapLeftEdges(aIn, aOut);
    TOutlineBase &outline = *aLayer.Outline();
    // A component's box follows the glyph it places, which the same step may
    // already have restored: the edge then moved without the outline having
    // moved, and shifting would put that difference into the opposite record.
    if (outline.Elements().Count() > 0 && !outline.HasComposites()) {
        // Brings the outline back to where the change had left it, so that RestoreLayer starts
        // from the recorded position: with 25 recorded and the edge now at 40 it moves by -15.
        // Differences that are not finite or are mere rounding noise are ignored.
        const double shift = after - leftEdge(aLayer);
        if (std::isfinite(shift) && std::fabs(shift) > 1e-9)
            outline.MoveOutline(shift, 0);
    }
    RestoreLayer(aLayer, aIn, aOut);
}

void TActionOutlineBaseEx::RedoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    // Redo swaps the pair to keep the record's layout but does not shift the outline.
    swapLeftEdges(aIn, aOut);
    ReapplyLayer(aLayer, aIn, aOut);
}

} // namespace vt
