// TDragData: the state of one drag on the glyph edit canvas: start and end in
// font units, the modifier keys, the horizontal slant offset of the rubber
// band, and the small snapping engine the snap passes (SnapPasses.h) offer
// candidates to. All positions are font units; every snap distance is canvas
// pixels, a distance in units times the zoom factor.
//
// Candidates live from one MoveTo to the next. Of the four slots, a point
// candidate beats every line candidate; a horizontal and a vertical line
// together put the end on their crossing; otherwise the nearest line wins,
// with the diagonal slot winning ties over horizontal, and horizontal over
// vertical.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QList>
#include <Qt>

#include <memory>

namespace vt {

class TGuideline;
class TTrueTypePoint;

using TShiftState = Qt::KeyboardModifiers;

// Only seLine and sePoint are ever assigned; seLineSegment draws as a line.
enum TSnapElement { seUnkown, seLine, seLineSegment, sePoint };

// What an end point was snapped to.
class TSnapSource : public TObjectEx {
public:
    TSnapElement SnapElement() const { return fSnapElement; }
    // A line's first point, or the outline point snapped to.
    const TCoordinatePoint &Point1() const { return fPoint1; }
    const TCoordinatePoint &Point2() const { return fPoint2; }
    // The outline point an alignment line runs through; none for other lines.
    const TTrueTypePoint *TTPoint() const { return fTTPoint; }

    void SetPoint(const TCoordinatePoint &aPoint);
    void SetLine(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2, const TTrueTypePoint *aTTPoint);

private:
    TSnapElement fSnapElement = seUnkown;
    TCoordinatePoint fPoint1;
    TCoordinatePoint fPoint2;
    const TTrueTypePoint *fTTPoint = nullptr;
};

// The targets of the current end point, for drawing; not owning.
using TSnapSources = QList<const TSnapSource *>;

// The best candidate of one kind found during one mouse move.
class TSnapDataBase : public TObjectEx {
public:
    bool Available() const { return fAvailable; }
    const TCoordinatePoint &PointUnits() const { return fPointUnits; }
    double Dist() const { return fDist; }
    double DistSecondary() const { return fDistSecondary; }
    const TSnapSource &SnapSource() const { return *fSnapSource; }

    void Clear() { fAvailable = false; }
    // An empty slot takes anything; at the same pixel distance (within
    // 0.0001) only a smaller secondary distance wins, so of two equal
    // candidates the first offered stays.
    bool IsBetter(double aDistSecondary, double aDist) const;

protected:
    void Store(const TCoordinatePoint &aPointUnits, double aDist, double aDistSecondary);

    bool fAvailable = false;
    TCoordinatePoint fPointUnits;
    double fDist = 0;
    double fDistSecondary = 0;
    std::unique_ptr<TSnapSource> fSnapSource = std::make_unique<TSnapSource>();
};

// Line candidates.
class TSnapData : public TSnapDataBase {
public:
    void OfferLine(const TCoordinatePoint &aSnapPoint, const TCoordinatePoint &aLinePoint1,
                   const TCoordinatePoint &aLinePoint2, const TTrueTypePoint *aSourcePoint, double aDist,
                   double aDistSecondary);
};

// Point candidates.
class TSnapDataPoint : public TSnapDataBase {
public:
    void OfferPoint(const TCoordinatePoint &aSnapPoint, const TCoordinatePoint &aElementPoint, double aDist,
                    double aDistSecondary);
};

class TDragData : public TObjectEx {
public:
    TDragData();
    ~TDragData() override;
    TDragData(const TDragData &) = delete;
    TDragData &operator=(const TDragData &) = delete;

    const TCoordinatePoint &PointStartUnits() const { return fPointStartUnits; }
    const TCoordinatePoint &PointEndUnits() const { return fPointEndUnits; }
    TShiftState Shift() const { return fShift; }
    double SlantWidth() const { return fSlantWidth; }
    const TPoint &DiffUnits() const { return fDiffUnits; }
    const TSnapSources &SnapSources() const { return fSnapSources; }
    double SnapDistance() const { return fSnapDistance; }
    const TTrueTypePoint *SelectedPoint() const { return fSelectedPoint; }
    const TCoordinatePoint &GuidelinePos() const { return fGuidelinePos; }
    const TGuideline *SelectedGuideline() const { return fGuideline; }

    // Measuring values from the current start and end.
    double WidthUnits() const;
    double HeightUnits() const;
    double LenghtUnits() const;
    // start -> end, counter-clockwise from +x, in [0, 360); 0 for no length.
    double AngleDegrees() const;
    // GuidelinePos -> end, in [-180, 180): right 0, up 90, down -90.
    double GuidelineAngle() const;

    void InitSnapDistance(double aSnapDistance);
    void StartFrom(const TCoordinatePoint &aPointUnits);
    void ResetAll();
    void SnapStart(const TCoordinatePoint &aPointUnits) { fPointStartUnits = aPointUnits; }
    // A point drag is measured from the point, not from the click.
    void SnapSelectedPoint(const TTrueTypePoint *aSelectedPoint);
    void UpdateShift(TShiftState aShift) { fShift = aShift; }
    void MoveTo(const TCoordinatePoint &aPointUnits);
    void SnapPoint(const TCoordinatePoint &aSnapPoint, const TCoordinatePoint &aElementPoint, double aSnapDistance);
    void SnapLine(const TCoordinatePoint &aSnapPoint, const TCoordinatePoint &aLinePoint1,
                  const TCoordinatePoint &aLinePoint2, const TTrueTypePoint *aSourcePoint, double aSnapDistance);
    void CalculateBestEndPoint(bool aOneDirection);
    void SetGuidelinePos(const TCoordinatePoint &aPointUnits) { fGuidelinePos = aPointUnits; }
    void SetMovingGuideline(const TGuideline *aGuideline) { fGuideline = aGuideline; }

    // Whether a pass may offer candidates: Alt turns snapping off.
    bool SnapAllowed() const { return !fShift.testFlag(Qt::AltModifier); }

private:
    void ClearSnaps();
    static const TSnapDataBase *NearestOf(const TSnapDataBase *a, const TSnapDataBase *b);
    void LockToMainAxis();
    void UseCandidate(const TSnapDataBase &aCandidate);

    TCoordinatePoint fPointStartUnits;
    TCoordinatePoint fPointEndUnits;
    TShiftState fShift;
    bool fSlantActive = false;
    double fSlantWidth = 0;
    TPoint fDiffUnits;
    std::unique_ptr<TSnapDataPoint> fSnapDataPoint;
    std::unique_ptr<TSnapData> fSnapHorizontal;
    std::unique_ptr<TSnapData> fSnapVertical;
    std::unique_ptr<TSnapData> fSnapDiagonal;
    TSnapSources fSnapSources;
    double fSnapDistance = 0;
    const TTrueTypePoint *fSelectedPoint = nullptr;
    TCoordinatePoint fGuidelinePos;
    const TGuideline *fGuideline = nullptr;
};

// The bearing of a direction as the drag's angles read it: arctan(dx / dy),
// plus pi when dy is negative; 0 for no direction, pi/2 and 3 pi/2 for the
// horizontal ones.
double DragBearing(double aDx, double aDy);

} // namespace vt
