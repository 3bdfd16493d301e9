// Small builders shared by the outline tests.
#pragma once

#include "model/outlines/Contour.h"

#include <QString>
#include <memory>
#include <vector>

namespace vt::test {

struct Pt {
    double x, y;
    bool on;
};

// The points go in as given, with no start point chosen or order changed, and the contour is
// closed or opened after the last one.
inline std::unique_ptr<TContour> makeContour(TBezierCurve kind, const std::vector<Pt> &points, bool closed = true)
{
    auto c = std::make_unique<TContour>(kind);
    for (const Pt &p : points)
        c->AddNewPointDouble(p.x, p.y, p.on);
    c->SetClosed(closed);
    return c;
}

// "L(0,0 10,0) Q(...)" style description of a walk, for readable failures.
inline QString describeWalk(const TContour &c)
{
    QString out;
    c.IterateSegments([&](const TContourSegment &s, bool &) {
        // Indexed by SegmentType, so the letters must follow the order of that enumeration.
        static const char *names[] = {"U", "P", "L", "Q", "C"};
        // The number of points a segment really uses: a line prints two of the four, a quadratic
        // three.
        const int k = s.SegmentType == stPoint ? 1 : s.SegmentType == stLine ? 2 : s.SegmentType == stQuadratic ? 3 : 4;
        const TCoordinatePoint pts[4] = {s.fPoint1, s.fPoint2, s.fPoint3, s.fPoint4};
        out += QString::fromLatin1(names[s.SegmentType]) + "(";
        for (int i = 0; i < k; ++i)
            out += QString("%1%2,%3").arg(i ? " " : "").arg(pts[i].X).arg(pts[i].Y);
        out += ")";
        // A caret marks a virtual first point, a dollar sign a virtual last one, and an
        // exclamation mark the final segment, as in "L(0,0 10,0)!".
        if (s.FirstPointVirtual())
            out += "^";
        if (s.LastPointVirtual())
            out += "$";
        if (s.fIsLast)
            out += "!";
        out += " ";
    });
    return out.trimmed();
}

// Off-curve points carry a star, as in "0,0 5,10* 10,0".
inline QString describePoints(const TContour &c)
{
    QString out;
    for (const TTrueTypePoint *p : c)
        out += QString("%1,%2%3 ").arg(p->Coordinate.X).arg(p->Coordinate.Y).arg(p->OnCurve ? "" : "*");
    return out.trimmed();
}

} // namespace vt::test
