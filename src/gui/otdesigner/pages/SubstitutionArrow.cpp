/*
 * Scales one of two seven-point outlines, mirrored about x = 24, by a unit c and shifts it to the
 * base.
 */
#include "gui/otdesigner/pages/SubstitutionArrow.h"

#include <cmath>

namespace vt::otdesigner {

QPolygonF SubstitutionArrow(double aBase, int aUnitsPerEm, int aDotsPerInch, bool aRightPointing)
{
    // 2048 units per em at 96 dpi give c = 20; fewer than 50 round to 0, and the arrow shrinks to
    // a point.
    const double c = std::round(aUnitsPerEm / 100.0) * aDotsPerInch / 96.0;
    // Multiples of c from the base, the axis at 24c.
    static constexpr int kRight[7][2] = {{12, 20}, {32, 20}, {32, 14}, {44, 24}, {32, 34}, {32, 28}, {12, 28}};
    static constexpr int kLeft[7][2] = {{36, 20}, {16, 20}, {16, 14}, {4, 24}, {16, 34}, {16, 28}, {36, 28}};
    QPolygonF arrow;
    for (const auto &point : aRightPointing ? kRight : kLeft)
        arrow << QPointF(aBase + point[0] * c, point[1] * c);
    return arrow;
}

} // namespace vt::otdesigner
