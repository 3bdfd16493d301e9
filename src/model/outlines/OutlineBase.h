// TOutlineBase: one outline of a glyph layer: its element list, the glyph's
// TrueType instructions and four cached bounding boxes (point, ink, on-curve,
// reverse-slanted) that are recalculated only when read after a change.
//
// Sources: OutlineBase.cpp (counters, boxes, transforms, decomposition,
// queries), OutlineBase.streams.cpp (project, undo and universal forms),
// OutlineBase.glyf.cpp (TrueType glyph data and the WOFF2 composite form).
#pragma once

#include "model/outlines/OutlineElements.h"

#include "framework/utils.exceptions.h"
#include "framework/utils.slotpool.h"

#include <QByteArray>
#include <QIODevice>

#include <functional>
#include <memory>

namespace vt {

class TByteReader;
class TByteWriter;

class TOutlineBase : public TObjectEx {
public:
    explicit TOutlineBase(TOutlineOwner *aParent);
    ~TOutlineBase() override;
    TOutlineBase(const TOutlineBase &) = delete;
    TOutlineBase &operator=(const TOutlineBase &) = delete;

    std::function<void(TOutlineBase &)> OnChange;

    TOutlineOwner *Parent() const { return fParent; }
    TGlyphContainerLookups *GlyphContainer() const { return fParent ? fParent->OwnerGlyph() : nullptr; }
    const TBaseLayer *BaseLayer() const { return fParent ? fParent->OwnerBaseLayer() : nullptr; }
    TOutlineElements &Elements() const { return fElements; }
    QByteArray &InstructionStream() { return fInstructionStream; }
    const QByteArray &InstructionStream() const { return fInstructionStream; }
    THasOverlap HasOverlap2() const { return fHasOverlap2; }

    // Life.
    void Clear();
    // Copies by glyph names across fonts, plainly within one font.
    void Assign(const TOutlineBase &aSource);
    // Copies keeping the component links.
    void CopyFromEx(const TOutlineBase &aSource);
    void AssignWithConnections(const TOutlineBase &aSource) { CopyFromEx(aSource); }
    void Changed();

    // Counters and questions.
    int NumberOfContours() const;
    int NumberOfComponentsElements() const;
    int NumberOfPoints() const;
    int NumberOfCompositeContours() const;
    int NumberOfCompositePoints() const;
    int NumberOfComponentDepth() const;
    int SizeOfInstructions() const { return int(fInstructionStream.size()); }
    bool HasHintingData() const { return !fInstructionStream.isEmpty(); }
    TGlyphType GlyphType() const;
    bool IsEmpty() const { return GlyphType() == gtEmpty; }
    bool HasContours() const;
    bool HasComposites() const;
    bool HasOutlines() const;
    bool UsesGlyph(int aGlyphIndex);
    bool HasComponentsMarkedForDeletion() const;
    TGlyphContainerStates HasChangingDependancy() const { return fElements.HasChangingDependancy(); }
    bool HasChangedDependancy() const { return fElements.HasChangedDependancy(); }
    // Signals a change when a placed glyph's members changed.
    bool HasMemberChanges();
    bool ContainsScaledComponent() { return fElements.ContainsScaledComponent(); }
    TInterpolationIssues Compatible(TOutlineBase &aOutline) { return fElements.Compatible(aOutline.fElements); }
    TInterpolationIssuesExtended CompatibleEx(TOutlineBase &aOutline)
    {
        return fElements.CompatibleEx(aOutline.fElements);
    }
    // Adds (each once) the masters of the glyphs placed by components whose
    // glyph is about to be deleted, or by every component with aAllMembers;
    // true when a component qualified.
    bool NeedsSimplification(QList<TFontMaster *> &aMasters, bool aAllMembers) const;
    // Every placed glyph adds its masters.
    void CollectMasters(QList<TFontMaster *> &aFontMasters) const;
    QString GetStatusGlyphInfoBasic() const;
    // False when the outline, its components included, is larger than the
    // validation limits allow; the findings are computed regardless.
    bool AllowValidation() const;

    // Bounding boxes; each getter recalculates when outdated.
    TDoubleRect BoundingBox();
    TDoubleRect BoundingBoxInk();
    TDoubleRect BoundingBoxOn();
    TDoubleRect BoundingBoxRevSlanted();
    void CalcBoundingBoxes();
    void UpdateBoundingBoxes();
    bool BoundingBoxesOutdated() const { return fBoundingBoxesOutdated; }
    // The box read from WOFF2 data stands until the next change.
    void WOFF2ForceBoundingBox(double axMin, double ayMin, double axMax, double ayMax);

    // Checks, answered by the element list. The direction check runs on a
    // copy rounded to 3 decimals.
    bool CheckContourDirection(TElementSelection &aContoursWrongDirection, TElementSelection &aContoursOverlapping);
    bool CheckDuplicateKnots(TPointSelection *aSelection) { return fElements.CheckDuplicateKnots(aSelection); }
    bool CheckIntersectingElements(TElementSelection &aIntersectingElements,
                                   TElementSelection &aIntersectingComponents, TCoordinateList *aContoursPoints,
                                   TCoordinateList *aComponentsPoints)
    {
        return fElements.CheckIntersectingElements(aIntersectingElements, aIntersectingComponents, aContoursPoints,
                                                    aComponentsPoints);
    }
    bool CheckRedundantPoints(TPointSelection *aRedundantPoints, TPointSelection *aSuspiciousPoints,
                              bool aAllowOnCurveDiagonals, bool aAllowOffCurveDiagonals,
                              double aMaximumRedundantOnCurvePointDistance,
                              double aMaximumRedundantOffCurvePointDistance)
    {
        return fElements.CheckRedundantPoints(aRedundantPoints, aSuspiciousPoints, aAllowOnCurveDiagonals,
                                               aAllowOffCurveDiagonals, aMaximumRedundantOnCurvePointDistance,
                                               aMaximumRedundantOffCurvePointDistance);
    }
    bool CheckDuplicateContours(TElementSelection &aSelection) { return fElements.CheckDuplicateContours(aSelection); }
    bool CheckDuplicateCompositeGlyphs(TElementSelection &aSelection)
    {
        return fElements.CheckDuplicateComponents(aSelection);
    }
    bool CheckEmptyComposites(TElementSelection *aSelection) { return fElements.CheckEmptyComposites(aSelection); }
    bool CheckScaledComponents(TElementSelection *aSelection) { return fElements.CheckScaledComponents(aSelection); }
    bool NeedsRemoveContoursWithOneAndTwoPoints(TElementSelection *aOneAndTwoPointsContours)
    {
        return fElements.NeedsRemoveContoursWithOneAndTwoPoints(aOneAndTwoPointsContours);
    }

    // Repairs, answered by the element list, whose changes notify the outline.
    bool FixDuplicateKnots() { return fElements.FixDuplicateKnots(); }
    bool RemoveRedundantPoints(bool aAllowOnCurveDiagonals, bool aAllowOffCurveDiagonals,
                               double aMaximumRedundantOnCurvePointDistance,
                               double aMaximumRedundantOffCurvePointDistance)
    {
        return fElements.RemoveRedundantPoints(aAllowOnCurveDiagonals, aAllowOffCurveDiagonals,
                                                aMaximumRedundantOnCurvePointDistance,
                                                aMaximumRedundantOffCurvePointDistance);
    }
    bool RemoveDuplicateContours() { return fElements.RemoveDuplicateContours(); }
    bool RemoveDuplicateComponents() { return fElements.RemoveDuplicateComponents(); }
    bool RemoveEmptyComponents() { return fElements.RemoveEmptyComponents(); }
    bool CorrectContourDirections(int aStartIndex = 0) { return fElements.CorrectContourDirections(aStartIndex); }
    bool RemoveContoursWithOneAndTwoPoints() { return fElements.RemoveContoursWithOneAndTwoPoints(); }
    void FixAllNotAreXYValues() { fElements.FixAllNotAreXYValues(); }
    void ProcessElementsOutOfBounds() { fElements.ProcessElementsOutOfBounds(); }
    // Duplicate contours first; only when there were none, duplicate
    // components.
    bool RemoveDuplicateElements();
    // When components changed into supported forms, the instructions, which
    // address their points, go.
    bool ForceSupportedComponents();
    void ChangeThickness(int SizeX, int SizeY);
    void OptimizeContours(double aTolerance);
    bool AddOnCurveExtremes(bool Local);
    // Collects the curve extremes that lack an on-curve point, without
    // changing the outline.
    bool NeedsAddOnCurveExtremes(TCoordinateList *aOffCurveExtremePoints, bool aLocal);
    bool IntersectsWithContour(const TContour &aContour, TCoordinateList *aIntersectingPoints)
    {
        return fElements.IntersectsWithContour(aContour, aIntersectingPoints);
    }
    void InitCompositeConnections() { fElements.InitCompositeConnections(); }

    // Transformations.
    void TransMatrix(const TCM &aMatrix);
    void MoveOutline(double aDiffX, double aDiffY);
    void ScaleOutline(double aScale);
    void DoTransformScale(double aScaleX, double aScaleY, const TCoordinatePoint &aPoint);
    void DoTransformScalePerContour(double aScaleX, double aScaleY, TCornerKind aCornerKind);
    void MoveGlyph(const TGlyphContainerLookups *aGlyph, double aDiffX, double aDiffY);

    // Decomposition.
    void ConvertToSimple(TOutlineContours &aOutlineContours, const TCM &aMatrix = TCM{},
                         bool aOppositeDirection = false) const;
    void ConvertToSimple(TOutlineElements &aElements, const TElementSelection &aSelectionIn,
                         TElementSelection &aSelectionOut);
    void Decompose(const TElementSelection &aSelectionIn, TElementSelection &aSelectionOut);
    void Decompose();
    void DecomposeHybrids();
    void DecomposeComponentsMarkedForDeletion();
    void FlattenComponents();
    // SVG path data of the whole outline in cubic curves, outer contours first.
    QString ToPath(bool aSingleLine, const QString &aFill) const;

    // Geometry queries.
    TDoubleRect ElementVisualBoundingBox(int aIndex) const;
    TDoubleRect GlyphVisualBoundingBox(int Index);
    TDoubleRect VisualBoundingBoxSkewed(double aAngleX) const;
    bool VisualBoundingBoxRangeSkewed(TDoubleRect &aBoundingBox, int aIndex, int aCount, double aAngleX);
    // The visual box of component number TheMember (among components) after
    // a horizontal skew by TheAngle (radians) about the origin.
    TDoubleRect GetSkewedBoundingBox(int TheMember, double TheAngle);
    TDoubleRect VisualBoundingBoxSkewedMember(int aMemberIndex, double aAngleX)
    {
        return GetSkewedBoundingBox(aMemberIndex, aAngleX);
    }
    // Every element lies inside aContour.
    bool GlyphInContour(const TContour &aContour) { return fElements.ElementsInContour(aContour, nullptr, true); }
    // Where the outline crosses a horizontal line at aYPos: the leftmost and
    // rightmost crossing, and the middle of the leftmost stem.
    bool HasPointOnOutlineMostLeft(double aYPos, TCoordinatePoint &aPoint);
    bool HasPointOnOutlineMostRight(double aYPos, TCoordinatePoint &aPoint);
    bool HasPointOnCenterLeftStem(double aYPos, TCoordinatePoint &aPoint);
    // Where the outline crosses a vertical line at aXPos: the topmost
    // crossing, and the second from the bottom (the only one when alone).
    bool HasPointOnOutlineMostTop(double aXPos, TCoordinatePoint &aPoint);
    bool HasPointOnOutlineVertTopBot(double aXPos, TCoordinatePoint &aPoint);
    bool AddGlyphMember(TGlyphContainerLookups *aGlyph);
    void AddMissingGlyphOutlines(int TheWidth, int TheHeight, int Thickness);

    // Hinting data.
    void RemoveHintingData();
    void LoadHintingDataFromStream(QIODevice &StreamData);
    void SaveHintingDataToStream(QIODevice &StreamData) const;
    int HintingDataCopyFrom(QIODevice &Source, int Count);

    // Project, undo and universal streams.
    void PreciseSaveToStreamEx(QIODevice &aStream) const;
    void PreciseLoadFromStreamEx(QIODevice &aStream, quint32 aVersion);
    void LoadFromProjectStream(QIODevice &aStream, quint32 aVersion);
    void SaveToUniversalStream(QIODevice &aStream) const;
    void LoadFromUniversalStream(QIODevice &aStream, double aScale);

    // TrueType glyph data. aStream reads the whole glyf table; the glyph's
    // bytes are [StartPos, EndPos).
    void LoadFromGlyfStream(TByteReader &StreamData, int aGlyphId, qint64 StartPos, qint64 EndPos);
    // Appends the glyph description; raises FontException for what the glyf
    // form cannot hold. aInternal does not change the bytes.
    void SaveToStreamTTF(TByteWriter &StreamData, bool aHasOverlap, bool aIncludeHinting, bool aInternal = false);
    void SaveToStreamWoffComposite(TByteWriter &StreamData);

    // Every layer has an outline, and a font opens thousands: outlines come
    // from a slot pool (framework/utils.slotpool.h).
    VT_SLOT_POOLED(TOutlineBase)

private:
    // The glyph's name for messages, or its index when it has no owner.
    QString describeGlyph() const;
    // The contours of component number aIndex at this outline's location.
    void memberContours(int aIndex, TOutlineContours &aContours);
    // Whether boxes may be calculated now: not while the glyph is loaded,
    // when the boxes read with it stand.
    bool boxesMayBeCalculated() const;
    TDoubleRect calcPointBox() const;
    void updatePointBox();
    // The crossings of the outline with the quadrilateral probe a, b, c, d.
    TCoordinateList probeCrossings(const TCoordinatePoint &a, const TCoordinatePoint &b, const TCoordinatePoint &c,
                                   const TCoordinatePoint &d);

    void loadSimpleFromGlyfStream(TByteReader &aStream, qint64 aStart, qint64 aLimit, int aContours);
    void loadCompositeFromGlyfStream(TByteReader &aStream, qint64 aLimit);
    void saveBoundingBoxTTF(TByteWriter &aStream);
    void saveSimpleToStreamTTF(TByteWriter &aStream, bool aHasOverlap, bool aIncludeHinting);
    void saveCompositeToStreamTTF(TByteWriter &aStream, bool aHasOverlap, bool aIncludeHinting, bool aFullGlyph);

    void loadSimpleFromPreciseStream(QIODevice &aStream, bool aWithBoxes);
    void loadCompositeFromPreciseStream(QIODevice &aStream);

    TOutlineOwner *fParent;
    QByteArray fInstructionStream;
    // Held in place: every outline has one.
    mutable TOutlineElements fElements;
    TDoubleRect fBoundingBoxPoint{};
    // The ink, on-curve and slanted boxes are made when first calculated or
    // read: most outlines of an opened font never need them. Not made yet,
    // they read as empty boxes.
    struct TShapeBoxes {
        TDoubleRect Ink{};
        TDoubleRect On{};
        TDoubleRect RevSlanted{};
    };
    std::unique_ptr<TShapeBoxes> fShapeBoxes;
    TShapeBoxes &shapeBoxes();
    THasOverlap fHasOverlap2 = hoUnknown;
    // The point box and the others (ink, on-curve, slanted) are
    // recalculated apart: the point box is much cheaper.
    bool fBoundingBoxesOutdated = false;
    bool fShapeBoxesOutdated = false;
    TOutlineStates fState;
};

} // namespace vt
