// TContourSegment: one step of the segment walk of a contour (a point, a line,
// a quadratic or a cubic curve), handed by value to the walk's callback, with
// its own small geometry: points by type, neighbours, tangent directions and
// conversion to curve records.
#pragma once

#include "model/outlines/Intersecting.h"
#include "model/outlines/MathEx.h"
#include "model/outlines/TrueTypePoint.h"

#include <cstdint>

namespace vt {

class TContour;

enum TSegmentType : std::uint8_t { stUndefined = 0, stPoint = 1, stLine = 2, stQuadratic = 3, stCubic = 4 };

struct TContourSegment {
    bool fIsFirst = false;
    bool fIsLast = false;
    TCoordinatePoint fPoint1{};
    TCoordinatePoint fPoint2{};
    TCoordinatePoint fPoint3{};
    TCoordinatePoint fPoint4{};
    const TContour *Source = nullptr;
    TSegmentType SegmentType = stUndefined;
    TTrueTypePointFlags FlagsFirst;
    TTrueTypePointFlags FlagsLast;
    int FirstIndex = 0;
    int LastIndex = 0;

    // fPoint k when the type has at least k points, else (0, 0).
    TCoordinatePoint GetPoint1() const { return SegmentType >= stPoint ? fPoint1 : TCoordinatePoint{}; }
    TCoordinatePoint GetPoint2() const { return SegmentType >= stLine ? fPoint2 : TCoordinatePoint{}; }
    TCoordinatePoint GetPoint3() const { return SegmentType >= stQuadratic ? fPoint3 : TCoordinatePoint{}; }
    TCoordinatePoint GetPoint4() const { return SegmentType >= stCubic ? fPoint4 : TCoordinatePoint{}; }
    TCoordinatePoint LastPoint() const;
    TCoordinatePoint PointBeforeLast() const;
    TCoordinatePoint PointCloseToStart() const;
    TCoordinatePoint PointCloseToEnd() const;
    // Bearings in degrees: from the near point to the start (backward) and from
    // the near point to the end (forward).
    double AngleAtStart() const;
    double AngleAtEnd() const;

    bool PointIsFirst(const TCoordinatePoint &aPoint) const;
    bool PointIsLast(const TCoordinatePoint &aPoint) const;
    bool PointIsFirstOrLast(const TCoordinatePoint &aPoint) const;
    bool FirstPointVirtual() const { return FlagsFirst.Contains(ttpfVirtual); }
    bool LastPointVirtual() const { return FlagsLast.Contains(ttpfVirtual); }
    bool SameLocation() const;
    bool IsLastIndex() const { return LastIndex <= FirstIndex; }
    int OffsetFromFirstIndex(int aOffset) const;

    TContourSegment GetNextSegment() const;
    TContourSegment GetPrevSegment() const;

    TLineDouble ToLine() const { return TLineDouble{fPoint1, fPoint2}; }
    // Raise "Wrong bezier curver type" on a segment of another type.
    TBezierQuadratic ToBezierRecQuadratic() const;
    TBezierCubic ToBezierRecCubic() const;
    // Unchecked forms for callers that tested the type.
    TBezierQuadratic Quadratic() const { return TBezierQuadratic{fPoint1, fPoint2, fPoint3}; }
    TBezierCubic Cubic() const { return TBezierCubic{fPoint1, fPoint2, fPoint3, fPoint4}; }

    void Pull();
    void RoundAll();
    void RoundAllIncludingVirtual();
};

} // namespace vt
