// Extremes of one curve into fixed buffers (sorted, strictly inside (0, 1)):
// the allocation-free core of TIntersecting::CalcExtremes* for the hot paths.
#pragma once

#include "model/outlines/MathEx.h"

namespace vt {

int QuadraticExtremesRaw(const TBezierQuadratic &aBezier, double out[2]);
int CubicExtremesRaw(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2, const TCoordinatePoint &aPoint3,
                     const TCoordinatePoint &aPoint4, double out[4]);

} // namespace vt
