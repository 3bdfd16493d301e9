// TOutlineIssues: the validation findings of a glyph layer, fifteen lists of
// elements, points and coordinates that the checks of the layer's main outline
// report. All lists are computed together on the first read and kept until the
// layer's outline changes (Invalidate), which empties them.
#pragma once

#include "model/outlines/CoordinateList.h"
#include "model/outlines/PointSelection.h"

#include "framework/utils.exceptions.h"

namespace vt {

class TBaseGlyphLayer;

class TOutlineIssues : public TObjectEx {
public:
    explicit TOutlineIssues(TBaseGlyphLayer *aOwner) : fOwner(aOwner) {}

    bool Valid() const { return fFieldsCalculated; }
    // Marks the lists outdated and empties them; they are computed again on
    // the next read.
    void Invalidate();

    const TElementSelection &IntersectingElements() { return ensured(fIntersectingElements); }
    const TCoordinateList &IntersectingContoursPoints() { return ensured(fIntersectingContoursPoints); }
    const TElementSelection &IntersectingComponents() { return ensured(fIntersectingComponents); }
    const TCoordinateList &IntersectingComponentsPoints() { return ensured(fIntersectingComponentsPoints); }
    const TPointSelection &DuplicateKnots() { return ensured(fDuplicateKnots); }
    const TCoordinateList &OffCurveExtremePoints() { return ensured(fOffCurveExtremePoints); }
    const TPointSelection &RedundantPoints() { return ensured(fRedundantPoints); }
    const TPointSelection &SuspiciousPoints() { return ensured(fSuspiciousPoints); }
    const TElementSelection &OneAndTwoPointsContours() { return ensured(fOneAndTwoPointsContours); }
    const TElementSelection &ContoursWrongDirection() { return ensured(fContoursWrongDirection); }
    const TElementSelection &ContoursOverlapping() { return ensured(fContoursOverlapping); }
    const TElementSelection &DuplicateGlyphs() { return ensured(fDuplicateGlyphs); }
    const TElementSelection &EmptyComposites() { return ensured(fEmptyComposites); }
    const TElementSelection &ScaledComponents() { return ensured(fScaledComponents); }
    const TElementSelection &DuplicateContours() { return ensured(fDuplicateContours); }

    void EnsureCalculated();

private:
    template <class T>
    const T &ensured(const T &aList)
    {
        EnsureCalculated();
        return aList;
    }
    void clearAll();
    void calcAll();

    TBaseGlyphLayer *fOwner;
    bool fFieldsCalculated = false;
    TElementSelection fIntersectingElements;
    TCoordinateList fIntersectingContoursPoints;
    TElementSelection fIntersectingComponents;
    TCoordinateList fIntersectingComponentsPoints;
    TPointSelection fDuplicateKnots;
    TCoordinateList fOffCurveExtremePoints;
    TPointSelection fRedundantPoints;
    TPointSelection fSuspiciousPoints;
    TElementSelection fOneAndTwoPointsContours;
    TElementSelection fContoursWrongDirection;
    TElementSelection fContoursOverlapping;
    TElementSelection fDuplicateGlyphs;
    TElementSelection fEmptyComposites;
    TElementSelection fScaledComponents;
    TElementSelection fDuplicateContours;
};

} // namespace vt
