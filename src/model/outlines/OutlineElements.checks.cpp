// Compatibility of an element list with another layer's list, and the checks
// that look at the list as a whole.
#include "model/outlines/OutlineElements.h"

#include "model/outlines/ContourPairs.h"

#include <algorithm>
#include <cmath>

namespace vt {

TInterpolationIssues TOutlineElements::Compatible(TOutlineElements &aElements)
{
    // Contours and components are compared as two separate sequences, and the issues found in
    // either are added together.
    return OutlineContours().Compatible(aElements.OutlineContours()) +
           OutlineComponents().Compatible(aElements.OutlineComponents());
}

TInterpolationIssuesExtended TOutlineElements::CompatibleEx(TOutlineElements &aElements)
{
    // The contour view holds the list's own contours, which keep the
    // recommended repairs the extended test writes into them.
    updateContours();
    // The return expression reads both view fields directly, so both have to be up to date before
    // it.
    updateComponents();
    return fOutlineContours.CompatibleExtended(aElements.OutlineContours()) +
           fOutlineComponents.CompatibleExtended(aElements.OutlineComponents());
}

namespace {

// Deletes, from the last element to the first, every path whose contour
// aDoomed picks.
template <class F>
bool deletePathsWhere(TOutlineElements &aList, F aDoomed)
{
    bool any = false;
    // Deleting shifts only the elements behind i, which have been visited already, so the
    // remaining indexes stay right.
    for (int i = aList.Count() - 1; i >= 0; --i)
        if (const TOutlinePath *p = aList[i]->AsPath(); p && aDoomed(p->Contour())) {
            aList.Delete(i);
            any = true;
        }
    return any;
}

} // namespace

bool TOutlineElements::DeleteSinglePointContours()
{
    // Contours without any point go too.
    return deletePathsWhere(*this, [](const TContour &c) { return c.Count() < 2; });
}

bool TOutlineElements::DeleteOpenContours()
{
    return deletePathsWhere(*this, [](const TContour &c) { return !c.Closed(); });
}

namespace {

const TCompositeMember *memberAt(const TOutlineElements &aList, int aIndex)
{
    // An index past the end and an element of the other kind both give null, so callers can use
    // one list's indexes on a list of another length.
    if (!aList.ValidIndex(aIndex))
        return nullptr;
    const TOutlineComponent *c = aList[aIndex]->AsComponent();
    return c ? &c->Component() : nullptr;
}

TContour *contourAt(const TOutlineElements &aList, int aIndex)
{
    if (!aList.ValidIndex(aIndex))
        return nullptr;
    // The contour can be changed even through a const list, as a path hands out its contour by
    // non-const reference.
    TOutlinePath *p = aList[aIndex]->AsPath();
    return p ? &p->Contour() : nullptr;
}

bool placesSameGlyph(const TCompositeMember *a, const TCompositeMember *b)
{
    // A missing member matches nothing, not even another missing one.
    return a && b && a->fGlyph == b->fGlyph;
}

double offsetDistance(const TCompositeMember &a, const TCompositeMember &b)
{
    // Only the offsets count; scales are not compared.
    return std::hypot(a.offsetX - b.offsetX, a.offsetY - b.offsetY);
}

TCoordinatePoint midpoint(const TContour &a, const TContour &b)
{
    const TCoordinatePoint ca = a.CalcCenter(), cb = b.CalcCenter();
    return CoordinatePoint((ca.X + cb.X) / 2, (ca.Y + cb.Y) / 2);
}

} // namespace

// Reworks this list to follow aMainElements, which is only read. Elements are paired by index, so
// the components are brought into their slots and surplus ones removed before contours are matched
// in what remains. The change notification is sent once, at the end, whether or not anything
// moved.
void TOutlineElements::PerformMakeCompatible(TOutlineElements &aMainElements)
{
    const TOutlineElements &main = aMainElements;

    // Components in the main layer's order; missing ones are copied over.
    for (int i = 0; i < main.Count(); ++i) {
        const TCompositeMember *wanted = memberAt(main, i);
        if (!wanted)
            continue;
        int found = -1;
        // Slots before i are settled, so the search starts at i. A component that already suits
        // its own slot is not taken away: if main has glyph A at 0 and 1 and this list has a path
        // and then A, a new A is inserted at 0, and the old one, now at 2, is moved to 1 in the
        // next round.
        for (int j = i; j < Count() && found < 0; ++j) {
            const TCompositeMember *own = memberAt(*this, j);
            const bool inPlace = j != i && placesSameGlyph(memberAt(main, j), own);
            if (!inPlace && placesSameGlyph(own, wanted))
                found = j;
        }
        if (found >= 0)
            MoveEx(found, i);
        else
            InsertComponent(std::min(i, Count()))->Component().AssignEx(*wanted);
    }

    // Components of one glyph whose offsets are crossed change places.
    for (int i = 0; i < main.Count(); ++i) {
        const TCompositeMember *a = memberAt(main, i);
        if (!a)
            continue;
        int best = -1;
        double bestScore = -1.0;
        for (int j = i + 1; j < Count(); ++j) {
            const TCompositeMember *c = memberAt(*this, i), *d = memberAt(*this, j);
            if (!c || !d)
                continue;
            // c is this list's member at i and d the one at j. With main offsets 0 and 100 and own
            // offsets 100 and 0, dSame is 100 while d1 and d2 are 0, so the pair counts as
            // crossed.
            const double dSame = offsetDistance(*a, *c), d1 = offsetDistance(*a, *d);
            double score = -1.0;
            if (j < main.Count()) {
                const TCompositeMember *b = memberAt(main, j);
                // The 0 for a missing b has no effect, since placesSameGlyph then rejects the
                // pair.
                const double d2 = b ? offsetDistance(*b, *c) : 0;
                if (placesSameGlyph(b, a) && dSame > 2 * d1 && dSame > 2 * d2)
                    score = d1 + d2;
            } else if (dSame > 2 * d1) {
                score = dSame + d1;
            }
            // A score of -1 marks a pair that did not qualify; it can't win, as bestScore starts
            // there and the comparison is strict.
            if (score > bestScore) {
                best = j;
                bestScore = score;
            }
        }
        if (best >= 0)
            MoveEx(i, best);
    }

    // Components beyond the main layer's count go.
    int components = 0;
    for (int i = 0; i < main.Count(); ++i)
        components += memberAt(main, i) ? 1 : 0;
    for (int i = 0, seen = 0; i < Count();) {
        // seen goes up only for components, so the first ones are kept: with two in main, the
        // third here is deleted. After a deletion i stays, because the next element has moved into
        // its place.
        if (memberAt(*this, i) && ++seen > components)
            Delete(i);
        else
            ++i;
    }

    // Runs upwards, and each call exchanges slot i only with later ones, so slots already matched
    // are not disturbed.
    for (int i = 0; i < main.Count() && i < Count(); ++i)
        matchContourAt(main, i);
    Changed();
}

void TOutlineElements::matchContourAt(const TOutlineElements &aMain, int i)
{
    TComparedContours best;
    best.Valid = false;
    // Each exchange changes what stands at i, so the comparison starts afresh. The loop ends when
    // no later contour fits better, and the limit of six passes stops contours from being
    // exchanged back and forth endlessly.
    for (int pass = 0; pass < 6; ++pass) {
        const TContour *mi = contourAt(aMain, i);
        const TContour *si = contourAt(*this, i);
        // Slots that don't hold a path in both lists are left alone.
        if (!mi || !si)
            return;
        const TComparedContours cmpII = mi->CompareEx(*si);
        // best describes the contour that will stand at i after this pass, so it still holds if
        // the last pass ends with an exchange.
        best = cmpII;
        double bestDist = -1.0;
        int candidate = -1;
        for (int j = i + 1; j < Count(); ++j) {
            const TContour *sj = contourAt(*this, j);
            if (!sj)
                continue;
            const TComparedContours cmpIJ = mi->CompareEx(*sj);
            if (!cmpIJ.Valid)
                continue;
            // With no valid match at i, any valid later contour is accepted, and each one replaces
            // the one before.
            if (!cmpII.Valid) {
                candidate = j;
                best = cmpIJ;
                bestDist = -1.0;
            } else if (j >= aMain.Count()) {
                // Main has no contour at j that could lose its partner, so only the scores against
                // main's contour i are weighed. These indexes come last, so one accepted here
                // replaces an earlier candidate.
                if (cmpIJ.Score < 2 * cmpII.Score) {
                    candidate = j;
                    best = cmpIJ;
                    bestDist = -1.0;
                }
            } else if (const TContour *mj = contourAt(aMain, j)) {
                const TComparedContours cmpJI = mj->CompareEx(*si), cmpJJ = mj->CompareEx(*sj);
                // Scores act as costs. With 5 and 5 for the present pairing, crossed scores
                // totalling 20 rule the exchange out, while 19 lets the distances decide.
                if (!cmpJI.Valid || !cmpJJ.Valid || cmpIJ.Score + cmpJI.Score >= 2 * (cmpII.Score + cmpJJ.Score))
                    continue;
                const TCoordinatePoint mM = midpoint(*mi, *mj), mS = midpoint(*si, *sj);
                const double dII = ComparedDistance(cmpII, *mi, *si, mM, mS);
                const double dJJ = ComparedDistance(cmpJJ, *mj, *sj, mM, mS);
                const double dIJ = ComparedDistance(cmpIJ, *mi, *sj, mM, mS);
                const double dJI = ComparedDistance(cmpJI, *mj, *si, mM, mS);
                const double avg = (dIJ + dJI) / 2;
                // The average crossed distance has to be below both present ones: 50 and 40
                // against 10 and 20 gives 15, so j qualifies. Among several, the smallest dIJ
                // wins.
                if (dII > avg && avg < dJJ && (candidate < 0 || dIJ < bestDist)) {
                    candidate = j;
                    best = cmpIJ;
                    bestDist = dIJ;
                }
            }
        }
        if (candidate < 0)
            break;
        // The later element is taken out first so that i stays valid, and put back first so that
        // candidate is right again. For a, b, c, d with 1 and 3, the list becomes a, c, then a, d,
        // c, then a, d, c, b.
        std::unique_ptr<TOutlineElement> later = Extract(candidate);
        std::unique_ptr<TOutlineElement> here = Extract(i);
        Insert(i, std::move(later));
        Insert(candidate, std::move(here));
    }
    TContour *matched = contourAt(*this, i);
    if (!best.Valid || !matched)
        return;
    // StartIndex was found on the contour in its present point order, so it is applied before any
    // reversal.
    matched->SetFirstPoint(best.StartIndex);
    if (!best.SameDirection)
        matched->ChangeDirection();
}

namespace {

TContour *closedPathContour(const TOutlineElements &aList, int aIndex)
{
    TContour *c = contourAt(aList, aIndex);
    return c && c->Closed() ? c : nullptr;
}

} // namespace

// Finds how deeply each contour is nested by testing all pairs of paths, then compares its winding
// with what that depth calls for. Neither selection is cleared here, so entries already in
// aContoursWrongDirection also make the result true.
bool TOutlineElements::CheckContourDirection(TElementSelection &aContoursWrongDirection,
                                             TElementSelection &aContoursOverlapping)
{
    ForceValidIndexes();
    eachPathDo([](TContour &c) { c.UpdateDirection(); });

    TContourPairs pairs;
    TCoordinateList shared;
    for (int i = 0; i < Count(); ++i) {
        TContour *ci = contourAt(*this, i);
        for (int j = i + 1; ci && j < Count(); ++j) {
            TContour *cj = contourAt(*this, j);
            if (!cj)
                continue;
            // Touching points count with the crossings: neither is a point
            // that tells whether one contour lies inside the other.
            shared.clear();
            // Crossings and touching points are gathered in the same list, since both arguments
            // are shared.
            if (ci->OverlapsWithContourInternaly(*cj, false, &shared, &shared)) {
                aContoursOverlapping.AddSelection(i);
                aContoursOverlapping.AddSelection(j);
                // Overlapping contours have no clear inner one, so the pair is entered both ways
                // as a maybe.
                pairs.AddPair(cj, ci, cmThroughMaybe);
                pairs.AddPair(ci, cj, cmThroughMaybe);
                continue;
            }
            TCoordinatePoint sample;
            // One point off the shared ones decides for the whole contour, as the two don't
            // overlap. The inner contour is the first of the pair; contours lying side by side
            // enter no pair.
            if (cj->GetPointNotInList(shared, sample) && ci->PointInContourInternally(sample, 0))
                pairs.AddPair(cj, ci, cmInside);
            else if (ci->GetPointNotInList(shared, sample) && cj->PointInContourInternally(sample, 0))
                pairs.AddPair(ci, cj, cmInside);
        }
    }
    // Has to wait until all pairs are entered, and comes before the counts are read.
    pairs.FixCertains();

    for (int i = 0; i < Count(); ++i) {
        const TContour *c = closedPathContour(*this, i);
        if (!c || c->Count() <= 2)
            continue;
        const TContourPairCount count = pairs.CountAsContour1(c);
        // A mix of sure and possible containers leaves the depth open, so no verdict is given.
        if (count.CountSure != 0 && count.CountMaybe != 0)
            continue;
        // Even nesting depth is an outer contour; cubic contours wind the
        // other way round.
        const int parity = (count.CountSure + (c->BezierCurve() == bcCubicCFF ? 1 : 0)) % 2;
        const TContourDirection d = c->ContourDirectionTmp();
        // A quadratic contour inside one other has parity 1 and is reported when clockwise. An
        // outermost cubic one also has parity 1, through the added 1. A direction that is neither
        // of the two is not reported.
        if ((d == cdClockwise && parity == 1) || (d == cdCounterClockwise && parity == 0))
            aContoursWrongDirection.AddSelection(i);
    }
    return !aContoursWrongDirection.IsEmpty();
}

bool TOutlineElements::CheckDuplicateElements(TElementSelection &aSelection, TElementTypes aElementTypes) const
{
    bool any = false;
    for (int i = 0; i < Count(); ++i) {
        if (!aElementTypes.Contains(fItems[std::size_t(i)]->ElementType()))
            continue;
        // Only later elements are compared, so the first of a group of equals is not selected and
        // deleting the selection would keep one.
        for (int j = i + 1; j < Count(); ++j) {
            const TOutlineElement &later = *fItems[std::size_t(j)];
            if (aElementTypes.Contains(later.ElementType()) && fItems[std::size_t(i)]->IsEqual(later)) {
                aSelection.AddSelection(j);
                any = true;
            }
        }
    }
    return any;
}

bool TOutlineElements::CheckDuplicateContours(TElementSelection &aSelection) const
{
    return CheckDuplicateElements(aSelection, TElementTypes{etPath});
}

bool TOutlineElements::CheckDuplicateComponents(TElementSelection &aSelection) const
{
    return CheckDuplicateElements(aSelection, TElementTypes{etComponent});
}

bool TOutlineElements::CheckDuplicateKnots(TPointSelection *aDuplicateKnots) const
{
    if (aDuplicateKnots)
        aDuplicateKnots->Clear();
    bool any = false;
    // The call stands before any in the expression, so every contour is examined even after a hit.
    for (int i = 0; i < Count(); ++i)
        if (const TContour *c = contourAt(*this, i))
            any = c->CheckDuplicateKnots(i, aDuplicateKnots) || any;
    return any;
}

bool TOutlineElements::CheckEmptyComposites(TElementSelection *aSelection)
{
    // The selection is optional; without it only the result tells that something was found.
    if (aSelection)
        aSelection->Clear();
    ForceValidIndexes();
    bool any = false;
    for (int i = 0; i < Count(); ++i)
        if (const TOutlineComponent *c = fItems[std::size_t(i)]->AsComponent(); c && c->IsEmpty()) {
            if (aSelection)
                aSelection->AddSelection(i);
            any = true;
        }
    return any;
}

bool TOutlineElements::CheckRedundantPoints(TPointSelection *aRedundantPoints, TPointSelection *aSuspiciousPoints,
                                            bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                                            double TheMaximumRedundantOnCurvePointDistance,
                                            double TheMaximumRedundantOffCurvePointDistance) const
{
    if (aRedundantPoints)
        aRedundantPoints->Clear();
    if (aSuspiciousPoints)
        aSuspiciousPoints->Clear();
    bool any = false;
    // As the check comes first in the expression, a hit does not keep later contours from adding
    // their points.
    for (int i = 0; i < Count(); ++i)
        if (const TContour *c = contourAt(*this, i))
            any = c->CheckRedundantPoints(i, aRedundantPoints, aSuspiciousPoints, AllowOnCurveDiagonals,
                                          AllowOffCurveDiagonals, TheMaximumRedundantOnCurvePointDistance,
                                          TheMaximumRedundantOffCurvePointDistance) ||
                  any;
    return any;
}

bool TOutlineElements::NeedsRemoveContoursWithOneAndTwoPoints(TElementSelection *aSelection)
{
    if (aSelection)
        aSelection->Clear();
    bool any = false;
    // Counts empty contours and those of one or two points, a wider net than
    // DeleteSinglePointContours casts; nothing is removed here.
    for (int i = 0; i < Count(); ++i)
        if (const TContour *c = contourAt(*this, i); c && c->Count() < 3) {
            if (aSelection)
                aSelection->AddSelection(i);
            any = true;
        }
    return any;
}

bool TOutlineElements::ContainsMarkedComponent() const
{
    // What decides is UsedByOthers of the placed glyph. Members without a glyph are passed over,
    // and the first hit ends the search.
    for (int i = 0; i < Count(); ++i)
        if (const TCompositeMember *m = memberAt(*this, i); m && m->fGlyph && m->fGlyph->UsedByOthers())
            return true;
    return false;
}

bool TOutlineElements::CheckScaledComponents(TElementSelection *aSelection)
{
    if (aSelection)
        aSelection->Clear();
    ForceValidIndexes();
    bool any = false;
    for (int i = 0; i < Count(); ++i)
        if (const TOutlineComponent *c = fItems[std::size_t(i)]->AsComponent(); c && c->Component().IsScaled()) {
            // Without a selection to fill, the first scaled component settles the answer.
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
    // The contour's call precedes any, so each path is handled even after one has reported points.
    eachPathDo([&](TContour &c) {
        any = c.InsertOnCurveExtremePoints(aPerform, aIntersectingPoints, aLocal, aRound, aBoundingBox) || any;
    });
    // One notification covers all paths, and none is sent when aPerform is false or no contour
    // reported anything.
    if (aPerform && any)
        Changed();
    return any;
}

} // namespace vt
