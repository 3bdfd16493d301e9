/*
 * Runs the outline checks of one glyph layer and keeps their findings until they are invalidated.
 * A read goes through EnsureCalculated, which runs calcAll once and then serves the stored lists;
 * Invalidate empties them and lets the next read start over. The lists are members handed out by
 * reference, so a reference kept across Invalidate sees its list emptied and later refilled in
 * place.
 */
#include "model/outlines/layers/OutlineIssues.h"

#include "model/outlines/OutlineValidationLimits.h"
#include "model/outlines/layers/GlyphLayer.h"

namespace vt {

void TOutlineIssues::Invalidate()
{
    fFieldsCalculated = false;
    clearAll();
}

void TOutlineIssues::EnsureCalculated()
{
    if (fFieldsCalculated)
        return;
    // Set first: a list read while the checks run is seen as it fills.
    fFieldsCalculated = true;
    // Fills all the lists, whichever one was asked for, since a single flag covers them together.
    calcAll();
}

void TOutlineIssues::clearAll()
{
    fIntersectingElements.Clear();
    fIntersectingContoursPoints.clear();
    fIntersectingComponents.Clear();
    fIntersectingComponentsPoints.clear();
    fDuplicateKnots.Clear();
    fOffCurveExtremePoints.clear();
    fRedundantPoints.Clear();
    fSuspiciousPoints.Clear();
    fOneAndTwoPointsContours.Clear();
    fContoursWrongDirection.Clear();
    fContoursOverlapping.Clear();
    fDuplicateGlyphs.Clear();
    fEmptyComposites.Clear();
    fScaledComponents.Clear();
    fDuplicateContours.Clear();
}

void TOutlineIssues::calcAll()
{
    clearAll();
    // Without an owner or outline the lists stay empty but still count as calculated, so an
    // outline that appears later is checked only after Invalidate.
    TOutlineBase *outline = fOwner ? fOwner->Outline() : nullptr;
    if (!outline)
        return;
    // One call fills four lists; the two coordinate lists are sorted afterwards, once the check
    // has finished with both.
    outline->CheckIntersectingElements(fIntersectingElements, fIntersectingComponents, &fIntersectingContoursPoints,
                                       &fIntersectingComponentsPoints);
    fIntersectingContoursPoints.SortHorizontal();
    fIntersectingComponentsPoints.SortHorizontal();
    outline->CheckDuplicateKnots(&fDuplicateKnots);
    fDuplicateKnots.SortByIndex();
    outline->NeedsAddOnCurveExtremes(&fOffCurveExtremePoints, LocalExtremeCoordinatesDetection);
    fOffCurveExtremePoints.SortHorizontal();
    // Redundant and suspicious points come from the same pass, with separate limits for on-curve
    // and off-curve points. Only the redundant ones are sorted here.
    outline->CheckRedundantPoints(&fRedundantPoints, &fSuspiciousPoints, DiagonalRedundantOnCurvePointsDetection,
                                  DiagonalRedundantOffCurvePointsDetection, MaximumRedundantOnCurvePointsDistance,
                                  MaximumRedundantOffCurvePointsDistance);
    fRedundantPoints.SortByIndex();
    outline->NeedsRemoveContoursWithOneAndTwoPoints(&fOneAndTwoPointsContours);
    fOneAndTwoPointsContours.SortByIndex();
    outline->CheckContourDirection(fContoursWrongDirection, fContoursOverlapping);
    fContoursWrongDirection.SortByIndex();
    outline->CheckDuplicateCompositeGlyphs(fDuplicateGlyphs);
    fDuplicateGlyphs.SortByIndex();
    outline->CheckEmptyComposites(&fEmptyComposites);
    fEmptyComposites.SortByIndex();
    outline->CheckScaledComponents(&fScaledComponents);
    fScaledComponents.SortByIndex();
    outline->CheckDuplicateContours(fDuplicateContours);
    fDuplicateContours.SortByIndex();
}

} // namespace vt
