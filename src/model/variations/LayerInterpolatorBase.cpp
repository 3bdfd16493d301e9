/*
 * Gives each non-default master a start and end tuple and hands them to the subclass as a header.
 * Prepare empties the list, lets the subclass refill it, then sorts the non-default masters around
 * the default and searches pairs from the full list for bounds.
 */
#include "model/variations/LayerInterpolatorBase.h"

#include "model/variations/FontMaster.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

constexpr double kTolerance = 1e-7;

bool Same(double a, double b)
{
    return std::abs(a - b) < kTolerance;
}

// A tuple too short for the axis reads as 0 there, so tuples of unequal length compare.
double At(const TVarTuple &aTuple, int aIndex)
{
    return aIndex < aTuple.Count() ? aTuple[aIndex] : 0.0;
}

} // namespace

int TGlyphLayerInterpolatorBase::LogTag() const
{
    static const int tag = RegLogTag(QStringLiteral("Interpolator"));
    return tag;
}

void TGlyphLayerInterpolatorBase::Prepare()
{
    fMasters.clear();
    CollectMasters();
    // Without masters or a default this adds no headers, yet HeadersBuilt still runs.
    BuildHeaders();
    HeadersBuilt();
}

void TGlyphLayerInterpolatorBase::BuildHeaders()
{
    if (fMasters.isEmpty())
        return;
    TFontMaster *def = GetDefaultMaster();
    if (!def)
        return;
    TFontMasterReferenceList others;
    others.reserve(fMasters.size());
    for (TFontMaster *master : fMasters) {
        if (master != def)
            others.append(master);
    }
    others.SortByOrigin(*def);
    for (TFontMaster *master : others) {
        TVarTuple start, end;
        if (FindRegionBounds(*master, start, end))
            AddMasterHeader(*master, start, end);
    }
}

bool TGlyphLayerInterpolatorBase::FindRegionBounds(const TFontMaster &aMaster, TVarTuple &aStart,
                                                   TVarTuple &aEnd) const
{
    const TVarTuple &l = aMaster.Tuple();
    int bestScore = -1;
    double bestDistance = 123456789012345.0;
    const TFontMaster *bestP = nullptr, *bestQ = nullptr;
    for (const TFontMaster *p : fMasters) {
        for (const TFontMaster *q : fMasters) {
            int score = 0;
            double distance = 0;
            bool accepted = true;
            for (int i = 0; i < l.Count() && accepted; ++i) {
                const double li = l[i], pi = At(p->Tuple(), i), qi = At(q->Tuple(), i);
                // An axis where the master sits at 0 admits only bounds that are 0 there too.
                if (Same(li, 0)) {
                    accepted = Same(pi, 0) && Same(qi, 0);
                } else if ((pi < -kTolerance && qi > kTolerance) || (pi > kTolerance && qi < -kTolerance)) {
                    accepted = false;
                } else if (Same(pi, li)) {
                    accepted = !Same(qi, li);
                    score += 2;
                } else {
                    const bool pBelow = pi < li;
                    const bool qSameSide = !Same(qi, li) && ((qi < li) == pBelow);
                    accepted = !qSameSide;
                    // Masters on both sides score 3, the location itself as one end 2: with
                    // masters at 0, 0.5 and 1, location 0.5 takes 0 and 1 over 0.5 and 1.
                    score += Same(qi, li) ? 2 : 3;
                }
                if (accepted)
                    distance += (li - pi) * (li - pi) + (li - qi) * (li - qi);
            }
            if (!accepted)
                continue;
            // Distance only breaks equal scores: for location 1, the pair 0.5 and 1 (0.25) beats 0
            // and 1 (1.0), both scoring 2.
            if (score > bestScore || (score == bestScore && distance <= bestDistance)) {
                bestScore = score;
                bestDistance = distance;
                bestP = p;
                bestQ = q;
            }
        }
    }
    if (!bestP)
        return false;
    aStart = bestP->Tuple();
    aEnd = bestQ->Tuple();
    // Shared with the masters' tuples until a coordinate has to be swapped:
    // most regions need no copy.
    const int common = std::min(aStart.Count(), aEnd.Count());
    // A pair may be reversed on some axes only, so each axis is swapped separately to keep start
    // at or below end.
    for (int i = 0; i < common; ++i) {
        if (aStart.at(i) > aEnd.at(i))
            std::swap(aStart[i], aEnd[i]);
    }
    return true;
}

} // namespace vt
