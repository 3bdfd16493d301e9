// Crossings of working contours: every place where two contours (or one
// contour with itself) cross or touch becomes a point in both, and the two
// points are connected.
#include "model/outlines/ContourMSI.h"

#include "model/outlines/Intersecting.crossings.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

const QString kMixedCurves = QStringLiteral("Cannot combine cubic with quadratic curves");

bool finitePoint(const TCoordinatePoint &p)
{
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

} // namespace

// The visitor that carries one segment of contour A while the segments of B
// are examined.
class TContourMSIIterationIntersecting {
public:
    TCoordinateList TheIntersectingPoints;
    TCoordinateList TouchingPoints;
    TContourMSISegment Segment;
    bool Intersecting = false;
    bool SimilarCurve = false;
    // A point was inserted into one of the two contours: the indices of the
    // running walks are stale, so the pass ends and A's stretch is examined again.
    bool Inserted = false;

    void Init()
    {
        TheIntersectingPoints.clear();
        TouchingPoints.clear();
        Intersecting = false;
        SimilarCurve = false;
        Inserted = false;
    }

    bool EqualUnconnected(const TContourMSISegment &aSegment)
    {
        TTrueTypePointMSI *a[2] = {Segment.PointMSIFirst, Segment.PointMSILast};
        TTrueTypePointMSI *b[2] = {aSegment.PointMSIFirst, aSegment.PointMSILast};
        for (TTrueTypePointMSI *p : a)
            for (TTrueTypePointMSI *q : b)
                if (p && q && p != q && p->IsEqual(*q) && !p->IsConnectedWithPoint(q)) {
                    p->ConnectToOtherContour(aSegment.Source, q);
                    q->ConnectToOtherContour(Segment.Source, p);
                }
        return true;
    }

    void ProcessMatch(const TCoordinatePoint &aCrossPoint, bool aHasArea1, const TCrossArea &aArea1, bool aHasArea2,
                      const TCrossArea &aArea2)
    {
        if (aHasArea1 && aHasArea2 && TIntersecting::TouchingCrossAreas(aArea1, aArea2)) {
            TouchingPoints.AddCoordinateUnique(aCrossPoint);
        } else {
            Intersecting = true;
            TheIntersectingPoints.AddCoordinateUnique(aCrossPoint);
        }
    }
};

namespace {

// The three points before, at and after a crossing on one segment; false for
// a crossing inside a curve.
bool crossArea(const TContourMSISegment &s, const TCoordinatePoint &cp, TCrossArea &area)
{
    if (s.SegmentType == stLine) {
        if (s.PointIsFirst(cp))
            area = {s.GetPrevSegment().PointCloseToEnd(), cp, s.fPoint2};
        else if (s.PointIsLast(cp))
            area = {s.PointCloseToEnd(), cp, s.GetNextSegment().PointCloseToStart()};
        else
            area = {s.fPoint1, cp, s.fPoint2};
        return true;
    }
    if (s.PointIsFirst(cp)) {
        area = {s.GetPrevSegment().PointCloseToEnd(), cp, s.PointCloseToStart()};
        return true;
    }
    if (s.PointIsLast(cp)) {
        area = {s.PointCloseToEnd(), cp, s.GetNextSegment().PointCloseToStart()};
        return true;
    }
    return false;
}

// How one segment gets its point at a crossing: the stored end point, or a
// new point (with the curve split there).
struct CrossingSite {
    TContourMSISegment seg;
    TCoordinatePoint cross{};
    double t = 0;
    bool reuse = false;
    bool usable = true;
    TTrueTypePointMSI *start = nullptr;
    TTrueTypePointMSI *control1 = nullptr;
    TTrueTypePointMSI *control2 = nullptr;
    TTrueTypePointMSI *result = nullptr;
};

CrossingSite prepareSite(const TContourMSISegment &seg, const TCoordinatePoint &cp, double t, bool aFineEnd)
{
    CrossingSite s;
    s.seg = seg;
    s.cross = cp;
    s.t = t;
    if (seg.PointMSILast) {
        const TCoordinatePoint &e = seg.PointMSILast->Coordinate;
        s.reuse = aFineEnd ? e.IsEqual(cp) : TIntersecting::SamePointEx(e, cp);
    }
    if (s.reuse) {
        s.result = seg.PointMSILast;
        return s;
    }
    // Insertion needs the stored start point; the segments made only of
    // implied ends never occur once the implied points are stored.
    TContourMSI *c = seg.Source;
    s.start = seg.PointMSIFirst;
    if (!s.start || c->Count() == 0) {
        s.usable = false;
        return s;
    }
    if (seg.SegmentType == stQuadratic || seg.SegmentType == stCubic)
        s.control1 = c->RealPoint(seg.FirstIndex + 1);
    if (seg.SegmentType == stCubic)
        s.control2 = c->RealPoint(seg.FirstIndex + 2);
    if (!(t > 0 && t < 1) && seg.SegmentType != stLine)
        s.usable = false;
    return s;
}

void applySite(CrossingSite &s)
{
    if (s.reuse) {
        s.result->MarkReal();
        return;
    }
    TContourMSI *c = s.seg.Source;
    const int at = c->IndexOf(s.start) + 1;
    switch (s.seg.SegmentType) {
    case stLine: s.result = c->InsertNewPoint(at, s.cross, true); break;
    case stQuadratic: {
        s.start->MarkReal();
        if (s.seg.PointMSILast)
            s.seg.PointMSILast->MarkReal();
        TBezierQuadratic left, right;
        SplitQuadratic(s.seg.Quadratic(), s.t, left, right);
        s.control1->Coordinate = right.PointB;
        c->InsertNewPoint(at, left.PointB, false);
        s.result = c->InsertNewPoint(at + 1, s.cross, true);
        break;
    }
    case stCubic: {
        s.start->MarkReal();
        if (s.seg.PointMSILast)
            s.seg.PointMSILast->MarkReal();
        TBezierCubic left, right;
        SplitCubic(s.seg.Cubic(), s.t, left, right);
        s.control1->Coordinate = right.PointB;
        s.control2->Coordinate = right.PointC;
        c->InsertNewPoint(at, left.PointB, false);
        c->InsertNewPoint(at + 1, left.PointC, false);
        s.result = c->InsertNewPoint(at + 2, s.cross, true);
        break;
    }
    default: break;
    }
}

// Inserts (where needed) and connects the crossing of two segments; segA is
// the visitor's segment, whatever the argument order of the routine was.
void connectCrossing(TContourMSIIterationIntersecting &v, const TContourMSISegment &segA, double tA, bool fineA,
                     const TContourMSISegment &segB, double tB, bool fineB, const TCoordinatePoint &cp)
{
    if (!finitePoint(cp))
        return;
    CrossingSite a = prepareSite(segA, cp, tA, fineA);
    CrossingSite b = prepareSite(segB, cp, tB, fineB);
    if (!a.usable || !b.usable)
        return;
    if (a.reuse && b.reuse && (a.result == b.result || a.result->IsConnectedWithPoint(b.result)))
        return;
    TCrossArea areaA, areaB;
    const bool hasA = crossArea(segA, cp, areaA);
    const bool hasB = crossArea(segB, cp, areaB);
    // In one contour, insert at the later place first so that the earlier
    // insertion does not move it.
    const bool bFirst = segA.Source == segB.Source && segB.FirstIndex > segA.FirstIndex;
    if (bFirst) {
        applySite(b);
        applySite(a);
    } else {
        applySite(a);
        applySite(b);
    }
    if (!a.reuse || !b.reuse)
        v.Inserted = true;
    if (!a.result || !b.result || a.result == b.result || a.result->IsConnectedWithPoint(b.result))
        return;
    a.result->ConnectToOtherContour(segB.Source, b.result);
    b.result->ConnectToOtherContour(segA.Source, a.result);
    v.ProcessMatch(cp, hasA, areaA, hasB, areaB);
}

// The box of a segment's points, which holds its curve.
TDoubleRect segmentBox(const TContourMSISegment &s)
{
    const int k = s.SegmentType == stLine ? 2 : s.SegmentType == stQuadratic ? 3 : s.SegmentType == stCubic ? 4 : 1;
    const TCoordinatePoint pts[4] = {s.fPoint1, s.fPoint2, s.fPoint3, s.fPoint4};
    TDoubleRect r{pts[0].X, pts[0].Y, pts[0].X, pts[0].Y};
    for (int i = 1; i < k; ++i) {
        r.Left = std::min(r.Left, pts[i].X), r.Right = std::max(r.Right, pts[i].X);
        r.Top = std::min(r.Top, pts[i].Y), r.Bottom = std::max(r.Bottom, pts[i].Y);
    }
    return r;
}

// Boxes farther apart than this hold no crossing, touch or shared end point
// (crossings lie on both segments; nearby ones merge within 0.5 units).
constexpr double kApart = 1.0;

bool boxesApart(const TDoubleRect &a, const TDoubleRect &b)
{
    return a.Right < b.Left - kApart || b.Right < a.Left - kApart || a.Bottom < b.Top - kApart ||
           b.Bottom < a.Top - kApart;
}

void processSegmentPair(TContourMSIIterationIntersecting &v, const TDoubleRect &aBoxA, const TContourMSISegment &segB,
                        bool &Abort)
{
    const TContourMSISegment &segA = v.Segment;
    const TSegmentType ta = segA.SegmentType, tb = segB.SegmentType;
    if ((ta == stQuadratic && tb == stCubic) || (ta == stCubic && tb == stQuadratic))
        throw Exception(kMixedCurves);
    if (boxesApart(aBoxA, segmentBox(segB)))
        return;
    TCoordinateList excl;
    if (segA.Source == segB.Source) {
        if (segA.FirstIndex == segB.FirstIndex)
            return;
        if (segA.FirstIndex == segB.LastIndex)
            excl.AddCoordinateUnique(segA.Point1());
        if (segA.LastIndex == segB.FirstIndex)
            excl.AddCoordinateUnique(segA.LastPoint());
    }
    v.EqualUnconnected(segB);
    if (segA.PointMSIFirst)
        excl.AddCoordinateUnique(segA.PointMSIFirst->Coordinate);
    if (segB.PointMSIFirst)
        excl.AddCoordinateUnique(segB.PointMSIFirst->Coordinate);

    if (ta == stLine && tb == stLine) {
        TCoordinatePoint cp;
        if (TIntersecting::IntersectingLines(segA.ToLine(), segB.ToLine(), excl, cp))
            connectCrossing(v, segA, 0, false, segB, 0, false, cp);
    } else if ((ta == stLine) != (tb == stLine)) {
        // A line and a curve: the curve's parameter belongs to the curve.
        const bool aIsLine = ta == stLine;
        const TContourMSISegment &line = aIsLine ? segA : segB;
        const TContourMSISegment &curve = aIsLine ? segB : segA;
        TIntersectingLineBezier matches;
        if (curve.SegmentType == stQuadratic)
            TIntersecting::IntersectingBezierWithDoubleLine(curve.Quadratic(), line.ToLine(), excl,
                                                            &v.TheIntersectingPoints, matches);
        else if (curve.SegmentType == stCubic)
            TIntersecting::IntersectingBezierCubicWithDoubleLine(curve.Cubic(), line.ToLine(), excl,
                                                                 &v.TheIntersectingPoints, matches);
        else
            return;
        if (!matches.FoundIt())
            return;
        const TIntersectingMatchLineBezier m = matches.Match.first();
        const bool fineCurve = curve.SegmentType == stQuadratic;
        if (aIsLine)
            connectCrossing(v, segA, 0, false, segB, m.CrossT, fineCurve, m.CrossPoint);
        else
            connectCrossing(v, segA, m.CrossT, fineCurve, segB, 0, false, m.CrossPoint);
    } else if (ta == tb && (ta == stQuadratic || ta == stCubic)) {
        TIntersectingBeziers matches;
        if (ta == stQuadratic)
            TIntersecting::IntersectingBeziers(segB.Quadratic(), segA.Quadratic(), excl, &v.TheIntersectingPoints, matches);
        else
            TIntersecting::IntersectingBeziersCubic(segB.Cubic(), segA.Cubic(), excl, &v.TheIntersectingPoints, matches);
        if (!matches.FoundIt())
            return;
        const TIntersectingMatchBeziers m = matches.Match.first();
        connectCrossing(v, segA, m.CrossT2, false, segB, m.CrossT1, false, m.CrossPoint);
    }
    Abort = v.Intersecting || v.Inserted;
}

} // namespace

bool TContourMSIList::PrepairConnectionsBetweenTwoContours(TContourMSI *aContourA, TContourMSI *aContourB,
                                                          int aMaxCount, bool aOpen)
{
    TContourMSIIterationIntersecting visitor;
    // Contours of one curve kind whose boxes lie apart cannot cross.
    if (aContourA != aContourB && aContourA->BezierCurve() == aContourB->BezierCurve() && !aContourA->IsEmpty() &&
        !aContourB->IsEmpty() && boxesApart(aContourA->ControlBox(), aContourB->ControlBox()))
        return !(aContourB->Count() > aMaxCount || aContourA->Count() > std::max(aMaxCount, 20500));
    int i = 0;
    while (i < aContourA->Count()) {
        CheckTimeout();
        const int start = i;
        const TContourMSISegment seg = aContourA->GetSegment(i);
        if (aOpen && i >= aContourA->Count())
            break;
        if (seg.SegmentType == stLine || seg.SegmentType == stQuadratic || seg.SegmentType == stCubic) {
            visitor.Init();
            visitor.Segment = seg;
            const TDoubleRect boxA = segmentBox(seg);
            aContourB->IterateSegments(
                [&](const TContourMSISegment &segB, bool &Abort) { processSegmentPair(visitor, boxA, segB, Abort); });
            if (visitor.Intersecting || visitor.Inserted)
                i = start;
        }
        if (aContourB->Count() > aMaxCount || aContourA->Count() > std::max(aMaxCount, 20500))
            return false;
    }
    return true;
}

int TContourMSIList::SelfCrossingPointBound(int aCount)
{
    // Every crossing of a contour with itself adds two to six points to it, so
    // twice the count stops already a five-pointed star; the time-out still
    // bounds the work.
    return 8 * aCount + 40;
}

int TContourMSIList::PairCrossingPointBound(int aCountA, int aCountB)
{
    // Each crossing adds up to three points to each contour; two glyphs laid
    // over each other cross far more often than twenty extra points allow.
    return 4 * (aCountA + aCountB) + 40;
}

bool TContourMSIList::SplitSelfIntersectingContour(int Index)
{
    // The pieces are split further from a work list instead of by recursion,
    // so that a contour with very many self-crossings cannot exhaust the stack.
    std::vector<TContourMSI *> work{Get(Index)};
    bool first = true;
    while (!work.empty()) {
        TContourMSI *C = work.back();
        work.pop_back();
        if (!PrepairConnectionsBetweenTwoContours(C, C, SelfCrossingPointBound(C->Count()), false)) {
            if (first)
                return false;
            continue;
        }
        first = false;
        int i = 0, j = -1;
        for (; i < C->Count(); ++i) {
            if (!C->P(i)->OnCurve)
                continue;
            j = C->GetIndexOfEqualPoint(*C, i, true);
            if (j >= 0)
                break;
        }
        if (j < 0)
            continue;
        if (j < i)
            std::swap(i, j);
        TContourMSI *c1 = AddNew(C->BezierCurve());
        TContourMSI *c2 = AddNew(C->BezierCurve());
        for (int k = i; k < j; ++k)
            c1->Add(C->P(k));
        for (int k = j; k != i; k = C->NextIndex(k))
            c2->Add(C->P(k));
        c1->InsertImpliedPoints();
        c2->InsertImpliedPoints();
        Delete(IndexOf(C));
        work.push_back(c1);
        work.push_back(c2);
        CheckTimeout();
    }
    return true;
}

bool TContourMSIList::SplitSelfIntersectingContours()
{
    for (int i = GetCount() - 1; i >= 0; --i)
        if (i < GetCount() && !SplitSelfIntersectingContour(i))
            return false;
    for (int i = GetCount() - 1; i >= 0; --i)
        if (Get(i)->Count() < 3)
            Delete(i);
    for (const auto &c : ContourList)
        c->ClearConnections();
    return true;
}

} // namespace vt
