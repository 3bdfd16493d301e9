/*
 * Deletes points from the contours of a layer and replays the deletion in either direction from
 * one record. The deletion itself writes the entries, one per element, straight into the stream
 * after the point selection. Undo and redo share one loop that reads each entry and writes its
 * counterpart, so the new record has the same layout as the old one.
 */
#include "document/ActionOutlineDeletePoints.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

namespace {

// These values are stored in records. The replay rejects kinds above kRemoved, so it has to stay
// the largest.
constexpr quint8 kUnchanged = 0;
constexpr quint8 kChanged = 1;
constexpr quint8 kRemoved = 2;

} // namespace

void TActionOutlineDeletePoints::DescribeFields(TActionFields &aFields)
{
    aFields.Bind(QStringLiteral("fSmart"), fSmart);
}

bool TActionOutlineDeletePoints::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    return aLayer.Outline()->HasContours();
}

void TActionOutlineDeletePoints::ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    // Saved before the deletion, because its indexes refer to the points as they stand now.
    fPointSelection.SaveToStream(aStream);
    // Smart deletion refits curves no further than a quarter of the em.
    const double limit = fFontContainer ? fFontContainer->UnitsPerEm() / 4.0 : 0;
    aLayer.Outline()->Elements().DoDeletePoints(fPointSelection, fSmart, limit, &aStream);
    aLayer.Selection().ClearPointSelection();
    aLayer.Outline()->Changed();
}

void TActionOutlineDeletePoints::RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    replay(aLayer, aIn, aOut, true);
}

void TActionOutlineDeletePoints::ReapplyLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    replay(aLayer, aIn, aOut, false);
}

// Entries stand in the order of the elements before the deletion. Undo
// inserts removed contours at their positions in ascending order; redo marks
// them and deletes them together at the end.
void TActionOutlineDeletePoints::replay(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut, bool aUndo)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    TPointSelection stored;
    stored.LoadFromStream(aIn);
    stored.SaveToStream(aOut);
    const qint32 count = fdt::ReadInteger(aIn);
    // An entry takes at least one byte, so a count above the bytes left cannot be true. A negative
    // remainder skips this test.
    const qint64 remaining = fdt::StreamRemaining(aIn);
    if (count < 0 || (remaining >= 0 && count > remaining))
        throw EStreamReadError(QStringLiteral("Stream read error"));
    fdt::WriteInteger(aOut, count);
    elements.ClearMarks();
    for (qint32 i = 0; i < count; ++i) {
        const quint8 kind = fdt::ReadByte(aIn);
        fdt::WriteByte(aOut, kind);
        if (kind == kUnchanged)
            continue;
        // Say element 1 of three was removed. Undo starts with two elements, and inserting at 1
        // pushes the later one to index 2, where entry 2 expects it. The contour is written out
        // again so that redo finds one to read.
        if (kind == kRemoved && aUndo) {
            TContour &contour = elements.InsertPath(i, bcQuadraticTTF)->Contour();
            contour.LoadFromStream(aIn);
            contour.SaveToStream(aOut);
            continue;
        }
        TOutlinePath *path = nullptr;
        if (kind > kRemoved || !elements.ElementAsPath(i, path))
            throw EStreamReadError(QStringLiteral("Stream read error"));
        // Saves before loading, since the load overwrites the contour. A removed contour is read
        // on redo as well, to move the stream on to the next entry.
        path->Contour().SaveToStream(aOut);
        path->Contour().LoadFromStream(aIn);
        if (kind == kRemoved)
            path->MarkForDeletion();
    }
    // Deleting inside the loop would shift the later elements away from their entries' indexes.
    if (!aUndo)
        elements.DeleteMarkedElements();
    elements.Changed();
    aLayer.Outline()->Changed();
    if (aUndo)
        aLayer.Selection().PointSelection().Assign(stored);
    else
        aLayer.Selection().ClearPointSelection();
}

} // namespace vt
