// TContour: one closed or open path of a glyph outline, an owning list of
// TTrueTypePoint with its curve kind (quadratic or cubic). Every geometric
// query walks it segment by segment through IterateSegments.
//
// The operations are spread over several sources: Contour.cpp (points and the
// segment walk), Contour.geometry.cpp (direction, boxes, length, inside tests,
// crossings), Contour.conversion.cpp (curve kinds) and Contour.streams.cpp
// (project and undo forms).
#pragma once

#include "model/outlines/ContourSegment.h"
#include "model/outlines/CoordinateList.h"
#include "model/outlines/PointObjectList.h"
#include "model/outlines/TrueTypePoint.h"

#include "framework/Exception.h"

#include <QList>

class QIODevice;

namespace vt {

// A contour operation that cannot be carried out (an undo record of a contour
// too large for its form).
VT_DECLARE_EXCEPTION(EContourError, Exception);

enum TContourDirection : std::uint8_t { cdClockwise = 0, cdCounterClockwise = 1, cdUnknown = 2, cdNotCalculated = 3 };

// The first cubic segment with an inflection point.
struct TInflectionItem {
    bool Found = false;
    int Index = 0;
    double T = 0;

    void Init() { Found = false; }
};

struct TPointInfo {
    TCoordinatePoint Coordinate{};
    bool OnCurve = false;
    bool IsSmooth = false;
};

class TContour : public TPointObjectList<TTrueTypePoint> {
public:
    explicit TContour(TBezierCurve aBezierCurve);
    ~TContour() override;

    bool OwnsObjects() const { return fOwnsObjects; }
    void SetOwnsObjects(bool aValue) { fOwnsObjects = aValue; }
    bool Closed() const { return fClosed; }
    void SetClosed(bool aValue) { fClosed = aValue; }
    TContourDirection ContourDirectionTmp() const { return fContourDirectionTmp; }

    // Filled by the compatibility matching of contour sets, read by the editor.
    int RecommendedStartPoint = 0;
    bool RecommendedChangeDirection = false;
    bool RecommendedSwap = false;

    // Points with wrap-around.
    TTrueTypePoint *PointNear(int aIndex, int aOffset) const;
    TTrueTypePoint *PointBefore(int aIndex) const;
    TTrueTypePoint *PointAfter(int aIndex) const;
    int NumberOfPointsInRange(int aIndex1, int aIndex2) const;
    bool NextNotMarkedForDeletion(int aIndexCur, int &aIndex) const;
    bool PreviousNotMarkedForDeletion(int aIndexCur, int &aIndex) const;

    // Adding and inserting.
    TTrueTypePoint *AddNewPoint(int X, int Y, bool OnCurve);
    TTrueTypePoint *AddNewPointDouble(double X, double Y, bool OnCurve);
    TTrueTypePoint *AddNewCoordinatePoint(const TCoordinatePoint &aPoint, bool OnCurve, TTrueTypePointFlags aFlags);
    TTrueTypePoint *AddCopy(const TTrueTypePoint &Value);
    void AddCubic(const TBezierCubic &aCubic);
    void AddCubicABC(const TBezierCubic &aCubic);
    // Moves the points of aContour here; aContour is left empty and not owning.
    void AddFromContour(TContour &aContour);
    TTrueTypePoint *InsertNewCoordinatePoint(int Index, const TCoordinatePoint &aPoint, bool OnCurve);
    TTrueTypePoint *InsertNewCoordinatePointBefore(const TTrueTypePoint *aCurrentPoint, const TCoordinatePoint &aPoint,
                                                   bool OnCurve);
    TTrueTypePoint *InsertNewCoordinatePointAfter(const TTrueTypePoint *aCurrentPoint, const TCoordinatePoint &aPoint,
                                                  bool OnCurve);
    TTrueTypePoint *InsertNewOnCurveCoordinatePoint(int Index, const TCoordinatePoint &aPoint);
    TTrueTypePoint *InsertNewPointDouble(int Index, double X, double Y, bool OnCurve);
    void Assign(const TContour &Source);

    // Order and start point.
    void ChangeDirection();
    void StartWithON();
    void StartWithOnAtBottomLeft();
    bool EqualFirstLastOn() const;
    void DeleteLastPointIfEqualToFirst();
    void InitFlags();
    void DeleteByFlag(TTrueTypePointFlag aFlag);
    void ToggleOpenContour() { SetClosed(!fClosed); }
    void UpdateDirection();

    // Transforms.
    void TransMatrix(const TCM &aTransformationMatrix);
    void TransMatrixComplete(const TCM &aTransformationMatrix) { TransMatrix(aTransformationMatrix); }
    void MovePoints(double DiffX, double DiffY);
    void RoundCoordinates();
    void RoundCoordinatesEx(int aDecimals);
    void MoveRangeTo(TContour &aContour, int aStart, int aEnd);

    // Implied on-curve points made explicit and removed again.
    void AddOnCurvesBetweenOffCurves();
    void InsertVirtualOnCurvePoints();
    void DeleteVirtualsEx();
    void AddOffCurvesBetweenOnCurves();

    // The segment walk. GetSegment needs a non-empty contour.
    TContourSegment GetSegment(int &aIndex) const;
    TContourSegment SegmentAt(int aIndex) const;
    // Calls aCallback(const TContourSegment &, bool &Abort) for every segment;
    // the callback stops the walk by setting Abort. Allocates nothing.
    template <class F>
    void IterateSegments(F &&aCallback) const
    {
        IterateSegmentsInRange(0, Count() - 1, aCallback);
    }
    template <class F>
    void IterateSegmentsInRange(int aFirst, int aLast, F &&aCallback) const
    {
        iterateSegments(aFirst, aLast, fClosed, aCallback);
    }
    // The walk of a closed contour whatever Closed says: the conversions and
    // the inside test need the segment that closes the contour.
    template <class F>
    void IterateSegmentsAsClosed(F &&aCallback) const
    {
        iterateSegments(0, Count() - 1, true, aCallback);
    }

    // Geometry.
    TContourDirection ContourDirection() const;
    TContourDirection ContourDirectionSure() const;
    bool CommonDirection() const;
    TContourDirection TryGetContourDirection() const;
    double CalcContourAngleInternal() const;
    TDoubleRect CalculateFullBoundingBox() const;
    TDoubleRect CalculateBoundingBoxOn() const;
    TDoubleRect CalculateVisualBoundingBox() const;
    TDoubleRect VisualBoundingBoxSkewed(const TSkewRecord &aSkewRecord) const;
    bool IsTiny() const;
    TCoordinatePoint CalcCenter() const;
    double CalcContourLength() const;
    int DiverseCount() const;
    TPointInfo GetPointInfo(int aIndex) const;
    bool OutOfBounds() const;
    bool InsertOnCurveExtremePoints(bool PerformMethod, TCoordinateList *TheIntersectingPoints, bool Local, bool aRound,
                                    const TDoubleRect &TheVisualGlyphBoundingBox);
    bool PointInContour(const TCoordinatePoint &aPoint, double aMargin) const;
    bool PointInContourInternally(const TCoordinatePoint &aPoint, double aMargin = 0) const;
    bool PointOnOutline(const TCoordinatePoint &aPoint, double aMargin) const;
    bool OverlapsWithContourInternaly(const TContour &aContour, bool aFindAllIntersections,
                                      TCoordinateList *aIntersectingPoints, TCoordinateList *aTouchingPoints) const;
    bool SelfIntersecting(TCoordinateList *aIntersectingPoints) const;
    bool InContour(const TContour &aContour) const;
    bool GetPointNotInList(const TCoordinateList &aPoints, TCoordinatePoint &aPoint) const;
    double DistanceBetweenContours(const TContour &TheContour) const;
    bool CoordinateExists(const TCoordinatePoint &TheCoordinate, bool OnCurveOnly) const;
    bool EqualCoordinates(TCoordinateList *TheIntersectingPoints) const;

    // Curve kinds.
    void SetBezierCurve(TBezierCurve aBezierCurve, double aTolerance);
    void CompatConvertToQuadraticInit(TIntegerList &aMaxSegments, double aTolerance) const;
    void CompatConvertToQuadraticApply(const TIntegerList &aMaxSegments, double aTolerance);
    TInflectionItem FindFirstInflection() const;
    void SplitCubicCurve(const TInflectionItem &aInflectionItem);
    void ForceValidCurve();

    // Streams: the project form and the undo form.
    void SaveToProjectStream(QIODevice &StreamData) const;
    void LoadFromProjectStream(QIODevice &StreamData, quint32 aVersion);
    void SaveToStream(QIODevice &StreamData) const;
    void LoadFromStream(QIODevice &StreamData);

protected:
    void Notify(TTrueTypePoint *aPoint, TPointListNotification aAction) override;

private:
    template <class F>
    void iterateSegments(int aFirst, int aLast, bool aClosed, F &&aCallback) const;
    // Replaces the points by those of aContour (same curve kind afterwards).
    void takePointsFrom(TContour &aContour);

    bool fOwnsObjects = true;
    bool fClosed = true;
    TContourDirection fContourDirectionTmp = cdClockwise;
};

template <class F>
void TContour::iterateSegments(int aFirst, int aLast, bool aClosed, F &&aCallback) const
{
    const int count = Count();
    if (aFirst >= count || aLast < aFirst)
        return;
    bool abort = false;
    int i = aFirst;
    bool first = aFirst == 0;
    while (i <= aLast && !abort) {
        TContourSegment segment = GetSegment(i);
        if (segment.SegmentType == stUndefined)
            continue;
        segment.fIsFirst = first;
        segment.fIsLast = i >= count;
        if (count == 1 || i < count || aClosed)
            aCallback(static_cast<const TContourSegment &>(segment), abort);
        first = false;
    }
}

} // namespace vt
