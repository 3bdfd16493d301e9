// Unicode variation sequences: a base character followed by a variation
// selector maps to a glyph of the same font. The font container keeps the
// list; so far it copies it, marks the sequences' glyphs and drops sequences
// whose glyph is deleted.
#pragma once

#include <QList>

namespace vt {

class TFontContainer;
class TGlyphContainer;

struct TUniVarSequence {
    qint32 Base = 0;
    qint32 Selector = 0;
    TGlyphContainer *Glyph = nullptr;
};

class TUniVarSequences {
public:
    explicit TUniVarSequences(TFontContainer *aFontContainer) : fFontContainer(aFontContainer) {}

    int Count() const { return int(fItems.size()); }
    const TUniVarSequence &Items(int aIndex) const { return fItems.at(aIndex); }
    QList<TUniVarSequence>::const_iterator begin() const { return fItems.cbegin(); }
    QList<TUniVarSequence>::const_iterator end() const { return fItems.cend(); }

    void Add(qint32 aBase, qint32 aSelector, TGlyphContainer *aGlyph);
    void Clear() { fItems.clear(); }
    // The source's sequences, each with the glyph of the same index in this
    // list's font (sequences whose index this font lacks are dropped).
    void Assign(const TUniVarSequences &aSource);
    // Drops the sequences whose glyph is marked for deletion.
    void DeleteMarkedGlyphs();

private:
    TFontContainer *fFontContainer;
    QList<TUniVarSequence> fItems;
};

} // namespace vt
