// TIntersecting, curve part: flatness, halving, extremes, boxes and the two
// tests on adjacent quadratic pieces.
#pragma once

#include "model/outlines/Intersecting.h"
#include "model/outlines/MathEx.h"
#include "model/outlines/TrueTypePoint.h"

namespace vt::TIntersecting {

// A piece is never flat before its parameter width is at most 0.01.
bool Flat(const TBezierQuadratic &TheBezier, double aTDiff);
bool FlatCubic(const TBezierCubic &TheBezierCubic, double aTDiff);
void SubDivideBezier(const TBezierQuadratic &TheBezier, TBezierQuadratic &TheBezierLeft, TBezierQuadratic &TheBezierRight);
void SubDivideBezierCubic(const TBezierCubic &TheBezier, TBezierCubic &TheBezierLeft, TBezierCubic &TheBezierRight);

// Appends the t of horizontal and vertical extremes strictly inside (0, 1), then sorts.
void CalcExtremesQuadratic(TExtremes &vExtremes, const TBezierQuadratic &aBezier);
void CalcExtremesCubic(TExtremes &vExtremes, const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2,
                       const TCoordinatePoint &aPoint3, const TCoordinatePoint &aPoint4);

// Exact boxes of the drawn curve.
TDoubleRect MakeBoundingBoxFromQuadratic(const TBezierQuadratic &aBezier);
TDoubleRect MakeBoundingBoxFromCubic(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2,
                                     const TCoordinatePoint &aPoint3, const TCoordinatePoint &aPoint4);
// Boxes of the control points.
TDoubleRect BezierGlyfBoundingBox(const TBezierQuadratic &TheBezier);
TDoubleRect BezierCubicGlyfBoundingBox(const TBezierCubic &TheBezier);

bool IsInflection(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2, const TCoordinatePoint &aPoint3,
                  const TCoordinatePoint &aPoint4, const TCoordinatePoint &aPoint5);
bool IsRedundantOnBetweenOffs(const TTrueTypePoint &aPoint1, const TTrueTypePoint &aPoint2,
                              const TTrueTypePoint &aPoint3, const TTrueTypePoint &aPoint4,
                              const TTrueTypePoint &aPoint5);

} // namespace vt::TIntersecting
