/*
 * Gives glyph actions a whole-glyph undo, so that a derived action needs no record format of its
 * own. PerformGlyph saves the glyph and its anchors, then calls ChangeGlyph; UndoGlyph saves the
 * current state in the same form before loading the stored one. The glyph stream comes before the
 * anchors in both directions.
 */
#include "document/ActionGlyphBase.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"
#include "document/GlyphUndoRecords.h"

namespace vt {

namespace {

void clearMainSelection(TGlyphContainer &aGlyph)
{
    if (TGlyphLayerMaster *main = aGlyph.Layers().DefaultMaster())
        main->Selection().Clear();
}

} // namespace

bool TActionGlyphBase::PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream)
{
    aGlyph.SaveGlyphToStreamVX14(aStream);
    fAnchorPlaces.Save(aStream, *fFontContainer, aGlyph.GetGlyphIndex(), fSelectedGlyphList->Values());
    ChangeGlyph(aGlyph);
    clearMainSelection(aGlyph);
    return true;
}

void TActionGlyphBase::UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    aGlyph.SaveGlyphToStreamVX14(aOut);
    // Both parts of the current state are written before anything is loaded, or the output would
    // mix old and new.
    fAnchorPlaces.Save(aOut, *fFontContainer, aGlyph.GetGlyphIndex(), fSelectedGlyphList->Values());
    aGlyph.LoadGlyphFromStreamVX14(aIn, kGlyphUndoStreamVersion);
    fAnchorPlaces.Load(aIn, *fFontContainer, aGlyph.GetGlyphIndex());
    clearMainSelection(aGlyph);
}

void TActionGlyphCustomFormula::DescribeFields(TActionFields &aFields)
{
    aFields.Bind(QStringLiteral("fFormula"), fFormula);
}

void TActionGlyphCustomFormula::ChangeGlyph(TGlyphContainer &aGlyph)
{
    // The definition needs a name before the equals sign: the formula "a + acutecomb" is passed as
    // "dummy=a + acutecomb", while the index selects the glyph to rebuild.
    fFontContainer->DoAddGlyphByDefinition(QStringLiteral("dummy=") + fFormula, aGlyph.GetGlyphIndex(), false);
    aGlyph.ClearColor();
}

void TActionGlyphAutoAttach::DescribeFields(TActionFields &aFields)
{
    aFields.Bind(QStringLiteral("fAutoAttach"), fAutoAttach);
}

void TActionGlyphAutoAttach::ChangeGlyph(TGlyphContainer &aGlyph)
{
    aGlyph.SetAutoAttach(fAutoAttach);
}

} // namespace vt
