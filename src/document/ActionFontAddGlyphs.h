// TActionFontAddGlyphs: the actions that add glyphs to the font, sharing one
// undo and redo. Their record is a 32-bit count and the index of each added
// glyph. Undo writes the count and indexes again and then, per glyph, its
// name as it is, its data record (all properties), its glyph-layers stream
// and its anchors (a composite takes anchors from its members), and deletes
// the glyphs; redo inserts a glyph at each index and then loads them, and
// writes the count and indexes for the next undo.
//
// TActionFontAddCharacters adds one glyph per code point, mapped to it;
// TActionFontGlyphNew inserts fCount glyphs first, last, or before or after
// each selected glyph; TActionFontFormulaNew builds one glyph per definition
// line from fStartIndex on. Each selects the glyphs it added.
#pragma once

#include "document/FontActions.h"

#include <QList>

namespace vt {

class TActionFontAddGlyphs : public TActionBase {
public:
    using TActionBase::TActionBase;

    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;
    void RedoFont(QIODevice &aIn, QIODevice &aOut) override;

protected:
    // Writes the glyph's index and selects it.
    void RecordAdded(QIODevice &aStream, const TGlyphContainer &aGlyph);
};

class TActionFontAddCharacters : public TActionFontAddGlyphs {
public:
    using TActionFontAddGlyphs::TActionFontAddGlyphs;

    QList<int> &CodePoints() { return fCodePoints; }
    void DescribeFields(TActionFields &aFields) override;
    void PerformFont(QIODevice &aStream) override;

private:
    QList<int> fCodePoints;
};

class TActionFontGlyphNew : public TActionFontAddGlyphs {
public:
    using TActionFontAddGlyphs::TActionFontAddGlyphs;

    void SetInsertGlyphTarget(TInsertGlyphTarget aValue) { fInsertGlyphTarget = aValue; }
    void SetCount(int aValue) { fCount = aValue; }
    void DescribeFields(TActionFields &aFields) override;
    void PerformFont(QIODevice &aStream) override;

private:
    TInsertGlyphTarget fInsertGlyphTarget = igtLast;
    int fCount = 1;
};

class TActionFontFormulaNew : public TActionFontAddGlyphs {
public:
    using TActionFontAddGlyphs::TActionFontAddGlyphs;

    void SetStartIndex(int aValue) { fStartIndex = aValue; }
    QStringList &Formulas() { return fFormulas; }
    void DescribeFields(TActionFields &aFields) override;
    void PerformFont(QIODevice &aStream) override;

private:
    int fStartIndex = 0;
    QStringList fFormulas;
};

} // namespace vt
