// TOutlineElements: the ordered, owning list of the paths and components of
// one outline, with two cached views (all contours, all component members),
// a change event, and the bulk operations of the editor, the undo actions and
// the file formats.
//
// Sources: OutlineElements.cpp (list, copying, marks, look-ups, geometry),
// OutlineElements.streams.cpp (element, universal and index streams),
// OutlineElements.edit.cpp (hit tests, point edits with undo records,
// decomposition, joining contours), OutlineElements.checks.cpp (compatibility
// between layers, the alignment with the main layer and the checks of the
// list), OutlineElements.repairs.cpp (repairs and the outline effects).
#pragma once

#include "model/outlines/OutlineContours.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/PointSelection.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vt {

class TOutlineBase;

struct TElementSelectionInfo {
    int SelectedComponents = 0;
    int SelectedContours = 0;
};

// Joins the names of a composite's placed glyphs into one glyph name, empty
// when they do not join. The compound glyph names belong to the font
// document, which installs them.
using TGlyphNamesJoiner = QString (*)(const QStringList &aNames);
void SetGlyphNamesJoiner(TGlyphNamesJoiner aJoiner);

class TOutlineElements {
public:
    // aParent: the outline that owns the list; temporary lists get the
    // outline of the list they were made from (nil for a free-standing list).
    explicit TOutlineElements(TOutlineBase *aParent);
    TOutlineElements(const TOutlineElements &) = delete;
    TOutlineElements &operator=(const TOutlineElements &) = delete;
    ~TOutlineElements();

    TOutlineBase *Parent() const { return fParent; }

    // The owning list. Every addition and removal notifies.
    int Count() const { return int(fItems.size()); }
    TOutlineElement *Items(int aIndex) const;
    TOutlineElement *operator[](int aIndex) const { return Items(aIndex); }
    bool ValidIndex(int aIndex) const { return aIndex >= 0 && aIndex < Count(); }
    int IndexOf(const TOutlineElement *aElement) const;
    TOutlineElement *Add(std::unique_ptr<TOutlineElement> aElement);
    TOutlineElement *Insert(int aIndex, std::unique_ptr<TOutlineElement> aElement);
    void Delete(int aIndex);
    std::unique_ptr<TOutlineElement> Extract(int aIndex);
    void Clear();

    // Change tracking: the outline's own list reports every change to it;
    // temporary lists made with it as parent report nothing.
    void Changed();
    const TOutlineContours &OutlineContours();
    const TOutlineComponents &OutlineComponents();

    // What the list belongs to, through its outline.
    TGlyphContainerLookups *GetGlyphContainer() const;
    TFontGlyphLookups *GetFontContainer() const;
    const TBaseLayer *GetBaseLayer() const;

    // Construction and copying.
    TOutlinePath *AddPath(TBezierCurve aBezierCurve);
    TOutlinePath *AddPath(std::unique_ptr<TContour> aContour);
    TOutlinePath *InsertPath(int aIndex, TBezierCurve aBezierCurve);
    TOutlineComponent *AddComponent();
    TOutlineComponent *InsertComponent(int aIndex);
    // A copy of an element of another list, maybe of another font; nil when a
    // component's glyph is missing here or would make the glyph place itself.
    TOutlineElement *AddElement(const TOutlineElement &aElement);
    void AddElements(const TOutlineElements &aElements);
    void AddComponents(const TOutlineElements &aSrc);
    void AddContours(const TOutlineContours &aOutlineContours);
    void Assign(const TOutlineElements &aSource);
    void AssignUniversal(const TOutlineElements &aSource);
    // The elements of aSource replace this list's, which go; aSource is left
    // empty. Neither list notifies.
    void TakeItems(TOutlineElements &aSource);
    void MoveEx(int CurIndex, int NewIndex);

    // Marks, selection and look-up.
    void ClearMarks();
    void MarkAllSelected();
    void DeleteMarkedElements();
    void DeleteElements(const TElementSelection &aSelection);
    void DeleteInvalidElements();
    void ClearPaths();
    void ClearComponents();
    void UpdateSelection(TElementSelection &aSelection);
    TElementSelectionInfo SelectionInfo(const TElementSelection &aSelection) const;
    void ForceValidIndexes();
    bool ElementAsPath(int aElementIndex, TOutlinePath *&aElement) const;
    bool ElementAsComponent(int aElementIndex, TOutlineComponent *&aElement) const;
    bool FindFirstPath(TOutlinePath *&aElement);
    bool FindFirstComponent(TOutlineComponent *&aElement);
    // Nil when the list holds no component; builds no members list.
    TOutlineComponent *FirstComponent() const;
    int FindFirst(const QString &aGlyphName) const;
    int FindLast(const QString &aGlyphName) const;
    bool GetNode(const TPointSelectionItem &aItem, TTrueTypePoint *&aNode) const;
    bool GetNode(int aElementIndex, int aPointIndex, TTrueTypePoint *&aNode) const;
    // Points numbered consecutively over all paths in element order.
    bool GetNode(int aPointIndex, TTrueTypePoint *&aNode) const;

    // Streams.
    void SaveToStreamEx(QIODevice &aStream) const;
    void LoadFromStreamEx(QIODevice &aStream);
    void SaveElementToStream(QIODevice &aStream, int aIndex) const;
    void LoadElementFromStream(QIODevice &aStream, int aIndex);
    void SaveToStreamUniversal(QIODevice &aStream) const;
    void LoadFromStreamUniversal(QIODevice &aStream);
    void SaveElementToStreamUniversal(QIODevice &aStream, int aIndex) const;
    void LoadElementFromStreamUniversal(QIODevice &aStream);
    void SaveIndexesToStream(QIODevice &aStream);
    void RestoreIndexesFromStream(QIODevice &aStream);

    // Geometry and drawing.
    void TransMatrix(const TCM &aMatrix);
    void TransMatrixEx(const TCM &aMatrix);
    void TransMatrixSolo(const TCM &aMatrix, TCornerKind aCornerKind);
    void RoundCoordinates();
    void RoundCoordinatesEx(int aDecimals);
    void SetAllBezierCurves(TBezierCurve aBezierCurve, double aTolerance);
    void OptimizeContours(double aTolerance);
    void OptimizeSelectedContours(const TElementSelection &aSelection);
    void ChangeContourDirections();
    void AddToPath(QPainterPath &aPathDataClosed, QPainterPath &aPathDataOpen,
                   const TOutlineDrawOptions &aOutlineDrawOptions, const TCM &aMatrix) const;
    void AddFlattened(TOutlineElements &aDest, const TCM &aMatrix) const;
    // Paths only into aDest, nested components resolved.
    void Decompose(TOutlineElements &aDest) const;
    void DecomposeElement(int aIndex);
    void DecomposeSelectedComponents(const TElementSelection &aSelection);
    // aAngle: the italic angle in degrees.
    TBoundingRects CalcBoundings(double aAngle) const;
    void MoveGlyph(const TGlyphContainerLookups *aGlyph, double aDiffX, double aDiffY);
    // Every component moves back by the horizontal shift its placed glyph's
    // default master layer still owes the glyphs placing it.
    void ProcessMemberHorDiff();
    void ResetComposites();
    // Components whose glyphs place their own members by anchors let those
    // glyphs do so first.
    void ComponentsAutoAttach();
    void InitCompositeConnections();
    void InitContourFlags();
    void ExtendCorners();
    void PerformSingleStroke();
    void PerformDoubleStroke();

    // Dependencies between glyphs.
    bool UsesGlyph(int aGlyphIndex) const;
    TGlyphContainerStates HasChangingDependancy() const;
    bool HasChangedDependancy() const;
    // Notifies when a placed glyph's members changed.
    bool HasMemberChanges();
    // The name of a glyph built from these components: each placed glyph's
    // name (the default name of its preferred code point where the glyph
    // list has one) joined by the installed joiner; empty without components,
    // without a joiner or when the names do not join.
    QString GenerateGlyphName() const;

    // Hit tests and point edits.
    bool ElementsAtPos(const TCoordinatePoint &aPos, double aMargin, TElementSelection &aSelection,
                       TElementTypes aElementTypes);
    bool ElementsInContour(const TContour &aContour, TElementSelection *aSelection, bool aAll);
    bool PointsInRectangle(const TDoubleRect &aRect, TPointSelection &aSelection);
    bool PointsInContour(const TContour &aContour, TPointSelection &aSelection);
    bool PointOnOutline(const TCoordinatePoint &aPos, double aMargin) const;
    bool IntersectsWithContour(const TContour &aContour, TCoordinateList *aPoints);
    bool IntersectsWithElement(const TOutlineElement &aElement, TCoordinateList *aPoints);
    void SplitContourSegmentAtPos(const TCoordinatePoint &aPos, double aMargin, TPointSelection &aPointSelection);
    void PerformSegmentMove(const TCoordinatePoint &aPosStart, const TCoordinatePoint &aPosEnd, double aMargin);
    void DoDeletePoints(const TPointSelection &aPointSelection, bool aSmart, double aMargin, QIODevice *aUndoStream);
    void DoMovePoints(const TPointSelection &aPointSelection, double aOffsetX, double aOffsetY,
                      TPointActions aActions, QIODevice *aUndoStream);
    void AddOverlap();

    // Compatibility with another layer's list (contours and components).
    TInterpolationIssues Compatible(TOutlineElements &aElements);
    TInterpolationIssuesExtended CompatibleEx(TOutlineElements &aElements);

    // Checks: each fills its selections and answers whether it found
    // anything. The direction, duplicate and crossing checks only add to the
    // selections they are given (never listing an index twice); the others
    // clear theirs first.
    //
    // Closed paths running against the winding rule of their curve kind
    // (quadratic outer contours clockwise, holes the other way; cubic the
    // opposite) and the pairs of paths that cross. A path that lies surely
    // inside one contour and maybe inside another is not judged.
    bool CheckContourDirection(TElementSelection &aContoursWrongDirection, TElementSelection &aContoursOverlapping);
    // Later copies of an earlier element, both of a type in aElementTypes.
    bool CheckDuplicateElements(TElementSelection &aSelection, TElementTypes aElementTypes) const;
    bool CheckDuplicateContours(TElementSelection &aSelection) const;
    bool CheckDuplicateComponents(TElementSelection &aSelection) const;
    bool CheckDuplicateKnots(TPointSelection *aDuplicateKnots) const;
    bool CheckEmptyComposites(TElementSelection *aSelection);
    // Self-intersecting paths and crossing element pairs; duplicates take no
    // part. Crossings of two components go to the component lists.
    bool CheckIntersectingElements(TElementSelection &aIntersectingElements,
                                   TElementSelection &aIntersectingComponents, TCoordinateList *aContoursPoints,
                                   TCoordinateList *aComponentsPoints);
    bool CheckRedundantPoints(TPointSelection *aRedundantPoints, TPointSelection *aSuspiciousPoints,
                              bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                              double TheMaximumRedundantOnCurvePointDistance,
                              double TheMaximumRedundantOffCurvePointDistance) const;
    bool CheckScaledComponents(TElementSelection *aSelection);
    bool ContainsScaledComponent() { return CheckScaledComponents(nullptr); }
    bool NeedsRemoveContoursWithOneAndTwoPoints(TElementSelection *aSelection);
    // A component places a glyph that other glyphs are flagged to use.
    bool ContainsMarkedComponent() const;
    // The contour operation on every path; notifies when aPerform changed one.
    bool InsertOnCurveExtremePoints(bool aPerform, TCoordinateList *aIntersectingPoints, bool aLocal, bool aRound,
                                    const TDoubleRect &aBoundingBox);
    // Aligns the components, then the contours, with aMainElements (the
    // default master layer's list): order, missing and surplus components,
    // start points and directions. Notifies.
    void PerformMakeCompatible(TOutlineElements &aMainElements);

    // Repairs: each answers whether it changed anything; deletions go through
    // the list, so they notify.
    // Reverses the wrong-direction paths at or after aStartIndex.
    bool CorrectContourDirections(int aStartIndex);
    bool RemoveDuplicateContours();
    bool RemoveDuplicateComponents();
    bool RemoveEmptyComponents();
    bool FixDuplicateKnots();
    bool RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                               double TheMaximumRedundantOnCurvePointDistance,
                               double TheMaximumRedundantOffCurvePointDistance);
    bool RemoveContoursWithOneAndTwoPoints();
    bool DeleteSinglePointContours();
    bool DeleteOpenContours();
    // Empty components go; components whose scale the glyf form cannot hold,
    // or that run reversed, become paths at the end of the list.
    bool ForceSupportedComponents();
    // Some element a font file cannot store (a coordinate or offset beyond
    // 16 bits, a scale beyond F2Dot14); ProcessElementsOutOfBounds drops them.
    bool HasElementsOutOfBounds() const;
    void ProcessElementsOutOfBounds();
    // Point-matched components get the offsets their match points give. A
    // member whose points are missing stays point-matched and is reported.
    void FixAllNotAreXYValues();
    // Every path becomes a ring: a copy grown by half the sizes outside, the
    // path shrunk by half inside, running the other way.
    void MakeHollow(int SizeX, int SizeY);
    void ChangeThickness(int SizeX, int SizeY);

private:
    // CreateDecomposed on every element now, FreeDecomposed when the guard goes.
    class DecomposedScope;
    // Up to six passes exchange the path at aIndex with a later one that
    // matches aMain's path there better; then the start point and direction
    // follow the best match.
    void matchContourAt(const TOutlineElements &aMain, int aIndex);
    // The two views are made apart: most callers ask for one of them, and a
    // glyph without components needs no component list at all.
    void updateContours();
    void updateComponents();
    TOutlinePath *appendPathCopy(const TOutlinePath &aSource);
    // The glyph this list belongs to would be placed by itself.
    bool wouldPlaceItself(const TGlyphContainerLookups *aGlyph) const;
    void readElementAt(QIODevice &aStream, int aIndex, quint8 aType);
    // Runs aAdd with the reports to the outline held back, then reports once
    // if elements are there, also when aAdd fails: a report only marks what
    // depends on the outline as changed, so one for all the elements added
    // leaves the state one per element would.
    template <class F>
    void addReportingOnce(F &&aAdd)
    {
        const bool reports = fReportsToParent;
        fReportsToParent = false;
        const auto reportOnce = [&] {
            fReportsToParent = reports;
            if (!fItems.empty())
                Changed();
        };
        try {
            aAdd();
        } catch (...) {
            reportOnce();
            throw;
        }
        reportOnce();
    }
    template <class F>
    void eachPathDo(F aAction) const
    {
        for (const auto &e : fItems)
            if (TOutlinePath *p = e->AsPath())
                aAction(p->Contour());
    }

    friend class TOutlineBase;

    TOutlineBase *fParent;
    std::vector<std::unique_ptr<TOutlineElement>> fItems;
    bool fContoursValid = false;
    bool fComponentsValid = false;
    // Set by the outline for its own list while it lives.
    bool fReportsToParent = false;
    TOutlineContours fOutlineContours{false};
    TOutlineComponents fOutlineComponents;
};

} // namespace vt
