// The outline optimizer: reduces the points of a contour within a tolerance
// by cutting it into runs between extremes and corners, merging pairs of
// consecutive curves where one curve fits, and removing points that have
// become redundant.
#pragma once

#include "model/outlines/Contour.h"

#include <memory>
#include <vector>

namespace vt {

// A run of points of one contour (copies, never the contour's own points).
class TOutlineSegment {
public:
    explicit TOutlineSegment(TBezierCurve aBezierCurve) : fBezierCurve(aBezierCurve) {}

    void AddPoint(const TTrueTypePoint &aPoint);
    void AddFirst();
    void AddSegment(const TOutlineSegment &aSegment);
    void Assign(const TOutlineSegment &aOutlineSegment);
    bool IsEmpty() const { return Points.empty(); }
    // All points but the last: the next segment brings the shared point.
    void AddToContour(TContour &aContour) const;
    void OptimizeSegment(double aTolerance);
    bool FitCurves(double aTolerance);
    void RemoveRedundantSegmentPoints();

    bool fFast = true;
    TBezierCurve fBezierCurve;
    std::vector<std::unique_ptr<TTrueTypePoint>> Points;

private:
    TTrueTypePoint &point(int aIndex, int aOffset) const;
    void reverse();
};

class TOutlineOptimizer {
public:
    std::vector<std::unique_ptr<TOutlineSegment>> Segments;
    double Tolerance = 0;
    bool ForceOnCurveExtremePoints = false;

    void OptimizeOutline(TContour &aContour);

private:
    void quadraticPass(TContour &c);
    void cubicPass(TContour &c);
    void closeAndRebuild(TContour &c);
};

} // namespace vt
