// Aligning the selected elements (TActionOutlineElementsAlign) or points
// (TActionOutlinePointsAlign) to an edge or the middle of the selection's
// bounding box. A layer's record is the selection, then per selected
// element its move negated (per selected point its old coordinate); undo
// moves each back and writes the opposite values. Elements move by whole
// units, so that moving back is exact.
#pragma once

#include "document/ActionOutlineBase.h"

namespace vt {

class TOutlineElement;
class TTrueTypePoint;

class TActionOutlineAlignBase : public TActionOutlineBase {
public:
    using TActionOutlineBase::TActionOutlineBase;

    TAlignAction AlignAction() const { return fAlignAction; }
    void SetAlignAction(TAlignAction aValue) { fAlignAction = aValue; }

    QString GetName() const override;
    void DescribeFields(TActionFields &aFields) override;

protected:
    // The move that brings aBox's edge or middle to that of aTarget.
    TCoordinatePoint Move(const TDoubleRect &aBox, const TDoubleRect &aTarget) const;

    TAlignAction fAlignAction = aaAlignLeft;
};

class TActionOutlineElementsAlign : public TActionOutlineAlignBase {
public:
    using TActionOutlineAlignBase::TActionOutlineAlignBase;

    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;
};

class TActionOutlinePointsAlign : public TActionOutlineAlignBase {
public:
    using TActionOutlineAlignBase::TActionOutlineAlignBase;

    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;
};

// Elements move by whole units (halves to even): moving back by the stored
// move then gives the old coordinates exactly.
TCoordinatePoint WholeUnitMove(const TCoordinatePoint &aMove);
// Shared by aligning and distributing: an element moved by the negation of
// the stored move, the opposite written; a point swapped with its stored
// coordinate.
void ReplayElementMove(TOutlineElement &aElement, QIODevice &aIn, QIODevice &aOut);
void ReplayPointCoordinate(TTrueTypePoint &aPoint, QIODevice &aIn, QIODevice &aOut);

} // namespace vt
