// TIntersecting, crossings part: crossings of segments and curves with
// exclusion lists, the match lists that order, merge and filter them, circle
// candidates, and the nearest point on a line, a quadratic and a cubic.
#pragma once

#include "model/outlines/CoordinateList.h"
#include "model/outlines/Intersecting.h"
#include "model/outlines/MathEx.h"

#include <QList>

namespace vt {

struct TIntersectingMatchLineBezier {
    TCoordinatePoint CrossPoint{};
    double CrossT = 0; // the parameter of the crossing on the curve

    bool IsEqual(const TIntersectingMatchLineBezier &aOther) const;
};

struct TIntersectingMatchBeziers {
    TCoordinatePoint CrossPoint{};
    double CrossT1 = 0;
    double CrossT2 = 0;
    double Score = 0; // CrossT1 x CrossT2: small near both starts, near 1 near both ends

    bool IsEqual(const TIntersectingMatchBeziers &aOther) const;
};

// The crossings of one curve with one segment: at most three, in CrossT order.
class TIntersectingLineBezier {
public:
    QList<TIntersectingMatchLineBezier> Match;

    void AddMatch(double aCrossT, const TCoordinatePoint &aCrossPoint);
    bool Exists(double aCrossT, const TCoordinatePoint &aCrossPoint) const;
    void Exclude(const TCoordinateList &aExcludes);
    void Consolidate(bool aOnlyHeadOrTail);
    bool FoundIt() const { return !Match.isEmpty(); }
};

// The crossings of two curves, unbounded, in the order of adding until Consolidate.
class TIntersectingBeziers {
public:
    QList<TIntersectingMatchBeziers> Match;

    void AddMatch(double aCrossT1, double aCrossT2, const TCoordinatePoint &aCrossPoint);
    bool Exists(double aCrossT1, double aCrossT2, const TCoordinatePoint &aCrossPoint) const;
    void Exclude(const TCoordinateList &aExcludes);
    void Consolidate(bool aOnlyHeadOrTail);
    bool FoundIt() const { return !Match.isEmpty(); }
};

struct TIntersectingData {
    struct TEntry {
        double t = 0;        // the curve parameter
        double distance = 0; // how far the curve point is from the circle
        TCoordinatePoint point{};
    };
    int NumberOfMatches = 0;
    TEntry Match[4];
};

struct TNearestPointOnLineResult {
    bool Found = false;
    TCoordinatePoint PointOnCurve{};
    double Distance = 0;
};

struct TNearestPointOnBezierQuadraticResult {
    bool Found = false;
    TCoordinatePoint PointOnCurve{};
    double TPossible = 0;
    double Distance = 0;
};

struct TNearestPointOnBezierCubicResult {
    bool Found = false;
    TCoordinatePoint PointOnCurve{};
    double T = 0;
    double Distance = 0;
};

namespace TIntersecting {

// The crossing of two segments that is not an excluded point.
bool IntersectingLines(const TLineDouble &aLine1, const TLineDouble &aLine2, const TCoordinateList &aExcludes,
                       TCoordinatePoint &aCrossPoint);

// aIntersectingPoints is the caller's list of crossings found so far; it is
// handed on and neither read nor changed here.
void IntersectingBezierWithDoubleLine(const TBezierQuadratic &aBezier, const TLineDouble &aLine,
                                      const TCoordinateList &aExcludes, const TCoordinateList *aIntersectingPoints,
                                      TIntersectingLineBezier &aIntersectingLineBezier);
void IntersectingBezierCubicWithDoubleLine(const TBezierCubic &aBezier, const TLineDouble &aLine,
                                           const TCoordinateList &aExcludes, const TCoordinateList *aIntersectingPoints,
                                           TIntersectingLineBezier &aIntersectingLineBezier);
void IntersectingBeziers(const TBezierQuadratic &aBezier1, const TBezierQuadratic &aBezier2,
                         const TCoordinateList &aExcludes, const TCoordinateList *aIntersectingPoints,
                         TIntersectingBeziers &aIntersectingBeziers);
void IntersectingBeziersCubic(const TBezierCubic &aBezier1, const TBezierCubic &aBezier2,
                              const TCoordinateList &aExcludes, const TCoordinateList *aIntersectingPoints,
                              TIntersectingBeziers &aIntersectingBeziers);
void IntersectingBezierQuadraticCubic(const TBezierQuadratic &aBezier1, const TBezierCubic &aBezier2,
                                      const TCoordinateList &aExcludes, const TCoordinateList *aIntersectingPoints,
                                      TIntersectingBeziers &aIntersectingBeziers);

TIntersectingData IntersectingBezierWithCircle(const TBezierQuadratic &TheBezier, const TCoordinatePoint &aCircleMid,
                                               double aCircleRadius);
TIntersectingData IntersectingBezierCubicWithCircle(const TBezierCubic &TheBezier, const TCoordinatePoint &aCircleMid,
                                                    double aCircleRadius);

// Box pre-tests: false means the two cannot cross.
bool OverlappingBoundingBoxes(const TBezierQuadratic &TheBezier1, const TBezierQuadratic &TheBezier2);
bool OverlappingBoundingBoxesCubic(const TBezierCubic &TheBezier1, const TBezierCubic &TheBezier2);
bool OverlappingBoundingBoxesQuadraticCubic(const TBezierQuadratic &TheBezier1, const TBezierCubic &TheBezier2);
bool OverlappingBoundingBoxAndLine(const TBezierQuadratic &TheBezier, const TLineDouble &TheLineDouble);
bool OverlappingBoundingBoxBezierCubicAndLine(const TBezierCubic &TheBezier, const TLineDouble &TheLineDouble);

// Nearest points. Each receives the caller's record and returns it, replaced
// only when a point is found. A negative margin means no limit.
TNearestPointOnLineResult FindNearestPointOnLine(const TLineDouble &TheLineDouble, const TCoordinatePoint &aPoint,
                                                 double aMargin, const TNearestPointOnLineResult &aNearestPointOnLineResult);
TNearestPointOnBezierQuadraticResult
FindNearestPointOnBezierMargin(const TBezierQuadratic &TheBezier, const TCoordinatePoint &aPoint, double TStart,
                               double TEnd, double aMargin,
                               const TNearestPointOnBezierQuadraticResult &aNearestPointOnBezierQuadraticResult);
// A quadratic prepared for many nearest-point queries: the same results as
// FindNearestPointOnBezierMargin, with the per-curve work done once.
class TQuadraticNearest {
public:
    explicit TQuadraticNearest(const TBezierQuadratic &aBezier);
    TNearestPointOnBezierQuadraticResult Find(const TCoordinatePoint &aPoint, double aMargin,
                                              const TNearestPointOnBezierQuadraticResult &aIncoming) const;

private:
    TBezierQuadratic fBezier;
    bool fStraight = false;
    double fAx = 0, fAy = 0, fBx = 0, fBy = 0;
};

TNearestPointOnBezierQuadraticResult
FindNearestPointOnBezier(const TBezierQuadratic &TheBezier, const TCoordinatePoint &aPoint, double TStart, double TEnd,
                         const TNearestPointOnBezierQuadraticResult &aNearestPointOnBezierQuadraticResult);
TNearestPointOnBezierCubicResult
FindNearestPointOnBezierCubicMargin(const TBezierCubic &TheBezier, const TCoordinatePoint &aPoint, double TStart,
                                    double TEnd, double aMargin,
                                    const TNearestPointOnBezierCubicResult &aNearestPointOnBezierCubicResult);
TNearestPointOnBezierCubicResult
FindNearestPointOnBezierCubic(const TBezierCubic &TheBezier, const TCoordinatePoint &aPoint, double TStart, double TEnd,
                              const TNearestPointOnBezierCubicResult &aNearestPointOnBezierCubicResult);

} // namespace TIntersecting
} // namespace vt
