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

// aCount Latin letters from U+0100 on, each a 100-unit-high rectangle with
// side bearings no other letter has (every letter its own kerning class on
// either side), and no basic letters to compare them by. Its layout: 'kern'
// of DFLT shared by 'cyrl' (one pair lookup), 'kern' and 'dist' of 'latn'
// shared by the language system 'TRK ', and 'locl' of the GSUB language
// system 'CAT ', which GPOS does not name.
inline QString MakeLatinRowsFont(const QTemporaryDir &aDir, int aCount)
{
    const QString path = aDir.filePath(QStringLiteral("rows.ttf"));
    static const QByteArray code = R"PY(
import sys
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
count, out = int(sys.argv[1]), sys.argv[2]
def rect(x0, x1):
    p = TTGlyphPen(None)
    p.moveTo((x0, 0)); p.lineTo((x0, 100)); p.lineTo((x1, 100)); p.lineTo((x1, 0)); p.closePath()
    return p.glyph()
glyphs = {'.notdef': (TTGlyphPen(None).glyph(), 500, 0), 'space': (TTGlyphPen(None).glyph(), 250, 0)}
cmap = {0x20: 'space'}
for i in range(count):
    lsb, ink, rsb = 20 + (i * 37) % count, 200 + (i * 13) % 300, 20 + i
    name = 'u%04X' % (0x100 + i)
    glyphs[name] = (rect(lsb, lsb + ink), lsb + ink + rsb, lsb)
    cmap[0x100 + i] = name
glyphs['de'] = (rect(50, 450), 500, 50)
cmap[0x434] = 'de'
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(list(glyphs))
fb.setupCharacterMap(cmap)
fb.setupGlyf({n: g for n, (g, w, l) in glyphs.items()})
fb.setupHorizontalMetrics({n: (w, l) for n, (g, w, l) in glyphs.items()})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Optical Rows', 'styleName': 'Regular'})
fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
fb.setupPost()
addOpenTypeFeaturesFromString(fb.font, """
languagesystem DFLT dflt;
languagesystem cyrl dflt;
languagesystem latn dflt;
languagesystem latn TRK;
languagesystem latn CAT;
lookup CYRL_KERN { pos de de -30; } CYRL_KERN;
lookup LATN_KERN { pos u0100 u0101 -20; } LATN_KERN;
lookup LATN_DIST { pos u0102 10; } LATN_DIST;
feature kern {
  script DFLT; lookup CYRL_KERN;
  script cyrl; lookup CYRL_KERN;
  script latn; language dflt exclude_dflt; lookup LATN_KERN;
  language TRK exclude_dflt; lookup LATN_KERN;
} kern;
feature dist { script latn; language dflt exclude_dflt; lookup LATN_DIST; language TRK exclude_dflt; lookup LATN_DIST; } dist;
feature locl { script latn; language CAT; sub u0103 by u0104; } locl;
""")
fb.save(out)
)PY";
    runOraclePython(code, {QString::number(aCount), path});
    return path;
}

inline std::unique_ptr<TFontContainer> ImportOpticalFont(const QString &aPath)
{
    auto font = std::make_unique<TFontContainer>();
    TOpenTypeImporter(*font).ImportFromFile(aPath);
    return font;
}

} // namespace vt::test
