/*
 * Applies a matrix to elements or points and records how to take it back. The writing and reading
 * sides must agree on the stream: a flag, the selection and the control point come first, and the
 * flag tells the reader whether matrices or saved shapes follow. A restore writes a record of the
 * same layout as it reads, so its output can be replayed in the other direction. The text form of
 * the matrix is parsed by one function for both classes.
 */
#include "document/ActionOutlineTransform.h"

#include "document/ActionFields.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

namespace {

// The header both classes share: invertible flag, the inverse written
// later by the caller. Answers the inverse.
bool writeHead(QIODevice &aStream, const TCM &aMatrix, TCM &aInverse)
{
    // MatrixInvert works in place, so it gets a copy. The callers use aInverse only when the
    // answer is true; a matrix that scales x by 0, for instance, has no inverse.
    aInverse = aMatrix;
    const bool invertible = MatrixInvert(aInverse);
    fdt::WriteBoolean(aStream, invertible);
    return invertible;
}

// Reads the inverse and the matrix, writes them swapped; answers the inverse.
TCM swapMatrices(QIODevice &aIn, QIODevice &aOut)
{
    // For a scale by 2 the record holds 0.5 and then 2. This replay applies 0.5 and writes 2 and
    // then 0.5, so the next one applies 2.
    const TCM inverse = fdt::ReadMatrix(aIn);
    const TCM matrix = fdt::ReadMatrix(aIn);
    fdt::WriteMatrix(aOut, matrix);
    fdt::WriteMatrix(aOut, inverse);
    return inverse;
}

void transformPoints(TOutlineElements &aElements, const TPointSelection &aSelection, const TCM &aMatrix)
{
    for (int i = 0; i < aSelection.Count(); ++i) {
        TTrueTypePoint *node = nullptr;
        // A selected point that the outline does not have is skipped without an error.
        if (aElements.GetNode(aSelection.Items(i), node))
            node->TransMatrix(aMatrix);
    }
    aElements.Changed();
}

} // namespace

void ParseMatrixField(const QString &aName, const QString &aText, TCM &aMatrix)
{
    const QStringList words = TActionFields::SplitList(aText);
    if (words.size() != 6 && words.size() != 9)
        TActionFields::RaiseInvalid(aName, aText);
    // Filled separately and assigned only at the end, so a word that is not a number leaves
    // aMatrix as it was. With six words, the last three entries keep what TCM's default
    // construction gives them.
    TCM matrix;
    for (int i = 0; i < words.size(); ++i) {
        bool ok = false;
        matrix[i] = words[i].toDouble(&ok);
        if (!ok)
            TActionFields::RaiseInvalid(aName, aText);
    }
    aMatrix = matrix;
}

// --- TActionOutlineTransformElements ---

void TActionOutlineTransformElements::DescribeFields(TActionFields &aFields)
{
    // The lambda keeps a pointer to this action, so the action must still exist whenever the field
    // is set.
    aFields.Add(QStringLiteral("fMatrix"),
                [this](const QString &aText) { ParseMatrixField(QStringLiteral("fMatrix"), aText, fMatrix); });
}

void TActionOutlineTransformElements::ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    TCM inverse;
    // The whole record is written before any element is transformed, since the control point and
    // any saved elements must be those from before the change.
    const bool invertible = writeHead(aStream, fMatrix, inverse);
    fElementSelection.SaveToStream(aStream);
    WritePoint(aStream, aLayer.SelectionBoundingBoxes().ControlPoint());
    if (invertible) {
        fdt::WriteMatrix(aStream, inverse);
        fdt::WriteMatrix(aStream, fMatrix);
    } else {
        // The elements are saved in selection order without indexes of their own; RestoreLayer
        // matches them up by walking the stored selection in the same order.
        for (int i = 0; i < fElementSelection.Count(); ++i)
            elements.SaveElementToStream(aStream, fElementSelection.Items(i));
    }
    for (int i = 0; i < fElementSelection.Count(); ++i)
        elements.Items(fElementSelection.Items(i))->TransMatrix(fMatrix);
    elements.Changed();
    aLayer.Outline()->Changed();
}

void TActionOutlineTransformElements::RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    const bool invertible = fdt::ReadBoolean(aIn);
    fdt::WriteBoolean(aOut, invertible);
    TElementSelection stored;
    stored.LoadFromStream(aIn);
    stored.SaveToStream(aOut);
    // Read here because of its place in the stream, but set on the layer only at the end.
    const TCoordinatePoint controlPoint = SwapControlPoint(aLayer, aIn, aOut);
    if (invertible) {
        const TCM inverse = swapMatrices(aIn, aOut);
        for (int i = 0; i < stored.Count(); ++i)
            elements.Items(stored.Items(i))->TransMatrix(inverse);
    } else {
        for (int i = 0; i < stored.Count(); ++i) {
            const int index = stored.Items(i);
            // The present form is saved before it is deleted, and the stored one is loaded at the
            // same index. That keeps the other indexes valid for the following rounds: swapping
            // element 2 of five leaves 3 and 4 where they were.
            elements.SaveElementToStream(aOut, index);
            elements.Delete(index);
            elements.LoadElementFromStream(aIn, index);
        }
    }
    elements.Changed();
    aLayer.Outline()->Changed();
    // The selection and control point come last, because changing the elements or the selection
    // may affect the control point.
    aLayer.Selection().ElementSelection().Assign(stored);
    aLayer.SelectionBoundingBoxes().SetControlPoint(controlPoint);
}

// --- TActionOutlineTransformPoints ---

void TActionOutlineTransformPoints::DescribeFields(TActionFields &aFields)
{
    aFields.Add(QStringLiteral("fMatrix"),
                [this](const QString &aText) { ParseMatrixField(QStringLiteral("fMatrix"), aText, fMatrix); });
}

bool TActionOutlineTransformPoints::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    return aLayer.Outline()->HasContours();
}

void TActionOutlineTransformPoints::ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    TCM inverse;
    const bool invertible = writeHead(aStream, fMatrix, inverse);
    fPointSelection.SaveToStream(aStream);
    WritePoint(aStream, aLayer.SelectionBoundingBoxes().ControlPoint());
    if (invertible) {
        fdt::WriteMatrix(aStream, inverse);
        fdt::WriteMatrix(aStream, fMatrix);
    } else {
        // The snapshot stands where the two matrices would be, so RestoreLayer has to look at the
        // flag before reading on.
        SaveSnapshot(aLayer, aStream);
    }
    transformPoints(aLayer.Outline()->Elements(), fPointSelection, fMatrix);
    aLayer.Outline()->Changed();
}

void TActionOutlineTransformPoints::RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    const bool invertible = fdt::ReadBoolean(aIn);
    fdt::WriteBoolean(aOut, invertible);
    TPointSelection stored;
    stored.LoadFromStream(aIn);
    stored.SaveToStream(aOut);
    const TCoordinatePoint controlPoint = SwapControlPoint(aLayer, aIn, aOut);
    // swapMatrices reads from aIn, so it may run only in this branch; otherwise it would take
    // snapshot data for matrices.
    if (invertible)
        transformPoints(aLayer.Outline()->Elements(), stored, swapMatrices(aIn, aOut));
    else
        RestoreSnapshot(aLayer, aIn, aOut);
    aLayer.Outline()->Changed();
    // Assigned after the outline is back, so that a restored snapshot cannot disturb the recorded
    // point selection.
    aLayer.Selection().PointSelection().Assign(stored);
    aLayer.SelectionBoundingBoxes().SetControlPoint(controlPoint);
}

} // namespace vt
