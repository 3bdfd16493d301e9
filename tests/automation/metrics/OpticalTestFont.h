// Small fonts for the optical spacing tests, built by fontTools: 1000 units
// per em, rectangles of known ink widths, an empty space, and figures whose
// ink widths plus 100 units of bearings are 500, 520 and 600.
#pragma once

#include "document/DocumentTestData.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "support/TestPaths.h"

#include <QTemporaryDir>

#include <memory>

namespace vt::test {

// Letters: H and O a 500-unit rectangle from x 50, n a 400-unit one, A a
// triangle; figures 0, 1, 2. aLetters "HOnA" picks the letters made.
inline QString MakeOpticalFont(const QTemporaryDir &aDir, const QString &aLetters, bool aFigures)
{
    const QString path = aDir.filePath(QStringLiteral("optical.ttf"));
    static const QByteArray code = R"PY(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
letters, figures, out = sys.argv[1], sys.argv[2] == '1', sys.argv[3]
def rect(x0, x1, top):
    p = TTGlyphPen(None)
    p.moveTo((x0, 0)); p.lineTo((x0, top)); p.lineTo((x1, top)); p.lineTo((x1, 0)); p.closePath()
    return p.glyph()
def triangle():
    p = TTGlyphPen(None)
    p.moveTo((20, 0)); p.lineTo((320, 700)); p.lineTo((620, 0)); p.closePath()
    return p.glyph()
shapes = {'H': (rect(50, 550, 700), 600), 'O': (rect(50, 550, 700), 600), 'n': (rect(50, 450, 500), 500),
          'A': (triangle(), 640)}
glyphs = {'.notdef': (TTGlyphPen(None).glyph(), 500), 'space': (TTGlyphPen(None).glyph(), 250)}
cmap = {0x20: 'space'}
for c in letters:
    glyphs[c] = shapes[c]; cmap[ord(c)] = c
if figures:
    for name, c, ink in (('zero', '0', 400), ('one', '1', 420), ('two', '2', 500)):
        glyphs[name] = (rect(50, 50 + ink, 700), ink + 100); cmap[ord(c)] = name
order = list(glyphs)
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap(cmap)
fb.setupGlyf({n: g for n, (g, w) in glyphs.items()})
fb.setupHorizontalMetrics({n: (w, fb.font['glyf'][n].xMin if hasattr(fb.font['glyf'][n], 'xMin') else 0) for n, (g, w) in glyphs.items()})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Optical Test', 'styleName': 'Regular'})
fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.save(out)
)PY";
    runOraclePython(code, {aLetters, aFigures ? QStringLiteral("1") : QStringLiteral("0"), path});
    return path;
}

inline std::unique_ptr<TFontContainer> ImportOpticalFont(const QString &aPath)
{
    auto font = std::make_unique<TFontContainer>();
    TOpenTypeImporter(*font).ImportFromFile(aPath);
    return font;
}

} // namespace vt::test
