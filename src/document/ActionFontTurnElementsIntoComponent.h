// TActionFontTurnElementsIntoComponent: moves the selected elements of the
// first selected glyph, in every layer, into a new glyph inserted after it
// and puts a component of the new glyph in their place.
//
// Record: that of the glyph-adding actions (the new glyph), then the glyph's
// index and its glyph-layers stream before the change. Undo and redo first
// remove or re-insert the new glyph, then swap the glyph's layers.
#pragma once

#include "document/ActionFontAddGlyphs.h"

namespace vt {

class TActionFontTurnElementsIntoComponent : public TActionFontAddGlyphs {
public:
    using TActionFontAddGlyphs::TActionFontAddGlyphs;

    void SetGlyphName(const QString &aValue) { fGlyphName = aValue; }
    void DescribeFields(TActionFields &aFields) override;
    bool Perform() override;
    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;
    void RedoFont(QIODevice &aIn, QIODevice &aOut) override;

private:
    void swapLayers(QIODevice &aIn, QIODevice &aOut, const QByteArray &aCurrent);

    QString fGlyphName;
};

} // namespace vt
