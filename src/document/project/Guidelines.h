// Guidelines of the glyph editor: horizontal (a Y value), vertical (an X
// value) and diagonal (two points, or a point and an angle) lines across the
// whole glyph, each as an infinite line for crossing and snapping, and the
// three owning lists the guideline settings keep. A change of a list or of a
// guideline's position is reported through the list's change callback.
#pragma once

#include "model/outlines/Intersecting.h"
#include "model/vocabulary/FontDataTypes.enums.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vt {

class TGuideLineList;

class TGuideline {
public:
    TGuideline(TGuideLineList *aParent, TGuideType aGuideType) : fParent(aParent), fGuideType(aGuideType) {}
    virtual ~TGuideline() = default;
    TGuideline(const TGuideline &) = delete;
    TGuideline &operator=(const TGuideline &) = delete;

    // The guideline as an infinite line through two points.
    virtual TLineDouble GetLine() const = 0;
    virtual QString ToString() const = 0;
    virtual QString LocationToStr() const = 0;
    virtual void Move(int aDx, int aDy) = 0;

    TGuideType GuideType() const { return fGuideType; }
    // "Horizontal", "Vertical" or "Diagonal".
    QString TypeToStr() const;
    // The crossing with another infinite line; false for parallel lines and
    // for the same line.
    bool CalcCrossPoint(const TLineDouble &aLine, TCoordinatePoint &aPoint) const;
    // The foot of the perpendicular from the point.
    TCoordinatePoint NearestPointOnGuideline(const TCoordinatePoint &aPoint) const;

protected:
    void Changed();

    TGuideLineList *fParent;
    TGuideType fGuideType;
};

class TGuidelineHorizontal : public TGuideline {
public:
    TGuidelineHorizontal(TGuideLineList *aParent, int aY) : TGuideline(aParent, gtHorizontal), fYValue(aY) {}
    TLineDouble GetLine() const override;
    QString ToString() const override;
    QString LocationToStr() const override;
    void Move(int aDx, int aDy) override;
    int Value() const { return fYValue; }
    void SetValue(int aValue);

private:
    qint32 fYValue;
};

class TGuidelineVertical : public TGuideline {
public:
    TGuidelineVertical(TGuideLineList *aParent, int aX) : TGuideline(aParent, gtVertical), fXValue(aX) {}
    TLineDouble GetLine() const override;
    QString ToString() const override;
    QString LocationToStr() const override;
    void Move(int aDx, int aDy) override;
    int Value() const { return fXValue; }
    void SetValue(int aValue);

private:
    qint32 fXValue;
};

class TGuidelineDiagonal : public TGuideline {
public:
    TGuidelineDiagonal(TGuideLineList *aParent, const TPoint &aPoint1, const TPoint &aPoint2, TGuideType aType,
                       double aAngle);
    TLineDouble GetLine() const override;
    QString ToString() const override;
    QString LocationToStr() const override;
    void Move(int aDx, int aDy) override;

    const TPoint &Point1() const { return fPoint1; }
    const TPoint &Point2() const { return fPoint2; }
    // The stored angle, or the direction from Point1 to Point2; in 0 ... 360.
    double GetAngle() const;
    // A different angle also makes the guideline one of a point and an angle.
    void SetAngle(double aAngle);
    // The crossing with the vertical line at x / the horizontal line at y.
    bool HasNearestHorizontalOnGuideline(TCoordinatePoint &aCrossPoint, double aX) const;
    bool HasNearestVerticalOnGuideline(TCoordinatePoint &aCrossPoint, double aY) const;

private:
    TPoint fPoint1, fPoint2;
    double fAngle;
};

// The base of the three lists: their update bracket and change callback.
class TGuideLineList {
public:
    virtual ~TGuideLineList() = default;
    void BeginUpdate() { ++fUpdateCount; }
    // aNotify false ends the bracket without a report (reading a stream).
    void EndUpdate(bool aNotify = true);
    // Reports the change unless a bracket is open.
    void Changed();
    void SetOnChange(std::function<void()> aOnChange) { fOnChange = std::move(aOnChange); }

    int GetCount() const { return int(fGuideLineList.size()); }
    void Delete(int aIndex);
    // True when the guideline was in the list.
    bool Remove(const TGuideline *aGuideline);
    void Clear();

protected:
    TGuideline *AddItem(std::unique_ptr<TGuideline> aGuideline);

    std::vector<std::unique_ptr<TGuideline>> fGuideLineList;

private:
    std::function<void()> fOnChange;
    int fUpdateCount = 0;
};

// Horizontal or vertical guidelines: one value each.
template <class TLine>
class TGuidelinesStraight : public TGuideLineList {
public:
    TLine *Get(int aIndex) const { return static_cast<TLine *>(fGuideLineList.at(size_t(aIndex)).get()); }
    // A new guideline at the value rounded (halves to even).
    TLine *Add(double aValue);
    // The first guideline whose value equals it within 1e-7.
    TLine *Find(double aValue) const;
    TLine *Force(double aValue);
    // The last index whose value lies strictly between low and high; -1 when none.
    int PositionAtGuideLine(double aHigh, double aLow) const;
};

class TGuidelinesHorizontal : public TGuidelinesStraight<TGuidelineHorizontal> {
public:
    // By Y descending.
    void SortByValue();
};

class TGuidelinesVertical : public TGuidelinesStraight<TGuidelineVertical> {
public:
    // By X ascending.
    void SortByValue();
};

class TGuidelinesDiagonal : public TGuideLineList {
public:
    TGuidelineDiagonal *Get(int aIndex) const
    {
        return static_cast<TGuidelineDiagonal *>(fGuideLineList.at(size_t(aIndex)).get());
    }
    TGuidelineDiagonal *Add(const TPoint &aPoint1, const TPoint &aPoint2, TGuideType aType, double aAngle);
    TGuidelineDiagonal *Duplicate(int aIndex);
    // The guideline whose line is nearest to the point, counting distances
    // below the limit only; -1 when none.
    int PositionAtGuideLine(const TCoordinatePoint &aPoint, double aLimit) const;
    // The same search by the closest point on each line, which it gives.
    bool GuidelineAtPos(const TCoordinatePoint &aPoint, int &aIndex, TCoordinatePoint &aCrossPoint,
                        double aLimit) const;
    // By type; two angle guidelines by angle, others by Point1.X ascending,
    // Point1.Y descending, Point2.X ascending, Point2.Y descending.
    void SortByValue();
};

} // namespace vt
