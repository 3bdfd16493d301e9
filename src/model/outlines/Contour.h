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
#include <QString>

class QIODevice;

namespace vt {

// A contour operation that cannot be carried out (an undo record of a contour
// too large for its form).
VT_DECLARE_EXCEPTION(EContourError, Exception);

enum TContourDirection : std::uint8_t { cdClockwise = 0, cdCounterClockwise = 1, cdUnknown = 2, cdNotCalculated = 3 };

enum TContourDeletionState : std::uint8_t { cdsNone = 0, cdsSome = 1, cdsAll = 2 };

// What a point move keeps or forces (16 bits, bit n = the action of ordinal n).
enum TPointAction : std::uint8_t {
    paKeepG1 = 0,
    paKeepC1 = 1,
    paKeepOnInLine = 2,
    paMoveForceG1 = 3,
    paMoveForceC1 = 4,
    paSetForceG1 = 5,
    paForceAlign = 6,
    paSetForceHarmonize = 7,
    paSetForceRound = 8,
    paSet = 9,
    paSetPosX = 10,
    paSetPosY = 11,
    paSetOnCurve = 12,
    paSetOffCurve = 13,
};
using TPointActions = TEnumSet<TPointAction, quint16>;

// The fit of two curves into one.
struct TCubicJoin {
    bool Found = false;
    double Error = 0;
    TCoordinatePoint C1{};
    TCoordinatePoint C2{};
};

struct TQuadraticJoin {
    bool Found = false;
    double Distance = 0;
    TCoordinatePoint C{};
};

// Two cubics S-H1-H2-M and M-K1-K2-E as one cubic S-C1-C2-E within aMargin.
TCubicJoin JoinBezierCubic(const TCoordinatePoint &S, const TCoordinatePoint &H1, const TCoordinatePoint &H2,
                           const TCoordinatePoint &M, const TCoordinatePoint &K1, const TCoordinatePoint &K2,
                           const TCoordinatePoint &E, double aMargin, bool aAllowExtremes);
// Two quadratics S-H-M and M-K-E as one quadratic S-C-E (always found when defined).
TQuadraticJoin JoinBezierQuadratic(const TCoordinatePoint &S, const TCoordinatePoint &H, const TCoordinatePoint &M,
                                   const TCoordinatePoint &K, const TCoordinatePoint &E);
// Whether the two quadratics can become one, and how far the joined curve strays.
TQuadraticJoin QuadraticJoinTest(const TCoordinatePoint &S, const TCoordinatePoint &H, const TCoordinatePoint &M,
                                 const TCoordinatePoint &K, const TCoordinatePoint &E, bool aTryTangents);

// The first cubic segment with an inflection point.
struct TInflectionItem {
    bool Found = false;
    int Index = 0;
    double T = 0;

    void Init() { Found = false; }
};

// The result of comparing two contours point by point: the start index and
// direction under which they correspond best.
struct TComparedContours {
    bool Valid = true;
    bool SameDirection = true;
    int StartIndex = 0;
    double Score = 0;

    void Init()
    {
        Valid = true;
        SameDirection = true;
        StartIndex = 0;
        Score = 0;
    }
};

class TPointSelection;

struct TPointInfo {
    TCoordinatePoint Coordinate{};
    bool OnCurve = false;
    bool IsSmooth = false;
};

// Final, so that the list's calls of Notify resolve to the inline one below:
// a reader adds a glyph's points without a call per point.
class TContour final : public TPointObjectList<TTrueTypePoint> {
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
    // Becomes aContour: its points (without a notice per point), curve kind,
    // ownership, closing and the findings kept with it; aContour is left
    // empty.
    void TakeOver(TContour &aContour);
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

    // Checks and comparison.
    bool CheckRedundantPoints(int TheContourIndex, TPointSelection *aRedundantPoints, TPointSelection *aSuspiciousPoints,
                              bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                              double TheMaximumRedundantOnCurvePointDistance,
                              double TheMaximumRedundantOffCurvePointDistance) const;
    bool RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                               double TheMaximumRedundantOnCurvePointDistance,
                               double TheMaximumRedundantOffCurvePointDistance);
    bool DeleteRedundantPoints(double aMaximumRedundantOnCurvePointDistance,
                               double aMaximumRedundantOffCurvePointDistance);
    void DeleteRedundantOnBetweenOffs();
    void RemoveCloseOnOffOn();
    bool CheckDuplicateKnots(int aElementIndex, TPointSelection *aDuplicateKnots) const;
    bool FixDuplicateKnots();
    bool CompatibleFlavour(const TContour &aContour) const { return fBezierCurve == aContour.fBezierCurve; }
    bool CompatibleNodes(const TContour &aContour) const;
    bool CompatibleAngles(const TContour &aContour) const;
    bool Equals(const TContour &OtherContour) const;
    TComparedContours CompareEx(const TContour &aContour) const;

    // Point deletion and point moves, each in a prepare and a perform phase.
    void DeleteSelectedPointsPrepare();
    void DeleteSelectedPointsPerform(bool aSmart, double aMargin);
    TContourDeletionState ContourDeletionState() const;
    void FixOffOff();
    void TransformSelectedPointsPrepare(TPointActions aActions);
    void TransformSelectedPointsPerform(double aOffsetX, double aOffsetY, TPointActions aActions);
    double AngleAtIndex(int aIndex) const;
    bool AlmostHorizontalOrVerticalAtIndex(int aIndex) const;

    // Shape operations.
    // SVG path data: whole numbers, relative commands after an absolute M,
    // " z" after a closed contour. aSingleLine does not change the text.
    QString ToPath(bool aSingleLine) const;
    // Replaces the points by an ellipse of the contour's curve kind.
    void AsEllipse(double aCX, double aCY, double aRX, double aRY);
    bool SplitContourSegmentAtPos(const TCoordinatePoint &aPos, double aMargin, int &aPointIndex);
    bool PerformSegmentMove(const TCoordinatePoint &aPosStart, const TCoordinatePoint &aPosEnd, double aMargin);
    void ChangeThickness(int SizeX, int SizeY);
    void ExtendCorners();
    // Runs the outline optimizer on a contour of two or more points.
    void OptimizeContour(double aTolerance, bool aForceOnCurveExtremePoints);
    void PerformSingleStroke();
    void PerformDoubleStroke();
    void MarkAllOrg();
    void AddPoint(double TheT);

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
    // The first segment (in walk order, skipping segments without length)
    // that passes within aMargin of aPos, with the nearest point and its parameter.
    bool findNearestSegment(const TCoordinatePoint &aPos, double aMargin, TContourSegment &aSegment,
                            TCoordinatePoint &aNearest, double &aT) const;
    template <class F>
    void iterateSegments(int aFirst, int aLast, bool aClosed, F &&aCallback) const;
    // Replaces the points by those of aContour (same curve kind afterwards).
    void takePointsFrom(TContour &aContour);

    bool fOwnsObjects = true;
    bool fClosed = true;
    TContourDirection fContourDirectionTmp = cdClockwise;
};

inline void TContour::Notify(TTrueTypePoint *aPoint, TPointListNotification aAction)
{
    TPointObjectList<TTrueTypePoint>::Notify(aPoint, aAction);
    if (fOwnsObjects && aAction == TPointListNotification::Removed)
        delete aPoint;
}

inline TTrueTypePoint *TContour::AddNewPointDouble(double X, double Y, bool OnCurve)
{
    return AddNewCoordinatePoint(CoordinatePoint(X, Y), OnCurve, {});
}

inline TTrueTypePoint *TContour::AddNewCoordinatePoint(const TCoordinatePoint &aPoint, bool OnCurve,
                                                       TTrueTypePointFlags aFlags)
{
    auto *p = new TTrueTypePoint(aPoint, OnCurve, aFlags);
    Add(p);
    return p;
}

// For the correspondence aCompared: the summed distance of corresponding
// points, each taken relative to its contour's reference point; -1 when
// aContour is empty or the counts differ.
double ComparedDistance(const TComparedContours &aCompared, const TContour &aContour, const TContour &aOtherContour,
                        const TCoordinatePoint &aReference, const TCoordinatePoint &aOtherReference);

// Inline: the walk of every repaint, hit test and export runs through it.
inline TContourSegment TContour::GetSegment(int &aIndex) const
{
    TContourSegment s;
    s.Source = this;
    const int n = Count();
    if (n == 1) {
        s.SegmentType = stPoint;
        s.fPoint1 = at(0)->Coordinate;
        ++aIndex;
        return s;
    }
    const int i0 = aIndex >= 0 && aIndex < n ? aIndex : RealIndex(aIndex);
    const int i1 = i0 + 1 < n ? i0 + 1 : 0;
    const int i2 = i1 + 1 < n ? i1 + 1 : 0;
    const int i3 = i2 + 1 < n ? i2 + 1 : 0;
    const TTrueTypePoint *p0 = at(i0);
    const TTrueTypePoint *p1 = at(i1);
    const TTrueTypePoint *p2 = at(i2);
    const bool quadratic = fBezierCurve == bcQuadraticTTF;
    s.FlagsFirst = p0->Flags;
    s.FirstIndex = i0;
    s.LastIndex = i1;
    auto mid = [](const TCoordinatePoint &a, const TCoordinatePoint &b) {
        return CoordinatePoint(0.5 * (a.X + b.X), 0.5 * (a.Y + b.Y));
    };
    auto undefined = [&] {
        s.SegmentType = stUndefined;
        ++aIndex;
        return s;
    };
    if (p0->OnCurve) {
        if (p1->OnCurve) {
            s.SegmentType = stLine;
            s.fPoint1 = p0->Coordinate;
            s.fPoint2 = p1->Coordinate;
            s.FlagsLast = p1->Flags;
            ++aIndex;
            return s;
        }
        if (p2->OnCurve) {
            if (!quadratic)
                return undefined();
            s.SegmentType = stQuadratic;
            s.fPoint1 = p0->Coordinate;
            s.fPoint2 = p1->Coordinate;
            s.fPoint3 = p2->Coordinate;
            s.LastIndex = i2;
            s.FlagsLast = p2->Flags;
            aIndex += 2;
            return s;
        }
        if (quadratic) {
            s.SegmentType = stQuadratic;
            s.fPoint1 = p0->Coordinate;
            s.fPoint2 = p1->Coordinate;
            s.fPoint3 = mid(p1->Coordinate, p2->Coordinate);
            s.FlagsLast = {ttpfVirtual};
            ++aIndex;
            return s;
        }
        const TTrueTypePoint *p3 = at(i3);
        if (!p3->OnCurve)
            return undefined();
        s.SegmentType = stCubic;
        s.fPoint1 = p0->Coordinate;
        s.fPoint2 = p1->Coordinate;
        s.fPoint3 = p2->Coordinate;
        s.fPoint4 = p3->Coordinate;
        s.LastIndex = i3;
        s.FlagsLast = p3->Flags;
        aIndex += 3;
        return s;
    }
    if (!quadratic || p1->OnCurve)
        return undefined();
    s.SegmentType = stQuadratic;
    s.fPoint1 = mid(p0->Coordinate, p1->Coordinate);
    s.fPoint2 = p1->Coordinate;
    s.FlagsFirst = {ttpfVirtual};
    if (!p2->OnCurve) {
        s.fPoint3 = mid(p1->Coordinate, p2->Coordinate);
        s.FlagsLast = {ttpfVirtual};
        ++aIndex;
        return s;
    }
    s.fPoint3 = p2->Coordinate;
    s.FlagsLast = p2->Flags;
    s.LastIndex = i2;
    aIndex += 2;
    return s;
}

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
