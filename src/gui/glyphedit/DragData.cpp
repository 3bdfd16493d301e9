/*
 * Tracks one drag in font units and decides where its end point lands. StartFrom opens a drag; for
 * each move the code needs UpdateShift, then MoveTo, then the offers through SnapPoint and
 * SnapLine, then CalculateBestEndPoint. MoveTo stores the unsnapped position that offers are
 * measured against and empties the slots, so offers made before it are lost. The slots own their
 * snap sources, while the list kept for drawing only points into them.
 */
#include "gui/glyphedit/DragData.h"

#include "model/outlines/Intersecting.h"
#include "model/outlines/TrueTypePoint.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "framework/System.h"

#include <cmath>
#include <numbers>

namespace vt {

double DragBearing(double aDx, double aDy)
{
    constexpr double pi = std::numbers::pi;
    // The quotient below needs a nonzero dy, so horizontal directions are answered here.
    if (aDy == 0) {
        if (aDx > 0)
            return pi / 2;
        return aDx < 0 ? 3 * pi / 2 : 0;
    }
    // Measured clockwise from +y, results run from about -pi/2 up to 3 pi/2: (1, 1) gives pi/4,
    // (-1, 1) gives -pi/4, and (1, -1) gives -pi/4 + pi = 3 pi/4. Both angle methods build their
    // ranges on this.
    const double bearing = std::atan(aDx / aDy);
    return aDy < 0 ? bearing + pi : bearing;
}

// --- sources and slots --------------------------------------------------------

void TSnapSource::SetPoint(const TCoordinatePoint &aPoint)
{
    fSnapElement = sePoint;
    fPoint1 = aPoint;
    // fPoint2 is left as it was, so it has a meaning only while the element is a line.
    fTTPoint = nullptr;
}

void TSnapSource::SetLine(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2,
                          const TTrueTypePoint *aTTPoint)
{
    fSnapElement = seLine;
    fPoint1 = aPoint1;
    fPoint2 = aPoint2;
    fTTPoint = aTTPoint;
}

bool TSnapDataBase::IsBetter(double aDistSecondary, double aDist) const
{
    if (!fAvailable)
        return true;
    // With 3.0 pixels and secondary 40 stored, an offer at 3.00005 pixels and secondary 25 wins,
    // although it is a hair farther away.
    if (SameValueCoarse(aDist, fDist))
        return aDistSecondary < fDistSecondary;
    return aDist < fDist;
}

// Overwrites without comparing, so callers ask IsBetter first. Clear drops only the flag; the
// other values are stale until the next call here.
void TSnapDataBase::Store(const TCoordinatePoint &aPointUnits, double aDist, double aDistSecondary)
{
    fAvailable = true;
    fPointUnits = aPointUnits;
    fDist = aDist;
    fDistSecondary = aDistSecondary;
}

void TSnapData::OfferLine(const TCoordinatePoint &aSnapPoint, const TCoordinatePoint &aLinePoint1,
                          const TCoordinatePoint &aLinePoint2, const TTrueTypePoint *aSourcePoint, double aDist,
                          double aDistSecondary)
{
    if (!IsBetter(aDistSecondary, aDist))
        return;
    Store(aSnapPoint, aDist, aDistSecondary);
    // Changed together with the stored position, so the source describes the candidate the slot
    // holds.
    fSnapSource->SetLine(aLinePoint1, aLinePoint2, aSourcePoint);
}

void TSnapDataPoint::OfferPoint(const TCoordinatePoint &aSnapPoint, const TCoordinatePoint &aElementPoint,
                                double aDist, double aDistSecondary)
{
    if (!IsBetter(aDistSecondary, aDist))
        return;
    Store(aSnapPoint, aDist, aDistSecondary);
    fSnapSource->SetPoint(aElementPoint);
}

// --- the drag -----------------------------------------------------------------

TDragData::TDragData()
    : fSnapDataPoint(std::make_unique<TSnapDataPoint>()), fSnapHorizontal(std::make_unique<TSnapData>()),
      fSnapVertical(std::make_unique<TSnapData>()), fSnapDiagonal(std::make_unique<TSnapData>())
{
}

TDragData::~TDragData() = default;

double TDragData::WidthUnits() const
{
    return std::fabs(fPointEndUnits.X - fPointStartUnits.X);
}

double TDragData::HeightUnits() const
{
    return std::fabs(fPointEndUnits.Y - fPointStartUnits.Y);
}

double TDragData::LenghtUnits() const
{
    return std::sqrt(WidthUnits() * WidthUnits() + HeightUnits() * HeightUnits());
}

double TDragData::AngleDegrees() const
{
    if (LenghtUnits() == 0)
        return 0;
    // The bearing is taken from the end back to the start. A drag to the right has dx < 0 and dy =
    // 0, giving 3 pi/2 and so 0 degrees; one straight up gives pi and so 90.
    const TCoordinatePoint start = fPointStartUnits.Round();
    const TCoordinatePoint end = fPointEndUnits.Round();
    const double bearing = DragBearing(start.X - end.X, start.Y - end.Y);
    return (3 * std::numbers::pi / 2 - bearing) * 180 / std::numbers::pi;
}

double TDragData::GuidelineAngle() const
{
    const TCoordinatePoint pivot = fGuidelinePos.Round();
    const TCoordinatePoint end = fPointEndUnits.Round();
    // An end straight above the pivot gives 90 - 0 = 90, one straight left 90 - 270 = -180.
    return 90 - DragBearing(end.X - pivot.X, end.Y - pivot.Y) * 180 / std::numbers::pi;
}

void TDragData::ClearSnaps()
{
    fSnapDataPoint->Clear();
    fSnapHorizontal->Clear();
    fSnapVertical->Clear();
    fSnapDiagonal->Clear();
    // The listed pointers lead into the slots, whose sources are overwritten by later offers, so
    // the list must go when the slots are emptied.
    fSnapSources.clear();
}

void TDragData::InitSnapDistance(double aSnapDistance)
{
    fSnapDistance = aSnapDistance;
    ClearSnaps();
}

void TDragData::StartFrom(const TCoordinatePoint &aPointUnits)
{
    fPointStartUnits = aPointUnits;
    fPointEndUnits = aPointUnits;
    // This also clears the modifiers, the selected point and the moving guideline, so set those
    // after StartFrom, not before.
    ResetAll();
}

// The snap distance, the guideline position and the last fDiffUnits survive a reset.
void TDragData::ResetAll()
{
    ClearSnaps();
    fShift = {};
    fSlantActive = false;
    fSlantWidth = 0;
    fSelectedPoint = nullptr;
    fGuideline = nullptr;
}

void TDragData::SnapSelectedPoint(const TTrueTypePoint *aSelectedPoint)
{
    fSelectedPoint = aSelectedPoint;
    // Null clears the selection but leaves the start where it was.
    if (aSelectedPoint)
        fPointStartUnits = aSelectedPoint->Coordinate;
}

void TDragData::MoveTo(const TCoordinatePoint &aPointUnits)
{
    // Once Ctrl was pressed in a drag, the slant follows horizontal movement
    // except while Ctrl is held.
    if (TSystemUtils::IncludesCtrlCommand(fShift)) {
        if (!fSlantActive) {
            fSlantActive = true;
            // The width is frozen on the first move with Ctrl: start at 100, Ctrl at 130 gives 30,
            // and moving on to 150 with Ctrl held keeps 30.
            fSlantWidth = aPointUnits.X - fPointStartUnits.X;
        }
    } else if (fSlantActive) {
        // Adds the step from the previous end, so it must run before fPointEndUnits is
        // overwritten. From 150 to 160 the 30 above becomes 40.
        fSlantWidth += aPointUnits.X - fPointEndUnits.X;
    }
    fPointEndUnits = aPointUnits;
    ClearSnaps();
}

void TDragData::SnapPoint(const TCoordinatePoint &aSnapPoint, const TCoordinatePoint &aElementPoint,
                          double aSnapDistance)
{
    if (aSnapDistance > fSnapDistance)
        return;
    // Measured from the end as MoveTo left it; this is in units and only breaks ties between pixel
    // distances.
    const double secondary = TIntersecting::DistanceBetweenPoints(fPointEndUnits, aSnapPoint);
    fSnapDataPoint->OfferPoint(aSnapPoint, aElementPoint, aSnapDistance, secondary);
}

void TDragData::SnapLine(const TCoordinatePoint &aSnapPoint, const TCoordinatePoint &aLinePoint1,
                         const TCoordinatePoint &aLinePoint2, const TTrueTypePoint *aSourcePoint,
                         double aSnapDistance)
{
    // A point candidate wins in the end anyway, so lines offered after one are not stored.
    if (fSnapDataPoint->Available() || aSnapDistance > fSnapDistance)
        return;
    // A line without a source point gets 0 and so wins a tie against one whose source lies away
    // from the end.
    const double secondary =
        aSourcePoint ? TIntersecting::DistanceBetweenPoints(fPointEndUnits, aSourcePoint->Coordinate) : 0;
    TSnapData *slot = fSnapDiagonal.get();
    // The slot is named after the direction in which the end would move: the same X means a purely
    // vertical shift. A snap point equal to the end lands here too, as this test comes first.
    if (SameValueCoarse(aSnapPoint.X, fPointEndUnits.X))
        slot = fSnapVertical.get();
    else if (SameValueCoarse(aSnapPoint.Y, fPointEndUnits.Y))
        slot = fSnapHorizontal.get();
    slot->OfferLine(aSnapPoint, aLinePoint1, aLinePoint2, aSourcePoint, aSnapDistance, secondary);
}

const TSnapDataBase *TDragData::NearestOf(const TSnapDataBase *a, const TSnapDataBase *b)
{
    const bool hasA = a && a->Available();
    const bool hasB = b && b->Available();
    if (!hasA)
        return hasB ? b : nullptr;
    if (!hasB)
        return a;
    // A tie returns b, so the order of the arguments sets the priority between slots.
    return b->Dist() > a->Dist() ? a : b;
}

void TDragData::UseCandidate(const TSnapDataBase &aCandidate)
{
    fPointEndUnits = aCandidate.PointUnits();
    fSnapSources.append(&aCandidate.SnapSource());
}

void TDragData::LockToMainAxis()
{
    // Equal distances keep the horizontal movement. A drag of 30 across and -12 up or down ends at
    // the start's Y.
    if (std::fabs(fPointEndUnits.Y - fPointStartUnits.Y) > std::fabs(fPointEndUnits.X - fPointStartUnits.X))
        fPointEndUnits.X = fPointStartUnits.X;
    else
        fPointEndUnits.Y = fPointStartUnits.Y;
}

void TDragData::CalculateBestEndPoint(bool aOneDirection)
{
    if (fSnapDataPoint->Available()) {
        UseCandidate(*fSnapDataPoint);
    } else if (fSnapHorizontal->Available() && fSnapVertical->Available()) {
        // The horizontal slot moved only X and the vertical one only Y, so one coordinate from
        // each gives the combined end. A diagonal candidate is passed over here even if it is
        // nearer.
        fPointEndUnits.X = fSnapHorizontal->PointUnits().X;
        fPointEndUnits.Y = fSnapVertical->PointUnits().Y;
        fSnapSources.append(&fSnapHorizontal->SnapSource());
        fSnapSources.append(&fSnapVertical->SnapSource());
    } else if (const TSnapDataBase *nearest =
                   NearestOf(NearestOf(fSnapVertical.get(), fSnapHorizontal.get()), fSnapDiagonal.get())) {
        UseCandidate(*nearest);
    }
    // Runs after snapping, so the axis lock has the last word over a snapped coordinate.
    if (aOneDirection)
        LockToMainAxis();
    // Each end is rounded before subtracting, so the difference matches the whole-unit positions:
    // from 10.4 to 20.6 gives 21 - 10 = 11, where rounding the difference of 10.2 would give 10.
    fDiffUnits = {int(RoundToInt(fPointEndUnits.X)) - int(RoundToInt(fPointStartUnits.X)),
                  int(RoundToInt(fPointEndUnits.Y)) - int(RoundToInt(fPointStartUnits.Y))};
}

} // namespace vt
