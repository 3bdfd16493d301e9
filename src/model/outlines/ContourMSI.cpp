/*
 * Holds contours in a working form in which points are shared by reference and can carry links to
 * points of other contours, and answers where such contours lie relative to each other. Assign
 * turns a plain contour into this form, storing the implied on-curve points of quadratic outlines
 * as virtual points, and AssignTo leaves those out again. The location and overlap queries take
 * sample points on one contour and test them against the other, using the control box to reject
 * distant cases early. The box and the direction are cached, and Notify drops both when the point
 * list changes. Contour lists share their contours by reference and carry the time limit of an
 * operation.
 */
#include "model/outlines/ContourMSI.h"

#include "model/outlines/Intersecting.crossings.h"
#include "model/outlines/Intersecting.curves.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

constexpr std::uint64_t kMaxTimeout = 5000;

// A sample point closer than this to a contour is not trusted to tell the
// side of the contour it lies on: crossings are placed within a few
// hundredths of a unit of the exact curves.
constexpr double kSampleClearance = 0.05;

// a <= b and a < b with the 1e-7 tolerance of the outline model.
bool sameFine(double a, double b)
{
    return std::fabs(a - b) <= 1e-7;
}
bool lessEqualTolerant(double a, double b)
{
    return a < b || sameFine(a, b);
}
// The exact complement of lessEqualTolerant with its arguments swapped. A vertex level with the
// test line therefore falls on one side only, and PointInContour does not count it twice for the
// two edges that meet there.
bool lessStrict(double a, double b)
{
    return a < b && !sameFine(a, b);
}

// TTrueTypePoint::IsEqual, inline for the scans that compare many points.
inline bool samePoint(const TTrueTypePoint &p, const TTrueTypePoint &q)
{
    return &p == &q || (p.OnCurve == q.OnCurve && std::fabs(p.Coordinate.X - q.Coordinate.X) <= kSameValueFine &&
                        std::fabs(p.Coordinate.Y - q.Coordinate.Y) <= kSameValueFine);
}

// No point equal to p can lie in a contour whose box misses p.
inline bool outsideBox(const TDoubleRect &b, const TCoordinatePoint &p)
{
    // The slack of 1e-6 must stay at least as large as the tolerance of samePoint, or a point that
    // has an equal in the contour could be rejected. Top is the smaller Y and Bottom the larger.
    return p.X < b.Left - 1e-6 || p.X > b.Right + 1e-6 || p.Y < b.Top - 1e-6 || p.Y > b.Bottom + 1e-6;
}

TCoordinatePoint mid(const TCoordinatePoint &a, const TCoordinatePoint &b)
{
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

// Halving is bounded: a piece counts as flat at the latest after this many
// halvings, so that degenerate or huge input cannot run the recursion away.
constexpr int kMaxFlattenDepth = 24;

// The flattened contour of the point-in-contour test, as a chain of points
// that is never stored: each point that joins the chain hands on the edge
// from the previous one. A point is left out when it repeats the chain's last
// or first point within 1e-4; the closing edge runs from the last point back
// to the first.
template <class Edge>
class TChain {
public:
    // Keeps a reference to the callable, which must outlive the chain.
    explicit TChain(Edge &aEdge) : fEdge(aEdge) {}
    void Add(const TCoordinatePoint &p)
    {
        // A dropped point does not become the last point, so tiny steps add up instead of
        // vanishing. With points at X 0, 0.00006 and 0.00012 the second is dropped, and the third
        // is measured from 0 and joins.
        auto near = [&](const TCoordinatePoint &q) { return std::fabs(q.X - p.X) <= 1e-4 && std::fabs(q.Y - p.Y) <= 1e-4; };
        if (fCount > 0 && (near(fLast) || near(fFirst)))
            return;
        if (fCount == 0)
            fFirst = p;
        else
            fEdge(fLast, p);
        fLast = p;
        ++fCount;
    }
    // A chain of one point hands on an edge from that point to itself, which the crossing test
    // ignores because both ends lie on the same side.
    void Close()
    {
        if (fCount > 0)
            fEdge(fLast, fFirst);
    }

private:
    Edge &fEdge;
    TCoordinatePoint fFirst{}, fLast{};
    int fCount = 0;
};

// Curves are flattened only near the horizontal line through the test point;
// elsewhere a curve counts as its chord.
template <class Chain>
void flattenQuadratic(Chain &chain, const TBezierQuadratic &b, double Y, double width, int depth)
{
    // With the control points strictly on one side of the line, the curve stays on that side too,
    // so neither it nor its chord can cross the line and the chord gives the same count.
    const bool above = b.PointA.Y > Y && b.PointB.Y > Y && b.PointC.Y > Y;
    const bool below = b.PointA.Y < Y && b.PointB.Y < Y && b.PointC.Y < Y;
    if (above || below || depth >= kMaxFlattenDepth || TIntersecting::Flat(b, width)) {
        chain.Add(b.PointA);
        chain.Add(b.PointC);
        return;
    }
    // The left half starts at this same point; the chain drops the repeat. The same holds for the
    // middle point, which ends the left half and starts the right one.
    chain.Add(b.PointA);
    TBezierQuadratic l, r;
    TIntersecting::SubDivideBezier(b, l, r);
    // The width handed to the flatness test halves with the piece: 1.0, then 0.5, then 0.25. The
    // left half must go first, since the chain takes its points in contour order.
    flattenQuadratic(chain, l, Y, width / 2, depth + 1);
    flattenQuadratic(chain, r, Y, width / 2, depth + 1);
}

// Works like flattenQuadratic, with the two inner control points also taking part in the test for
// one side.
template <class Chain>
void flattenCubic(Chain &chain, const TBezierCubic &b, double Y, double width, int depth)
{
    const bool above = b.PointA.Y > Y && b.PointB.Y > Y && b.PointC.Y > Y && b.PointD.Y > Y;
    const bool below = b.PointA.Y < Y && b.PointB.Y < Y && b.PointC.Y < Y && b.PointD.Y < Y;
    if (above || below || depth >= kMaxFlattenDepth || TIntersecting::FlatCubic(b, width)) {
        chain.Add(b.PointA);
        chain.Add(b.PointD);
        return;
    }
    chain.Add(b.PointA);
    TBezierCubic l, r;
    TIntersecting::SubDivideBezierCubic(b, l, r);
    flattenCubic(chain, l, Y, width / 2, depth + 1);
    flattenCubic(chain, r, Y, width / 2, depth + 1);
}

// Gives a point on the curve for an index. An off-curve point is replaced by the middle of the
// quadratic it controls, which takes both neighbours as the curve's ends. For (0,0), (10,20),
// (20,0) the control point yields (10,10).
TCoordinatePoint locationOf(const TContourMSI &c, int aIndex)
{
    const TTrueTypePointMSI *q = c.RealPoint(aIndex);
    if (q->OnCurve)
        return q->Coordinate;
    return QuadraticPointAt(
        TBezierQuadratic{c.RealPoint(aIndex - 1)->Coordinate, q->Coordinate, c.RealPoint(aIndex + 1)->Coordinate}, 0.5);
}

} // namespace

// ---------------------------------------------------------------------------
// Points and connections

TCrossContourPointItem *TCrossPointList::Get(int aIndex) const
{
    if (aIndex < 0 || aIndex >= GetCount())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    return TheList[std::size_t(aIndex)].get();
}

// Records the link on this point only; the other point needs a call of its own. Repeated links are
// not filtered, and NumberOfConnectionsWithContour counts each of them.
void TTrueTypePointMSI::ConnectToOtherContour(TContourMSI *aContour, TTrueTypePointMSI *aPoint)
{
    auto item = std::make_unique<TCrossContourPointItem>();
    item->Contour = aContour;
    item->Point = aPoint;
    CrossContourPointList.Add(std::move(item));
}

// Compares identity, not position: another point object at the same coordinates is not a match.
bool TTrueTypePointMSI::IsConnectedWithPoint(const TTrueTypePointMSI *aPoint) const
{
    for (const auto &item : CrossContourPointList.TheList)
        if (item->Point == aPoint)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Segments

TCoordinatePoint TContourMSISegment::LastPoint() const
{
    switch (SegmentType) {
    case stPoint: return Point1();
    case stLine: return Point2();
    case stQuadratic: return Point3();
    case stCubic: return Point4();
    default: return {};
    }
}

// Serves to tell the direction in which the segment leaves its start. A line has a single
// direction, so its far end will do, while a curve needs a point near the start. PointCloseToEnd
// mirrors this.
TCoordinatePoint TContourMSISegment::PointCloseToStart() const
{
    switch (SegmentType) {
    case stLine: return fPoint2;
    case stQuadratic: return QuadraticNearStart(Quadratic());
    case stCubic: return CubicNearStart(Cubic());
    default: return {};
    }
}

TCoordinatePoint TContourMSISegment::PointCloseToEnd() const
{
    switch (SegmentType) {
    case stLine: return fPoint1;
    case stQuadratic: return QuadraticNearEnd(Quadratic());
    case stCubic: return CubicNearEnd(Cubic());
    default: return {};
    }
}

// The next segment normally starts at the following index, or three on for a cubic. After a
// quadratic with a stored end that index is the control point, where no segment starts, so the one
// after it is tried. With on-curve points at 4 and 6 and a control point at 5, index 5 gives
// stUndefined and index 6 gives the segment.
TContourMSISegment TContourMSISegment::GetNextSegment() const
{
    TContourMSISegment s = Source->SegmentAt(FirstIndex + (SegmentType == stCubic ? 3 : 1));
    if (s.SegmentType == stUndefined)
        s = Source->SegmentAt(FirstIndex + (SegmentType == stCubic ? 4 : 2));
    return s;
}

// Tries one, two and three points back, which reaches the start of a line, a quadratic and a cubic
// in turn. The nearest defined segment wins, because a longer step could skip a short segment. The
// third try is returned even when it is undefined.
TContourMSISegment TContourMSISegment::GetPrevSegment() const
{
    for (int back = 1; back <= 3; ++back) {
        TContourMSISegment s = Source->SegmentAt(FirstIndex - back);
        if (s.SegmentType != stUndefined || back == 3)
            return s;
    }
    return {};
}

TBezierQuadratic TContourMSISegment::ToBezierRecQuadratic() const
{
    if (SegmentType != stQuadratic)
        throw Exception(QStringLiteral("Wrong bezier curver type"));
    return Quadratic();
}

TBezierCubic TContourMSISegment::ToBezierRecCubic() const
{
    if (SegmentType != stCubic)
        throw Exception(QStringLiteral("Wrong bezier curver type"));
    return Cubic();
}

// ---------------------------------------------------------------------------
// Lists

TContourMSIList::TContourMSIList(std::uint64_t aTimeout) : fTimeout(EffectiveTimeout(aTimeout))
{
    // The time limit counts from the construction of the list, not from the first check.
    fStopwatch.start();
}

TContourMSIList::~TContourMSIList() = default;

// Zero means the maximum, and larger values are cut to it: 0 and 8000 both give 5000, while 200
// stays 200.
std::uint64_t TContourMSIList::EffectiveTimeout(std::uint64_t aTimeout)
{
    return aTimeout == 0 || aTimeout >= kMaxTimeout ? kMaxTimeout : aTimeout;
}

void TContourMSIList::Add(TContourMSI *Value)
{
    ContourList.emplace_back(Value);
}

// The list owns the new contour; the returned pointer is for filling it and holds no reference.
TContourMSI *TContourMSIList::AddNew(TBezierCurve aBezierCurve)
{
    return ContourList.emplace_back(std::make_unique<TContourMSI>(aBezierCurve)).get();
}

// The curve type given here is only a start value, since Assign takes over that of the source.
TContourMSI *TContourMSIList::Add(const TContour &aContour)
{
    TContourMSI *c = AddNew(bcQuadraticTTF);
    c->Assign(aContour);
    return c;
}

// Shares the contours instead of copying them, so a change made through one list shows in the
// other.
void TContourMSIList::Append(const TContourMSIList &Source)
{
    for (const auto &c : Source.ContourList)
        ContourList.push_back(c);
}

void TContourMSIList::ListCopy(const TContourMSIList &Source)
{
    // Without this check Clear would empty the source before it is read.
    if (&Source == this)
        return;
    Clear();
    Append(Source);
}

TContourMSI *TContourMSIList::Get(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    return ContourList[std::size_t(Index)].get();
}

TRefPtr<TContourMSI> TContourMSIList::Extract(int Index)
{
    // Called only for its range check, which throws before the list is touched.
    Get(Index);
    // The reference is moved out before the entry is erased, so the contour lives on in the
    // caller's hands.
    TRefPtr<TContourMSI> c = std::move(ContourList[std::size_t(Index)]);
    ContourList.erase(ContourList.begin() + Index);
    return c;
}

// The returned reference is dropped at once, which destroys the contour unless something else
// still refers to it.
void TContourMSIList::Delete(int Index)
{
    Extract(Index);
}

// Finds the very same contour object; an equal contour elsewhere in the list is not reported.
int TContourMSIList::IndexOf(const TContourMSI *aContour) const
{
    auto it = std::find_if(ContourList.begin(), ContourList.end(), [aContour](const auto &c) { return c == aContour; });
    return it == ContourList.end() ? -1 : int(it - ContourList.begin());
}

// Nothing interrupts a running operation: the limit takes effect only where this is called, so
// long loops have to call it regularly.
void TContourMSIList::CheckTimeout() const
{
    if (std::uint64_t(fStopwatch.elapsed()) > fTimeout)
        throw Exception(QStringLiteral("Operation failed: too many or too complex contours. [Error E8140]"));
}

// Appends plain copies and hands over their ownership. The working contours stay as they are.
void TContourMSIList::AddToContours(TOutlineContours &TheOutlineContours) const
{
    for (const auto &c : ContourList) {
        auto out = std::make_unique<TContour>(c->BezierCurve());
        c->AssignTo(*out);
        TheOutlineContours.Add(out.release());
    }
}

// ---------------------------------------------------------------------------
// Working contours

TContourMSI::TContourMSI(TBezierCurve aBezierCurve) : TPointObjectList<TTrueTypePointMSI>(aBezierCurve) {}

// Clearing belongs in this destructor: once the base class is being destroyed, virtual calls no
// longer reach this class, whose Notify gives back the reference of each entry.
TContourMSI::~TContourMSI()
{
    Clear();
}

void TContourMSI::Notify(TTrueTypePointMSI *aPoint, TPointListNotification aAction)
{
    FContourDirection = cdNotCalculated;
    fBoxValid = false;
    // Constructing a TRefPtr from a plain pointer takes a reference, and release lets go of the
    // pointer without giving that reference back, so the entry keeps it.
    switch (aAction) {
    // The point list keeps plain pointers; each entry stands for one reference.
    case TPointListNotification::Added: (void)TRefPtr<TTrueTypePointMSI>(aPoint).release(); break;
    case TPointListNotification::Extracted: break; // working contours refuse Extract
    // The counterpart of Added: adopt takes over the entry's reference without counting another,
    // and the temporary gives it back at the end of the statement. The point is destroyed if that
    // was the last one.
    case TPointListNotification::Removed: TRefPtr<TTrueTypePointMSI>::adopt(aPoint); break;
    }
}

// The local reference keeps the point alive until the list has taken its own. The returned plain
// pointer is valid as long as the point remains in a contour or is referenced elsewhere.
TTrueTypePointMSI *TContourMSI::InsertNewPoint(int Index, const TCoordinatePoint &aPoint, bool aOnCurve)
{
    TRefPtr<TTrueTypePointMSI> p(std::make_unique<TTrueTypePointMSI>(aPoint, aOnCurve));
    Insert(Index, p.get());
    return p.get();
}

TTrueTypePointMSI *TContourMSI::AddNewPoint(const TCoordinatePoint &aPoint, bool aOnCurve)
{
    TRefPtr<TTrueTypePointMSI> p(std::make_unique<TTrueTypePointMSI>(aPoint, aOnCurve));
    Add(p.get());
    return p.get();
}

void TContourMSI::Assign(const TContour &Source)
{
    Clear();
    fBezierCurve = Source.BezierCurve();
    for (const TTrueTypePoint *p : Source)
        AddNewPoint(p->Coordinate, p->OnCurve);
    // The curve type has to be set before this, because InsertImpliedPoints does nothing for other
    // types. Implied points come first, so that the search for repeated neighbours also sees them.
    if (fBezierCurve == bcQuadraticTTF) {
        InsertImpliedPoints();
        RemoveAdjacentPoints();
    }
    // The walks in PointInContour and PointOnContour want to start on the curve. A contour
    // beginning with two off-curve points, as a cubic may, keeps its start.
    if (Count() >= 2 && !at(0)->OnCurve && at(1)->OnCurve)
        SetFirstPoint(1);
    FContourDirection = cdNotCalculated;
}

// The target is emptied before its curve type is set, so there are no old points for the change of
// type to act on. Virtual points are left out because two neighbouring off-curve points imply them
// anyway.
void TContourMSI::AssignTo(TContour &aContour) const
{
    aContour.Clear();
    aContour.SetBezierCurve(fBezierCurve, 1.0);
    for (const TTrueTypePointMSI *p : fItems)
        if (!p->IsVirtual())
            aContour.AddNewCoordinatePoint(p->Coordinate, p->OnCurve, {});
}

// Lets the measurements of TContour be used on a working contour. Each call builds a full copy,
// which is why ContourDirection keeps its result.
std::unique_ptr<TContour> TContourMSI::plainCopy() const
{
    auto c = std::make_unique<TContour>(fBezierCurve);
    AssignTo(*c);
    return c;
}

// Both contours refer to the same point objects afterwards, so moving a point or changing its
// links affects both. The curve type is not copied; ListCopy adds that.
void TContourMSI::BasicCopy(const TContourMSI &Source)
{
    if (&Source == this)
        return;
    Clear();
    for (TTrueTypePointMSI *p : Source.fItems)
        Add(p);
}

void TContourMSI::ListCopy(const TContourMSI &Source)
{
    BasicCopy(Source);
    fBezierCurve = Source.fBezierCurve;
}

void TContourMSI::InsertImpliedPoints()
{
    if (fBezierCurve != bcQuadraticTTF || Count() < 2)
        return;
    // Goes backwards so that an insertion does not shift the points still to be visited. The last
    // point is paired with the first, since the contour is closed. Off-curve neighbours (0,0) and
    // (10,20) get a virtual on-curve point (5,10) between them.
    for (int a = Count() - 1; a >= 0; --a) {
        const TTrueTypePointMSI *p = at(a);
        const TTrueTypePointMSI *q = at(a + 1 < Count() ? a + 1 : 0);
        if (!p->OnCurve && !q->OnCurve) {
            TTrueTypePointMSI *m = InsertNewPoint(a + 1, mid(p->Coordinate, q->Coordinate), true);
            m->MarkVirtual();
        }
    }
}

void TContourMSI::RemoveAdjacentPoints()
{
    if (Count() < 2)
        return;
    // Deletes the earlier point of an equal pair and keeps the later one. Going backwards leaves
    // the indexes still to come valid, and the last point is compared with the first. At least one
    // point remains.
    for (int i = Count() - 1; i >= 0 && Count() >= 2; --i) {
        if (i >= Count())
            continue;
        if (at(i)->IsEqual(*RealPoint(i + 1)))
            Delete(i);
    }
}

// Equality ignores the starting point and the direction, but needs the same number of points with
// the same on-curve flags. Two empty contours are not equal.
bool TContourMSI::IsEqual(const TContourMSI &OtherContour) const
{
    const int n = Count();
    if (n == 0 || n != OtherContour.Count())
        return false;
    // Equal contours have the same box within the point tolerance.
    const TDoubleRect a = ControlBox(), b = OtherContour.ControlBox();
    if (std::fabs(a.Left - b.Left) > 1e-6 || std::fabs(a.Right - b.Right) > 1e-6 || std::fabs(a.Top - b.Top) > 1e-6 ||
        std::fabs(a.Bottom - b.Bottom) > 1e-6)
        return false;
    // Tries each point as the start of the other contour, in the same direction. For four points
    // and k = 1 the order is 1, 2, 3, 0.
    for (int k = 0; k < n; ++k) {
        int i = 0;
        while (i < n && samePoint(*OtherContour.at(i), *at((k + i) % n)))
            ++i;
        if (i == n)
            return true;
    }
    // The same in the opposite direction: for four points and k = 1 the order is 1, 0, 3, 2.
    for (int k = 0; k < n; ++k) {
        int i = 0;
        while (i < n && samePoint(*OtherContour.at(i), *at(((n + k - i) % n + n) % n)))
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

int TContourMSI::GetIndexOfEqualPointByPoint(const TTrueTypePoint &aPoint) const
{
    if (IsEmpty() || outsideBox(ControlBox(), aPoint.Coordinate))
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (samePoint(*at(i), aPoint))
            return i;
    return -1;
}

// Returns -1 for an invalid index, or for an off-curve point when only on-curve ones are wanted.
// Within the same contour the point itself is passed over, so a hit means a second point at the
// same place.
int TContourMSI::GetIndexOfEqualPoint(const TContourMSI &aContour, int aIndex, bool aOnlyOncurve) const
{
    if (!aContour.ValidIndex(aIndex))
        return -1;
    const TTrueTypePointMSI *p = aContour.at(aIndex);
    if (aOnlyOncurve && !p->OnCurve)
        return -1;
    if (IsEmpty() || outsideBox(ControlBox(), p->Coordinate))
        return -1;
    const bool self = &aContour == this;
    for (int i = 0; i < Count(); ++i) {
        if (self && i == aIndex)
            continue;
        if (samePoint(*at(i), *p))
            return i;
    }
    return -1;
}

// Counts links, not points: a point linked twice to the contour adds two.
int TContourMSI::NumberOfConnectionsWithContour(const TContourMSI *aContour) const
{
    int n = 0;
    for (const TTrueTypePointMSI *p : fItems)
        for (const auto &item : p->CrossContourPointList.TheList)
            if (item->Contour == aContour)
                ++n;
    return n;
}

// Clears the links held by these points only. Links that other points hold to them stay, while
// contours sharing these point objects lose the links too.
void TContourMSI::ClearConnections()
{
    for (TTrueTypePointMSI *p : fItems)
        p->CrossContourPointList.Clear();
}

TContourDirection TContourMSI::ContourDirection()
{
    if (FContourDirection == cdNotCalculated)
        FContourDirection = plainCopy()->ContourDirection();
    return FContourDirection;
}

void TContourMSI::ChangeDirection()
{
    // Remembered before Reverse, which may reset the cached value, so a known direction can be
    // flipped without measuring again. An uncalculated one stays so and is worked out on demand.
    const TContourDirection d = FContourDirection;
    Reverse();
    FContourDirection = d == cdClockwise ? cdCounterClockwise : d == cdCounterClockwise ? cdClockwise : d;
}

double TContourMSI::CalcContourAngle() const
{
    return plainCopy()->CalcContourAngleInternal();
}

double TContourMSI::CalcContourLength() const
{
    return plainCopy()->CalcContourLength();
}

// Bounds the control points, not the curve itself: for (0,0), (10,20), (20,0) Bottom is 20
// although the curve only reaches 10. It can therefore rule a point out, but never prove that one
// is inside. An empty contour gives a default box, which is not cached.
TDoubleRect TContourMSI::ControlBox() const
{
    if (IsEmpty())
        return {};
    if (fBoxValid)
        return fBox;
    TDoubleRect r{at(0)->Coordinate.X, at(0)->Coordinate.Y, at(0)->Coordinate.X, at(0)->Coordinate.Y};
    for (const TTrueTypePointMSI *p : fItems) {
        r.Left = std::min(r.Left, p->Coordinate.X);
        r.Right = std::max(r.Right, p->Coordinate.X);
        r.Top = std::min(r.Top, p->Coordinate.Y);
        r.Bottom = std::max(r.Bottom, p->Coordinate.Y);
    }
    fBox = r;
    fBoxValid = true;
    return r;
}

bool TContourMSI::PointInContour(double X, double Y) const
{
    const int n = Count();
    if (n < 2)
        return false;
    // Curves lie inside the box of their points: outside it, nothing can count.
    const TDoubleRect box = ControlBox();
    if (Y < box.Top - 1e-6 || Y > box.Bottom + 1e-6 || X > box.Right + 1e-6)
        return false;
    // An even-odd count of the chain's edges that cross the horizontal line
    // right of the test point; the chain is not stored, since this test runs
    // for every sample of every region.
    bool inside = false;
    auto edge = [&](const TCoordinatePoint &q, const TCoordinatePoint &r) {
        // The edge counts only if its ends lie on different sides of the line. Horizontal edges
        // thus drop out, and the division below never has a zero divisor.
        if ((lessEqualTolerant(q.Y, Y) && lessStrict(Y, r.Y)) || (lessEqualTolerant(r.Y, Y) && lessStrict(Y, q.Y))) {
            // Compares X with the place where the edge meets the line. For an edge from (10,0) to
            // (20,10) and Y = 5 that is X = 15: a test point at 12 flips the result, one at 16
            // does not.
            if (X - q.X < (r.X - q.X) * (Y - q.Y) / (r.Y - q.Y))
                inside = !inside;
        }
    };
    TChain<decltype(edge)> chain(edge);
    int i = 0;
    const bool quadratic = fBezierCurve == bcQuadraticTTF;
    while (i < n) {
        const TTrueTypePointMSI *r = at(i);
        const TTrueTypePointMSI *s = RealPoint(i + 1);
        // The index has to stand at a segment start. In a quadratic contour with its implied
        // points stored, a control point is followed by its on-curve end, so a curve takes two
        // steps and a line one.
        if (quadratic) {
            if (s->OnCurve) {
                chain.Add(r->Coordinate);
                chain.Add(s->Coordinate);
                i += 1;
            } else {
                flattenQuadratic(chain, TBezierQuadratic{r->Coordinate, s->Coordinate, RealPoint(i + 2)->Coordinate}, Y,
                                 1.0, 0);
                i += 2;
            }
        } else {
            const TTrueTypePointMSI *t = RealPoint(i + 2);
            // A cubic needs two off-curve points in a row; otherwise the walk goes straight to the
            // next point.
            if (s->OnCurve || t->OnCurve) {
                chain.Add(r->Coordinate);
                chain.Add(s->Coordinate);
                i += 1;
            } else {
                flattenCubic(chain, TBezierCubic{r->Coordinate, s->Coordinate, t->Coordinate, RealPoint(i + 3)->Coordinate},
                             Y, 1.0, 0);
                i += 3;
            }
        }
    }
    chain.Close();
    return inside;
}

// The margin is inclusive. A contour of one point or none has no outline to be on.
bool TContourMSI::PointOnContour(const TCoordinatePoint &aPoint, double aMargin) const
{
    // The test of TContour::PointOnOutline, segment by segment on the working
    // contour itself (implied points give the same curves): no copy, and only
    // segments whose control box comes within the margin are measured.
    if (Count() <= 1)
        return false;
    const TDoubleRect box = ControlBox();
    if (aPoint.X < box.Left - aMargin || aPoint.X > box.Right + aMargin || aPoint.Y < box.Top - aMargin ||
        aPoint.Y > box.Bottom + aMargin)
        return false;
    bool found = false;
    auto test = [&](const TContourMSISegment &s, bool &abort) {
        // The number of points the segment type uses; the remaining fields must not widen the box.
        const int k = s.SegmentType == stLine ? 2 : s.SegmentType == stQuadratic ? 3 : s.SegmentType == stCubic ? 4 : 1;
        const TCoordinatePoint pts[4] = {s.fPoint1, s.fPoint2, s.fPoint3, s.fPoint4};
        double l = pts[0].X, r = pts[0].X, t = pts[0].Y, b = pts[0].Y;
        for (int i = 1; i < k; ++i) {
            l = std::min(l, pts[i].X), r = std::max(r, pts[i].X);
            t = std::min(t, pts[i].Y), b = std::max(b, pts[i].Y);
        }
        if (aPoint.X < l - aMargin || aPoint.X > r + aMargin || aPoint.Y < t - aMargin || aPoint.Y > b + aMargin)
            return;
        switch (s.SegmentType) {
        case stPoint: found = TIntersecting::DistanceBetweenPoints(s.fPoint1, aPoint) <= aMargin; break;
        case stLine: found = TIntersecting::DistancePointToLineEx(aPoint, s.ToLine()) <= aMargin; break;
        case stQuadratic:
            found = TIntersecting::FindNearestPointOnBezierMargin(s.Quadratic(), aPoint, 0, 1, aMargin, {}).Found;
            break;
        case stCubic:
            found = TIntersecting::FindNearestPointOnBezierCubicMargin(s.Cubic(), aPoint, 0, 1, aMargin, {}).Found;
            break;
        default: break;
        }
        // Stops the walk at the first hit, since the next segment measured would overwrite found.
        abort = found;
    };
    const int n = Count();
    // The faster walk below relies on starting at an on-curve point, so other contours are walked
    // segment by segment.
    if (!at(0)->OnCurve) {
        IterateSegments(test);
        return found;
    }
    // The segments from index 0 start at every on-curve point and never
    // reach past the next one, and every segment lies inside the box of the
    // points from its start to that next on-curve point: a stretch whose box
    // misses the margin is passed without building its segments.
    const int last = n - 1;
    int i = 0;
    bool abort = false;
    while (i <= last && !abort) {
        // Looks for the next on-curve point, passing the end of the list if necessary. The bound
        // of one full round ends the search when point i is the only one on the curve.
        int j = i + 1;
        while (j < i + n && !RealPoint(j)->OnCurve)
            ++j;
        double l = at(i)->Coordinate.X, r = l, t = at(i)->Coordinate.Y, b = t;
        for (int k = i + 1; k <= j; ++k) {
            const TCoordinatePoint &c = RealPoint(k)->Coordinate;
            l = std::min(l, c.X), r = std::max(r, c.X);
            t = std::min(t, c.Y), b = std::max(b, c.Y);
        }
        if (aPoint.X >= l - aMargin && aPoint.X <= r + aMargin && aPoint.Y >= t - aMargin && aPoint.Y <= b + aMargin) {
            int idx = i;
            // GetSegment moves idx to the next segment start. A stretch can hold several
            // quadratics: with on-curve points at 0 and 3 and control points at 1 and 2, the
            // segments start at 0 and 1, and idx then reaches 3 and stops.
            while (idx < j && idx <= last && !abort) {
                const TContourMSISegment segment = GetSegment(idx);
                if (segment.SegmentType != stUndefined)
                    test(segment, abort);
            }
        }
        i = j;
    }
    return found;
}

// Gives a sample point on the outline between point Index and the next one, used to tell the side
// on which that piece lies.
TCoordinatePoint TContourMSI::HalfWayAfterPoint(int Index) const
{
    if (fBezierCurve == bcCubicCFF && Count() >= 4 && !(RealPoint(Index)->OnCurve && RealPoint(Index + 1)->OnCurve)) {
        // A leg of a cubic's control polygon: the curve point over that leg
        // (the quadratic formula would give a point beside the curve).
        int start = Index;
        int leg = 0;
        // Steps back to the curve's start, counting the legs. Legs 0, 1 and 2 give the curve
        // parameters 1/6, 1/2 and 5/6.
        while (!RealPoint(start)->OnCurve && leg < 3)
            --start, ++leg;
        if (RealPoint(start)->OnCurve && !RealPoint(start + 1)->OnCurve && !RealPoint(start + 2)->OnCurve &&
            RealPoint(start + 3)->OnCurve)
            return CubicPointAt(TBezierCubic{RealPoint(start)->Coordinate, RealPoint(start + 1)->Coordinate,
                                             RealPoint(start + 2)->Coordinate, RealPoint(start + 3)->Coordinate},
                                (leg + 0.5) / 3);
    }
    if (fBezierCurve != bcCubicCFF && Count() >= 3 && !(RealPoint(Index)->OnCurve && RealPoint(Index + 1)->OnCurve)) {
        // A leg of a quadratic's control polygon: likewise the curve point
        // over that leg. The leg's middle lies beside the curve by a quarter
        // of its bulge, on the wrong side of a contour that grazes the curve.
        const int start = RealPoint(Index)->OnCurve ? Index : Index - 1;
        // For (0,0), (10,20), (20,0) the first leg gives (5,7.5) at parameter 0.25, whereas the
        // middle of the leg would be (5,10).
        if (RealPoint(start)->OnCurve && !RealPoint(start + 1)->OnCurve && RealPoint(start + 2)->OnCurve)
            return QuadraticPointAt(TBezierQuadratic{RealPoint(start)->Coordinate, RealPoint(start + 1)->Coordinate,
                                                     RealPoint(start + 2)->Coordinate},
                                    start == Index ? 0.25 : 0.75);
    }
    // Reached for straight pieces and for point patterns that form no complete curve.
    return mid(locationOf(*this, Index), locationOf(*this, Index + 1));
}

// Tells where a sample of the other contour lies relative to this one. Beyond 0.05 the inside test
// decides, and within 0.0001 the sample is on the contour. A distance between the two, such as
// 0.03, needs the search along the run.
TPointLocation TContourMSI::PointLocationHalfWayAfterPoint(const TContourMSI &aOtherContour, int aPointIndex) const
{
    const TCoordinatePoint p = aOtherContour.HalfWayAfterPoint(aPointIndex);
    if (!PointOnContour(p, kSampleClearance))
        return PointInContour(p.X, p.Y) ? plInside : plOutside;
    if (PointOnContour(p, 0.0001))
        return plOnContour;
    // The sample lies so close to this contour that rounding decides its
    // side: typically a short piece between a crossing and the next point,
    // whose crossing was placed a few hundredths off the exact curves. The
    // other contour stays on one side up to its next crossing, so a sample
    // farther along its run, away from the crossing, tells the side.
    const bool crossingFirst = aOtherContour.RealPoint(aPointIndex)->HasConnections();
    const bool crossingLast = aOtherContour.RealPoint(aPointIndex + 1)->HasConnections();
    // A link at exactly one end shows which way leads off the crossing: forward if it is at the
    // first point, backward if at the last. With links at both ends or neither there is no such
    // way, and the original sample decides.
    if (crossingFirst != crossingLast) {
        const int step = crossingFirst ? 1 : -1;
        int i = aPointIndex;
        for (int k = 1; k < aOtherContour.Count(); ++k) {
            // The point the run passes on its way to the next half-way point.
            const TTrueTypePointMSI *passed = aOtherContour.RealPoint(step > 0 ? i + 1 : i);
            // Past another link or a point lying on this contour the run may change sides, so
            // samples from there on say nothing about the piece in question.
            if (passed->HasConnections() || (passed->OnCurve && PointOnContour(passed->Coordinate, 0.0001)))
                break;
            i += step;
            const TCoordinatePoint q = aOtherContour.HalfWayAfterPoint(i);
            if (!PointOnContour(q, kSampleClearance))
                return PointInContour(q.X, q.Y) ? plInside : plOutside;
            if (PointOnContour(q, 0.0001))
                break;
        }
    }
    // No clearer sample was found, so the inside test on the original one has to settle it.
    return PointInContour(p.X, p.Y) ? plInside : plOutside;
}

// Takes one sample for each edge not shared with B and combines the votes: osInside or osOutside
// when they agree, osOverlapping when they differ. osNotOverlapping here also means that no sample
// voted.
TOverlapStatus TContourMSI::OverlapStatusOneWay(const TContourMSI &B) const
{
    TOverlapStatus r = osNotOverlapping;
    const int n = Count();
    const int m = B.Count();
    if (n == 0 || m == 0)
        return r;
    // Runs of B equal to a run of A, forward or backward.
    const TDoubleRect bBox = B.ControlBox();
    auto same = [](const TTrueTypePointMSI *p, const TTrueTypePointMSI *q) {
        return p == q || (p->OnCurve == q->OnCurve && std::fabs(p->Coordinate.X - q->Coordinate.X) <= 1e-7 &&
                          std::fabs(p->Coordinate.Y - q->Coordinate.Y) <= 1e-7);
    };
    // Looks for the given points as consecutive points of B, in either direction, because
    // neighbouring contours may run along a shared edge in opposite ways.
    auto bHasRun = [&](const TTrueTypePointMSI *const *pts, int len) {
        const TCoordinatePoint &a0 = pts[0]->Coordinate;
        if (a0.X < bBox.Left - 1e-6 || a0.X > bBox.Right + 1e-6 || a0.Y < bBox.Top - 1e-6 || a0.Y > bBox.Bottom + 1e-6)
            return false;
        for (int j = 0; j < m; ++j) {
            const TTrueTypePointMSI *b0 = B.P(j);
            const bool startsFwd = same(b0, pts[0]);
            const bool startsBwd = same(b0, pts[len - 1]);
            if (!startsFwd && !startsBwd)
                continue;
            bool fwd = startsFwd, bwd = startsBwd;
            for (int k = 1; k < len && (fwd || bwd); ++k) {
                const TTrueTypePointMSI *bk = B.RealPoint(j + k);
                fwd = fwd && same(bk, pts[k]);
                bwd = bwd && same(bk, pts[len - 1 - k]);
            }
            if (fwd || bwd)
                return true;
        }
        return false;
    };
    const bool cubic = fBezierCurve == bcCubicCFF;
    // Cubic contours are walked from an on-curve point so that the cursor
    // stays on segment starts.
    int first = 0;
    if (cubic)
        while (first < n && !at(first)->OnCurve)
            ++first;
    // Without an on-curve point there is no better start than index 0.
    if (first == n)
        first = 0;
    int c = 0;
    while (c < n) {
        const TTrueTypePointMSI *a[4] = {RealPoint(first + c), RealPoint(first + c + 1), RealPoint(first + c + 2),
                                         RealPoint(first + c + 3)};
        TCoordinatePoint sample;
        if (cubic && a[0]->OnCurve && !a[1]->OnCurve && !a[2]->OnCurve && a[3]->OnCurve) {
            // A cubic edge: shared when B runs the same four points; its
            // sample lies on the curve.
            if (bHasRun(a, 4)) {
                c += 3;
                continue;
            }
            sample = CubicPointAt(TBezierCubic{a[0]->Coordinate, a[1]->Coordinate, a[2]->Coordinate, a[3]->Coordinate}, 0.5);
            c += 3;
        } else if (a[1]->OnCurve) {
            if (bHasRun(a, 2)) {
                c += 1;
                continue;
            }
            sample = mid(a[0]->Coordinate, a[1]->Coordinate);
            c += 1;
        } else {
            if (bHasRun(a, 3)) {
                // One step is enough: the control point and the curve's end, which come next as a
                // pair, belong to the same run of B and are skipped as well.
                c += 1;
                continue;
            }
            sample = QuadraticPointAt(TBezierQuadratic{a[0]->Coordinate, a[1]->Coordinate, a[2]->Coordinate}, 0.5);
            c += 2;
        }
        // A sample more than 0.001 outside B's box is outside B, so neither the distance nor the
        // inside test is needed.
        const bool nearBox = sample.X >= bBox.Left - 0.001 && sample.X <= bBox.Right + 0.001 &&
                             sample.Y >= bBox.Top - 0.001 && sample.Y <= bBox.Bottom + 0.001;
        // A sample this close to B is on it or too close to tell its side
        // (a piece of no size beside a crossing): it does not vote.
        if (nearBox && B.PointOnContour(sample, kSampleClearance))
            continue;
        // The first vote sets the status and an opposite one turns it into osOverlapping. Votes of
        // inside, inside, outside give osInside, osInside, osOverlapping, after which no further
        // sample could change the result.
        if (nearBox && B.PointInContour(sample.X, sample.Y))
            r = r == osNotOverlapping ? osInside : r == osOutside ? osOverlapping : r;
        else
            r = r == osNotOverlapping ? osOutside : r == osInside ? osOverlapping : r;
        if (r == osOverlapping)
            return r;
    }
    return r;
}

TOverlapStatus TContourMSI::OverlapStatus(const TContourMSI &B) const
{
    if (IsEmpty() || B.IsEmpty())
        return osNotOverlapping;
    // Contours whose boxes lie apart have every sample outside the other: the
    // two one-way passes would end in osNotOverlapping.
    const TDoubleRect a = ControlBox(), b = B.ControlBox();
    if (a.Right < b.Left - 0.01 || b.Right < a.Left - 0.01 || a.Bottom < b.Top - 0.01 || b.Bottom < a.Top - 0.01)
        return osNotOverlapping;
    // Has to come before the one-way passes: equal contours share their edges, so no sample would
    // vote and they would pass for not overlapping.
    if (IsEqual(B))
        return osEqual;
    const TOverlapStatus r = OverlapStatusOneWay(B);
    if (r == osOverlapping || r == osInside)
        return r;
    // Samples of B found inside this contour mean that this one encloses B, reported as osOutside.
    // So osOutside means "encloses" here, but "samples lie outside" in the one-way pass. If B's
    // samples lie outside as well, the contours are apart.
    const TOverlapStatus s = B.OverlapStatusOneWay(*this);
    if (s == osInside)
        return osOutside;
    if (s == osOutside)
        return osNotOverlapping;
    return r;
}

// Builds the segment that starts at Index and moves Index to the start of the next one. Index is
// not wrapped, so a caller can tell from it when the walk has passed the last point.
TContourMSISegment TContourMSI::GetSegment(int &Index) const
{
    TContourMSISegment seg;
    seg.Source = const_cast<TContourMSI *>(this);
    const int n = Count();
    if (n == 0) {
        ++Index;
        return seg;
    }
    if (n == 1) {
        seg.SegmentType = stPoint;
        seg.fPoint1 = at(0)->Coordinate;
        seg.PointMSIFirst = at(0);
        ++Index;
        return seg;
    }
    const int ir = RealIndex(Index);
    TTrueTypePointMSI *r = at(ir);
    TTrueTypePointMSI *s = RealPoint(ir + 1);
    TTrueTypePointMSI *t = RealPoint(ir + 2);
    TTrueTypePointMSI *u = RealPoint(ir + 3);
    const bool quadratic = fBezierCurve == bcQuadraticTTF;
    seg.FirstIndex = ir;
    seg.PointMSIFirst = r->OnCurve ? r : nullptr;
    // An implied end has no point object, so PointMSILast is null and LastIndex names the control
    // point before it.
    auto end = [&](int offset, TTrueTypePointMSI *p, bool stored) {
        seg.LastIndex = RealIndex(ir + offset);
        seg.PointMSILast = stored ? p : nullptr;
    };
    if (r->OnCurve && s->OnCurve) {
        seg.SegmentType = stLine;
        seg.fPoint1 = r->Coordinate;
        seg.fPoint2 = s->Coordinate;
        end(1, s, true);
        Index += 1;
    } else if (quadratic && r->OnCurve && !s->OnCurve && t->OnCurve) {
        seg.SegmentType = stQuadratic;
        seg.fPoint1 = r->Coordinate, seg.fPoint2 = s->Coordinate, seg.fPoint3 = t->Coordinate;
        end(2, t, true);
        Index += 2;
    } else if (quadratic && r->OnCurve && !s->OnCurve && !t->OnCurve) {
        // Two control points in a row: the curve ends at the implied point between them, for
        // example (15,5) for (10,0) and (20,10). Index moves by one only, as the next curve is
        // found from this control point.
        seg.SegmentType = stQuadratic;
        seg.fPoint1 = r->Coordinate, seg.fPoint2 = s->Coordinate, seg.fPoint3 = mid(s->Coordinate, t->Coordinate);
        seg.VirtualPoints = {vpLast};
        end(1, s, false);
        Index += 1;
    } else if (!quadratic && r->OnCurve && !s->OnCurve && !t->OnCurve && u->OnCurve) {
        seg.SegmentType = stCubic;
        seg.fPoint1 = r->Coordinate, seg.fPoint2 = s->Coordinate, seg.fPoint3 = t->Coordinate, seg.fPoint4 = u->Coordinate;
        end(3, u, true);
        Index += 3;
    } else if (quadratic && !r->OnCurve && !s->OnCurve && t->OnCurve) {
        seg.SegmentType = stQuadratic;
        // The start is the implied point between the off-curve point at FirstIndex and the control
        // point after it, so there is no first point object either.
        seg.fPoint1 = mid(r->Coordinate, s->Coordinate), seg.fPoint2 = s->Coordinate, seg.fPoint3 = t->Coordinate;
        seg.VirtualPoints = {vpFirst};
        seg.PointMSIFirst = nullptr;
        end(2, t, true);
        Index += 2;
    } else if (quadratic && !r->OnCurve && !s->OnCurve && !t->OnCurve) {
        seg.SegmentType = stQuadratic;
        seg.fPoint1 = mid(r->Coordinate, s->Coordinate), seg.fPoint2 = s->Coordinate,
        seg.fPoint3 = mid(s->Coordinate, t->Coordinate);
        seg.VirtualPoints = {vpFirst, vpLast};
        seg.PointMSIFirst = nullptr;
        end(1, s, false);
        Index += 1;
    } else {
        // No segment starts here, for instance at a control point whose neighbour is its on-curve
        // end. The segment is rebuilt to drop the first point set above, and Index still advances
        // so that a walk cannot stall.
        seg = TContourMSISegment{};
        seg.Source = const_cast<TContourMSI *>(this);
        seg.FirstIndex = ir;
        seg.LastIndex = ir;
        Index += 1;
    }
    return seg;
}

TContourMSISegment TContourMSI::SegmentAt(int Index) const
{
    // Adds one round for a negative index, so -1 in a contour of six points means point 5. Indexes
    // past the end are wrapped by GetSegment.
    if (Index < 0 && Count() > 0)
        Index += Count();
    // GetSegment advances its argument, which has no use here, so it is given a copy.
    int i = Index;
    return GetSegment(i);
}

} // namespace vt
