// TActionFontDeleteGlyphs: deletes the selected glyphs. Glyphs that place a
// deleted glyph as a component keep its outline: the component is
// decomposed into them.
//
// Record: four 32-bit offsets (from the record's start) of the selection, the
// glyph states, the decomposed composites and the referring data; the
// selection; each deleted glyph's stream in selection order; a count and, per
// composite that was decomposed, its index and its glyph-layers stream as
// before; then the character entries, the layout data and the variation
// sequences that named the deleted glyphs, and the deleted glyphs' anchors
// with their places in the anchor store (a count, then per glyph its index
// and anchor record, by place). Undo writes only the selection,
// which is what redo reads before it deletes the glyphs again.
#pragma once

#include "document/FontActions.h"

namespace vt {

class TActionFontDeleteGlyphs : public TActionBase {
public:
    using TActionBase::TActionBase;

    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;
    void RedoFont(QIODevice &aIn, QIODevice &aOut) override;

private:
    void writeDecomposedUsers(QIODevice &aStream);
    // The deleted glyphs' anchors with their places in the anchor store.
    void writeAnchorPlaces(QIODevice &aStream);
};

} // namespace vt
