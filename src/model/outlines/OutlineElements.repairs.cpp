// Repairs of an element list: directions, duplicates, empty and unsupported
// components, degenerate contours, point-matched components, and the two
// outline effects (hollow outline, thicker or thinner strokes).
#include "model/outlines/OutlineElements.h"

#include "model/outlines/OutlineBase.h"

#include "framework/UnitWarningCollector.h"

namespace vt {

namespace {

// Deletes the listed elements, last first; true when any was listed.
bool deleteListed(TOutlineElements &aList, const TElementSelection &aSelection)
{
    // An empty selection ends here, so DeleteElements is not called and an untouched list reports
    // no change.
    if (aSelection.IsEmpty())
        return false;
    aList.DeleteElements(aSelection);
    return true;
}

// Runs aRepair on every path's contour; the list notifies for each path it
// changed.
template <class F>
bool repairEachPath(TOutlineElements &aList, F aRepair)
{
    // The contour is edited in place behind the list's back, so the change is reported here, once
    // for each path whose repair answers true. Components are passed over.
    bool any = false;
    for (int i = 0; i < aList.Count(); ++i)
        if (TOutlinePath *p = aList[i]->AsPath(); p && aRepair(p->Contour())) {
            aList.Changed();
            any = true;
        }
    return any;
}

} // namespace

bool TOutlineElements::CorrectContourDirections(int aStartIndex)
{
    // The check judges all paths once, before the first one turns, so every verdict rests on the
    // directions found on entry. The crossing pairs are a by-product that is not used here.
    // Reversing adds and removes nothing, so the listed indexes stay valid through the loop.
    TElementSelection wrong, overlapping;
    CheckContourDirection(wrong, overlapping);
    bool any = false;
    for (int i = 0; i < wrong.Count(); ++i) {
        const int index = wrong.Items(i);
        // With a start index of 2 and wrong paths 0, 2 and 5, path 0 stays as it is while 2 and 5
        // are reversed. Skipping instead of stopping means the order of the selection does not
        // matter.
        if (index < aStartIndex)
            continue;
        Items(index)->ChangeContourDirection();
        Changed();
        any = true;
    }
    return any;
}

bool TOutlineElements::RemoveDuplicateContours()
{
    TElementSelection duplicates;
    CheckDuplicateContours(duplicates);
    return deleteListed(*this, duplicates);
}

bool TOutlineElements::RemoveDuplicateComponents()
{
    TElementSelection duplicates;
    CheckDuplicateComponents(duplicates);
    return deleteListed(*this, duplicates);
}

bool TOutlineElements::RemoveEmptyComponents()
{
    TElementSelection empty;
    CheckEmptyComposites(&empty);
    return deleteListed(*this, empty);
}

bool TOutlineElements::FixDuplicateKnots()
{
    return repairEachPath(*this, [](TContour &c) { return c.FixDuplicateKnots(); });
}

bool TOutlineElements::RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                                             double TheMaximumRedundantOnCurvePointDistance,
                                             double TheMaximumRedundantOffCurvePointDistance)
{
    return repairEachPath(*this, [&](TContour &c) {
        return c.RemoveRedundantPoints(AllowOnCurveDiagonals, AllowOffCurveDiagonals,
                                       TheMaximumRedundantOnCurvePointDistance,
                                       TheMaximumRedundantOffCurvePointDistance);
    });
}

bool TOutlineElements::RemoveContoursWithOneAndTwoPoints()
{
    TElementSelection small;
    NeedsRemoveContoursWithOneAndTwoPoints(&small);
    return deleteListed(*this, small);
}

bool TOutlineElements::ForceSupportedComponents()
{
    // Empty components go first, as a whole selection, so that the loop below works on settled
    // indexes.
    bool any = RemoveEmptyComponents();
    // Going from last to first keeps the open indexes valid: decomposing element 1 of 3 takes it
    // out and puts its paths at the end, which moves only elements already visited.
    for (int i = Count() - 1; i >= 0; --i) {
        const TOutlineComponent *c = Items(i)->AsComponent();
        if (c && (c->Component().ScaleOutOfBounds() || c->Component().OppositeDirection)) {
            DecomposeElement(i);
            any = true;
        }
    }
    return any;
}

bool TOutlineElements::HasElementsOutOfBounds() const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->OutOfBounds())
            return true;
    return false;
}

void TOutlineElements::ProcessElementsOutOfBounds()
{
    // Backwards, because a deletion shifts the elements behind it, and those have been tested
    // already. A forward loop would skip the element that moves into the gap.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->OutOfBounds())
            Delete(i);
}

void TOutlineElements::FixAllNotAreXYValues()
{
    // Looks for a point-matched component first, since resolving the whole outline below is wasted
    // work when there is none.
    bool anyMatched = false;
    for (int i = 0; i < Count() && !anyMatched; ++i)
        if (const TOutlineComponent *c = Items(i)->AsComponent())
            anyMatched = !c->Component().AreXYValues;
    if (!anyMatched)
        return;

    // Match1 counts points over the whole resolved outline, so that outline is built once, before
    // any member changes. This temporary list shares the parent for its look-ups but reports
    // nothing to it.
    TOutlineElements whole(fParent);
    Decompose(whole);
    int memberIndex = -1;
    for (int i = 0; i < Count(); ++i) {
        TOutlineComponent *c = Items(i)->AsComponent();
        if (!c)
            continue;
        // Counts components alone, not paths: in a list of path, component, component the two are
        // numbered 0 and 1. The warning below uses this number.
        ++memberIndex;
        TCompositeMember &member = c->Component();
        if (member.AreXYValues)
            continue;
        TTrueTypePoint *p1 = nullptr, *p2 = nullptr;
        bool found = false;
        if (whole.GetNode(member.Match1, p1)) {
            // Match2 counts within this component's own resolved points, so the component is
            // resolved into a list by itself.
            TOutlineElements alone(fParent);
            c->CopyDecomposed(alone);
            if (alone.GetNode(member.Match2, p2)) {
                member.AreXYValues = true;
                // The offset is what brings the component's point onto the matched one: (300, 120)
                // in the outline and (50, 20) in the component give the offset (250, 100).
                member.offsetX = p1->Coordinate.X - p2->Coordinate.X;
                member.offsetY = p1->Coordinate.Y - p2->Coordinate.Y;
                found = true;
            }
        }
        if (!found) {
            // Turning it into an offset placement would keep stale offsets
            // and move the component when the glyph is written.
            const TGlyphContainerLookups *glyph = GetGlyphContainer();
            TWarningCollector::Add(QStringLiteral("Glyph %1: component %2 is placed by points %3 and %4, which do "
                                                  "not exist; it stays placed by points")
                                       .arg(glyph ? glyph->GlyphIndex() : -1)
                                       .arg(memberIndex)
                                       .arg(member.Match1)
                                       .arg(member.Match2));
        }
    }
}

void TOutlineElements::MakeHollow(int SizeX, int SizeY)
{
    // Inserting the outer path at i pushes the inner one to i + 1. Counting down then goes on with
    // an unvisited element, whereas counting up would meet the inner path again.
    for (int i = Count() - 1; i >= 0; --i) {
        TOutlinePath *path = Items(i)->AsPath();
        if (!path)
            continue;
        // The reference outlives the insertion below because the list holds its elements by
        // pointer: growing the list moves the pointers, not the paths.
        TContour &inner = path->Contour();
        if (!inner.CommonDirection())
            inner.ChangeDirection();
        TContour &outer = InsertPath(i, inner.BezierCurve())->Contour();
        outer.Assign(inner);
        // Integer division truncates toward zero, as the sizes are meant.
        outer.ChangeThickness(SizeX / 2, SizeY / 2);
        // The minus sign applies before the division, and both divisions truncate toward zero. A
        // size of 5 therefore gives 2 outside and -2 inside, 4 units of stroke in all.
        inner.ChangeThickness(-SizeX / 2, -SizeY / 2);
        // The direction is asked again after the growth, and exactly one of the two contours is
        // turned, so that two that still agree end up running opposite ways.
        if (outer.CommonDirection())
            inner.ChangeDirection();
        else
            outer.ChangeDirection();
    }
    // InsertPath reports before the thickness and direction edits are made, so those need this
    // report of their own.
    Changed();
}

void TOutlineElements::ChangeThickness(int SizeX, int SizeY)
{
    // The contours are edited directly, which reports nothing; the single call below covers all of
    // them.
    eachPathDo([&](TContour &c) { c.ChangeThickness(SizeX, SizeY); });
    Changed();
}

} // namespace vt
