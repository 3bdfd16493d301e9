#!/usr/bin/python3
"""A fontTools fontBuilder font whose glyphs follow the feature generator's
naming conventions: suffixes that name features (a.sc, a.ss01, zero.numr,
hyphen.case), ligatures joined by underscores (f_f_i, c_t.dlig), language
suffixes (i.loclTRK_AZE), alternative fractions (onehalf.afrc), and the
code points of the fixed lists (numero, middle dot, ordinals, the Romanian
and Dutch letters, circled digits, Arabic presentation forms).

  builder_font.py OUT.ttf
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

DIGITS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]

ENCODED = {
    "space": 0x20, "period": 0x2E, "slash": 0x2F, "hyphen": 0x2D, "parenleft": 0x28, "parenright": 0x29,
    "fraction": 0x2044, "minus": 0x2212, "uni2009": 0x2009, "periodcentered": 0xB7, "bullet": 0x2022,
    "ordfeminine": 0xAA, "ordmasculine": 0xBA, "uni2116": 0x2116, "longs": 0x17F, "uniFB05": 0xFB05,
    "f_f_i": 0xFB03, "f_i": 0xFB01, "Ldot": 0x13F, "ldot": 0x140, "IJ": 0x132, "ij": 0x133,
    "Scedilla": 0x15E, "scedilla": 0x15F, "uni0218": 0x218, "uni0219": 0x219, "idotless": 0x131,
    "alpha": 0x3B1, "beta": 0x3B2, "onehalf": 0xBD, "uni2460": 0x2460, "uni24B6": 0x24B6,
    "twosuperior": 0xB2, "uni2081": 0x2081,
    "uni0628": 0x628, "uniFE8F": 0xFE8F, "uniFE90": 0xFE90, "uniFE91": 0xFE91, "uniFE92": 0xFE92,
}
for i, name in enumerate(DIGITS):
    ENCODED[name] = 0x30 + i
for c in range(26):
    ENCODED[chr(0x41 + c)] = 0x41 + c
    ENCODED[chr(0x61 + c)] = 0x61 + c

UNENCODED = (
    [d + ".numr" for d in DIGITS] + [d + ".dnom" for d in DIGITS] +
    ["parenleft.numr", "parenleft.dnom", "parenright.numr", "parenright.dnom", "minus.numr", "minus.dnom"] +
    ["a.sc", "A.sc", "i.sc", "b.sc", "a.pc", "a.ss01", "g.ss01", "alpha.ss01", "a.salt", "a.cv01", "a.cv01.ss01",
     "g.cv01", "g.cv02", "Q.swsh", "A.titl", "one.onum", "one.tnum", "zero.zero", "hyphen.case",
     "parenleft.case", "one.sinf", "a.ordn", "o.ordn", "A.ornm", "b.ornm", "s_t", "T_h", "c_t.dlig",
     "f_f.dlig", "longs_t.hlig", "t.hist", "i.loclTRK_AZE", "i.dotaccent", "e.loclROM", "onehalf.afrc",
     "oneovertwo.afrc", "onequarter.afrc", "threequarters.afrc", "a.alt1", "a.alt2", "b.alt1",
     "uni0628.fina"]
)


def square(width):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 500))
    pen.lineTo((width - 50, 500))
    pen.lineTo((width - 50, 0))
    pen.closePath()
    return pen.glyph()


def build(path):
    order = [".notdef"] + sorted(ENCODED, key=lambda n: ENCODED[n]) + UNENCODED
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({code: name for name, code in ENCODED.items()})
    fb.setupGlyf({name: square(600) for name in order})
    fb.setupHorizontalMetrics({name: (600, 50) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Builder Test", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        sys.exit(2)
    build(sys.argv[1])
