// The order in which font sources (UFO, Glyphs) hold a contour's points.
// The tools that read sources take every contour in the direction of cubic
// outlines, outer contours counter-clockwise, and turn quadratic ones round
// when they build a TrueType font. Quadratic contours run the other way here,
// as TrueType fonts hold them, so they go into a source reversed and come
// back reversed again.
#pragma once

#include "model/vocabulary/FontDataTypes.enums.h"

#include <vector>

namespace vt {

class TContour;

// The point a closed contour keeps in place when it is reversed. UFO tools
// draw a contour from its first on-curve point and keep that point first
// when they reverse it (a contour without one keeps its first point); Glyphs
// files hold their start node last.
enum class TContourStart { FirstOnCurve, LastPoint };

// Indexes into a contour's points, given by their on-curve flags, in the
// order a source holds them: a cubic contour as it is, a quadratic one run
// the other way round, a closed one with its start point kept, an open one
// from its last point. Applied to its own result the order gives the points
// back; a closed contour that starts off the curve comes back from its first
// on-curve point when that is the start kept.
std::vector<int> SourcePointOrder(TBezierCurve aCurve, const std::vector<bool> &aOnCurve, bool aClosed,
                                  TContourStart aStart);
std::vector<int> SourcePointOrder(const TContour &aContour, TContourStart aStart);

} // namespace vt
