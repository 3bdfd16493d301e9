// Compatibility of an element list with another layer's list, and the checks
// that look at the list as a whole.
#include "model/outlines/OutlineElements.h"

namespace vt {

TInterpolationIssues TOutlineElements::Compatible(TOutlineElements &aElements)
{
    return OutlineContours().Compatible(aElements.OutlineContours()) +
           OutlineComponents().Compatible(aElements.OutlineComponents());
}

TInterpolationIssuesExtended TOutlineElements::CompatibleEx(TOutlineElements &aElements)
{
    // The contour view holds the list's own contours, which keep the
    // recommended repairs the extended test writes into them.
    updateLists();
    return fOutlineContours.CompatibleExtended(aElements.OutlineContours()) +
           fOutlineComponents.CompatibleExtended(aElements.OutlineComponents());
}

bool TOutlineElements::CheckScaledComponents(TElementSelection *aSelection)
{
    if (aSelection)
        aSelection->Clear();
    ForceValidIndexes();
    bool any = false;
    for (int i = 0; i < Count(); ++i)
        if (const TOutlineComponent *c = fItems[std::size_t(i)]->AsComponent(); c && c->Component().IsScaled()) {
            if (!aSelection)
                return true;
            aSelection->AddSelection(i);
            any = true;
        }
    return any;
}

bool TOutlineElements::InsertOnCurveExtremePoints(bool aPerform, TCoordinateList *aIntersectingPoints, bool aLocal,
                                                  bool aRound, const TDoubleRect &aBoundingBox)
{
    bool any = false;
    eachPathDo([&](TContour &c) {
        any = c.InsertOnCurveExtremePoints(aPerform, aIntersectingPoints, aLocal, aRound, aBoundingBox) || any;
    });
    if (aPerform && any)
        Changed();
    return any;
}

} // namespace vt
