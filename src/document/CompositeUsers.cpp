/*
 * Answers which glyphs place a given glyph from a hash filled in one pass over the font's glyphs
 * and layers. A question rebuilds it only after an invalidation or a changed removal count;
 * AddUser does the filling and also extends the lists in between.
 */
#include "document/CompositeUsers.h"

#include "document/FontContainer.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"

namespace vt {

const QList<TGlyphContainer *> &TCompositeUsers::Users(const TFontContainer &aFont,
                                                      const TGlyphContainerLookups *aGlyph)
{
    if (!IsValid(aFont)) {
        fUsers.clear();
        for (int g = 0; g < aFont.Count(); ++g)
            AddUser(*aFont.Items(g));
        fValid = true;
        fRemovals = aFont.Removals();
    }
    static const QList<TGlyphContainer *> kNone;
    const auto found = fUsers.constFind(aGlyph);
    // The reference points into the hash or at the static empty list, so it holds only until the
    // hash next changes.
    return found == fUsers.constEnd() ? kNone : *found;
}

bool TCompositeUsers::IsValid(const TFontContainer &aFont) const
{
    return fValid && fRemovals == aFont.Removals();
}

void TCompositeUsers::AddUser(TGlyphContainer &aGlyph)
{
    TGlyphLayers &layers = aGlyph.Layers();
    for (int i = 0; i < layers.Count(); ++i)
        for (const TCompositeMember *member : layers.Items(i)->Outline()->Elements().OutlineComponents()) {
            if (!member->fGlyph)
                continue;
            QList<TGlyphContainer *> &users = fUsers[member->fGlyph];
            if (!users.contains(&aGlyph))
                users.append(&aGlyph);
        }
}

} // namespace vt
