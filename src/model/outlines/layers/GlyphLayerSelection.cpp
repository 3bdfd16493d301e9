/*
 * Holds the selections of one glyph layer and derives boxes and a control point from them.
 * Element, point and contour selections belong to the layer's selection object, while colour glyph
 * and anchor selections are fetched from the glyph. Item changes pass through notify to the single
 * OnChange handler. The bounding boxes are computed together on first request and reused while
 * fFieldsCalculated stays set; the control point is recomputed only after one of the reset calls,
 * at the next read.
 */
#include "model/outlines/layers/GlyphLayerSelection.h"

#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/LayeredGlyph.h"
#include "model/vocabulary/FontDataTypes.matrix.h"

namespace vt {

// --- TGlyphLayerSelection ---

TGlyphLayerSelection::TGlyphLayerSelection(TBaseGlyphLayer *aOwner) : fOwner(aOwner)
{
    fElementSelection.OnItemChange = [this] { notify(); };
    fPointSelection.OnItemChange = [this] { notify(); };
    // The reset comes before notify, so a listener that reads the control point at once gets the
    // new centre.
    fContourSelection.OnItemChange = [this] {
        // A changed contour selection turns about a new centre.
        fOwner->Owner()->ResetControlPointContour();
        notify();
    };
}

// The handlers capture this object. They are removed first so that a change raised while the
// members are torn down cannot call back into it.
TGlyphLayerSelection::~TGlyphLayerSelection()
{
    fElementSelection.OnItemChange = nullptr;
    fContourSelection.OnItemChange = nullptr;
    fPointSelection.OnItemChange = nullptr;
}

// AnchorSelection and ColorGlyphSelection dereference the result unchecked, so methods that reach
// them, ClearSelections among them, need an owner that belongs to a glyph.
TLayeredGlyph *TGlyphLayerSelection::glyph() const
{
    return fOwner->Glyph();
}

void TGlyphLayerSelection::notify()
{
    if (OnChange)
        OnChange();
}

TAnchorSelection &TGlyphLayerSelection::AnchorSelection() const
{
    return glyph()->AnchorSelection();
}

TElementSelection &TGlyphLayerSelection::ColorGlyphSelection() const
{
    return glyph()->ColorGlyphSelection();
}

void TGlyphLayerSelection::Assign(const TGlyphLayerSelection &aSource)
{
    ColorGlyphSelection().Assign(aSource.ColorGlyphSelection());
    fElementSelection.Assign(aSource.fElementSelection);
    fPointSelection.Assign(aSource.fPointSelection);
    // The mode is written directly because SetSelectionModeForw would clear selections just
    // copied: smElement, for one, drops the points and colour glyphs.
    fSelectionMode = aSource.fSelectionMode;
}

// Unlike ClearSelections, this also puts the contour and point tools back to their starting modes.
// Neither changes fSelectionMode.
void TGlyphLayerSelection::Clear()
{
    ClearSelections();
    fContourSelection.SetMode(csmResize);
    fPointSelection.SetMode(psmMove);
}

void TGlyphLayerSelection::ClearSelections()
{
    ColorGlyphSelection().Clear();
    fElementSelection.Clear();
    fContourSelection.Clear();
    fPointSelection.Clear();
    glyph()->ClearAnchorSelection();
}

void TGlyphLayerSelection::SelectAllElements()
{
    fElementSelection.Clear();
    for (int i = 0; i < fOwner->Outline()->Elements().Count(); ++i)
        fElementSelection.AddSelection(i);
}

// Selects by element index, so for a path, a component and a path the result is 0 and 2. Any
// component selected before is dropped.
void TGlyphLayerSelection::SelectAllContours()
{
    fElementSelection.Clear();
    const TOutlineElements &elements = fOwner->Outline()->Elements();
    for (int i = 0; i < elements.Count(); ++i)
        if (elements[i]->ElementType() == etPath)
            fElementSelection.AddSelection(i);
}

// Adds to the present selection without clearing it. An item is a pair of element index and point
// index within that element's contour.
void TGlyphLayerSelection::SelectAllPoints()
{
    const TOutlineElements &elements = fOwner->Outline()->Elements();
    for (int e = 0; e < elements.Count(); ++e)
        if (const TOutlinePath *path = elements[e]->AsPath())
            for (int p = 0; p < path->Contour().Count(); ++p)
                fPointSelection.AddSelection(e, p);
}

void TGlyphLayerSelection::InvertAllPoints()
{
    const TOutlineElements &elements = fOwner->Outline()->Elements();
    for (int e = 0; e < elements.Count(); ++e)
        if (const TOutlinePath *path = elements[e]->AsPath())
            for (int p = 0; p < path->Contour().Count(); ++p)
                fPointSelection.ToggleSelection(e, p);
}

void TGlyphLayerSelection::InvertAllElements()
{
    for (int i = 0; i < fOwner->Outline()->Elements().Count(); ++i)
        fElementSelection.ToggleSelection(i);
}

void TGlyphLayerSelection::SelectAllColorGlyphs()
{
    for (int i = 0; i < glyph()->ColorGlyphCount(); ++i)
        ColorGlyphSelection().AddSelection(i);
}

void TGlyphLayerSelection::InvertAllColorGlyphs()
{
    for (int i = 0; i < glyph()->ColorGlyphCount(); ++i)
        ColorGlyphSelection().ToggleSelection(i);
}

void TGlyphLayerSelection::SelectFirstElement()
{
    fElementSelection.Clear();
    if (fOwner->Outline()->Elements().Count() > 0)
        fElementSelection.AddSelection(0);
}

// The old selection is cleared in any case, so an outline without components ends with no element
// selected.
void TGlyphLayerSelection::SelectFirstComponent()
{
    fElementSelection.Clear();
    const TOutlineElements &elements = fOwner->Outline()->Elements();
    for (int i = 0; i < elements.Count(); ++i)
        if (elements[i]->ElementType() == etComponent) {
            fElementSelection.AddSelection(i);
            return;
        }
}

void TGlyphLayerSelection::SelectFirstPoint()
{
    fPointSelection.Clear();
    TOutlinePath *path = nullptr;
    // The path is read only after FindFirstPath succeeds. If the first path has an empty contour
    // nothing is selected, and later paths are not tried.
    if (fOwner->Outline()->Elements().FindFirstPath(path) && path->Contour().Count() > 0)
        fPointSelection.AddSelection(path->ElementIndex(), 0);
}

// True when the selection is exactly the set of paths. With a path at 0 and a component at 1,
// selecting 0 gives true, selecting both gives false; an outline without elements gives true. The
// element marks serve as scratch space: earlier marks are lost and the new ones remain afterwards.
bool TGlyphLayerSelection::AllContoursSelected()
{
    TOutlineElements &elements = fOwner->Outline()->Elements();
    elements.ClearMarks();
    for (int index : fElementSelection.List())
        elements.Items(index)->MarkSelected();
    for (int i = 0; i < elements.Count(); ++i) {
        const TOutlineElement *e = elements[i];
        if (e->Selected() != (e->ElementType() == etPath))
            return false;
    }
    return true;
}

// Resolves an unknown mode from the glyph's display mode and stores it, so later calls return the
// same answer even if the glyph's mode changes. No notification is sent. For a mode not listed the
// field stays smUnknown and the next call asks again.
TElementSelectionMode TGlyphLayerSelection::GetSelectionModeForw()
{
    if (fSelectionMode != smUnknown)
        return fSelectionMode;
    switch (glyph()->ModeNormalized(gdmColorIfAvailable)) {
    case gdmMonochrome:
        fSelectionMode = smElement;
        break;
    case gdmColorCOLR:
        fSelectionMode = smColorCOLR;
        break;
    case gdmColorSVG:
        fSelectionMode = smColorSVG;
        break;
    default:
        break;
    }
    return fSelectionMode;
}

void TGlyphLayerSelection::SetSelectionModeForw(TElementSelectionMode aValue)
{
    if (aValue == fSelectionMode)
        return;
    // The new mode is stored before anything is cleared, so a listener called during the clearing
    // already sees it. The element selection survives every mode change.
    fSelectionMode = aValue;
    switch (aValue) {
    case smElement:
        fPointSelection.Clear();
        ColorGlyphSelection().Clear();
        break;
    case smPoint:
        fContourSelection.Clear();
        ColorGlyphSelection().Clear();
        break;
    case smColorCOLR:
        fPointSelection.Clear();
        fContourSelection.Clear();
        break;
    case smColorSVG:
        fPointSelection.Clear();
        fContourSelection.Clear();
        ColorGlyphSelection().Clear();
        break;
    // Nothing is cleared, and the next GetSelectionModeForw derives the mode from the glyph again.
    case smUnknown:
        break;
    }
    notify();
}

void TGlyphLayerSelection::SetContourSelectionModeForw(TContourSelectionMode aValue)
{
    if (aValue == fContourSelection.Mode())
        return;
    fContourSelection.SetMode(aValue);
    notify();
}

void TGlyphLayerSelection::SetPointSelectionMode(TPointSelectionMode aValue)
{
    if (aValue == fPointSelection.Mode())
        return;
    fPointSelection.SetMode(aValue);
    notify();
}

TUserSelector TGlyphLayerSelection::GetUserSelector()
{
    // Goes through the getter, not the field, so an unknown mode is resolved first. Both colour
    // modes end in usNone.
    switch (GetSelectionModeForw()) {
    case smElement:
        return fContourSelection.Mode() == csmResize ? usResize : usRotateAndSkew;
    case smPoint:
        switch (fPointSelection.Mode()) {
        case psmMove:
            return usMove;
        case psmResize:
            return usResize;
        default:
            return usRotateAndSkew;
        }
    default:
        return usNone;
    }
}

// --- TSelectionBoundingBoxes ---

namespace {

void unite(bool &aAny, TDoubleRect &aBox, const TDoubleRect &aNext)
{
    // The first box replaces the zero box instead of being united with it; otherwise a selection
    // spanning 100 to 200 would be stretched back to 0.
    aBox = aAny ? UnionDoubleRect(aBox, aNext) : aNext;
    aAny = true;
}

} // namespace

void TSelectionBoundingBoxes::calculate()
{
    if (fFieldsCalculated)
        return;
    // Set before the work starts, so a box requested during the calculation returns at once
    // instead of recursing.
    fFieldsCalculated = true;
    fColorGlyphSelectionBoundingBoxUnits = {};
    fSelectionBoundingBoxUnitsElements = {};
    fPointSelectionBoundingBoxUnits = {};
    if (fOwner->Glyph())
        fColorGlyphSelectionBoundingBoxUnits = fOwner->ColorLayersInkBox(fOwner->Selection().ColorGlyphSelection().List());
    const TOutlineElements &elements = fOwner->Outline()->Elements();
    bool any = false;
    // An index that no longer fits the outline is passed over, so a selection older than the last
    // edit does no harm here.
    for (int index : fOwner->Selection().ElementSelection().List())
        if (elements.ValidIndex(index))
            unite(any, fSelectionBoundingBoxUnitsElements, elements[index]->VisualBoundingBox());
    // The point box is gathered on its own and must not be united with the element box.
    any = false;
    for (const TPointSelectionItem &item : fOwner->Selection().PointSelection().List()) {
        TTrueTypePoint *point = nullptr;
        if (!elements.GetNode(item, point))
            continue;
        const TCoordinatePoint c = point->Coordinate;
        // A point counts as a box of no size: one selected point at (120, 300) gives a box whose
        // centre is that point.
        unite(any, fPointSelectionBoundingBoxUnits, TDoubleRect{c.X, c.Y, c.X, c.Y});
    }
}

TDoubleRect TSelectionBoundingBoxes::ColorGlyph()
{
    calculate();
    return fColorGlyphSelectionBoundingBoxUnits;
}

TDoubleRect TSelectionBoundingBoxes::Elements()
{
    calculate();
    return fSelectionBoundingBoxUnitsElements;
}

TDoubleRect TSelectionBoundingBoxes::Point()
{
    calculate();
    return fPointSelectionBoundingBoxUnits;
}

TCoordinatePoint TSelectionBoundingBoxes::ElementCorner(TCornerKind aCornerKind)
{
    return CornerPointOfDoubleRect(Elements(), aCornerKind);
}

TCoordinatePoint TSelectionBoundingBoxes::PointCorner(TCornerKind aCornerKind)
{
    return CornerPointOfDoubleRect(Point(), aCornerKind);
}

// The two requests exclude each other, so the latest reset decides whether elements or points
// supply the centre.
void TSelectionBoundingBoxes::ResetControlPointContour()
{
    fRecalcControlPointContour = true;
    fRecalcControlPointPoint = false;
}

void TSelectionBoundingBoxes::ResetControlPointPoint()
{
    fRecalcControlPointPoint = true;
    fRecalcControlPointContour = false;
}

TCoordinatePoint TSelectionBoundingBoxes::ControlPoint()
{
    if (fRecalcControlPointContour) {
        // The request is taken back before SetControlPoint runs, since its OnChange listener may
        // read ControlPoint again. An element box from 100 to 300 across and 0 to 200 in height
        // gives the centre (200, 100).
        fRecalcControlPointContour = false;
        SetControlPoint(Elements().CenterPoint());
    }
    if (fRecalcControlPointPoint) {
        fRecalcControlPointPoint = false;
        SetControlPoint(Point().CenterPoint());
    }
    return fControlPointUnits;
}

void TSelectionBoundingBoxes::SetControlPoint(const TCoordinatePoint &aPoint)
{
    // An unchanged point raises no event. A reset still pending is not cancelled here, so the next
    // ControlPoint call replaces the point set now.
    if (aPoint.X == fControlPointUnits.X && aPoint.Y == fControlPointUnits.Y)
        return;
    fControlPointUnits = aPoint;
    if (OnChange)
        OnChange();
}

} // namespace vt
