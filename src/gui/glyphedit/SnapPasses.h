// TGlyphSnapPasses: the snap passes of the glyph edit controller. Each pass
// offers the drag's snapping engine (TDragData) candidates from one source:
// the project's guidelines, the grid, the outline points and their alignment
// lines, the edges of a moving selection box, or the on-curve points a
// horizontal or vertical guideline is dragged to. The combined runs are the
// sequences the controller makes for one mouse move of each kind of drag.
//
// The controller fills the inputs before a run: zoom (pixels per unit), screen
// resolution, the canvas and its scroll position, the project's guideline,
// grid and snap settings, the active outline with its point selection, the
// mask, the italic angle and the mode. Every pass but
// SnapGuidelineToOutline is off while Alt is held.
#pragma once

#include "document/project/Guidelines.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"

namespace vt {

class TDragData;
class TGridSettings;
class TGuideLineSettings;
class TOutlineBase;
class TPointSelection;
class TContour;
class TTrueTypePoint;

// The grid lines that cover the visible canvas, freed with the object.
struct TGridLines {
    TGuidelinesHorizontal fHorizontal;
    TGuidelinesVertical fVertical;
    TGuidelinesDiagonal fDiagonal;
};

class TGlyphSnapPasses {
public:
    explicit TGlyphSnapPasses(TDragData &aDragData) : fDragData(aDragData) {}

    // --- inputs -------------------------------------------------------------
    double fZoom = 1;
    int fPPI = 96;
    // The units shown at the canvas's top-left corner, y negated.
    TCoordinatePoint fScrollPos;
    int fCanvasWidth = 0;
    int fCanvasHeight = 0;
    // The project's settings; a pass whose settings are missing offers nothing.
    TGuideLineSettings *fGuideLines = nullptr;
    TGridSettings *fGrid = nullptr;
    bool fElementsSnapTo = false;
    bool fMaskVisible = false;
    bool fMaskSnapTo = false;
    // The active layer's outline and point selection; none without a layer.
    TOutlineBase *fOutline = nullptr;
    const TPointSelection *fPointSelection = nullptr;
    // The mask is offered only for a master layer.
    bool fLayerIsMaster = false;
    TOutlineBase *fMask = nullptr;
    // The active layer's italic angle, for the slanted grid.
    double fItalicAngle = 0;
    TGlyphMode fMode = GM_None;
    // The bounding box of the selected elements (units) for the box passes.
    TDoubleRect fSelectionBox;

    // --- canvas ---------------------------------------------------------------
    double CanvasToUnitsX(double aX) const { return aX / fZoom + fScrollPos.X; }
    double CanvasToUnitsY(double aY) const { return -aY / fZoom - fScrollPos.Y; }
    double UnitsToCanvasX(double aX) const { return (aX - fScrollPos.X) * fZoom; }
    double UnitsToCanvasY(double aY) const { return -(fScrollPos.Y + aY) * fZoom; }

    // --- passes ---------------------------------------------------------------
    void SnapToGuidelines();
    void SnapToGridLines();
    void SnapToOutlinePoints();
    void SnapBoxToGuidelines();
    void SnapBoxToGrid();
    void SnapGuidelineToOutline();
    void SnapToContourPoints(const TContour &aContour, int aElementIndex, const TPointSelection *aSelection);
    void SnapToGuideline(const TGuideline &aGuideline, const TTrueTypePoint *aSourcePoint, bool aAxisLock);
    // Nothing for a zoom that is not a positive number; a grid of less than
    // one unit or one pixel counts as one.
    void BuildGridLines(TGridLines &aLines) const;
    // The grid step in units BuildGridLines uses; 0 when it draws none.
    qint64 GridStepUnits() const;

    // --- combined runs, each ending with CalculateBestEndPoint ---------------
    void RunElementDrag();
    void RunPointDrag();
    void RunLineDrag();
    // MoveTo with the end rounded to whole units first.
    void RunGuidelineDrag(const TCoordinatePoint &aPointUnits);
    // Shift held, except in the new-object modes.
    bool OneDirection() const;

private:
    bool ShiftHeld() const;
    bool NewObjectMode() const { return fMode == GM_NewObjectStart || fMode == GM_NewObjectStarted; }
    bool GuidelinesSnap() const;
    bool GridSnaps() const;
    void SnapContoursOf(TOutlineBase &aOutline, const TPointSelection *aSelection);
    void SnapBoxToLines(const TGuidelinesHorizontal &aHorizontal, const TGuidelinesVertical &aVertical);
    void SnapToLists(const TGuidelinesHorizontal &aHorizontal, const TGuidelinesVertical &aVertical,
                     const TGuidelinesDiagonal &aDiagonal, bool aAxisLock);
    void WalkVertical(TGridLines &aLines, qint64 aCentre, qint64 aStep, int aMaxLines) const;
    void WalkHorizontal(TGridLines &aLines, qint64 aCentre, qint64 aStep, int aMaxLines) const;
    bool SlantedBeyond(const TGuidelineDiagonal &aLine, bool aRight) const;

    TDragData &fDragData;
};

} // namespace vt
