// TCompositeUsers: the reverse of a font's composite connections, for each
// glyph the glyphs with a layer that places it as a component. Removing the
// hinting of a changed glyph and of the composites built on it asks for these
// users at every step; walking every outline of the font for them took longer
// than the step itself on a large font.
//
// The lists may hold glyphs that no longer place the glyph (an outline that
// dropped a component stays listed until the next rebuild), never miss one:
// callers check the layer they look at. The font container keeps it current:
// it rebuilds after loading and after glyphs went, and re-reads every glyph
// touched in an update when the update ends.
#pragma once

#include <QHash>
#include <QList>

namespace vt {

class TFontContainer;
class TGlyphContainer;
class TGlyphContainerLookups;

class TCompositeUsers {
public:
    // The glyphs that may place aGlyph in one of their layers.
    const QList<TGlyphContainer *> &Users(const TFontContainer &aFont, const TGlyphContainerLookups *aGlyph);
    // Everything is read again at the next question.
    void Invalidate() { fValid = false; }
    // Built, and no glyph left the font since.
    bool IsValid(const TFontContainer &aFont) const;
    // Adds the glyph as a user of every glyph its layers place now.
    void AddUser(TGlyphContainer &aGlyph);

private:
    bool fValid = false;
    quint64 fRemovals = 0; // the font's removal count when built
    QHash<const TGlyphContainerLookups *, QList<TGlyphContainer *>> fUsers;
};

} // namespace vt
