// TActionOutlineReplaceGlyphMember: makes one component place another glyph.
// A layer's record is the component's element index and the glyph it placed;
// undo makes it place that glyph again.
#pragma once

#include "document/ActionOutlineBase.h"

namespace vt {

class TActionOutlineReplaceGlyphMember : public TActionOutlineBase {
public:
    using TActionOutlineBase::TActionOutlineBase;

    void SetGlyphIndex(int aValue) { fGlyphIndex = aValue; }
    // The component's number among the outline's components.
    void SetMemberIndex(int aValue) { fMemberIndex = aValue; }

    void DescribeFields(TActionFields &aFields) override;
    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;

private:
    // Writes the element index and the glyph it placed, then places aGlyph.
    void replace(TGlyphLayerMaster &aLayer, int aElementIndex, int aGlyphIndex, QIODevice &aStream);

    int fGlyphIndex = 0;
    int fMemberIndex = 0;
};

} // namespace vt
