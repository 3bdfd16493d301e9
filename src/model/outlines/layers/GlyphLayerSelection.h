// TGlyphLayerSelection: what the user has selected in one glyph layer
// (elements, contours, points), the selection mode and the manipulation modes;
// the anchor and colour-glyph selections belong to the glyph and are reached
// through it. TSelectionBoundingBoxes: the lazily computed boxes of a layer's
// selections and the control point that rotating and skewing turn about.
#pragma once

#include "model/outlines/PointSelection.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <functional>

namespace vt {

class TBaseGlyphLayer;
class TLayeredGlyph;

class TGlyphLayerSelection {
public:
    explicit TGlyphLayerSelection(TBaseGlyphLayer *aOwner);
    ~TGlyphLayerSelection();
    TGlyphLayerSelection(const TGlyphLayerSelection &) = delete;
    TGlyphLayerSelection &operator=(const TGlyphLayerSelection &) = delete;

    std::function<void()> OnChange;

    TElementSelection &ElementSelection() { return fElementSelection; }
    TContourSelection &ContourSelection() { return fContourSelection; }
    TPointSelection &PointSelection() { return fPointSelection; }
    const TElementSelection &ElementSelection() const { return fElementSelection; }
    const TContourSelection &ContourSelection() const { return fContourSelection; }
    const TPointSelection &PointSelection() const { return fPointSelection; }
    TAnchorSelection &AnchorSelection() const;
    TElementSelection &ColorGlyphSelection() const;

    // Colour-glyph, element and point selections (with its mode) and the
    // selection mode; not the contours, their mode or the anchors.
    void Assign(const TGlyphLayerSelection &aSource);
    void Clear();
    void ClearSelections();
    void ClearColorGlyphSelection() { ColorGlyphSelection().Clear(); }
    void ClearElementSelection() { fElementSelection.Clear(); }
    void ClearContourSelection() { fContourSelection.Clear(); }
    void ClearPointSelection() { fPointSelection.Clear(); }

    void AddElementSelection(int aIndex) { fElementSelection.AddSelection(aIndex); }
    void AddFirstElementSelection(int aIndex) { fElementSelection.AddFirstSelection(aIndex); }
    void RemoveElementSelection(int aIndex) { fElementSelection.RemoveSelection(aIndex); }
    bool ElementSelectionExists(int aIndex) const { return fElementSelection.SelectionExists(aIndex); }
    void AddContourSelection(int aContourIndex) { fContourSelection.AddSelection(aContourIndex); }
    void RemoveContourSelection(int aContourIndex) { fContourSelection.RemoveSelection(aContourIndex); }
    bool ContourSelectionExists(int aContourIndex) const { return fContourSelection.SelectionExists(aContourIndex); }
    void AddPointSelection(int aElementIndex, int aPointIndex) { fPointSelection.AddSelection(aElementIndex, aPointIndex); }
    void AddFirstPointSelection(int aElementIndex, int aPointIndex)
    {
        fPointSelection.AddFirstSelection(aElementIndex, aPointIndex);
    }
    void RemovePointSelection(int aElementIndex, int aPointIndex)
    {
        fPointSelection.RemoveSelection(aElementIndex, aPointIndex);
    }
    bool PointSelectionExists(int aElementIndex, int aPointIndex) const
    {
        return fPointSelection.PointSelectionExists(aElementIndex, aPointIndex);
    }
    void AddColorGlyphSelection(int aIndex) { ColorGlyphSelection().AddSelection(aIndex); }
    void RemoveColorGlyphSelection(int aIndex) { ColorGlyphSelection().RemoveSelection(aIndex); }
    bool ColorGlyphSelectionExists(int aIndex) const { return ColorGlyphSelection().SelectionExists(aIndex); }

    void SelectAllElements();
    void SelectAllContours();
    void SelectAllPoints();
    void InvertAllPoints();
    void InvertAllElements();
    void SelectAllColorGlyphs();
    void InvertAllColorGlyphs();
    void SelectFirstElement();
    void SelectFirstComponent();
    void SelectFirstPoint();
    // Every path and no component is listed; leaves the elements' selection
    // flags set. A listed index outside the outline raises the list error.
    bool AllContoursSelected();

    TElementSelectionMode GetSelectionModeForw();
    void SetSelectionModeForw(TElementSelectionMode aValue);
    TContourSelectionMode GetContourSelectionModeForw() const { return fContourSelection.Mode(); }
    void SetContourSelectionModeForw(TContourSelectionMode aValue);
    TPointSelectionMode GetPointSelectionMode() const { return fPointSelection.Mode(); }
    void SetPointSelectionMode(TPointSelectionMode aValue);
    TUserSelector GetUserSelector();

private:
    TLayeredGlyph *glyph() const;
    void notify();

    TBaseGlyphLayer *fOwner;
    TElementSelection fElementSelection;
    TContourSelection fContourSelection;
    TPointSelection fPointSelection;
    TElementSelectionMode fSelectionMode = smUnknown;
};

class TSelectionBoundingBoxes {
public:
    explicit TSelectionBoundingBoxes(TBaseGlyphLayer *aOwner) : fOwner(aOwner) {}

    std::function<void()> OnChange; // the control point changed

    void Invalidate() { fFieldsCalculated = false; }
    TDoubleRect ColorGlyph();
    TDoubleRect Elements();
    TDoubleRect Point();
    TCoordinatePoint ElementCorner(TCornerKind aCornerKind);
    TCoordinatePoint PointCorner(TCornerKind aCornerKind);
    void ResetControlPointContour();
    void ResetControlPointPoint();
    TCoordinatePoint ControlPoint();
    void SetControlPoint(const TCoordinatePoint &aPoint);

private:
    void calculate();

    TBaseGlyphLayer *fOwner;
    bool fFieldsCalculated = false;
    bool fRecalcControlPointContour = false;
    bool fRecalcControlPointPoint = false;
    TDoubleRect fColorGlyphSelectionBoundingBoxUnits{};
    TDoubleRect fSelectionBoundingBoxUnitsElements{};
    TDoubleRect fPointSelectionBoundingBoxUnits{};
    TCoordinatePoint fControlPointUnits{};
};

} // namespace vt
