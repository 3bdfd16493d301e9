/*
 * Answers yes-or-no questions about one glyph at a time, from its preferred code point, its script
 * or its name with the suffixes taken off. The category tests go through characterOf, which gives
 * null for a glyph without a code point or while the Unicode names are not loaded, and null counts
 * as no. The narrow, case and cap tests look up the plain letter by name, so a variant such as
 * a.cap is judged by the letter a. Nothing is stored between calls.
 */
#include "featurecode/builder/BuilderGlyphTests.h"

#include "document/ComplexGlyphName.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"

namespace vt {

namespace {

const TUnicodeMapping *characterOf(TGlyphContainer &aGlyph)
{
    const qint32 codepoint = aGlyph.GetPreferredCodePoint();
    return codepoint >= 0 && GlobalUnicodeNames ? GlobalUnicodeNames->GetUnicodeCodePointInfo(codepoint) : nullptr;
}

bool inCategories(const TUnicodeMapping *aCharacter, quint32 aCategories)
{
    // Each category is one bit at its ordinal, so a mask can join several: kCasedLetters accepts
    // upper and lower case in one test.
    return aCharacter && (aCategories & (1u << int(aCharacter->GeneralCategory))) != 0;
}

// The glyph named like this one without any suffix.
TGlyphContainer *plainBase(TGlyphContainer &aGlyph, const TComplexGlyphName &aName)
{
    TGlyphContainer *base = nullptr;
    return aGlyph.fFontContainer->GlyphByName(aName.GlyphNameWithoutSuffix(), base) ? base : nullptr;
}

} // namespace

bool InCategories(TGlyphContainer &aGlyph, quint32 aCategories)
{
    return inCategories(characterOf(aGlyph), aCategories);
}

bool IsMarkGlyph(TGlyphContainer &aGlyph)
{
    // The type is asked first, so a mark without a code point still counts as one.
    return aGlyph.OTTypeUsed() == gotMark || InCategories(aGlyph, kNonspacingMarks);
}

bool UsedWithScript(TGlyphContainer &aGlyph, quint32 aScript)
{
    const qint32 c = aGlyph.GetPreferredCodePoint();
    if (c >= 0 && GlobalUnicodeScripts && GlobalUnicodeScripts->GetScript(c) == aScript)
        return true;
    // These ranges catch characters whose own script is not the tag: the combining acute U+0301
    // belongs to no single script but serves Latin, Greek and Cyrillic. A negative c lies in none
    // of them.
    const auto in = [c](qint32 aFirst, qint32 aLast) { return c >= aFirst && c <= aLast; };
    switch (aScript) {
    case TagSignature('l', 'a', 't', 'n'):
    case TagSignature('g', 'r', 'e', 'k'): return in(0x0300, 0x036F) || in(0x1AB0, 0x1AFF);
    case TagSignature('c', 'y', 'r', 'l'): return in(0x0300, 0x036F) || in(0x1AB0, 0x1AFF) || in(0x0400, 0x052F);
    case TagSignature('h', 'e', 'b', 'r'): return in(0x0590, 0x05FF);
    case TagSignature('a', 'r', 'a', 'b'): return in(0x0600, 0x06FF);
    case TagSignature('s', 'y', 'r', 'c'): return in(0x0700, 0x074F);
    case TagSignature('t', 'h', 'a', 'a'): return in(0x0780, 0x07BF);
    case TagSignature('n', 'k', 'o', ' '): return in(0x07C0, 0x07FF);
    case TagSignature('s', 'a', 'm', 'r'): return in(0x0800, 0x083F);
    default: return false;
    }
}

bool IsLatinLike(TGlyphContainer &aGlyph)
{
    const quint32 script = aGlyph.GetScript();
    return IsNeutralScript(script) || script == TagSignature('l', 'a', 't', 'n')
           || script == TagSignature('g', 'r', 'e', 'k') || script == TagSignature('c', 'y', 'r', 'l');
}

bool IsNarrowBase(TGlyphContainer &aGlyph, int aNarrowWidth)
{
    const TGlyphLayerMaster *layer = aGlyph.Layers().DefaultMaster();
    if (!layer)
        return false;
    TGlyphContainer *base = plainBase(aGlyph, TComplexGlyphName(aGlyph.Name()));
    if (!base || !InCategories(*base, kCasedLetters))
        return false;
    // The width is the glyph's own, though the letter test was made on its plain base. With
    // aNarrowWidth 240, a width of 239 passes and 240 does not; zero is refused.
    const int width = layer->Metrics().IntValueAW();
    return width > 0 && width < aNarrowWidth;
}

bool IsCaseBase(TGlyphContainer &aGlyph)
{
    const TComplexGlyphName name(aGlyph.Name());
    // A cap suffix lets a lowercase base count too, so a.cap passes through a. If the base is
    // missing or fails, the glyph's own character decides.
    if (TGlyphContainer *base = plainBase(aGlyph, name))
        if (inCategories(characterOf(*base), name.HasCapSuffix() ? kCasedLetters : kUppercaseLetters))
            return true;
    return InCategories(aGlyph, kUppercaseLetters);
}

bool IsCapBase(TGlyphContainer &aGlyph)
{
    const TComplexGlyphName name(aGlyph.Name());
    if (!name.HasCapSuffix())
        return false;
    TGlyphContainer *base = plainBase(aGlyph, name);
    return base && InCategories(*base, kCasedLetters);
}

} // namespace vt
