/*
 * Rotates, opens or closes, and reverses the contours of a layer in place. Each action puts the
 * selection it worked on into the record, and its undo reads that selection back, runs the same
 * helper on it and writes a record of the same form for the next replay. This relies on toggling
 * and reversing being their own inverses, while a rotation has to store a different index from the
 * one it used.
 */
#include "document/ActionOutlineContours.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"

namespace vt {

namespace {

void toggleOpen(TGlyphLayerMaster &aLayer, const TElementSelection &aSelection)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    // An index that names no element is passed over, but it stays in the record, because the
    // callers save the selection themselves.
    for (int i = 0; i < aSelection.Count(); ++i)
        if (elements.ValidIndex(aSelection.Items(i)))
            elements.Items(aSelection.Items(i))->ToggleOpenContour();
    elements.Changed();
    aLayer.Outline()->Changed();
}

void reverse(TGlyphLayerMaster &aLayer, const TElementSelection &aSelection)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    for (int i = 0; i < aSelection.Count(); ++i)
        if (elements.ValidIndex(aSelection.Items(i)))
            elements.Items(aSelection.Items(i))->ChangeContourDirection();
    elements.Changed();
    aLayer.Outline()->Changed();
}

// Replaces the selection with the indexes of all paths; elements that are not paths, such as
// components, are left out.
void selectAllContours(TGlyphLayerMaster &aLayer, TElementSelection &aSelection)
{
    aSelection.Clear();
    TOutlineElements &elements = aLayer.Outline()->Elements();
    for (int i = 0; i < elements.Count(); ++i)
        if (elements.Items(i)->AsPath())
            aSelection.AddSelection(i);
}

} // namespace

// --- TActionOutlineChangeFirstPoint ---

bool TActionOutlineChangeFirstPoint::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    return aLayer.Outline()->HasContours();
}

void TActionOutlineChangeFirstPoint::rotate(TGlyphLayerMaster &aLayer, const TPointSelection &aSelection,
                                            QIODevice &aStream)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    // Works on a copy cut to one point per element: a contour has one first point, and a second
    // entry for the same path would rotate it again after its indexes had moved.
    TPointSelection one;
    one.Assign(aSelection);
    one.RestrictOnePerElement();
    TPointSelection written;
    written.SetMode(one.Mode());
    TPointSelection firsts;
    firsts.SetMode(one.Mode());
    for (int i = 0; i < one.Count(); ++i) {
        TPointSelectionItem item = one.Items(i);
        TOutlinePath *path = nullptr;
        if (elements.ElementAsPath(item.ElementIndex, path) && path->Contour().ValidIndex(item.PointIndex)) {
            TContour &contour = path->Contour();
            // With 5 points and index 2 the order becomes 2, 3, 4, 0, 1. The old first point now
            // stands at index 3, which is 5 - 2, so 3 is stored; undo rotates by 3 and stores 5 -
            // 3 = 2 for the way forward.
            contour.SetFirstPoint(item.PointIndex);
            // Rotating by the rest of the count brings the old first point back.
            item.PointIndex = contour.Count() - item.PointIndex;
        }
        // An entry whose path or point is not found is written as it came, so it does not drop out
        // of the record.
        written.AddSelection(item);
        firsts.AddSelection(item.ElementIndex, 0);
    }
    written.SaveToStream(aStream);
    elements.Changed();
    aLayer.Outline()->Changed();
    aLayer.Selection().PointSelection().Assign(firsts);
}

void TActionOutlineChangeFirstPoint::PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    rotate(aLayer, fPointSelection, aStream);
}

void TActionOutlineChangeFirstPoint::UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    TPointSelection stored;
    stored.LoadFromStream(aIn);
    rotate(aLayer, stored, aOut);
}

// --- TActionOutlineToggleOpenContours ---

bool TActionOutlineToggleOpenContours::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    return aLayer.Outline()->HasContours();
}

void TActionOutlineToggleOpenContours::PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    // With nothing selected in the layer's current mode, every contour is toggled. The resolved
    // list is saved, not the empty selection, so undo toggles the same contours without having to
    // work them out again.
    TElementSelection used;
    if (aLayer.SelectionMode() == smPoint) {
        used.FromPoints(fPointSelection);
        if (fPointSelection.IsEmpty())
            selectAllContours(aLayer, used);
    } else {
        used.Assign(fElementSelection);
        if (used.IsEmpty())
            selectAllContours(aLayer, used);
    }
    used.SaveToStream(aStream);
    toggleOpen(aLayer, used);
}

void TActionOutlineToggleOpenContours::UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    TElementSelection stored;
    stored.LoadFromStream(aIn);
    stored.SaveToStream(aOut);
    toggleOpen(aLayer, stored);
}

// --- TActionOutlineContoursDirection ---

bool TActionOutlineContoursDirection::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    return aLayer.Outline()->Elements().Count() > 0;
}

void TActionOutlineContoursDirection::PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    fElementSelection.SaveToStream(aStream);
    reverse(aLayer, fElementSelection);
}

void TActionOutlineContoursDirection::UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    // The stored selection replaces the action's own, and the reversal then runs on the elements
    // named in the record.
    fElementSelection.LoadFromStream(aIn);
    fElementSelection.SaveToStream(aOut);
    reverse(aLayer, fElementSelection);
}

} // namespace vt
