// Readable glyph names derived from the Unicode data: the glyph list for new
// fonts where it has a name, otherwise a name built from the character's
// Unicode name (lower-case words joined, script words dropped, descriptive
// words moved behind the base name, an upper-case first letter for capitals
// and a suffix naming the script, as in "alef-arab" or "be-cyrl"). Reads
// GlobalGlyphList, GlobalUnicodeScripts and GlobalUnicodeNames.
#pragma once

#include <QString>

namespace vt {

class TUnicodeMapping;

// The special name, else the glyph list's name for 0-255 and 0x2000-0x206F,
// else GlyphNameFromUnicodeName; empty when none is derived.
QString GenerateGlyphName(const TUnicodeMapping &aEntry);
QString GlyphNameFromUnicodeName(const TUnicodeMapping &aEntry);
// The first character turned to upper case when it is one of a to z.
QString UpperFirst(const QString &aText);

} // namespace vt
