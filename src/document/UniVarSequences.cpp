#include "document/UniVarSequences.h"

#include "document/FontContainer.h"

namespace vt {

void TUniVarSequences::Add(qint32 aBase, qint32 aSelector, TGlyphContainer *aGlyph)
{
    fItems.append({aBase, aSelector, aGlyph});
}

void TUniVarSequences::Assign(const TUniVarSequences &aSource)
{
    fItems.clear();
    for (const TUniVarSequence &s : aSource.fItems) {
        const int index = s.Glyph ? s.Glyph->GetGlyphIndex() : -1;
        if (fFontContainer->ValidGlyphId(index))
            fItems.append({s.Base, s.Selector, fFontContainer->Items(index)});
    }
}

void TUniVarSequences::DeleteMarkedGlyphs()
{
    fItems.removeIf([](const TUniVarSequence &s) { return !s.Glyph || s.Glyph->fStates.Contains(gsDeletePending); });
}

} // namespace vt
