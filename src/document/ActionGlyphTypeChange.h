// TActionGlyphTypeChange: sets the OpenType glyph type of each selected
// glyph. A glyph's record is its type before the change, one byte; undo and
// redo swap it with the current type.
#pragma once

#include "document/FontActions.h"

namespace vt {

class TActionGlyphTypeChange : public TActionBase {
public:
    using TActionBase::TActionBase;

    TGlyphOpenTypeType OpenTypeType() const { return fOpenTypeType; }
    void SetOpenTypeType(TGlyphOpenTypeType aValue) { fOpenTypeType = aValue; }

    void DescribeFields(TActionFields &aFields) override;
    bool PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream) override;
    void UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;

private:
    TGlyphOpenTypeType fOpenTypeType = gotAuto;
};

} // namespace vt
