// TOutlineContours: the plain outline of one glyph layer as a list of
// contours, measured, compared, converted and written as SVG at once.
#pragma once

#include "model/outlines/Contour.h"
#include "model/outlines/ContourIteration.h"

#include <QString>
#include <vector>

namespace vt {

class TOutlineContours {
public:
    explicit TOutlineContours(bool aOwnsObjects = true) : fOwnsObjects(aOwnsObjects) {}
    TOutlineContours(const TOutlineContours &) = delete;
    TOutlineContours &operator=(const TOutlineContours &) = delete;
    ~TOutlineContours() { Clear(); }

    bool OwnsObjects() const { return fOwnsObjects; }
    int Count() const { return int(fItems.size()); }
    TContour *Items(int aIndex) const;
    int Add(TContour *aContour);
    void Insert(int aIndex, TContour *aContour);
    void Delete(int aIndex);
    TContour *Extract(TContour *aContour);
    int IndexOf(const TContour *aContour) const;
    void Move(int aCurIndex, int aNewIndex);
    void Clear();

    void AddDuplicateFrom(const TContour &aSource);
    void AddContours(const TOutlineContours &aOutlineContours);
    void Assign(const TOutlineContours &Source);
    void SetAllBezierCurves(TBezierCurve aBezierCurve, double aTolerance);
    bool AllBezierCurves(TBezierCurve aValue) const;
    void TransMatrix(const TCM &aTransformationMatrix);
    bool RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                               double TheMaximumRedundantOnCurvePointDistance,
                               double TheMaximumRedundantOffCurvePointDistance);

    // Whether two masters can be interpolated, and which repairs to recommend
    // (written into the contours' recommendation fields).
    TInterpolationIssues Compatible(const TOutlineContours &aOutlineContours) const;
    TInterpolationIssuesExtended CompatibleExtended(const TOutlineContours &aOutlineContours);

    // One SVG path element holding every contour.
    QString ToPath(bool aSingleLine, const QString &aFill) const;

    TDoubleRect CalculateGlyfBoundingBox(int ContourIndex) const;
    TDoubleRect CalculateVisualBoundingBox(int ContourIndex) const;
    TDoubleRect VisualBoundingBoxSkewed(int aIndex, const TSkewRecord &aSkewRecord) const;
    TDoubleRect CalculateContourGlyfBoundings() const;
    TDoubleRect CalculateContourVisualBoundings() const;
    TDoubleRect CalculateContourOnBoundings() const;
    // aAngle in radians.
    TDoubleRect CalculateContourRevSlantedBoundings(double aAngle) const;
    // aAngle in degrees: the font's italic angle at the layer's location.
    TBoundingRects CalcBoundings(double aAngle) const;
    bool VisualBoundingBoxRange(TDoubleRect &aBoundingBox, int aIndex, int aCount) const;
    bool VisualBoundingBoxRangeSkewed(TDoubleRect &aBoundingBox, int aIndex, int aCount, double aAngleX) const;
    double CalculateMinDistanceBetweenContours(int aIndex) const;

    // Paint order for SVG: containers before what they contain.
    void OrderBySVG();

private:
    bool fOwnsObjects;
    std::vector<TContour *> fItems;
};

} // namespace vt
