// The elements of an outline: a path owns one contour, a component owns one
// composite member that places another glyph. TOutlineElement fixes the
// operations every element answers, so that the element list transforms,
// draws, tests, exports and streams its items without asking what they are.
//
// Sources: OutlineElement.cpp (paths and components), OutlineElement.export.cpp
// (drawing into painter paths and GLIF lines).
#pragma once

#include "model/outlines/CompositeMember.h"
#include "model/outlines/Contour.h"

#include "framework/utils.exceptions.h"
#include "framework/utils.slotpool.h"

#include <QPainterPath>
#include <QStringList>

#include <memory>

namespace vt {

class TOutlineElements;
class TOutlineContours;
class TOutlinePath;
class TOutlineComponent;

enum TElementType : quint8 { etPath = 0, etComponent = 1 };
using TElementTypes = TEnumSet<TElementType, quint8>;

enum TElementFlag : quint8 { efSelected, efMarkedForDeletion };
using TElementFlags = TEnumSet<TElementFlag, quint8>;

class TOutlineElement : public TObjectEx {
public:
    explicit TOutlineElement(TOutlineElements *aParent) : fParent(aParent) {}
    TOutlineElement(const TOutlineElement &) = delete;
    TOutlineElement &operator=(const TOutlineElement &) = delete;

    TOutlineElements *Parent() const { return fParent; }
    int ElementIndex() const { return fElementIndex; }
    TElementType ElementType() const { return GetElementType(); }
    bool Selected() const { return Flags.Contains(efSelected); }

    TOutlinePath *AsPath();
    TOutlineComponent *AsComponent();
    const TOutlinePath *AsPath() const;
    const TOutlineComponent *AsComponent() const;
    void MarkForDeletion() { Flags.Include(efMarkedForDeletion); }
    void MarkSelected() { Flags.Include(efSelected); }
    void MoveElement(double aX, double aY);
    // The parent list's change notification.
    void Changed();
    // The variation location of the layer that owns the parent list.
    const TBaseLayer *GetBaseLayer() const;

    virtual TElementType GetElementType() const = 0;
    virtual void CreateDecomposed() {}
    virtual void FreeDecomposed() {}
    virtual void LoadFromStream(QIODevice &aStream) = 0;
    virtual void SaveToStream(QIODevice &aStream) const = 0;
    virtual void SaveToStreamUniversal(QIODevice &aStream) const = 0;
    virtual void ExportToUFO(QStringList &aOutput) const = 0;
    virtual void CopyDecomposed(TOutlineElements &aDest) const = 0;
    virtual void CopyDecomposed(TOutlineContours &aDest) const = 0;
    virtual void AddFlattened(TOutlineElements &aDest, const TCM &aMatrix) const = 0;
    virtual void TransMatrix(const TCM &aMatrix) = 0;
    virtual void TransMatrixEx(const TCM &aMatrix) = 0;
    virtual void SetBezierCurve(TBezierCurve aBezierCurve, double aTolerance) = 0;
    virtual void OptimizeContour(double aTolerance) = 0;
    virtual void ChangeContourDirection() = 0;
    virtual void RoundCoordinates() = 0;
    virtual void RoundCoordinatesEx(int aDecimals) = 0;
    virtual void ToggleOpenContour() = 0;
    // aMatrix maps font units to the painter's units.
    virtual void AddToPath(QPainterPath &aPathDataClosed, QPainterPath &aPathDataOpen,
                           const TOutlineDrawOptions &aOutlineDrawOptions, const TCM &aMatrix) const = 0;
    virtual bool ElementInContour(const TContour &aContour) const = 0;
    virtual TContour *PointInElement(const TCoordinatePoint &aPoint, double aMargin) const = 0;
    virtual bool IntersectsWithContour(const TContour &aContour, TCoordinateList *aIntersectingPoints) const = 0;
    virtual bool IntersectsWithElement(const TOutlineElement &aElement, TCoordinateList *aPoints) const = 0;
    virtual bool CompatibleBasic(const TOutlineElement &aElement) const = 0;
    virtual bool IsEmpty() const = 0;
    virtual bool IsInvalid() const = 0;
    virtual TDoubleRect VisualBoundingBox() const = 0;
    virtual bool IsEqual(const TOutlineElement &aElement) const = 0;
    virtual bool OutOfBounds() const = 0;

    TElementFlags Flags;

private:
    friend class TOutlineElements;

    TOutlineElements *fParent;
    int fElementIndex = 0;
    int fRevertIndex = 0; // the position an undo step restores
};

class TOutlinePath final : public TOutlineElement {
public:
    TOutlinePath(TOutlineElements *aParent, TBezierCurve aBezierCurve);
    // Takes over aContour's points and state; aContour goes.
    TOutlinePath(TOutlineElements *aParent, std::unique_ptr<TContour> aContour);

    TContour &Contour() const { return fContour; }

    TElementType GetElementType() const override { return etPath; }
    void LoadFromStream(QIODevice &aStream) override;
    void SaveToStream(QIODevice &aStream) const override;
    void SaveToStreamUniversal(QIODevice &aStream) const override;
    void ExportToUFO(QStringList &aOutput) const override;
    void CopyDecomposed(TOutlineElements &aDest) const override;
    void CopyDecomposed(TOutlineContours &aDest) const override;
    void AddFlattened(TOutlineElements &aDest, const TCM &aMatrix) const override;
    void TransMatrix(const TCM &aMatrix) override;
    void TransMatrixEx(const TCM &aMatrix) override { TransMatrix(aMatrix); }
    void SetBezierCurve(TBezierCurve aBezierCurve, double aTolerance) override;
    void OptimizeContour(double aTolerance) override;
    void ChangeContourDirection() override;
    void RoundCoordinates() override;
    void RoundCoordinatesEx(int aDecimals) override;
    void ToggleOpenContour() override;
    void AddToPath(QPainterPath &aPathDataClosed, QPainterPath &aPathDataOpen,
                   const TOutlineDrawOptions &aOutlineDrawOptions, const TCM &aMatrix) const override;
    bool ElementInContour(const TContour &aContour) const override;
    TContour *PointInElement(const TCoordinatePoint &aPoint, double aMargin) const override;
    bool IntersectsWithContour(const TContour &aContour, TCoordinateList *aIntersectingPoints) const override;
    bool IntersectsWithElement(const TOutlineElement &aElement, TCoordinateList *aPoints) const override;
    bool CompatibleBasic(const TOutlineElement &aElement) const override;
    bool IsEmpty() const override { return fContour.Count() == 0; }
    bool IsInvalid() const override { return fContour.Count() == 0; }
    TDoubleRect VisualBoundingBox() const override;
    bool IsEqual(const TOutlineElement &aElement) const override;
    bool OutOfBounds() const override;

    // Paths and components are made and freed by the ten thousand when a
    // font opens or closes: they come from slot pools (framework/utils.slotpool.h).
    VT_SLOT_POOLED(TOutlinePath)

private:
    // Held in place: every path has exactly one, and a font opens paths by
    // the hundred thousand.
    mutable TContour fContour;
};

class TOutlineComponent final : public TOutlineElement {
public:
    explicit TOutlineComponent(TOutlineElements *aParent);
    ~TOutlineComponent() override;

    TCompositeMember &Component() const { return fCompositeMember; }
    // The decomposed, transformed copy of the placed glyph; only between
    // CreateDecomposed and FreeDecomposed.
    const TOutlineElements *Decomposed() const { return fDecomposed.get(); }

    TElementType GetElementType() const override { return etComponent; }
    void CreateDecomposed() override;
    void FreeDecomposed() override;
    void LoadFromStream(QIODevice &aStream) override;
    void SaveToStream(QIODevice &aStream) const override;
    void SaveToStreamUniversal(QIODevice &aStream) const override;
    void ExportToUFO(QStringList &aOutput) const override;
    void CopyDecomposed(TOutlineElements &aDest) const override;
    void CopyDecomposed(TOutlineContours &aDest) const override;
    void AddFlattened(TOutlineElements &aDest, const TCM &aMatrix) const override;
    void TransMatrix(const TCM &aMatrix) override;
    void TransMatrixEx(const TCM &aMatrix) override;
    void SetBezierCurve(TBezierCurve, double) override {}
    void OptimizeContour(double) override {}
    void ChangeContourDirection() override;
    void RoundCoordinates() override;
    void RoundCoordinatesEx(int aDecimals) override;
    void ToggleOpenContour() override {}
    void AddToPath(QPainterPath &aPathDataClosed, QPainterPath &aPathDataOpen,
                   const TOutlineDrawOptions &aOutlineDrawOptions, const TCM &aMatrix) const override;
    bool ElementInContour(const TContour &aContour) const override;
    TContour *PointInElement(const TCoordinatePoint &aPoint, double aMargin) const override;
    bool IntersectsWithContour(const TContour &aContour, TCoordinateList *aIntersectingPoints) const override;
    bool IntersectsWithElement(const TOutlineElement &aElement, TCoordinateList *aPoints) const override;
    bool CompatibleBasic(const TOutlineElement &aElement) const override;
    bool IsEmpty() const override;
    bool IsInvalid() const override { return fCompositeMember.fGlyph == nullptr; }
    TDoubleRect VisualBoundingBox() const override;
    bool IsEqual(const TOutlineElement &aElement) const override;
    bool OutOfBounds() const override { return fCompositeMember.OutOfBounds(); }

    VT_SLOT_POOLED(TOutlineComponent)

private:
    // The placed glyph's outline at this element's location, decomposed into
    // paths, transformed by the member; reversed when aApplyDirection and the
    // member runs in the opposite direction.
    std::unique_ptr<TOutlineElements> decomposedCopy(bool aApplyDirection) const;

    // Held in place: every component has exactly one.
    mutable TCompositeMember fCompositeMember;
    std::unique_ptr<TOutlineElements> fDecomposed;
};

} // namespace vt
