// Compatibility of an element list with another layer's list, and the checks
// that look at the list as a whole.
#include "model/outlines/OutlineElements.h"

#include <algorithm>
#include <cmath>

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

namespace {

// Deletes, from the last element to the first, every path whose contour
// aDoomed picks.
template <class F>
bool deletePathsWhere(TOutlineElements &aList, F aDoomed)
{
    bool any = false;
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
    return deletePathsWhere(*this, [](const TContour &c) { return c.Count() < 2; });
}

bool TOutlineElements::DeleteOpenContours()
{
    return deletePathsWhere(*this, [](const TContour &c) { return !c.Closed(); });
}

namespace {

const TCompositeMember *memberAt(const TOutlineElements &aList, int aIndex)
{
    if (!aList.ValidIndex(aIndex))
        return nullptr;
    const TOutlineComponent *c = aList[aIndex]->AsComponent();
    return c ? &c->Component() : nullptr;
}

TContour *contourAt(const TOutlineElements &aList, int aIndex)
{
    if (!aList.ValidIndex(aIndex))
        return nullptr;
    TOutlinePath *p = aList[aIndex]->AsPath();
    return p ? &p->Contour() : nullptr;
}

bool placesSameGlyph(const TCompositeMember *a, const TCompositeMember *b)
{
    return a && b && a->fGlyph == b->fGlyph;
}

double offsetDistance(const TCompositeMember &a, const TCompositeMember &b)
{
    return std::hypot(a.offsetX - b.offsetX, a.offsetY - b.offsetY);
}

TCoordinatePoint midpoint(const TContour &a, const TContour &b)
{
    const TCoordinatePoint ca = a.CalcCenter(), cb = b.CalcCenter();
    return CoordinatePoint((ca.X + cb.X) / 2, (ca.Y + cb.Y) / 2);
}

} // namespace

void TOutlineElements::PerformMakeCompatible(TOutlineElements &aMainElements)
{
    const TOutlineElements &main = aMainElements;

    // Components in the main layer's order; missing ones are copied over.
    for (int i = 0; i < main.Count(); ++i) {
        const TCompositeMember *wanted = memberAt(main, i);
        if (!wanted)
            continue;
        int found = -1;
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
            const double dSame = offsetDistance(*a, *c), d1 = offsetDistance(*a, *d);
            double score = -1.0;
            if (j < main.Count()) {
                const TCompositeMember *b = memberAt(main, j);
                const double d2 = b ? offsetDistance(*b, *c) : 0;
                if (placesSameGlyph(b, a) && dSame > 2 * d1 && dSame > 2 * d2)
                    score = d1 + d2;
            } else if (dSame > 2 * d1) {
                score = dSame + d1;
            }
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
        if (memberAt(*this, i) && ++seen > components)
            Delete(i);
        else
            ++i;
    }

    for (int i = 0; i < main.Count() && i < Count(); ++i)
        matchContourAt(main, i);
    Changed();
}

void TOutlineElements::matchContourAt(const TOutlineElements &aMain, int i)
{
    TComparedContours best;
    best.Valid = false;
    for (int pass = 0; pass < 6; ++pass) {
        const TContour *mi = contourAt(aMain, i);
        const TContour *si = contourAt(*this, i);
        if (!mi || !si)
            return;
        const TComparedContours cmpII = mi->CompareEx(*si);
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
            if (!cmpII.Valid) {
                candidate = j;
                best = cmpIJ;
                bestDist = -1.0;
            } else if (j >= aMain.Count()) {
                if (cmpIJ.Score < 2 * cmpII.Score) {
                    candidate = j;
                    best = cmpIJ;
                    bestDist = -1.0;
                }
            } else if (const TContour *mj = contourAt(aMain, j)) {
                const TComparedContours cmpJI = mj->CompareEx(*si), cmpJJ = mj->CompareEx(*sj);
                if (!cmpJI.Valid || !cmpJJ.Valid || cmpIJ.Score + cmpJI.Score >= 2 * (cmpII.Score + cmpJJ.Score))
                    continue;
                const TCoordinatePoint mM = midpoint(*mi, *mj), mS = midpoint(*si, *sj);
                const double dII = ComparedDistance(cmpII, *mi, *si, mM, mS);
                const double dJJ = ComparedDistance(cmpJJ, *mj, *sj, mM, mS);
                const double dIJ = ComparedDistance(cmpIJ, *mi, *sj, mM, mS);
                const double dJI = ComparedDistance(cmpJI, *mj, *si, mM, mS);
                const double avg = (dIJ + dJI) / 2;
                if (dII > avg && avg < dJJ && (candidate < 0 || dIJ < bestDist)) {
                    candidate = j;
                    best = cmpIJ;
                    bestDist = dIJ;
                }
            }
        }
        if (candidate < 0)
            break;
        std::unique_ptr<TOutlineElement> later = Extract(candidate);
        std::unique_ptr<TOutlineElement> here = Extract(i);
        Insert(i, std::move(later));
        Insert(candidate, std::move(here));
    }
    TContour *matched = contourAt(*this, i);
    if (!best.Valid || !matched)
        return;
    matched->SetFirstPoint(best.StartIndex);
    if (!best.SameDirection)
        matched->ChangeDirection();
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
