/*
 * Builds, copies, reorders and edits the point list of one outline contour. The list holds
 * pointers and frees its points while fOwnsObjects is set, so code that moves points between
 * contours has to leave each with one owner. Loops that insert or delete by index run from the
 * last point down, which keeps the indexes still to be visited valid. The contour is treated as a
 * ring: neighbours are mostly fetched through RealPoint, which wraps at both ends.
 * InsertVirtualOnCurvePoints and DeleteVirtualsEx belong together, the one writing out implied
 * on-curve points, the other dropping on-curve points at such places.
 */
#include "model/outlines/Contour.h"

#include <cmath>

namespace vt {

TContour::TContour(TBezierCurve aBezierCurve) : TPointObjectList<TTrueTypePoint>(aBezierCurve) {}

TContour::~TContour()
{
    // What Clear's removal notices would do, without a call per point: in a
    // destructor they reach no override anyway.
    if (fOwnsObjects)
        for (TTrueTypePoint *p : fItems)
            delete p;
}

// The offset may have either sign and any size. In C++ the remainder keeps the sign of the
// dividend, hence the correction: with 5 points, index 1 and offset -3 give -2, then 3. The
// contour must not be empty.
TTrueTypePoint *TContour::PointNear(int aIndex, int aOffset) const
{
    int i = (aIndex + aOffset) % Count();
    if (i < 0)
        i += Count();
    return at(i);
}

TTrueTypePoint *TContour::PointBefore(int aIndex) const
{
    return aIndex == 0 ? Last() : Items(aIndex - 1);
}

TTrueTypePoint *TContour::PointAfter(int aIndex) const
{
    return aIndex + 1 >= Count() ? First() : Items(aIndex + 1);
}

// Counts both ends and wraps if the second lies before the first: with 10 points, 8 to 2 gives 10
// - 8 + 2 + 1 = 5.
int TContour::NumberOfPointsInRange(int aIndex1, int aIndex2) const
{
    const int a = RealIndex(aIndex1);
    const int b = RealIndex(aIndex2);
    return b >= a ? b - a + 1 : Count() - a + b + 1;
}

// aIndex is left unreduced and may be past the end, so read it through RealPoint or RealIndex.
// False means that no other unmarked point exists; the search then came back to aIndexCur, marked
// or not.
bool TContour::NextNotMarkedForDeletion(int aIndexCur, int &aIndex) const
{
    aIndex = aIndexCur + 1;
    while (RealPoint(aIndex)->Flags.Contains(ttpfMarkForDeletion)) {
        if (RealIndex(aIndex) == RealIndex(aIndexCur))
            return false;
        ++aIndex;
    }
    return RealIndex(aIndex) != RealIndex(aIndexCur);
}

// Mirror of NextNotMarkedForDeletion; here aIndex may become negative.
bool TContour::PreviousNotMarkedForDeletion(int aIndexCur, int &aIndex) const
{
    aIndex = aIndexCur - 1;
    while (RealPoint(aIndex)->Flags.Contains(ttpfMarkForDeletion)) {
        if (RealIndex(aIndex) == RealIndex(aIndexCur))
            return false;
        --aIndex;
    }
    return RealIndex(aIndex) != RealIndex(aIndexCur);
}

TTrueTypePoint *TContour::AddNewPoint(int X, int Y, bool OnCurve)
{
    return AddNewCoordinatePoint(CoordinatePoint(X, Y), OnCurve, {});
}

TTrueTypePoint *TContour::AddCopy(const TTrueTypePoint &Value)
{
    auto *p = new TTrueTypePoint;
    p->Assign(Value);
    Add(p);
    return p;
}

// PointA is left out, as it is taken to be the last point already in the contour.
void TContour::AddCubic(const TBezierCubic &aCubic)
{
    AddNewCoordinatePoint(aCubic.PointB, false, {});
    AddNewCoordinatePoint(aCubic.PointC, false, {});
    AddNewCoordinatePoint(aCubic.PointD, true, {});
}

// PointD is left out, as the next segment adds it as its own start.
void TContour::AddCubicABC(const TBezierCubic &aCubic)
{
    AddNewCoordinatePoint(aCubic.PointA, true, {});
    AddNewCoordinatePoint(aCubic.PointB, false, {});
    AddNewCoordinatePoint(aCubic.PointC, false, {});
}

void TContour::AddFromContour(TContour &aContour)
{
    fItems.reserve(fItems.size() + aContour.fItems.size());
    for (TTrueTypePoint *p : aContour.fItems)
        Add(p);
    // Ownership has to go before Clear, which would otherwise free the points now held here.
    // aContour ends up empty and no longer owning.
    aContour.SetOwnsObjects(false);
    aContour.Clear();
}

TTrueTypePoint *TContour::InsertNewCoordinatePoint(int Index, const TCoordinatePoint &aPoint, bool OnCurve)
{
    auto *p = new TTrueTypePoint(aPoint, OnCurve);
    try {
        Insert(Index, p);
    } catch (...) {
        // The list has not taken the point over, so it is freed here before the error goes on.
        delete p;
        throw;
    }
    return p;
}

TTrueTypePoint *TContour::InsertNewCoordinatePointBefore(const TTrueTypePoint *aCurrentPoint,
                                                         const TCoordinatePoint &aPoint, bool OnCurve)
{
    return InsertNewCoordinatePoint(IndexOf(aCurrentPoint), aPoint, OnCurve);
}

TTrueTypePoint *TContour::InsertNewCoordinatePointAfter(const TTrueTypePoint *aCurrentPoint,
                                                        const TCoordinatePoint &aPoint, bool OnCurve)
{
    const int i = IndexOf(aCurrentPoint);
    // A negative index is passed on as it is; adding 1 to -1 would put the point at the front of
    // the list.
    return InsertNewCoordinatePoint(i < 0 ? i : i + 1, aPoint, OnCurve);
}

TTrueTypePoint *TContour::InsertNewOnCurveCoordinatePoint(int Index, const TCoordinatePoint &aPoint)
{
    return InsertNewCoordinatePoint(Index, aPoint, true);
}

TTrueTypePoint *TContour::InsertNewPointDouble(int Index, double X, double Y, bool OnCurve)
{
    return InsertNewCoordinatePoint(Index, CoordinatePoint(X, Y), OnCurve);
}

void TContour::Assign(const TContour &Source)
{
    // Without this test, Clear would destroy the points about to be copied.
    if (&Source == this)
        return;
    Clear();
    fBezierCurve = Source.fBezierCurve;
    fClosed = Source.fClosed;
    fItems.reserve(Source.fItems.size());
    for (const TTrueTypePoint *p : Source.fItems)
        AddCopy(*p);
}

// Swaps the list instead of copying points. Clear comes first, while fOwnsObjects still describes
// the old points of this contour.
void TContour::TakeOver(TContour &aContour)
{
    if (&aContour == this)
        return;
    Clear();
    fBezierCurve = aContour.fBezierCurve;
    fItems.swap(aContour.fItems);
    fOwnsObjects = aContour.fOwnsObjects;
    fClosed = aContour.fClosed;
    fContourDirectionTmp = aContour.fContourDirectionTmp;
    RecommendedStartPoint = aContour.RecommendedStartPoint;
    RecommendedChangeDirection = aContour.RecommendedChangeDirection;
    RecommendedSwap = aContour.RecommendedSwap;
}

// Unlike TakeOver, keeps fClosed and the recommendations of this contour, and takes only the curve
// kind and the points.
void TContour::takePointsFrom(TContour &aContour)
{
    Clear();
    fBezierCurve = aContour.fBezierCurve;
    AddFromContour(aContour);
}

void TContour::ChangeDirection()
{
    if (Count() <= 2)
        return;
    // Reverse, then bring the old first point back to the front.
    std::reverse(fItems.begin(), fItems.end());
    // For points 0 1 2 3 the reversal gives 3 2 1 0, and moving the last to the front gives 0 3 2
    // 1.
    std::rotate(fItems.begin(), fItems.end() - 1, fItems.end());
}

// Looks no further than index 2, which is enough while at most two off-curve points follow each
// other; after a longer run the start stays.
void TContour::StartWithON()
{
    if (Count() <= 1 || at(0)->OnCurve)
        return;
    if (at(1)->OnCurve)
        SetFirstPoint(1);
    else if (Count() > 2 && at(2)->OnCurve)
        SetFirstPoint(2);
}

// Takes the on-curve point with the lowest rounded Y; at equal Y the larger X wins. Index 0 is
// only a placeholder if it is off-curve, and stays the start if there is no on-curve point.
void TContour::StartWithOnAtBottomLeft()
{
    if (Count() <= 1)
        return;
    int best = 0;
    for (int i = 1; i < Count(); ++i) {
        const TTrueTypePoint *p = at(i);
        if (!p->OnCurve)
            continue;
        const TTrueTypePoint *b = at(best);
        if (!b->OnCurve) {
            best = i;
            continue;
        }
        const qint64 py = RoundToInt(p->Coordinate.Y), by = RoundToInt(b->Coordinate.Y);
        if (py < by || (py == by && RoundToInt(p->Coordinate.X) > RoundToInt(b->Coordinate.X)))
            best = i;
    }
    SetFirstPoint(best);
}

bool TContour::EqualFirstLastOn() const
{
    if (Count() <= 1)
        return false;
    const TTrueTypePoint *f = at(0);
    const TTrueTypePoint *l = at(Count() - 1);
    return f->OnCurve && l->OnCurve && f->Coordinate.IsEqual(l->Coordinate);
}

void TContour::DeleteLastPointIfEqualToFirst()
{
    if (EqualFirstLastOn())
        Delete(Count() - 1);
}

// Clears all flags first, deletion marks included, so call it before marking points. Only on-curve
// points get new ones.
void TContour::InitFlags()
{
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        TTrueTypePoint *p = at(i);
        p->Flags = {};
        if (!p->OnCurve)
            continue;
        if (!RealPoint(i - 1)->OnCurve)
            p->Flags.Include(ttpfPrevIsOff);
        if (!RealPoint(i + 1)->OnCurve)
            p->Flags.Include(ttpfNextIsOff);
    }
}

void TContour::DeleteByFlag(TTrueTypePointFlag aFlag)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (at(i)->Flags.Contains(aFlag))
            Delete(i);
}

void TContour::UpdateDirection()
{
    fContourDirectionTmp = ContourDirection();
}

void TContour::TransMatrix(const TCM &aTransformationMatrix)
{
    for (TTrueTypePoint *p : fItems)
        p->TransMatrix(aTransformationMatrix);
}

void TContour::MovePoints(double DiffX, double DiffY)
{
    for (TTrueTypePoint *p : fItems) {
        p->Coordinate.X += DiffX;
        p->Coordinate.Y += DiffY;
    }
}

void TContour::RoundCoordinates()
{
    for (TTrueTypePoint *p : fItems)
        p->Coordinate = p->Coordinate.Round();
}

// Scales, rounds and scales back: with 2 decimals 1.237 becomes 123.7, then 124, then 1.24.
void TContour::RoundCoordinatesEx(int aDecimals)
{
    const double f = std::pow(10.0, aDecimals);
    for (TTrueTypePoint *p : fItems) {
        p->Coordinate.X = double(RoundToInt(p->Coordinate.X * f)) / f;
        p->Coordinate.Y = double(RoundToInt(p->Coordinate.Y * f)) / f;
    }
}

// Moves the points from aStart up to but not including aEnd, wrapping if aEnd is smaller. With 6
// points, 4 to 1 moves 4, 5 and 0 in that order; equal values move nothing.
void TContour::MoveRangeTo(TContour &aContour, int aStart, int aEnd)
{
    // Collect first, then extract from the highest index down.
    std::vector<int> indices;
    if (aEnd >= aStart) {
        for (int i = aStart; i < aEnd; ++i)
            indices.push_back(i);
    } else {
        for (int i = aStart; i < Count(); ++i)
            indices.push_back(i);
        for (int i = 0; i < aEnd; ++i)
            indices.push_back(i);
    }
    std::vector<TTrueTypePoint *> moved;
    moved.reserve(indices.size());
    // All pointers are read before the first Extract, which would shift the indexes.
    for (int i : indices)
        moved.push_back(Items(i));
    for (TTrueTypePoint *p : moved)
        Extract(p);
    for (TTrueTypePoint *p : moved)
        aContour.Add(p);
}

// Writes out the on-curve point a quadratic contour implies halfway between two off-curve ones:
// (0, 0) and (10, 0) get (5, 0). For the pair of last and first point it goes to the end of the
// list.
void TContour::AddOnCurvesBetweenOffCurves()
{
    if (fBezierCurve != bcQuadraticTTF || Count() < 2)
        return;
    for (int i = Count() - 1; i >= 0; --i) {
        const TTrueTypePoint *a = at(i);
        const TTrueTypePoint *b = RealPoint(i + 1);
        if (!a->OnCurve && !b->OnCurve)
            InsertNewCoordinatePoint(i + 1, TIntersecting::PointBetween(a->Coordinate, b->Coordinate), true);
    }
}

void TContour::InsertVirtualOnCurvePoints()
{
    if (fBezierCurve != bcQuadraticTTF || Count() < 2)
        return;
    for (int i = Count() - 1; i >= 0; --i) {
        const TTrueTypePoint *a = at(i);
        const TTrueTypePoint *b = RealPoint(i + 1);
        if (!a->OnCurve && !b->OnCurve)
            InsertNewCoordinatePoint(i + 1, TIntersecting::PointBetween(a->Coordinate, b->Coordinate), true)
                ->MarkVirtual();
    }
}

// Judges by position, not by a virtual mark, so an ordinary on-curve point exactly halfway between
// its off-curve neighbours goes too. The shape stays, as that point is implied anyway.
void TContour::DeleteVirtualsEx()
{
    if (fBezierCurve != bcQuadraticTTF || Count() < 3)
        return;
    for (int i = Count() - 1; i >= 0; --i) {
        if (Count() < 3)
            return;
        if (i >= Count())
            continue;
        const TTrueTypePoint *p = at(i);
        const TTrueTypePoint *prev = RealPoint(i - 1);
        const TTrueTypePoint *next = RealPoint(i + 1);
        if (p->OnCurve && !prev->OnCurve && !next->OnCurve &&
            p->Coordinate.IsEqual(TIntersecting::PointBetween(prev->Coordinate, next->Coordinate)))
            Delete(i);
    }
}

void TContour::AddOffCurvesBetweenOnCurves()
{
    if (Count() < 2)
        return;
    for (int i = Count() - 1; i >= 0; --i) {
        // Read by value before anything is inserted.
        const TCoordinatePoint a = at(i)->Coordinate;
        const bool aOn = at(i)->OnCurve;
        const TCoordinatePoint b = RealPoint(i + 1)->Coordinate;
        const bool bOn = RealPoint(i + 1)->OnCurve;
        if (!aOn || !bOn)
            continue;
        if (fBezierCurve == bcCubicCFF) {
            // Both go to the same index, so the later one ends up in front: between (0, 0) and
            // (30, 0), first 20 and then 10 gives 0, 10, 20, 30.
            InsertNewCoordinatePoint(i + 1, TIntersecting::PointBetweenEx(a, b, 2.0 / 3.0), false)->MarkVirtual();
            InsertNewCoordinatePoint(i + 1, TIntersecting::PointBetweenEx(a, b, 1.0 / 3.0), false)->MarkVirtual();
        } else {
            InsertNewCoordinatePoint(i + 1, TIntersecting::PointBetween(a, b), false);
        }
    }
}

TContourSegment TContour::SegmentAt(int aIndex) const
{
    // Adds the count just once, so -1 means the segment at the last point.
    if (aIndex < 0)
        aIndex += Count();
    return GetSegment(aIndex);
}

} // namespace vt
