// Working contours of the boolean outline operations. The operations copy the
// contours of a glyph into TContourMSI lists whose points are shared objects
// (TRefCounted, held through TRefPtr): a point that two contours have in
// common (a crossing, a shared edge) is one object, and it remembers the
// points of other contours that lie at the same place (its crossing
// connections). Contours are shared the same way between the lists of one
// operation.
//
// The sources: ContourMSI.cpp (points, contours, lists, segments and the
// geometric predicates), ContourMSI.crossings.cpp (finding, inserting and
// connecting crossings; splitting self-intersecting contours) and
// ContourMSIManager.cpp (overlap removal, intersection, exclusion, the knife).
#pragma once

#include "framework/utils.refcounted.h"
#include "model/outlines/Contour.h"
#include "model/outlines/CoordinateList.h"
#include "model/outlines/Intersecting.h"
#include "model/outlines/MathEx.h"
#include "model/outlines/OutlineContours.h"
#include "model/outlines/PointObjectList.h"
#include "model/outlines/TrueTypePoint.h"

#include <QElapsedTimer>
#include <cstdint>
#include <memory>
#include <vector>

namespace vt {

class TContourMSI;
class TContourMSIList;
class TTrueTypePointMSI;

enum TPointLocation : std::uint8_t { plInside, plOutside, plOnContour };
enum TOverlapStatus : std::uint8_t { osNotOverlapping, osOverlapping, osEqual, osInside, osOutside };

enum TVirtualPoint : std::uint8_t { vpFirst, vpLast };
using TVirtualPoints = TEnumSet<TVirtualPoint, quint8>;

// One crossing connection: the owning point lies where Point of Contour lies.
class TCrossContourPointItem {
public:
    TContourMSI *Contour = nullptr;   // not owned
    TTrueTypePointMSI *Point = nullptr; // not owned
};

class TCrossPointList {
public:
    std::vector<std::unique_ptr<TCrossContourPointItem>> TheList;

    void Add(std::unique_ptr<TCrossContourPointItem> aItem) { TheList.push_back(std::move(aItem)); }
    TCrossContourPointItem *Get(int aIndex) const;
    int GetCount() const { return int(TheList.size()); }
    void Clear() { TheList.clear(); }
};

class TTrueTypePointMSI : public TTrueTypePoint, public TRefCounted {
public:
    TCrossPointList CrossContourPointList;
    int AlreadyWalked = 0;

    TTrueTypePointMSI() = default;
    TTrueTypePointMSI(const TCoordinatePoint &aCoordinate, bool aOnCurve) { Coordinate = aCoordinate, OnCurve = aOnCurve; }

    void ConnectToOtherContour(TContourMSI *aContour, TTrueTypePointMSI *aPoint);
    bool IsConnectedWithPoint(const TTrueTypePointMSI *aPoint) const;
    bool HasConnections() const { return CrossContourPointList.GetCount() > 0; }
};

// One segment of a working contour.
struct TContourMSISegment {
    TCoordinatePoint fPoint1{};
    TCoordinatePoint fPoint2{};
    TCoordinatePoint fPoint3{};
    TCoordinatePoint fPoint4{};
    TContourMSI *Source = nullptr;
    TSegmentType SegmentType = stUndefined;
    TVirtualPoints VirtualPoints;
    int FirstIndex = 0;
    int LastIndex = 0;
    TTrueTypePointMSI *PointMSIFirst = nullptr;
    TTrueTypePointMSI *PointMSILast = nullptr;

    TCoordinatePoint Point1() const { return SegmentType >= stPoint ? fPoint1 : TCoordinatePoint{}; }
    TCoordinatePoint Point2() const { return SegmentType >= stLine ? fPoint2 : TCoordinatePoint{}; }
    TCoordinatePoint Point3() const { return SegmentType >= stQuadratic ? fPoint3 : TCoordinatePoint{}; }
    TCoordinatePoint Point4() const { return SegmentType >= stCubic ? fPoint4 : TCoordinatePoint{}; }
    TCoordinatePoint LastPoint() const;
    bool PointIsFirst(const TCoordinatePoint &aPoint) const { return Point1().IsEqual(aPoint); }
    bool PointIsLast(const TCoordinatePoint &aPoint) const { return LastPoint().IsEqual(aPoint); }
    TCoordinatePoint PointCloseToStart() const;
    TCoordinatePoint PointCloseToEnd() const;
    TContourMSISegment GetNextSegment() const;
    TContourMSISegment GetPrevSegment() const;
    TLineDouble ToLine() const { return TLineDouble{fPoint1, fPoint2}; }
    // Raise "Wrong bezier curver type" on a segment of another type.
    TBezierQuadratic ToBezierRecQuadratic() const;
    TBezierCubic ToBezierRecCubic() const;
    // Unchecked forms for callers that tested the type.
    TBezierQuadratic Quadratic() const { return TBezierQuadratic{fPoint1, fPoint2, fPoint3}; }
    TBezierCubic Cubic() const { return TBezierCubic{fPoint1, fPoint2, fPoint3, fPoint4}; }
};

// A list of working contours that shares them with other lists, with the
// time-out that bounds every long operation on it. A time-out of 0 or of
// 5000 ms and more is 5000 ms; shorter ones stay.
class TContourMSIList {
public:
    explicit TContourMSIList(std::uint64_t aTimeout);
    TContourMSIList(const TContourMSIList &) = delete;
    TContourMSIList &operator=(const TContourMSIList &) = delete;
    ~TContourMSIList();

    static std::uint64_t EffectiveTimeout(std::uint64_t aTimeout);
    std::uint64_t Timeout() const { return fTimeout; }

    // Shares a contour another list holds.
    void Add(TContourMSI *Value);
    // A new, empty working contour of the curve kind, appended.
    TContourMSI *AddNew(TBezierCurve aBezierCurve);
    // Wraps a copy of aContour (its curve kind) in a new working contour.
    TContourMSI *Add(const TContour &aContour);
    void Append(const TContourMSIList &Source);
    void ListCopy(const TContourMSIList &Source);
    TContourMSI *Get(int Index) const;
    int GetCount() const { return int(ContourList.size()); }
    void Delete(int Index);
    // Removes the contour; the caller takes over the list's reference.
    TRefPtr<TContourMSI> Extract(int Index);
    void Clear() { ContourList.clear(); }
    int IndexOf(const TContourMSI *aContour) const;
    bool Contains(const TContourMSI *aContour) const { return IndexOf(aContour) >= 0; }

    // Raises "... [Error E8140]" once the list's time-out has passed.
    void CheckTimeout() const;
    // Appends a plain copy of every working contour (implied points dropped).
    void AddToContours(TOutlineContours &TheOutlineContours) const;

    // Crossings (ContourMSI.crossings.cpp).
    bool PrepairConnectionsBetweenTwoContours(TContourMSI *aContourA, TContourMSI *aContourB, int aMaxCount, bool aOpen);
    bool SplitSelfIntersectingContour(int Index);
    // The point-count bounds of the crossing passes.
    static int SelfCrossingPointBound(int aCount);
    static int PairCrossingPointBound(int aCountA, int aCountB);
    bool SplitSelfIntersectingContours();

    // The knife (ContourMSIManager.cpp).
    bool PerformCutThroughContours(const TLineDouble &TheCutLine, TContourMSIList &TheNewContourMSIList);
    bool CutThroughContour(int Index, TContourMSI *TheCutContour, TContourMSIList &TheNewContourMSIList);
    int GetLocationUnitedDirection(const TCoordinatePoint &TheLocation) const;

    std::vector<TRefPtr<TContourMSI>> ContourList;

private:
    std::uint64_t fTimeout;
    QElapsedTimer fStopwatch;
};

class TContourMSI : public TPointObjectList<TTrueTypePointMSI>, public TRefCounted {
public:
    explicit TContourMSI(TBezierCurve aBezierCurve);
    ~TContourMSI() override;

    // Points are shared: nothing takes one out of a working contour without
    // its reference.
    TTrueTypePointMSI *ExtractAt(int) = delete;
    TTrueTypePointMSI *Extract(TTrueTypePointMSI *) = delete;

    TContourDirection FContourDirection = cdNotCalculated;
    TContourMSIList TheProcessedContours{0};
    bool IsWanted = true;
    bool IsValidElementaryContour = false;
    int ElementDepth = 0;
    int ElementDepth2 = 0;
    int UnitedDirection = 0;

    void Assign(const TContour &Source);
    void AssignTo(TContour &aContour) const;
    void BasicCopy(const TContourMSI &Source);
    void ListCopy(const TContourMSI &Source);
    void InsertImpliedPoints();
    void RemoveAdjacentPoints();
    bool IsEqual(const TContourMSI &OtherContour) const;
    int GetIndexOfEqualPointByPoint(const TTrueTypePoint &aPoint) const;
    int GetIndexOfEqualPoint(const TContourMSI &aContour, int aIndex, bool aOnlyOncurve) const;
    int NumberOfConnectionsWithContour(const TContourMSI *aContour) const;
    void ClearConnections();
    // A new point at the given place, inserted at Index.
    TTrueTypePointMSI *InsertNewPoint(int Index, const TCoordinatePoint &aPoint, bool aOnCurve);
    TTrueTypePointMSI *AddNewPoint(const TCoordinatePoint &aPoint, bool aOnCurve);

    TContourDirection ContourDirection();
    void ChangeDirection();
    double CalcContourAngle() const;
    double CalcContourLength() const;
    bool PointInContour(double X, double Y) const;
    bool PointOnContour(const TCoordinatePoint &aPoint, double aMargin) const;
    TCoordinatePoint HalfWayAfterPoint(int Index) const;
    TPointLocation PointLocationHalfWayAfterPoint(const TContourMSI &aOtherContour, int aPointIndex) const;
    TOverlapStatus OverlapStatusOneWay(const TContourMSI &aContour) const;
    TOverlapStatus OverlapStatus(const TContourMSI &TheOtherContour) const;
    // The box of all points (curves lie inside it).
    TDoubleRect ControlBox() const;

    TContourMSISegment GetSegment(int &Index) const;
    TContourMSISegment SegmentAt(int Index) const;
    // Calls aCallback(const TContourMSISegment &, bool &Abort) for the segments
    // starting at index 0 up to the last index at the time of the call; the
    // callback may insert points meanwhile.
    template <class F>
    void IterateSegments(F &&aCallback) const
    {
        if (Count() == 0)
            return;
        const int last = Count() - 1;
        bool abort = false;
        int i = 0;
        while (i <= last && !abort && Count() > 0) {
            const TContourMSISegment segment = GetSegment(i);
            if (segment.SegmentType != stUndefined)
                aCallback(segment, abort);
        }
    }

    // Unchecked point access for the walks (the index must be valid).
    TTrueTypePointMSI *P(int aIndex) const { return at(aIndex); }

protected:
    void Notify(TTrueTypePointMSI *aPoint, TPointListNotification aAction) override;

private:
    // A plain contour with the same points, for the queries of TContour.
    std::unique_ptr<TContour> plainCopy() const;

    // ControlBox, kept until the points change.
    mutable TDoubleRect fBox{};
    mutable bool fBoxValid = false;
};

} // namespace vt
