// The rules of the glyph properties panel's auto-complete buttons.
#pragma once

#include <QString>
#include <functional>

namespace vt {
class TFontContainer;
}

namespace vt::shell {

void RegisterGlyphNamesSnippets();

// The glyph properties panel's name and code-point fields, and its glyph
// (-1 when none is selected).
struct TGlyphPropertyFields {
    int GlyphIndex = -1;
    std::function<QString()> Name;
    std::function<QString()> CodePoints;
    std::function<void(const QString &)> SetCodePoints;
};

// The code point a glyph name stands for, in the code-point notation; empty
// unless the name stands for exactly one.
QString CodePointTextOfName(const QString &aName);
// The name the code points give ("U+..." ranges and lists), else the font's
// basic name for the glyph (".notdef" for glyph 0); aName when the code
// points cannot be read.
QString GeneratedGlyphName(TFontContainer &aFont, int aGlyphIndex, const QString &aName, const QString &aCodePoints);

} // namespace vt::shell
