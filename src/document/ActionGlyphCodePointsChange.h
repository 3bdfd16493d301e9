// TActionGlyphCodePointsChange: replaces the code points of each selected
// glyph by fCodePointsAdd after taking the code points of fCodePointsDelete
// from whichever glyph has them. A glyph's record: i32 offset A and i32
// offset B (from the record's start), the glyph's code points before the
// change at A (integer-list form), then at B an i32 count and pairs of a
// code point and the glyph that had it (-1 for none).
#pragma once

#include "document/FontActions.h"
#include "model/vocabulary/CharacterSelection.h"

namespace vt {

class TActionGlyphCodePointsChange : public TActionBase {
public:
    using TActionBase::TActionBase;

    TCharacterSelection &CodePointsAdd() { return fCodePointsAdd; }
    TCharacterSelection &CodePointsDelete() { return fCodePointsDelete; }

    void DescribeFields(TActionFields &aFields) override;
    bool PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream) override;
    void UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;
    void RedoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;

private:
    void replay(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut, bool aUndo);

    TCharacterSelection fCodePointsAdd;
    TCharacterSelection fCodePointsDelete;
};

} // namespace vt
