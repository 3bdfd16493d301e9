// TActionGlyphBase: glyph actions that may change anything of a glyph. The
// record of a glyph is its glyph stream and its anchors; undo writes the
// current ones, loads the stored ones and clears the glyph's main selection.
// A derived action changes the glyph in ChangeGlyph.
//
// TActionGlyphCustomFormula rebuilds each glyph from a definition ("a +
// acutecomb") at its own index and removes its colour;
// TActionGlyphAutoAttach sets each glyph's auto-attach flag.
#pragma once

#include "document/FontActions.h"
#include "document/GlyphUndoRecords.h"

namespace vt {

class TActionGlyphBase : public TActionBase {
public:
    using TActionBase::TActionBase;

    bool PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream) override;
    void UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;

protected:
    virtual void ChangeGlyph(TGlyphContainer &aGlyph) = 0;

private:
    TGlyphAnchorPlaces fAnchorPlaces;
};

class TActionGlyphCustomFormula : public TActionGlyphBase {
public:
    using TActionGlyphBase::TActionGlyphBase;

    void SetFormula(const QString &aValue) { fFormula = aValue; }
    void DescribeFields(TActionFields &aFields) override;

protected:
    void ChangeGlyph(TGlyphContainer &aGlyph) override;

private:
    QString fFormula;
};

class TActionGlyphAutoAttach : public TActionGlyphBase {
public:
    using TActionGlyphBase::TActionGlyphBase;

    void SetAutoAttach(bool aValue) { fAutoAttach = aValue; }
    void DescribeFields(TActionFields &aFields) override;

protected:
    void ChangeGlyph(TGlyphContainer &aGlyph) override;

private:
    bool fAutoAttach = true;
};

} // namespace vt
