/*
 * Turns the position of a guideline into a line through two points and leaves crossings, nearest
 * points and distances to TIntersecting, so the one GetLine of each kind decides all its geometry.
 * The lists own their guidelines, and each guideline keeps a plain pointer back to its list. An
 * edit that alters a position goes from the guideline's Changed to the list's, which calls the
 * callback unless an update bracket is open. Adding and removing report the same way, while
 * sorting reports nothing.
 */
#include "document/project/Guidelines.h"

#include "framework/Format.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vt {

namespace {

constexpr double kValueTolerance = 1e-7;
// Offsets of a unit step below this count as 0, so that a guideline at 90
// degrees is exactly vertical.
constexpr double kDirectionEpsilon = 1e-5;

TCoordinatePoint ToCoordinate(const TPoint &aPoint)
{
    return {double(aPoint.X), double(aPoint.Y)};
}

} // namespace

// --- TGuideline ------------------------------------------------------------------

QString TGuideline::TypeToStr() const
{
    switch (fGuideType) {
    case gtHorizontal: return QStringLiteral("Horizontal");
    case gtVertical: return QStringLiteral("Vertical");
    // Both diagonal kinds, by points and by angle, end here.
    default: return QStringLiteral("Diagonal");
    }
}

bool TGuideline::CalcCrossPoint(const TLineDouble &aLine, TCoordinatePoint &aPoint) const
{
    bool sameLine = false;
    return TIntersecting::IntersectingFullLines(GetLine(), aLine, aPoint, sameLine) && !sameLine;
}

TCoordinatePoint TGuideline::NearestPointOnGuideline(const TCoordinatePoint &aPoint) const
{
    return TIntersecting::ClosestPointOnLine(GetLine(), aPoint);
}

// A guideline without a list can be edited too; its changes are then reported to nobody.
void TGuideline::Changed()
{
    if (fParent)
        fParent->Changed();
}

// --- the three kinds ---------------------------------------------------------------

TLineDouble TGuidelineHorizontal::GetLine() const
{
    // Only the direction matters, so the second point is simply one unit along X.
    return LineDouble({0, double(fYValue)}, {1, double(fYValue)});
}

QString TGuidelineHorizontal::ToString() const
{
    return Format(QStringLiteral("Horizontal: Y = %d"), {fYValue});
}

QString TGuidelineHorizontal::LocationToStr() const
{
    return Format(QStringLiteral("Y = %d"), {fYValue});
}

void TGuidelineHorizontal::Move(int, int aDy)
{
    // Going through SetValue means that a move with aDy 0, such as a purely sideways drag, reports
    // nothing.
    SetValue(fYValue + aDy);
}

void TGuidelineHorizontal::SetValue(int aValue)
{
    if (aValue == fYValue)
        return;
    fYValue = aValue;
    Changed();
}

TLineDouble TGuidelineVertical::GetLine() const
{
    return LineDouble({double(fXValue), 0}, {double(fXValue), 1});
}

QString TGuidelineVertical::ToString() const
{
    return Format(QStringLiteral("Vertical: X = %d"), {fXValue});
}

QString TGuidelineVertical::LocationToStr() const
{
    return Format(QStringLiteral("X = %d"), {fXValue});
}

void TGuidelineVertical::Move(int aDx, int)
{
    SetValue(fXValue + aDx);
}

void TGuidelineVertical::SetValue(int aValue)
{
    if (aValue == fXValue)
        return;
    fXValue = aValue;
    Changed();
}

TGuidelineDiagonal::TGuidelineDiagonal(TGuideLineList *aParent, const TPoint &aPoint1, const TPoint &aPoint2,
                                       TGuideType aType, double aAngle)
    : TGuideline(aParent, aType), fPoint1(aPoint1), fPoint2(aPoint2), fAngle(aAngle)
{
}

TLineDouble TGuidelineDiagonal::GetLine() const
{
    const TCoordinatePoint start = ToCoordinate(fPoint1);
    // Each type other than gtDiagonalAngle is drawn through its two points; fAngle has no part in
    // the line then.
    if (fGuideType != gtDiagonalAngle)
        return LineDouble(start, ToCoordinate(fPoint2));
    const double radians = fAngle * std::numbers::pi / 180.0;
    double dx = std::cos(radians), dy = std::sin(radians);
    // At 90 degrees the cosine comes out near 6e-17 instead of 0. Cleared, it gives a line from
    // (10, 20) to (10, 21), whose X stays exactly 10.
    if (std::abs(dx) < kDirectionEpsilon)
        dx = 0;
    if (std::abs(dy) < kDirectionEpsilon)
        dy = 0;
    return LineDouble(start, {start.X + dx, start.Y + dy});
}

QString TGuidelineDiagonal::ToString() const
{
    if (fGuideType == gtDiagonalAngle)
        return Format(QStringLiteral("Diagonal: point(%d, %d) angle(%1.3f)"), {fPoint1.X, fPoint1.Y, fAngle});
    if (fGuideType == gtDiagonalPoints)
        return Format(QStringLiteral("Diagonal: point1(%d, %d) point2(%d, %d)"),
                      {fPoint1.X, fPoint1.Y, fPoint2.X, fPoint2.Y});
    return QStringLiteral("Unknown guideline");
}

QString TGuidelineDiagonal::LocationToStr() const
{
    if (fGuideType == gtDiagonalAngle)
        return Format(QStringLiteral("Point(%d, %d) Angle(%1.3f)"), {fPoint1.X, fPoint1.Y, fAngle});
    if (fGuideType == gtDiagonalPoints)
        return Format(QStringLiteral("Point1(%d, %d) Point2(%d, %d)"), {fPoint1.X, fPoint1.Y, fPoint2.X, fPoint2.Y});
    return QString();
}

void TGuidelineDiagonal::Move(int aDx, int aDy)
{
    if (aDx == 0 && aDy == 0)
        return;
    // Both points shift even when the type uses only the first, so their offset from each other is
    // kept.
    fPoint1 = {fPoint1.X + aDx, fPoint1.Y + aDy};
    fPoint2 = {fPoint2.X + aDx, fPoint2.Y + aDy};
    Changed();
}

double TGuidelineDiagonal::GetAngle() const
{
    double angle = fAngle;
    // atan2 gives -180 to 180 degrees, and the return below lifts negative results by one turn:
    // from (0, 0) to (0, -5) it is -90, returned as 270.
    if (fGuideType == gtDiagonalPoints)
        angle = std::atan2(double(fPoint2.Y - fPoint1.Y), double(fPoint2.X - fPoint1.X)) * 180.0 / std::numbers::pi;
    return angle < 0 ? angle + 360 : angle;
}

void TGuidelineDiagonal::SetAngle(double aAngle)
{
    if (aAngle == fAngle)
        return;
    fAngle = aAngle;
    // From here on GetLine runs through fPoint1 at the new angle; fPoint2 keeps its value but no
    // longer shapes the line.
    fGuideType = gtDiagonalAngle;
    Changed();
}

bool TGuidelineDiagonal::HasNearestHorizontalOnGuideline(TCoordinatePoint &aCrossPoint, double aX) const
{
    // A guideline that is itself vertical is parallel to this line, so it gives false.
    return CalcCrossPoint(LineDouble({aX, 0}, {aX, 1}), aCrossPoint);
}

bool TGuidelineDiagonal::HasNearestVerticalOnGuideline(TCoordinatePoint &aCrossPoint, double aY) const
{
    return CalcCrossPoint(LineDouble({0, aY}, {1, aY}), aCrossPoint);
}

// --- lists ---------------------------------------------------------------------------

void TGuideLineList::EndUpdate(bool aNotify)
{
    // Only the call that closes the outermost bracket can report, and its aNotify alone decides.
    // The count must reach 0 before Changed, which stays silent otherwise. A call without an open
    // bracket does nothing.
    if (fUpdateCount > 0 && --fUpdateCount == 0 && aNotify)
        Changed();
}

void TGuideLineList::Changed()
{
    // A change inside a bracket is not remembered; EndUpdate reports whether or not anything was
    // altered.
    if (fUpdateCount == 0 && fOnChange)
        fOnChange();
}

// The index must lie in 0 ... GetCount() - 1, as erase does not check it. The guideline is
// destroyed, so pointers to it end here.
void TGuideLineList::Delete(int aIndex)
{
    fGuideLineList.erase(fGuideLineList.begin() + aIndex);
    Changed();
}

bool TGuideLineList::Remove(const TGuideline *aGuideline)
{
    // Only addresses are compared and aGuideline is never read through, so null is just not found.
    const auto found = std::find_if(fGuideLineList.begin(), fGuideLineList.end(),
                                    [&](const auto &item) { return item.get() == aGuideline; });
    if (found == fGuideLineList.end())
        return false;
    fGuideLineList.erase(found);
    Changed();
    return true;
}

void TGuideLineList::Clear()
{
    if (fGuideLineList.empty())
        return;
    fGuideLineList.clear();
    Changed();
}

// The list takes ownership. The returned pointer survives later additions and sorting, since these
// move the unique_ptrs and not the guidelines themselves.
TGuideline *TGuideLineList::AddItem(std::unique_ptr<TGuideline> aGuideline)
{
    fGuideLineList.push_back(std::move(aGuideline));
    Changed();
    return fGuideLineList.back().get();
}

template <class TLine>
TLine *TGuidelinesStraight<TLine>::Add(double aValue)
{
    // Passing this as the parent is what lets later edits of the guideline reach this list's
    // callback.
    return static_cast<TLine *>(AddItem(std::make_unique<TLine>(this, int(RoundToInt(aValue)))));
}

template <class TLine>
TLine *TGuidelinesStraight<TLine>::Find(double aValue) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (std::abs(Get(i)->Value() - aValue) <= kValueTolerance)
            return Get(i);
    return nullptr;
}

template <class TLine>
TLine *TGuidelinesStraight<TLine>::Force(double aValue)
{
    TLine *found = Find(aValue);
    return found ? found : Add(aValue);
}

template <class TLine>
int TGuidelinesStraight<TLine>::PositionAtGuideLine(double aHigh, double aLow) const
{
    int result = -1;
    // There is no early exit, so the last match wins: with low 10 and high 20, the values 12, 15,
    // 20 give index 1, because 20 itself is outside.
    for (int i = 0; i < GetCount(); ++i)
        if (Get(i)->Value() > aLow && Get(i)->Value() < aHigh)
            result = i;
    return result;
}

// The member templates are defined in this source file, so the two kinds are instantiated here;
// other sources could not link against them otherwise.
template class TGuidelinesStraight<TGuidelineHorizontal>;
template class TGuidelinesStraight<TGuidelineVertical>;

void TGuidelinesHorizontal::SortByValue()
{
    // Indices held from before the sort may now name other guidelines; equal values keep their
    // order.
    std::stable_sort(fGuideLineList.begin(), fGuideLineList.end(), [](const auto &a, const auto &b) {
        return static_cast<TGuidelineHorizontal *>(a.get())->Value() >
               static_cast<TGuidelineHorizontal *>(b.get())->Value();
    });
}

void TGuidelinesVertical::SortByValue()
{
    std::stable_sort(fGuideLineList.begin(), fGuideLineList.end(), [](const auto &a, const auto &b) {
        return static_cast<TGuidelineVertical *>(a.get())->Value() <
               static_cast<TGuidelineVertical *>(b.get())->Value();
    });
}

TGuidelineDiagonal *TGuidelinesDiagonal::Add(const TPoint &aPoint1, const TPoint &aPoint2, TGuideType aType,
                                             double aAngle)
{
    return static_cast<TGuidelineDiagonal *>(
        AddItem(std::make_unique<TGuidelineDiagonal>(this, aPoint1, aPoint2, aType, aAngle)));
}

TGuidelineDiagonal *TGuidelinesDiagonal::Duplicate(int aIndex)
{
    const TGuidelineDiagonal *source = Get(aIndex);
    // The copy lands at the end of the list in the same place as its source. For a guideline by
    // points, GetAngle hands over the direction of the points, not the stored angle.
    return Add(source->Point1(), source->Point2(), source->GuideType(), source->GetAngle());
}

int TGuidelinesDiagonal::PositionAtGuideLine(const TCoordinatePoint &aPoint, double aLimit) const
{
    int result = -1;
    for (int i = 0; i < GetCount(); ++i) {
        const double distance = TIntersecting::DistancePointToLine(aPoint, Get(i)->GetLine());
        if (distance < aLimit) {
            // The limit shrinks to the best distance so far, so a tie keeps the earlier guideline:
            // limit 5 with distances 4, 2, 2 gives index 1.
            aLimit = distance;
            result = i;
        }
    }
    return result;
}

bool TGuidelinesDiagonal::GuidelineAtPos(const TCoordinatePoint &aPoint, int &aIndex, TCoordinatePoint &aCrossPoint,
                                         double aLimit) const
{
    aIndex = -1;
    for (int i = 0; i < GetCount(); ++i) {
        const TCoordinatePoint nearest = Get(i)->NearestPointOnGuideline(aPoint);
        const double distance = TIntersecting::DistanceBetweenPoints(aPoint, nearest);
        if (distance < aLimit) {
            aLimit = distance;
            aIndex = i;
            // Written only on a hit; when nothing is near enough, the caller's aCrossPoint keeps
            // its old value.
            aCrossPoint = nearest;
        }
    }
    return aIndex >= 0;
}

void TGuidelinesDiagonal::SortByValue()
{
    std::stable_sort(fGuideLineList.begin(), fGuideLineList.end(), [](const auto &aLeft, const auto &aRight) {
        const auto *a = static_cast<TGuidelineDiagonal *>(aLeft.get());
        const auto *b = static_cast<TGuidelineDiagonal *>(aRight.get());
        // Each key decides only when the ones before it are equal, which gives the consistent
        // order std::stable_sort requires. Among guidelines by points, a first point (0, 5) comes
        // before (0, 3), and both come before (1, 9).
        if (a->GuideType() != b->GuideType())
            return a->GuideType() < b->GuideType();
        // GetAngle is compared rather than the stored value, so a stored -30 sorts as 330, behind
        // 45.
        if (a->GuideType() == gtDiagonalAngle)
            return a->GetAngle() < b->GetAngle();
        if (a->Point1().X != b->Point1().X)
            return a->Point1().X < b->Point1().X;
        if (a->Point1().Y != b->Point1().Y)
            return a->Point1().Y > b->Point1().Y;
        if (a->Point2().X != b->Point2().X)
            return a->Point2().X < b->Point2().X;
        return a->Point2().Y > b->Point2().Y;
    });
}

} // namespace vt
