// The built-in recipes of the anchor-based composer: every Latin and Cyrillic
// character below U+2000 that decomposes into a base and combining marks, plus
// a few recipes the decompositions lack (the slashed o, the dotless i forms).
#pragma once

#include "automation/composites/CommonComposites.h"

namespace vt {

class TUnicodeMapping;

// The reference data of a code point; null without the Unicode data or for
// a negative code point (a glyph without one).
const TUnicodeMapping *UnicodeInfoOf(qint32 aCodePoint);
// A combining mark that takes no width of its own (general category Mn).
bool IsNonspacingMark(qint32 aCodePoint);
// An uppercase or lowercase letter.
bool IsCasedLetter(qint32 aCodePoint);

class TCommonCompositesInstance2 : public TCommonCompositesInstance1 {
public:
    // Builds the recipes from the loaded Unicode data and scripts.
    TCommonCompositesInstance2();
};

// Appends the members for base + mark, base first, decomposing the base
// further and taking the mark forms type designers use (a comma below the
// Latvian cedilla letters, a caron apostrophe on the tall letters, the
// dotless i and j under marks above).
void AddMembersFromUnicodeMapping(TCommonComposite &aRecipe, qint32 aBase, qint32 aMark);

class TAnchorComposites {
public:
    static TCommonCompositesInstance2 &Instance();
    static void FreeInstance();
};

} // namespace vt
