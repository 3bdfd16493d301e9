/*
 * Keeps an ordered list of contour pointers and does whole-outline work by looping over it. The
 * ownership flag decides whether Delete() and Clear() also free the contours, while Extract()
 * hands one back alive. Single-contour calls go through Items(), which throws on a bad index. The
 * outline boxes are built by merging contour boxes with anyBox(), and CalcBoundings() gathers four
 * of them. The two comparison methods pair contours by index, so list order matters to them;
 * CompatibleExtended() also writes its advice into this list's contours.
 */
#include "model/outlines/OutlineContours.h"

#include <cmath>

namespace vt {

namespace {

// The first box replaces the start value instead of being united with it. Otherwise the zero
// rectangle would drag the origin in: a box from 100 to 200 would come out as 0 to 200.
bool anyBox(bool &any, TDoubleRect &box, const TDoubleRect &add)
{
    box = any ? UnionDoubleRect(box, add) : add;
    any = true;
    return true;
}

} // namespace

TContour *TOutlineContours::Items(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    return fItems[std::size_t(aIndex)];
}

// Stores the pointer itself, not a copy, and returns its index. In an owning list the contour is
// freed by Delete() or Clear() from then on.
int TOutlineContours::Add(TContour *aContour)
{
    fItems.push_back(aContour);
    return Count() - 1;
}

void TOutlineContours::Insert(int aIndex, TContour *aContour)
{
    // Unlike in Items(), an index equal to Count() is allowed here and appends.
    if (aIndex < 0 || aIndex > Count())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    fItems.insert(fItems.begin() + aIndex, aContour);
}

void TOutlineContours::Delete(int aIndex)
{
    // Items() throws on a bad index before anything is erased.
    TContour *c = Items(aIndex);
    fItems.erase(fItems.begin() + aIndex);
    if (fOwnsObjects)
        delete c;
}

// The contour is not freed even by an owning list; the caller takes it over. A contour that is not
// in the list gives null.
TContour *TOutlineContours::Extract(TContour *aContour)
{
    const int i = IndexOf(aContour);
    if (i < 0)
        return nullptr;
    fItems.erase(fItems.begin() + i);
    return aContour;
}

int TOutlineContours::IndexOf(const TContour *aContour) const
{
    auto it = std::find(fItems.begin(), fItems.end(), aContour);
    return it == fItems.end() ? -1 : int(it - fItems.begin());
}

void TOutlineContours::Move(int aCurIndex, int aNewIndex)
{
    TContour *c = Items(aCurIndex);
    // Called only for its range check. It has to come before the erase, so that a bad target index
    // throws while the list is still whole.
    Items(aNewIndex);
    fItems.erase(fItems.begin() + aCurIndex);
    // The new index counts positions after the removal: moving 0 to 2 in A B C D gives B C A D.
    fItems.insert(fItems.begin() + aNewIndex, c);
}

void TOutlineContours::Clear()
{
    // The list is emptied by the swap first, so it holds no dangling pointers while the contours
    // are being deleted.
    std::vector<TContour *> old;
    old.swap(fItems);
    if (fOwnsObjects)
        for (TContour *c : old)
            delete c;
}

void TOutlineContours::AddDuplicateFrom(const TContour &aSource)
{
    auto *c = new TContour(bcQuadraticTTF);
    c->Assign(aSource);
    Add(c);
}

void TOutlineContours::AddContours(const TOutlineContours &aOutlineContours)
{
    for (const TContour *c : aOutlineContours.fItems)
        AddDuplicateFrom(*c);
}

void TOutlineContours::Assign(const TOutlineContours &Source)
{
    // Without this test Clear() would drop the contours that are about to be copied.
    if (&Source == this)
        return;
    Clear();
    AddContours(Source);
}

void TOutlineContours::SetAllBezierCurves(TBezierCurve aBezierCurve, double aTolerance)
{
    // Contours that already have the wanted curve type are left alone and do not go through a
    // conversion with its tolerance.
    for (TContour *c : fItems)
        if (c->BezierCurve() != aBezierCurve)
            c->SetBezierCurve(aBezierCurve, aTolerance);
}

// An empty list answers true for every curve type.
bool TOutlineContours::AllBezierCurves(TBezierCurve aValue) const
{
    return std::all_of(fItems.begin(), fItems.end(), [&](const TContour *c) { return c->BezierCurve() == aValue; });
}

void TOutlineContours::TransMatrix(const TCM &aTransformationMatrix)
{
    for (TContour *c : fItems)
        c->TransMatrix(aTransformationMatrix);
}

bool TOutlineContours::RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                                             double TheMaximumRedundantOnCurvePointDistance,
                                             double TheMaximumRedundantOffCurvePointDistance)
{
    bool any = false;
    // The call stands before the "or" on purpose: with any in front, the first changed contour
    // would short-circuit the rest and leave them unprocessed.
    for (TContour *c : fItems)
        any = c->RemoveRedundantPoints(AllowOnCurveDiagonals, AllowOffCurveDiagonals,
                                       TheMaximumRedundantOnCurvePointDistance, TheMaximumRedundantOffCurvePointDistance) ||
              any;
    return any;
}

// The checks run in a fixed order and only the first failure is reported, so a result does not
// rule out later problems. Two empty lists are compatible.
TInterpolationIssues TOutlineContours::Compatible(const TOutlineContours &aOutlineContours) const
{
    const int n = Count();
    if (n != aOutlineContours.Count())
        return {lciOutlines};
    auto any = [&](auto failing) {
        for (int i = 0; i < n; ++i)
            if (failing(*fItems[std::size_t(i)], *aOutlineContours.fItems[std::size_t(i)]))
                return true;
        return false;
    };
    // Equal counts are established here before CompatibleNodes() sees the pairs.
    if (any([](const TContour &a, const TContour &b) { return a.Count() != b.Count(); }))
        return {lciOutlines, lciOutlineContourMismatch};
    if (any([](const TContour &a, const TContour &b) { return !a.CompatibleNodes(b); }))
        return {lciOutlineNodeType};
    if (any([](const TContour &a, const TContour &b) { return !a.CompatibleFlavour(b); }))
        return {lciOutlines, lciOutlineContourFlavour};
    if (any([](const TContour &a, const TContour &b) { return a.Closed() != b.Closed(); }))
        return {lciOutlines};
    return {};
}

// Compares each contour with its counterpart and then tests whether trading places with another
// contour would fit better. Every finding goes into the contours' recommendation fields, but the
// return value names just one kind: a swap outranks direction, and direction outranks start point.
TInterpolationIssuesExtended TOutlineContours::CompatibleExtended(const TOutlineContours &aOutlineContours)
{
    const int n = Count();
    // Sets of different sizes cannot be matched contour by contour.
    if (n != aOutlineContours.Count())
        return {lciOutlineContourSwapped};
    bool swap = false, direction = false, start = false;
    auto shapeDistance = [](const TComparedContours &c, const TContour &a, const TContour &b, const TCoordinatePoint &o,
                            const TCoordinatePoint &o2) { return ComparedDistance(c, a, b, o, o2); };
    for (int i = 0; i < n; ++i) {
        TContour &ti = *fItems[std::size_t(i)];
        const TContour &oi = *aOutlineContours.fItems[std::size_t(i)];
        // Old advice is reset first, since the code below only ever sets these fields.
        ti.RecommendedStartPoint = 0;
        ti.RecommendedChangeDirection = false;
        ti.RecommendedSwap = false;
        const TComparedContours cii = ti.CompareEx(oi);
        if (cii.Valid) {
            if (!cii.SameDirection) {
                ti.RecommendedChangeDirection = true;
                direction = true;
            }
            if (cii.StartIndex != 0) {
                ti.RecommendedStartPoint = cii.StartIndex;
                start = true;
            }
        }
        for (int j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const TContour &tj = *fItems[std::size_t(j)];
            const TContour &oj = *aOutlineContours.fItems[std::size_t(j)];
            const TComparedContours cij = ti.CompareEx(oj);
            // No swap is advised for a contour that has no valid comparison with its own
            // counterpart.
            if (!cij.Valid || !cii.Valid)
                continue;
            const TComparedContours cji = tj.CompareEx(oi);
            const TComparedContours cjj = tj.CompareEx(oj);
            if (!cji.Valid || !cjj.Valid) {
                ti.RecommendedSwap = true;
                swap = true;
                continue;
            }
            // A first filter ahead of the distance test. With straight scores 3 and 2 the limit is
            // 10: crossed scores adding up to 10 stop here, 9 goes on.
            if (cij.Score + cji.Score >= 2 * (cii.Score + cjj.Score))
                continue;
            // Each outline gets one reference point between its two centres, so both contours of a
            // pair are measured against the same point.
            const TCoordinatePoint o = TIntersecting::PointBetween(ti.CalcCenter(), tj.CalcCenter());
            const TCoordinatePoint o2 = TIntersecting::PointBetween(oi.CalcCenter(), oj.CalcCenter());
            const double h = shapeDistance(cii, ti, oi, o, o2);
            const double l = shapeDistance(cjj, tj, oj, o, o2);
            const double m = (shapeDistance(cij, ti, oj, o, o2) + shapeDistance(cji, tj, oi, o, o2)) / 2;
            // Both straight distances must exceed the mean of the crossed ones. Crossed 5 and 7
            // give m = 6: straight 10 and 8 advise a swap, 10 and 6 do not.
            if (h > m && l > m) {
                ti.RecommendedSwap = true;
                swap = true;
            }
        }
    }
    if (swap)
        return {lciOutlineContourSwapped};
    if (direction)
        return {lciOutlineContourDirection};
    if (start)
        return {lciOutlineContourStart};
    return {};
}

// All contours share one path element, so inner ones can cut holes under the SVG fill rule.
// Contours with empty path data are left out, which avoids stray spaces. aFill is inserted as it
// is and has to be a complete attribute.
QString TOutlineContours::ToPath(bool aSingleLine, const QString &aFill) const
{
    QStringList parts;
    for (const TContour *c : fItems) {
        const QString d = c->ToPath(aSingleLine);
        if (!d.isEmpty())
            parts << d;
    }
    QString out = QStringLiteral("<path d=\"") + parts.join(QLatin1Char(' ')) + QStringLiteral("\" ");
    if (!aFill.isEmpty())
        out += aFill;
    return out + QStringLiteral("/>");
}

TDoubleRect TOutlineContours::CalculateGlyfBoundingBox(int ContourIndex) const
{
    return Items(ContourIndex)->CalculateFullBoundingBox();
}

TDoubleRect TOutlineContours::CalculateVisualBoundingBox(int ContourIndex) const
{
    return Items(ContourIndex)->CalculateVisualBoundingBox();
}

TDoubleRect TOutlineContours::VisualBoundingBoxSkewed(int aIndex, const TSkewRecord &aSkewRecord) const
{
    return Items(aIndex)->VisualBoundingBoxSkewed(aSkewRecord);
}

// Takes in every contour, however few points it has. An empty list gives the zero rectangle.
TDoubleRect TOutlineContours::CalculateContourGlyfBoundings() const
{
    bool any = false;
    TDoubleRect box{};
    for (const TContour *c : fItems)
        anyBox(any, box, c->CalculateFullBoundingBox());
    return box;
}

TDoubleRect TOutlineContours::CalculateContourVisualBoundings() const
{
    bool any = false;
    TDoubleRect box{};
    // Contours with fewer than two points add nothing to the ink box; if none is left, the result
    // is the zero rectangle.
    for (const TContour *c : fItems)
        if (c->Count() >= 2)
            anyBox(any, box, c->CalculateVisualBoundingBox());
    return box;
}

TDoubleRect TOutlineContours::CalculateContourOnBoundings() const
{
    bool any = false;
    TDoubleRect box{};
    for (const TContour *c : fItems)
        anyBox(any, box, c->CalculateBoundingBoxOn());
    return box;
}

TDoubleRect TOutlineContours::CalculateContourRevSlantedBoundings(double aAngle) const
{
    TSkewRecord skew;
    skew.AngleX = aAngle;
    bool any = false;
    TDoubleRect box{};
    // The limit is three points here, against two in CalculateContourVisualBoundings().
    for (const TContour *c : fItems)
        if (c->Count() >= 3)
            anyBox(any, box, c->VisualBoundingBoxSkewed(skew));
    return box;
}

TBoundingRects TOutlineContours::CalcBoundings(double aAngle) const
{
    TBoundingRects r;
    r.BoundingBoxPoint = CalculateContourGlyfBoundings();
    r.BoundingBoxInk = CalculateContourVisualBoundings();
    r.BoundingBoxOn = CalculateContourOnBoundings();
    // An upright font reuses the ink box. Otherwise degrees become radians, so 12 is passed on as
    // about 0.209.
    r.BoundingBoxRevSlanted = SameValueCoarse(aAngle, 0) ? r.BoundingBoxInk
                                                         : CalculateContourRevSlantedBoundings(aAngle * M_PI / 180);
    return r;
}

// Index 0 with count 0 means the whole list. With five contours, index 3 takes a count of 2 but
// not 3. On false, aBoundingBox keeps its old value, which happens for a bad range, an empty list
// or when no contour in the range has three points.
bool TOutlineContours::VisualBoundingBoxRange(TDoubleRect &aBoundingBox, int aIndex, int aCount) const
{
    if (aIndex == 0 && aCount == 0)
        aCount = Count();
    if (aIndex < 0 || aCount < 1 || aIndex + aCount > Count())
        return false;
    bool any = false;
    TDoubleRect box{};
    for (int i = aIndex; i < aIndex + aCount; ++i)
        if (fItems[std::size_t(i)]->Count() >= 3)
            anyBox(any, box, fItems[std::size_t(i)]->CalculateVisualBoundingBox());
    if (any)
        aBoundingBox = box;
    return any;
}

bool TOutlineContours::VisualBoundingBoxRangeSkewed(TDoubleRect &aBoundingBox, int aIndex, int aCount,
                                                    double aAngleX) const
{
    // The upright box is needed first: it checks the range, and its centre is the point the skew
    // is performed around.
    TDoubleRect straight{};
    if (!VisualBoundingBoxRange(straight, aIndex, aCount))
        return false;
    if (aAngleX == 0) {
        aBoundingBox = straight;
        return true;
    }
    // The whole-list shorthand is resolved again because VisualBoundingBoxRange() changed only its
    // own copy of the count.
    if (aIndex == 0 && aCount == 0)
        aCount = Count();
    TSkewRecord skew;
    skew.PerformPoint = straight.CenterPoint();
    skew.AngleX = aAngleX;
    bool any = false;
    TDoubleRect box{};
    for (int i = aIndex; i < aIndex + aCount; ++i)
        if (fItems[std::size_t(i)]->Count() >= 3)
            anyBox(any, box, fItems[std::size_t(i)]->VisualBoundingBoxSkewed(skew));
    if (any)
        aBoundingBox = box;
    return any;
}

double TOutlineContours::CalculateMinDistanceBetweenContours(int aIndex) const
{
    const TContour *c = Items(aIndex);
    // -1 stands for no distance yet and is also the result when there is no other contour.
    // Negative distances are passed over, so they cannot win as the minimum.
    double best = -1;
    for (int i = 0; i < Count(); ++i) {
        if (i == aIndex)
            continue;
        const double d = c->DistanceBetweenContours(*fItems[std::size_t(i)]);
        if (d >= 0 && (best < 0 || d < best))
            best = d;
    }
    return best;
}

} // namespace vt
