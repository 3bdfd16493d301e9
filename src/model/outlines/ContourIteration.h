// The state objects that the contour queries carry through the segment walk:
// one per query, with the few operations their callbacks share. The walks
// themselves are lambdas in the contour's sources.
#pragma once

#include "model/outlines/Contour.h"
#include "model/outlines/CoordinateList.h"

#include <QString>
#include <memory>

namespace vt {

// Visitors that build a new contour while walking.
class TContourIterationContourBase {
public:
    explicit TContourIterationContourBase(TBezierCurve aBezierCurve) : Contour(std::make_unique<TContour>(aBezierCurve)) {}
    virtual ~TContourIterationContourBase() = default;

    std::unique_ptr<TContour> Contour;
};

// Finds the curve extremes and, with PerformMethod, rebuilds the contour with
// on-curve points inserted at them.
class TContourIterationExtremes : public TContourIterationContourBase {
public:
    using TContourIterationContourBase::TContourIterationContourBase;

    bool PerformMethod = false;
    TCoordinateList *ExtremePoints = nullptr; // not owned, may be absent
    bool Local = false;
    bool Round = false;
    TDoubleRect BoundingBox{};
    int ExtremesCount = 0;

    void AddToExtremeList(const TCoordinatePoint &aPoint);
    // Appends a point when PerformMethod. An on-curve point equal to the
    // on-curve point just appended is not repeated (a zero-length segment
    // would have no direction).
    void PerformAddToContour(const TCoordinatePoint &aPoint, bool OnCurve);
};

class TContourIterationConvertBezier : public TContourIterationContourBase {
public:
    using TContourIterationContourBase::TContourIterationContourBase;
    double Tolerance = 0;
};

class TContourIterationCompatConvertInit {
public:
    double Tolerance = 0;
    TIntegerList *MaxSegments = nullptr;
    int Index = 0;
};

class TContourIterationCompatConvertApply : public TContourIterationConvertBezier {
public:
    using TContourIterationConvertBezier::TContourIterationConvertBezier;
    const TIntegerList *MaxSegments = nullptr;
    int Index = 0;
};

class TContourIterationContourDirection {
public:
    double ContourAngle = 0;
    double PreviousAngle = 0;
    TContourDirection ContourDirection = cdNotCalculated;
    bool FirstAngle = true;
    bool LastAngle = false;
    bool Done = false;

    void Init()
    {
        Done = false;
        FirstAngle = true;
        LastAngle = false;
    }
    void AddAngleComplete(double aAngle) { ContourAngle += aAngle; }
};

// Crossing test of a segment against a contour, or of a contour against itself.
class TContourIterationIntersecting {
public:
    TCoordinateList *TheIntersectingPoints = nullptr; // not owned, may be absent
    TCoordinateList *TouchingPoints = nullptr;        // not owned, may be absent
    bool FindAllIntersections = false;
    TContourSegment Segment;
    const TContour *Contour = nullptr;
    bool Intersecting = false;
    bool SimilarCurve = false;

    void Init()
    {
        Intersecting = false;
        SimilarCurve = false;
    }
    // A crossing at a vertex where the outlines only touch is recorded as a
    // touch; anything else is a true crossing.
    void ProcessMatch(const TCoordinatePoint &aCrossPoint, const TContourSegment &aSegment1,
                      const TContourSegment &aSegment2);
};

class TContourIterationPointOnOutline {
public:
    TCoordinatePoint Point{};
    TCoordinatePoint PointEnd{};
    double Margin = 0;
    bool OnlyHorizontalOrVertical = false;
    bool Found = false;
    bool Process = false;
    bool ProcessMove = false;
    int PointIndex = 0;
};

class TContourIterationBoundingSkewed {
public:
    explicit TContourIterationBoundingSkewed(const TSkewRecord &aSkewRecord) : fMatrix(aSkewRecord.Matrix()) {}

    TCM fMatrix;
    TDoubleRect BoundingBox{};
    int SegmentCount = 0;
};

class TContourIterationBounding {
public:
    TDoubleRect BoundingBox{};
    int SegmentCount = 0;

    void Add(const TDoubleRect &aBox)
    {
        BoundingBox = SegmentCount == 0 ? aBox : UnionDoubleRect(BoundingBox, aBox);
        ++SegmentCount;
    }
};

class TContourIterationPath {
public:
    QString Path;
    bool RoundFloats = false;
    bool Closed = false;
    TSegmentType PreviousSegmentType = stUndefined;
};

class TContourIterationPointInContour {
public:
    TCoordinatePoint Point{};
    TLineDouble VertLineDouble{};
    int LeftCount = 0;
    int RightCount = 0;
    TCoordinateList *TheIntersectingPoints = nullptr;
    bool Local = false;
    TDoubleRect TheVisualGlyphBoundingBox{};
    bool aPointsRounded = false;
    int ExtremesCount = 0;
};

class TContourIterationContourLength {
public:
    double ContourLength = 0;
};

class TContourIterationLocationNext {
public:
    // Scoped here: the boolean operations have a TPointLocation of their own.
    enum TPointLocation : std::uint8_t { plUndefined, plSame, plAbove, plBelow };

    TCoordinatePoint Point{};
    TPointLocation PointLocation = plUndefined;
};

class TContourIterationFirstInflection {
public:
    TInflectionItem Inflection;
};

class TContourFixCorners {
public:
    TContour *Contour = nullptr;
    int SkipCount = 0;
};

struct TBoundingRects {
    TDoubleRect BoundingBoxPoint{};
    TDoubleRect BoundingBoxInk{};
    TDoubleRect BoundingBoxOn{};
    TDoubleRect BoundingBoxRevSlanted{};

    void Init() { *this = TBoundingRects{}; }
};

} // namespace vt
