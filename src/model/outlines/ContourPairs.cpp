/*
 * Records how the contours of an outline lie relative to each other and reorders them by it.
 * BuildContourPairs compares two contours at a time and adds directed pairs: for cmInside the
 * first lies within the second, for cmThroughDir the first runs as outer and the second as hole.
 * FixCertains regrades crossing pairs against the whole list, so it has to run last. OrderBySVG
 * then takes contours off that list round by round.
 */
#include "model/outlines/ContourPairs.h"

#include "model/outlines/OutlineContours.h"
#include "model/outlines/PointSelection.h"

namespace vt {

void TContourPairs::AddPair(TContour *aContour1, TContour *aContour2, TContourMatch aContourMatch)
{
    fItems.push_back(std::make_unique<TContourPair>(aContour1, aContour2, aContourMatch));
}

TContourPairCount TContourPairs::CountAsContour1(const TContour *aContour) const
{
    TContourPairCount count;
    for (const auto &p : fItems) {
        if (p->fContour1 != aContour)
            continue;
        // cmThroughFine counts as sure, along with cmInside and cmThroughDir.
        if (p->fContourMatch == cmThroughMaybe)
            ++count.CountMaybe;
        else
            ++count.CountSure;
    }
    return count;
}

bool TContourPairs::SecondContains(const TContour *aContour) const
{
    for (const auto &p : fItems)
        if (p->fContour2 == aContour)
            return true;
    return false;
}

void TContourPairs::MarkForRemovalFirstContains(const TContour *aContour)
{
    for (const auto &p : fItems)
        if (p->fContour1 == aContour)
            p->MarkForRemoval();
}

void TContourPairs::RemoveMarked()
{
    // Runs from the back, so an erase shifts only entries already examined. The pair is freed, the
    // contours it points to are not.
    for (int i = Count() - 1; i >= 0; --i)
        if (fItems[std::size_t(i)]->fMarkedForRemoval)
            fItems.erase(fItems.begin() + i);
}

void TContourPairs::FixCertains()
{
    for (const auto &p : fItems) {
        if (p->fContourMatch != cmThroughDir)
            continue;
        // A cmThroughDir pair keeps its grade only if the list holds some cmInside pair; otherwise
        // it drops to cmThroughMaybe.
        TContourMatch newMatch = cmThroughMaybe;
        for (const auto &q : fItems) {
            if (q->fContourMatch != cmInside)
                continue;
            newMatch = cmThroughDir;
            if (p->fContour2 != q->fContour1)
                continue;
            // Example: outer A crosses hole H, H lies inside B, and A crosses B. Pairs (A, H) and
            // (H, B) turn (A, B) into cmThroughFine; this match leaves (B, A) alone.
            for (const auto &r : fItems)
                if (r->fContourMatch == cmThroughMaybe && r->fContour1 == p->fContour1 && r->fContour2 == q->fContour2)
                    r->fContourMatch = cmThroughFine;
        }
        p->fContourMatch = newMatch;
    }
}

bool RunsAsHole(const TContour &aContour)
{
    const TContourDirection d = aContour.ContourDirectionTmp();
    return aContour.BezierCurve() == bcCubicCFF ? d == cdClockwise : d == cdCounterClockwise;
}

void BuildContourPairs(const TOutlineContours &aContours, TContourPairs &aPairs, TContourSelection *aSelection)
{
    TCoordinateList shared;
    const int n = aContours.Count();
    for (int i = 0; i < n; ++i) {
        TContour *ci = aContours.Items(i);
        for (int j = i + 1; j < n; ++j) {
            TContour *cj = aContours.Items(j);
            shared.clear();
            if (ci->OverlapsWithContourInternaly(*cj, false, &shared, &shared)) {
                if (aSelection) {
                    aSelection->AddSelection(i);
                    aSelection->AddSelection(j);
                }
                // Two crossing holes add no pair, even though a given selection has received both.
                const bool hi = RunsAsHole(*ci), hj = RunsAsHole(*cj);
                if (hj && !hi) {
                    aPairs.AddPair(ci, cj, cmThroughDir);
                } else if (hi && !hj) {
                    aPairs.AddPair(cj, ci, cmThroughDir);
                } else if (!hi && !hj) {
                    aPairs.AddPair(cj, ci, cmThroughMaybe);
                    aPairs.AddPair(ci, cj, cmThroughMaybe);
                }
                continue;
            }
            // A point common to both outlines says nothing about containment, so the sample must
            // not be in the shared list. When neither test succeeds, no pair is added.
            TCoordinatePoint sample;
            if (cj->GetPointNotInList(shared, sample) && ci->PointInContourInternally(sample))
                aPairs.AddPair(cj, ci, cmInside);
            else if (ci->GetPointNotInList(shared, sample) && cj->PointInContourInternally(sample))
                aPairs.AddPair(ci, cj, cmInside);
        }
    }
    aPairs.FixCertains();
}

void TOutlineContours::OrderBySVG()
{
    TContourPairs pairs;
    BuildContourPairs(*this, pairs, nullptr);
    std::vector<TContour *> remaining(fItems.begin(), fItems.end());
    while (!remaining.empty()) {
        std::vector<TContour *> free;
        for (TContour *c : remaining)
            if (!pairs.SecondContains(c))
                free.push_back(c);
        // Contours that contain each other in a cycle (two crossing outer
        // contours always do) would never come free: they stay where they
        // are, behind the contours placed so far.
        if (free.empty())
            break;
        // Moving to the front puts later rounds ahead of earlier ones: with B inside A, the pair
        // (B, A) frees A only after B, giving A, B. IndexOf is asked anew because every move can
        // shift the others.
        for (TContour *c : free)
            Move(IndexOf(c), 0);
        for (TContour *c : free) {
            remaining.erase(std::find(remaining.begin(), remaining.end(), c));
            pairs.MarkForRemovalFirstContains(c);
        }
        pairs.RemoveMarked();
    }
}

} // namespace vt
