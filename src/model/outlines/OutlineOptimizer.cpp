#include "model/outlines/OutlineOptimizer.h"

#include "model/outlines/Intersecting.curves.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

using namespace TIntersecting;

// Strictly beyond both neighbours in x, or in y.
bool isExtreme(const TCoordinatePoint &p, const TCoordinatePoint &a, const TCoordinatePoint &b)
{
    return (p.X > a.X && p.X > b.X) || (p.X < a.X && p.X < b.X) || (p.Y > a.Y && p.Y > b.Y) || (p.Y < a.Y && p.Y < b.Y);
}

} // namespace

void TOutlineSegment::AddPoint(const TTrueTypePoint &aPoint)
{
    auto p = std::make_unique<TTrueTypePoint>();
    p->Assign(aPoint);
    Points.push_back(std::move(p));
}

void TOutlineSegment::AddFirst()
{
    if (!Points.empty())
        AddPoint(*Points.front());
}

void TOutlineSegment::AddSegment(const TOutlineSegment &aSegment)
{
    for (const auto &p : aSegment.Points)
        AddPoint(*p);
}

void TOutlineSegment::Assign(const TOutlineSegment &aOutlineSegment)
{
    if (&aOutlineSegment == this)
        return;
    Points.clear();
    AddSegment(aOutlineSegment);
}

void TOutlineSegment::AddToContour(TContour &aContour) const
{
    for (std::size_t i = 0; i + 1 < Points.size(); ++i)
        aContour.AddCopy(*Points[i]);
}

TTrueTypePoint &TOutlineSegment::point(int aIndex, int aOffset) const
{
    const int n = int(Points.size());
    return *Points[std::size_t(((aIndex + aOffset) % n + n) % n)];
}

void TOutlineSegment::reverse()
{
    std::reverse(Points.begin(), Points.end());
}

void TOutlineSegment::OptimizeSegment(double aTolerance)
{
    if (Points.size() <= 4)
        return;
    const double tolerance = std::clamp(aTolerance, 0.25, 500.0);
    TOutlineSegment t(fBezierCurve);
    t.Assign(*this);
    t.reverse();
    const bool merged = t.FitCurves(tolerance);
    t.reverse();
    if (merged)
        t.FitCurves(tolerance / 2);
    t.RemoveRedundantSegmentPoints();
    RemoveRedundantSegmentPoints();
    if (t.Points.size() < Points.size())
        Assign(t);
}

bool TOutlineSegment::FitCurves(double aTolerance)
{
    bool result = false;
    auto removeAll = [&](std::initializer_list<TTrueTypePoint *> doomed) {
        for (TTrueTypePoint *d : doomed)
            Points.erase(std::find_if(Points.begin(), Points.end(), [&](const auto &p) { return p.get() == d; }));
    };
    if (fBezierCurve == bcQuadraticTTF) {
        if (Points.size() < 5)
            return false;
        for (int i = 0; i < int(Points.size()) && Points.size() >= 5; ++i) {
            TTrueTypePoint *p[5];
            for (int k = 0; k < 5; ++k)
                p[k] = &point(i, k);
            if (!(p[0]->OnCurve && !p[1]->OnCurve && p[2]->OnCurve && !p[3]->OnCurve && p[4]->OnCurve))
                continue;
            if (p[0] == p[4] || isExtreme(p[2]->Coordinate, p[0]->Coordinate, p[4]->Coordinate) ||
                IsInflection(p[0]->Coordinate, p[1]->Coordinate, p[2]->Coordinate, p[3]->Coordinate, p[4]->Coordinate))
                continue;
            const TQuadraticJoin j = QuadraticJoinTest(p[0]->Coordinate, p[1]->Coordinate, p[2]->Coordinate,
                                                       p[3]->Coordinate, p[4]->Coordinate, true);
            if (!j.Found || !(j.Distance < aTolerance))
                continue;
            p[1]->Coordinate = j.C;
            removeAll({p[2], p[3]});
            result = true;
        }
        return result;
    }
    if (Points.size() < 7)
        return false;
    for (int i = 0, guard = 0; i < int(Points.size()) && Points.size() >= 7 && guard < 8 * int(Points.size()) + 8; ++guard) {
        TTrueTypePoint *p[7];
        for (int k = 0; k < 7; ++k)
            p[k] = &point(i, k);
        const bool pattern = p[0]->OnCurve && !p[1]->OnCurve && !p[2]->OnCurve && p[3]->OnCurve && !p[4]->OnCurve &&
                             !p[5]->OnCurve && p[6]->OnCurve && p[0] != p[6];
        if (pattern && !isExtreme(p[3]->Coordinate, p[0]->Coordinate, p[6]->Coordinate)) {
            const TCubicJoin j = JoinBezierCubic(p[0]->Coordinate, p[1]->Coordinate, p[2]->Coordinate, p[3]->Coordinate,
                                                 p[4]->Coordinate, p[5]->Coordinate, p[6]->Coordinate, aTolerance, false);
            if (j.Found && j.Error <= aTolerance) {
                p[1]->Coordinate = j.C1;
                p[2]->Coordinate = j.C2;
                p[1]->MarkReal();
                p[2]->MarkReal();
                removeAll({p[3], p[4], p[5]});
                result = true;
                continue;
            }
        }
        ++i;
    }
    return result;
}

void TOutlineSegment::RemoveRedundantSegmentPoints()
{
    if (fBezierCurve != bcQuadraticTTF)
        return;
    if (Points.size() > 2) {
        for (int a = int(Points.size()) - 2; a >= 1; --a) {
            if (a + 1 >= int(Points.size()))
                continue;
            const TTrueTypePoint &prev = *Points[std::size_t(a - 1)], &cur = *Points[std::size_t(a)],
                                 &next = *Points[std::size_t(a + 1)];
            if (prev.OnCurve && !cur.OnCurve && next.OnCurve &&
                DistanceBetweenPoints(cur.Coordinate, PointBetween(prev.Coordinate, next.Coordinate)) < 0.75)
                Points.erase(Points.begin() + a);
        }
    }
    if (Points.size() >= 3) {
        for (int b = int(Points.size()) - 2; b >= 1; --b) {
            if (b + 1 >= int(Points.size()) || Points.size() < 3)
                continue;
            if (IsRedundantOnBetweenOffs(point(b, -2), point(b, -1), point(b, 0), point(b, 1), point(b, 2)))
                Points.erase(Points.begin() + b);
        }
    }
}

void TOutlineOptimizer::OptimizeOutline(TContour &aContour)
{
    Segments.clear();
    if (aContour.BezierCurve() == bcQuadraticTTF)
        quadraticPass(aContour);
    else
        cubicPass(aContour);
    Segments.clear();
}

void TOutlineOptimizer::closeAndRebuild(TContour &c)
{
    if (Segments.size() == 1) {
        Segments.front()->AddFirst();
    } else if (Segments.size() > 1 && !Segments.back()->IsEmpty() && c.Closed()) {
        Segments.back()->AddSegment(*Segments.front());
        Segments.erase(Segments.begin());
        std::rotate(Segments.begin(), Segments.end() - 1, Segments.end());
    }
    for (auto &s : Segments)
        s->OptimizeSegment(Tolerance);
    c.Clear();
    for (const auto &s : Segments)
        s->AddToContour(c);
}

void TOutlineOptimizer::quadraticPass(TContour &c)
{
    if (c.Count() < 2)
        return;
    std::vector<TCoordinatePoint> originalOn;
    for (const TTrueTypePoint *p : c)
        if (p->OnCurve)
            originalOn.push_back(p->Coordinate);
    c.MarkAllOrg();
    c.InsertOnCurveExtremePoints(true, nullptr, true, false, TDoubleRect{});
    c.AddOnCurvesBetweenOffCurves();
    if (c.Count() > 4) {
        for (int i = 0; i < c.Count() && c.Count() > 4; ++i) {
            TTrueTypePoint *p[6];
            for (int k = 0; k < 6; ++k)
                p[k] = c.PointNear(i, k);
            if (!(p[0]->OnCurve && !p[1]->OnCurve && p[2]->OnCurve && p[3]->OnCurve && !p[4]->OnCurve && p[5]->OnCurve))
                continue;
            const double cDist = DistancePointToLine(
                p[2]->Coordinate,
                TLineDouble{QuadraticPointAt(TBezierQuadratic{p[0]->Coordinate, p[1]->Coordinate, p[3]->Coordinate}, 0.5),
                            p[3]->Coordinate});
            const double eDist = DistancePointToLine(
                p[3]->Coordinate,
                TLineDouble{QuadraticPointAt(TBezierQuadratic{p[5]->Coordinate, p[4]->Coordinate, p[2]->Coordinate}, 0.5),
                            p[2]->Coordinate});
            if (cDist < Tolerance && eDist < Tolerance) {
                p[2]->Coordinate = PointBetween(p[2]->Coordinate, p[3]->Coordinate);
                c.Delete(c.IndexOf(p[3]));
            }
        }
    }
    c.InsertOnCurveExtremePoints(true, nullptr, true, false, TDoubleRect{});
    c.AddOffCurvesBetweenOnCurves();
    // Runs are cut only from closed contours of enough points; others are
    // only cleaned.
    const bool startsOn = c.Count() > 0 && c.Items(0)->OnCurve;
    if (c.Count() >= 5 && c.Closed()) {
        Segments.push_back(std::make_unique<TOutlineSegment>(bcQuadraticTTF));
        for (int i = startsOn ? 0 : 1; i < c.Count(); i += 2) {
            const TTrueTypePoint *a0 = c.RealPoint(i), *a1 = c.RealPoint(i + 1), *a2 = c.RealPoint(i + 2),
                                 *a4 = c.RealPoint(i + 4);
            Segments.back()->AddPoint(*a0);
            Segments.back()->AddPoint(*a1);
            if (isExtreme(a2->Coordinate, a0->Coordinate, a4->Coordinate)) {
                Segments.back()->AddPoint(*a2);
                Segments.push_back(std::make_unique<TOutlineSegment>(bcQuadraticTTF));
            }
        }
        closeAndRebuild(c);
        if (c.Closed() && !startsOn && c.Count() > 0)
            c.SetFirstPoint(c.Count() - 1);
    }
    c.DeleteRedundantPoints(0.25, 0.25);
    c.FixDuplicateKnots();
    // Points the pass made explicit that lie exactly between their two
    // handles go back to being implied: the pass adds no point of its own.
    for (int i = c.Count() - 1; i >= 0 && c.Count() >= 3; --i) {
        if (i >= c.Count())
            continue;
        const TTrueTypePoint *p = c.Items(i), *prev = c.RealPoint(i - 1), *next = c.RealPoint(i + 1);
        if (!p->OnCurve || prev->OnCurve || next->OnCurve ||
            !p->Coordinate.IsEqual(PointBetween(prev->Coordinate, next->Coordinate)))
            continue;
        const bool original = std::any_of(originalOn.begin(), originalOn.end(),
                                          [&](const TCoordinatePoint &o) { return o.IsEqual(p->Coordinate); });
        if (!original)
            c.Delete(i);
    }
}

void TOutlineOptimizer::cubicPass(TContour &c)
{
    if (c.Count() < 2)
        return;
    if (ForceOnCurveExtremePoints)
        c.InsertOnCurveExtremePoints(true, nullptr, true, false, TDoubleRect{});
    c.AddOffCurvesBetweenOnCurves();
    if (c.Count() >= 7 && c.Closed()) {
        int i = 0;
        while (i < 3 && !c.Items(i)->OnCurve)
            ++i;
        Segments.push_back(std::make_unique<TOutlineSegment>(bcCubicCFF));
        for (; i < c.Count(); i += 3) {
            const TTrueTypePoint *p0 = c.RealPoint(i), *p1 = c.RealPoint(i + 1), *p2 = c.RealPoint(i + 2),
                                 *p3 = c.RealPoint(i + 3), *p6 = c.RealPoint(i + 6);
            const bool brk = isExtreme(p3->Coordinate, p0->Coordinate, p6->Coordinate) ||
                             SamePoint(p3->Coordinate, p0->Coordinate, 0.1) ||
                             SamePoint(p3->Coordinate, p6->Coordinate, 0.1) ||
                             std::fabs(std::fabs(c.AngleAtIndex(c.RealIndex(i + 3))) - 180) > 10;
            Segments.back()->AddPoint(*p0);
            Segments.back()->AddPoint(*p1);
            Segments.back()->AddPoint(*p2);
            if (brk) {
                Segments.back()->AddPoint(*p3);
                Segments.push_back(std::make_unique<TOutlineSegment>(bcCubicCFF));
            }
        }
        closeAndRebuild(c);
    }
    c.DeleteRedundantPoints(0.25, 0.25);
}

void TContour::OptimizeContour(double aTolerance, bool aForceOnCurveExtremePoints)
{
    if (Count() < 2)
        return;
    TOutlineOptimizer optimizer;
    optimizer.Tolerance = aTolerance;
    optimizer.ForceOnCurveExtremePoints = aForceOnCurveExtremePoints;
    optimizer.OptimizeOutline(*this);
}

} // namespace vt
