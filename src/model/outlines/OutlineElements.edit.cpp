// Hit tests, the crossing check, point edits with their undo records,
// decomposition of selected components and the joining of contours at
// extended corners.
#include "model/outlines/OutlineElements.h"

#include "model/outlines/OutlineBase.h"

#include <limits>

namespace vt {

// The decomposed copies of the components exist while a hit or crossing test
// runs; they go also when the test raises.
class TOutlineElements::DecomposedScope {
public:
    explicit DecomposedScope(TOutlineElements &aList) : fList(aList)
    {
        for (const auto &e : fList.fItems)
            e->CreateDecomposed();
    }
    ~DecomposedScope()
    {
        // The loop walks the list again, so the elements must be the same ones as at construction:
        // nothing may be added or removed while a scope is alive.
        for (const auto &e : fList.fItems)
            e->FreeDecomposed();
    }
    DecomposedScope(const DecomposedScope &) = delete;
    DecomposedScope &operator=(const DecomposedScope &) = delete;

private:
    TOutlineElements &fList;
};

// Replaces the selected components by the contents of the glyphs they place. Selected paths are
// ignored, and a component with no glyph or no outline is still deleted, with nothing in its
// place. Components inside the placed outline are added as components, so just one level is
// resolved.
void TOutlineElements::DecomposeSelectedComponents(const TElementSelection &aSelection)
{
    ClearMarks();
    for (int i = 0; i < aSelection.Count(); ++i) {
        TOutlineComponent *component = nullptr;
        if (!ElementAsComponent(aSelection.Items(i), component))
            continue;
        // Deletion waits until the loop has ended, and new elements are added at the end, so the
        // indexes in aSelection stay right throughout.
        component->MarkForDeletion();
        const TCompositeMember &member = component->Component();
        if (!member.fGlyph)
            continue;
        const TOutlineInstance instance = member.fGlyph->InstanceNeededEx(GetBaseLayer());
        if (!instance.Outline())
            continue;
        TOutlineElements copy(fParent);
        // Works on a copy, so that the matrix and the reversal leave the placed glyph's own
        // outline as it is.
        copy.Assign(instance.Outline()->Elements());
        copy.TransMatrix(member.Matrix());
        if (member.OppositeDirection)
            copy.ChangeContourDirections();
        // AddElements carries flags over, so the new pieces arrive selected; ClearMarks has
        // removed the earlier marks.
        copy.MarkAllSelected();
        AddElements(copy);
    }
    DeleteMarkedElements();
}

bool TOutlineElements::ElementsAtPos(const TCoordinatePoint &aPos, double aMargin, TElementSelection &aSelection,
                                     TElementTypes aElementTypes)
{
    aSelection.Clear();
    ForceValidIndexes();
    DecomposedScope decomposed(*this);
    const TContour *best = nullptr;
    for (int i = 0; i < Count(); ++i) {
        const TOutlineElement *e = fItems[std::size_t(i)].get();
        if (!aElementTypes.Contains(e->GetElementType()))
            continue;
        const TContour *hit = e->PointInElement(aPos, aMargin);
        if (!hit)
            continue;
        bool wins = false;
        // On an overlap the shorter contour wins, so a hit of length 80 displaces a best of 400.
        // Otherwise the hit wins if one of its points, not itself a crossing, lies in the best
        // contour, meaning it sits inside. A small shape is thus preferred to the larger one
        // around it, whichever comes first in the list.
        if (best) {
            TCoordinateList crossings;
            if (best->OverlapsWithContourInternaly(*hit, true, &crossings, nullptr)) {
                wins = hit->CalcContourLength() < best->CalcContourLength();
            } else {
                TCoordinatePoint inner;
                wins = hit->GetPointNotInList(crossings, inner) && best->PointInContour(inner, aMargin);
            }
        }
        if (!best || wins) {
            best = hit;
            aSelection.InsertFirst(i);
        } else {
            aSelection.AddSelection(i);
        }
    }
    return !aSelection.IsEmpty();
}

bool TOutlineElements::ElementsInContour(const TContour &aContour, TElementSelection *aSelection, bool aAll)
{
    if (aSelection)
        aSelection->Clear();
    ForceValidIndexes();
    DecomposedScope decomposed(*this);
    int inside = 0;
    for (int i = 0; i < Count(); ++i)
        if (fItems[std::size_t(i)]->ElementInContour(aContour)) {
            ++inside;
            if (aSelection)
                aSelection->AddSelection(i);
        }
    // With two of three elements inside, aAll gives false and otherwise true, while aSelection
    // holds the two either way. The test for more than zero keeps an empty list from counting as
    // fully inside.
    return aAll ? inside == Count() && inside > 0 : inside > 0;
}

bool TOutlineElements::PointsInRectangle(const TDoubleRect &aRect, TPointSelection &aSelection)
{
    TDoubleRect r = aRect;
    r.NormalizeRect();
    ForceValidIndexes();
    bool any = false;
    for (int e = 0; e < Count(); ++e)
        if (const TOutlinePath *p = fItems[std::size_t(e)]->AsPath())
            for (int i = 0; i < p->Contour().Count(); ++i)
                if (r.Contains(p->Contour()[i]->Coordinate)) {
                    // aSelection is added to, not cleared, so hits from several calls can be
                    // gathered; PointsInContour does the same.
                    aSelection.AddSelection(e, i);
                    any = true;
                }
    return any;
}

bool TOutlineElements::PointsInContour(const TContour &aContour, TPointSelection &aSelection)
{
    ForceValidIndexes();
    bool any = false;
    for (int e = 0; e < Count(); ++e)
        if (const TOutlinePath *p = fItems[std::size_t(e)]->AsPath())
            for (int i = 0; i < p->Contour().Count(); ++i)
                if (aContour.PointInContour(p->Contour()[i]->Coordinate, 0)) {
                    aSelection.AddSelection(e, i);
                    any = true;
                }
    return any;
}

bool TOutlineElements::PointOnOutline(const TCoordinatePoint &aPos, double aMargin) const
{
    for (const auto &e : fItems)
        if (const TOutlinePath *p = e->AsPath(); p && p->Contour().PointOnOutline(aPos, aMargin))
            return true;
    return false;
}

bool TOutlineElements::IntersectsWithContour(const TContour &aContour, TCoordinateList *aPoints)
{
    DecomposedScope decomposed(*this);
    bool any = false;
    // The call stands before the || so that every element is tested and can add its points to
    // aPoints; with any in front, testing would stop at the first crossing. IntersectsWithElement
    // keeps the same order.
    for (const auto &e : fItems)
        any = e->IntersectsWithContour(aContour, aPoints) || any;
    return any;
}

bool TOutlineElements::IntersectsWithElement(const TOutlineElement &aElement, TCoordinateList *aPoints)
{
    DecomposedScope decomposed(*this);
    bool any = false;
    for (const auto &e : fItems)
        any = e->IntersectsWithElement(aElement, aPoints) || any;
    return any;
}

void TOutlineElements::SplitContourSegmentAtPos(const TCoordinatePoint &aPos, double aMargin,
                                                TPointSelection &aPointSelection)
{
    aPointSelection.Clear();
    ForceValidIndexes();
    for (int e = 0; e < Count(); ++e) {
        TOutlinePath *p = fItems[std::size_t(e)]->AsPath();
        int pointIndex = 0;
        if (p && p->Contour().SplitContourSegmentAtPos(aPos, aMargin, pointIndex)) {
            // Ends at the first path that accepts the split, so one call changes at most one
            // contour; when none does, the selection stays empty and nothing is reported.
            aPointSelection.AddSelection(e, pointIndex);
            Changed();
            return;
        }
    }
}

void TOutlineElements::PerformSegmentMove(const TCoordinatePoint &aPosStart, const TCoordinatePoint &aPosEnd,
                                          double aMargin)
{
    for (const auto &e : fItems)
        if (TOutlinePath *p = e->AsPath(); p && p->Contour().PerformSegmentMove(aPosStart, aPosEnd, aMargin)) {
            Changed();
            return;
        }
}

void TOutlineElements::DoDeletePoints(const TPointSelection &aPointSelection, bool aSmart, double aMargin,
                                      QIODevice *aUndoStream)
{
    InitContourFlags();
    for (int i = 0; i < aPointSelection.Count(); ++i) {
        TTrueTypePoint *node = nullptr;
        if (GetNode(aPointSelection.Items(i), node))
            node->MarkForDeletion();
    }
    // Flags and preparation come before the undo record, which reads each contour's deletion
    // state, and the record before the removal, so that it stores contours with their points still
    // present.
    eachPathDo([](TContour &c) { c.DeleteSelectedPointsPrepare(); });
    if (aUndoStream) {
        ClearMarks();
        // The count is taken before elements are deleted, so the position of a state byte in the
        // record equals the old element index. A contour follows the byte only where the state is
        // not cdsNone; components are written as cdsNone.
        fdt::WriteInteger(*aUndoStream, Count());
        for (const auto &e : fItems) {
            const TOutlinePath *p = e->AsPath();
            const TContourDeletionState state = p ? p->Contour().ContourDeletionState() : cdsNone;
            fdt::WriteByte(*aUndoStream, state);
            if (state == cdsNone)
                continue;
            p->Contour().SaveToStream(*aUndoStream);
            if (state == cdsAll)
                e->MarkForDeletion();
        }
        DeleteMarkedElements();
    }
    eachPathDo([&](TContour &c) { c.DeleteSelectedPointsPerform(aSmart, aMargin); });
    Changed();
}

void TOutlineElements::DoMovePoints(const TPointSelection &aPointSelection, double aOffsetX, double aOffsetY,
                                    TPointActions aActions, QIODevice *aUndoStream)
{
    InitContourFlags();
    for (int i = 0; i < aPointSelection.Count(); ++i) {
        TTrueTypePoint *node = nullptr;
        if (GetNode(aPointSelection.Items(i), node))
            node->Flags.Include(ttpfSelected);
    }
    eachPathDo([&](TContour &c) { c.TransformSelectedPointsPrepare(aActions); });
    if (aUndoStream) {
        const qint64 countPos = aUndoStream->pos();
        // A placeholder: the number of records is known only after the loop, and the code then
        // goes back to countPos to fill it in and returns to the end. The stream must therefore
        // support seeking.
        fdt::WriteInteger(*aUndoStream, 0);
        qint32 records = 0;
        for (int e = 0; e < Count(); ++e) {
            const TOutlinePath *p = fItems[std::size_t(e)]->AsPath();
            for (int i = 0; p && i < p->Contour().Count(); ++i) {
                const TTrueTypePoint *point = p->Contour()[i];
                if ((point->Flags * ttpfMoveAffected).IsEmpty())
                    continue;
                fdt::WriteInteger(*aUndoStream, e);
                fdt::WriteInteger(*aUndoStream, i);
                point->SaveToStream(*aUndoStream);
                ++records;
            }
        }
        const qint64 endPos = aUndoStream->pos();
        aUndoStream->seek(countPos);
        fdt::WriteInteger(*aUndoStream, records);
        aUndoStream->seek(endPos);
    }
    eachPathDo([&](TContour &c) { c.TransformSelectedPointsPerform(aOffsetX, aOffsetY, aActions); });
    Changed();
}

// Joins contours in pairs at nodes flagged ttpfCornerStart: takes the first such node, finds the
// nearest other one on a contour of the same curve kind, and merges the second contour into the
// first. Each round clears two flags, so the loop comes to an end; it also stops when no partner
// is found.
void TOutlineElements::AddOverlap()
{
    for (;;) {
        TOutlinePath *e1 = nullptr;
        int p1 = -1;
        for (const auto &e : fItems) {
            TOutlinePath *p = e->AsPath();
            for (int i = 0; p && p1 < 0 && i < p->Contour().Count(); ++i)
                if (p->Contour()[i]->Flags.Contains(ttpfCornerStart)) {
                    e1 = p;
                    p1 = i;
                }
            if (p1 >= 0)
                break;
        }
        if (!e1)
            return;
        const TCoordinatePoint origin = e1->Contour()[p1]->Coordinate;
        TOutlinePath *e2 = nullptr;
        int p2 = -1;
        double nearest = std::numeric_limits<double>::infinity();
        for (const auto &e : fItems) {
            TOutlinePath *p = e->AsPath();
            if (!p || p->Contour().BezierCurve() != e1->Contour().BezierCurve())
                continue;
            for (int i = 0; i < p->Contour().Count(); ++i) {
                if ((p == e1 && i == p1) || !p->Contour()[i]->Flags.Contains(ttpfCornerStart))
                    continue;
                const double d = PointDistance(origin, p->Contour()[i]->Coordinate);
                if (d < nearest) {
                    nearest = d;
                    e2 = p;
                    p2 = i;
                }
            }
        }
        if (!e2)
            return;
        // Cleared before the points are copied, so the copy of p2 cannot bring its flag into the
        // target.
        e1->Contour()[p1]->Flags = {};
        e2->Contour()[p2]->Flags = {};
        if (e1 == e2)
            continue;
        TContour &target = e1->Contour();
        const TContour &source = e2->Contour();
        // Starts after p2 and goes once round, ending with p2 itself. With four source points, p2
        // = 2 and p1 = 1, source points 3, 0, 1, 2 land at 2, 3, 4, 5 of the target. RealPoint has
        // to wrap, as p2 + k runs past the last point.
        for (int k = 1; k <= source.Count(); ++k) {
            const TTrueTypePoint &copied = *source.RealPoint(p2 + k);
            target.InsertNewCoordinatePoint(p1 + k, copied.Coordinate, copied.OnCurve)->Assign(copied);
        }
        // Comes last because source refers to the contour inside e2; e1 is held separately and
        // keeps its address.
        Delete(IndexOf(e2));
    }
}

bool TOutlineElements::CheckIntersectingElements(TElementSelection &aIntersectingElements,
                                                 TElementSelection &aIntersectingComponents,
                                                 TCoordinateList *aContoursPoints, TCoordinateList *aComponentsPoints)
{
    ForceValidIndexes();
    DecomposedScope decomposed(*this);
    // A copy always "crosses" its original: duplicates are a finding of
    // their own and take no further part.
    TElementSelection duplicates;
    CheckDuplicateElements(duplicates, TElementTypes{etPath, etComponent});
    bool any = false;
    for (int i = 0; i < Count(); ++i) {
        if (duplicates.Contains(i))
            continue;
        const TOutlineElement &a = *fItems[std::size_t(i)];
        if (const TOutlinePath *p = a.AsPath(); p && p->Contour().SelfIntersecting(aContoursPoints)) {
            aIntersectingElements.AddSelection(i);
            any = true;
        }
        // Starting at i + 1 tests each pair once and never an element against itself;
        // self-crossing is checked above, for paths alone.
        for (int j = i + 1; j < Count(); ++j) {
            if (duplicates.Contains(j))
                continue;
            const TOutlineElement &b = *fItems[std::size_t(j)];
            const bool bothComponents = a.AsComponent() && b.AsComponent();
            // Two components report to the component outputs; a pair with at least one path goes
            // to the element outputs. For path 0 and components 1 and 2, a crossing of 0 and 1
            // lands in aIntersectingElements, one of 1 and 2 in aIntersectingComponents.
            TElementSelection &target = bothComponents ? aIntersectingComponents : aIntersectingElements;
            if (a.IntersectsWithElement(b, bothComponents ? aComponentsPoints : aContoursPoints)) {
                target.AddSelection(i);
                target.AddSelection(j);
                any = true;
            }
        }
    }
    return any;
}

} // namespace vt
