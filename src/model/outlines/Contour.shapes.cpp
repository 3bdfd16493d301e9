// Shape operations of a contour: SVG path text and ellipses.
#include "model/outlines/Contour.h"

namespace vt {

QString TContour::ToPath(bool) const
{
    QString out;
    TSegmentType previous = stUndefined;
    bool first = true;
    // The number right after a letter has no blank; later ones have one
    // unless their minus sign separates them.
    auto number = [&](qint64 v, bool afterLetter) {
        if (!afterLetter && v >= 0)
            out += QLatin1Char(' ');
        out += QString::number(v);
    };
    IterateSegments([&](const TContourSegment &segment, bool &) {
        TContourSegment s = segment;
        s.RoundAllIncludingVirtual();
        const qint64 x0 = qint64(s.fPoint1.X), y0 = qint64(s.fPoint1.Y);
        if (first) {
            out += QLatin1Char('M');
            number(x0, true);
            number(y0, false);
            first = false;
        }
        const TCoordinatePoint *points[3] = {&s.fPoint2, &s.fPoint3, &s.fPoint4};
        int k = 0;
        char letter = 0;
        switch (s.SegmentType) {
        case stLine:
            k = 1;
            letter = 'l';
            break;
        case stQuadratic:
            k = 2;
            letter = 'q';
            break;
        case stCubic:
            k = 3;
            letter = 'c';
            break;
        default:
            return;
        }
        const bool withLetter = previous != s.SegmentType;
        if (withLetter)
            out += QLatin1Char(letter);
        for (int i = 0; i < k; ++i) {
            number(qint64(points[i]->X) - x0, withLetter && i == 0);
            number(qint64(points[i]->Y) - y0, false);
        }
        previous = s.SegmentType;
    });
    if (fClosed && !out.isEmpty())
        out += QStringLiteral(" z");
    return out;
}

void TContour::AsEllipse(double aCX, double aCY, double aRX, double aRY)
{
    Clear();
    struct P {
        double x, y;
        bool on;
    };
    // The ellipse in a box of 100 by 100 units.
    static const P cubic[] = {
        {0, 50, true},   {0, 22.38576250846033, false},   {22.38576250846033, 0, false},   {50, 0, true},
        {77.61423749153967, 0, false}, {100, 22.38576250846033, false}, {100, 50, true},
        {100, 77.61423749153967, false}, {77.61423749153967, 100, false}, {50, 100, true},
        {22.38576250846033, 100, false}, {0, 77.61423749153967, false},
    };
    static const P quadratic[] = {
        {0, 50, true},
        {0, 29.28932188134525, false},
        {14.644660940672624, 14.644660940672624, true},
        {29.28932188134525, 0, false},
        {50, 0, true},
        {70.71067811865476, 0, false},
        {85.35533905932738, 14.644660940672624, true},
        {100, 29.28932188134525, false},
        {100, 50, true},
        {100, 70.71067811865476, false},
        {85.35533905932738, 85.35533905932738, true},
        {70.71067811865476, 100, false},
        {50, 100, true},
        {29.28932188134525, 100, false},
        {14.644660940672624, 85.35533905932738, true},
        {0, 70.71067811865476, false},
    };
    const double sx = 2 * aRX / 100, sy = 2 * aRY / 100;
    auto add = [&](const P &p) {
        AddNewCoordinatePoint(CoordinatePoint(p.x * sx + aCX - aRX, p.y * sy + aCY - aRY), p.on, {});
    };
    if (fBezierCurve == bcCubicCFF)
        for (const P &p : cubic)
            add(p);
    else
        for (const P &p : quadratic)
            add(p);
}

} // namespace vt
