// The outline optimizer: reduces the points of a contour within a tolerance
// by cutting it into runs between extremes and corners, merging pairs of
// consecutive curves where one curve fits, and removing points that have
// become redundant.
#pragma once

#include "model/outlines/Contour.h"

#include <memory>
#include <vector>

namespace vt {

// The curves of a contour as it came to the optimizer, for distance queries.
class TOutlineReference {
public:
    explicit TOutlineReference(const TContour &aContour);
    // The distance from aPoint to the nearest curve; stops early once a curve
    // is nearer than aEnough.
    double Distance(const TCoordinatePoint &aPoint, double aEnough) const;
    bool IsEmpty() const { return fCurves.empty(); }

private:
    struct TCurve {
        bool Line = false;
        TBezierCubic Curve{};
        TDoubleRect Box{};
    };
    std::vector<TCurve> fCurves;
};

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
    // The outline the points were taken from, when known: a merged curve
    // must stay within the tolerance of it at every sample, not only at
    // the one point the join test measures, and however often it merges.
    const TOutlineReference *fReference = nullptr;

private:
    template <class PointAt>
    bool followsReference(PointAt aPointAt, double aTolerance, bool aInclusive) const;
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
    const TOutlineReference *fReference = nullptr;
    void newSegment(TBezierCurve aBezierCurve);
    static bool followsOutline(const TContour &aContour, const TOutlineReference &aReference, double aLimit);
    void quadraticPass(TContour &c);
    void cubicPass(TContour &c);
    void closeAndRebuild(TContour &c);
};

} // namespace vt
