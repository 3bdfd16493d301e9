// Which glyphs of a font a glyph is built from: a recipe of the built-in set
// resolved against the font, preferring glyphs that already combine several
// members, suffixed variants (small caps, ".case" marks over capitals,
// ".narrow" marks over narrow letters), or else a ligature name made of marks.
// The result lists the components base first.
#pragma once

#include "document/CompositeRecipes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace vt {

class TFontContainer;
class TGlyphContainer;

struct TCompositeInfo {
    bool Valid = false;
    TGlyphContainer *Glyph = nullptr;
    bool IsMark = false;

    void Done(TGlyphContainer *aGlyph, bool aIsMark);
};

struct TGlyphComponent {
    TGlyphContainer *Glyph = nullptr;
    qint32 MasterCodePoint = -1;
    bool IsMark = false;
    QStringList GlyphNames;
    QList<qint32> CodePoints;

    void BasedOn(const TCommonCompositeMember &aMember);
    // One of the member's code points or names can play this component.
    bool Matches(const TCommonCompositeMember &aMember) const;
};

class TComposition {
public:
    explicit TComposition(TFontContainer &aFont) : fFontContainer(aFont) {}

    std::vector<TGlyphComponent> &Items() { return fItems; }
    const std::vector<TGlyphComponent> &Items() const { return fItems; }
    int Count() const { return int(fItems.size()); }

    // A glyph of the font that already combines the components from aStart
    // to the end (two at least).
    TCompositeInfo FindComposite(int aStart, bool aSmallCaps) const;
    // The nearest component before aIndex that is not a mark; null when there
    // is none or a component without code points comes first.
    const TGlyphComponent *GetFirstNonMarkBefore(int aIndex) const;

private:
    TCompositeInfo findByRecipe(int aStart) const;
    TCompositeInfo findByBuiltName(int aStart, bool aSmallCaps) const;

    TFontContainer &fFontContainer;
    std::vector<TGlyphComponent> fItems;
};

class TGlyphComposer {
public:
    // aNarrowWidth: the advance below which a base takes ".narrow" marks; -1 for none.
    TGlyphComposer(TFontContainer &aFont, int aNarrowWidth);

    // Finds the glyph's recipe from its code point and name.
    void ComposeByGlyph(int aGlyph);
    // Resolves the recipe found against the font.
    void ComposeByComposite();
    // For a glyph without a recipe: a ligature name whose parts are all marks.
    void ComposeByLigatureName(int aGlyph);
    // The whole composition of a glyph: its recipe when it has one, else its
    // ligature name.
    void Compose(int aGlyph);

    TCompositeInfo FindGlyph(const TGlyphComponent &aComponent) const;
    // Every component is a mark (true for none).
    bool IsMark() const;

    bool IsValid() const { return fIsValid; }
    const TComposition &Composition() const { return fComposition; }
    qint32 MasterCodepoint() const { return fMasterCodepoint; }
    const QString &GlyphNameSuffix() const { return fGlyphNameSuffix; }
    bool BaseAsSmallCap() const { return fBaseAsSmallCap; }
    TCommonComposite *CommonComposite() const { return fCommonComposite; }

private:
    TComposition workList() const;
    TGlyphContainer *lastAlone(const TComposition &aWork, TCompositeInfo &aFound) const;
    bool takesCaseVariant(const TComposition &aWork, int aTail, qint32 aCombiningClass) const;
    bool isNarrow(qint32 aBase) const;
    TGlyphContainer *withSuffix(TGlyphContainer *aGlyph, const QString &aSuffix) const;

    bool fIsValid = false;
    TFontContainer &fFontContainer;
    TComposition fComposition;
    qint32 fMasterCodepoint = -1;
    QString fGlyphNameBase;
    QString fGlyphNameSuffix;
    bool fBaseAsSmallCap = false;
    TCommonComposite *fCommonComposite = nullptr;
    int fNarrowWidth = -1;
};

} // namespace vt
