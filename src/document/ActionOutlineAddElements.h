// The actions that add elements to layers. TActionOutlineAddElementsBase
// appends a list of new elements and selects exactly them; a layer's record
// is whether elements were added and, when so, the selection of the new
// ones. Undo saves the added elements into the opposite record and deletes
// them; redo puts the stored ones back at their indexes.
// TActionOutlineAddElements adds elements a command hands over (pasted
// contours, maybe placed like imported artwork); TActionOutlineDuplicateElements
// adds moved copies of the selected elements.
#pragma once

#include "document/ActionOutlineBase.h"
#include "model/outlines/OutlineElements.h"

#include <memory>

namespace vt {

class TActionOutlineAddElementsBase : public TActionOutlineBaseEx {
public:
    using TActionOutlineBaseEx::TActionOutlineBaseEx;

    void SetPreferredOutlineFormat(TPreferredBezierCurve aValue) { fPreferredOutlineFormat = aValue; }
    void SetFixContourDirection(bool aValue) { fFixContourDirection = aValue; }

    void DescribeFields(TActionFields &aFields) override;
    void RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;
    void ReapplyLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;

protected:
    // Appends copies of aElements (none: the selection is cleared and false
    // written), corrects their directions when asked, selects them and writes
    // the record.
    void AddNewElements(TGlyphLayerMaster &aLayer, QIODevice &aStream, const TOutlineElements &aElements);
    // Writes the record of a layer that got nothing.
    static void WriteNothingAdded(TGlyphLayerMaster &aLayer, QIODevice &aStream);
    // The font's placement of imported vector artwork applied to aElements.
    void PlaceVectorImage(TOutlineElements &aElements);

    TPreferredBezierCurve fPreferredOutlineFormat = pbcAsIsQuadratic;
    bool fFixContourDirection = false;
};

class TActionOutlineAddElements : public TActionOutlineAddElementsBase {
public:
    TActionOutlineAddElements(TFontContainer *aFontContainer, TActionType aActionType, TSelectionTarget aTarget);

    // The elements to add; the action keeps them until it is freed.
    TOutlineElements &OutlineElements() { return *fOutlineElements; }
    void SetPerformExchangeTransform(bool aValue) { fPerformExchangeTransform = aValue; }

    void DescribeFields(TActionFields &aFields) override;
    void Prepare() override;
    void ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;

private:
    std::unique_ptr<TOutlineElements> fOutlineElements;
    bool fPerformExchangeTransform = false;
};

class TActionOutlineDuplicateElements : public TActionOutlineAddElementsBase {
public:
    using TActionOutlineAddElementsBase::TActionOutlineAddElementsBase;

    void SetOffset(const TCoordinatePoint &aOffset) { fOffset = aOffset; }

    void DescribeFields(TActionFields &aFields) override;
    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;

private:
    TCoordinatePoint fOffset{};
};

} // namespace vt
