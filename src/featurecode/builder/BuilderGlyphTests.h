// The glyph tests the feature builder's steps share: character categories
// of a glyph's preferred code point, marks, the scripts a mark serves, and
// the bases of the Latin mark-composition steps.
#pragma once

#include "model/vocabulary/UnicodeNames.h"

#include <QtGlobal>

namespace vt {

class TGlyphContainer;

// Category sets: bits of TGeneralCategory by its declared order.
inline constexpr quint32 kUppercaseLetters = 1u << int(gcUppercaseLetter);
inline constexpr quint32 kCasedLetters = kUppercaseLetters | (1u << int(gcLowercaseLetter));
inline constexpr quint32 kNonspacingMarks = 1u << int(gcNonspacingMark);

// False when the preferred code point has no Unicode entry.
bool InCategories(TGlyphContainer &aGlyph, quint32 aCategories);
// The type in use is mark, else the character is a non-spacing mark.
bool IsMarkGlyph(TGlyphContainer &aGlyph);
// The preferred code point's script is the tag, or it lies in a block of
// marks or letters that the script borrows.
bool UsedWithScript(TGlyphContainer &aGlyph, quint32 aScript);
// Latin, Greek, Cyrillic or neutral: what the Latin composition steps take.
bool IsLatinLike(TGlyphContainer &aGlyph);
// The bases of the narrow, case and cap steps.
bool IsNarrowBase(TGlyphContainer &aGlyph, int aNarrowWidth);
bool IsCaseBase(TGlyphContainer &aGlyph);
bool IsCapBase(TGlyphContainer &aGlyph);

} // namespace vt
