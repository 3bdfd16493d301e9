#!/usr/bin/python3
"""A TrueType font with the most glyphs a font can hold, made with fontTools,
for the test of the memory an opened font takes.

    many_glyphs_font.py OUT [COUNT] [--vertical]

COUNT glyphs (default 65535), without glyph names (post format 3). Each
glyph is a quadrilateral of its own (four points, sizes vary, so no two glyph
descriptions are the same); the first 20000 after .notdef are mapped from
U+4E00 on. With --vertical, as in a CJK font, a 'vert' single substitution
gives the mapped glyphs unmapped alternates, the glyphs after them (none
when all glyphs are mapped).
Prints the file size in bytes.
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def quad(i):
    pen = TTGlyphPen(None)
    w = 200 + i % 600
    h = 300 + (i // 600) % 500
    pen.moveTo((50, 0))
    pen.lineTo((50 + i % 40, h))
    pen.lineTo((50 + w, h))
    pen.lineTo((50 + w, 0))
    pen.closePath()
    return pen.glyph()


def main():
    arguments = [a for a in sys.argv[1:] if a != "--vertical"]
    out = arguments[0]
    count = int(arguments[1]) if len(arguments) > 1 else 65535
    order = [".notdef"] + ["g%d" % i for i in range(1, count)]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0x4E00 + i - 1: order[i] for i in range(1, min(count, 20001))})
    builder.setupGlyf({name: quad(i) for i, name in enumerate(order)})
    builder.setupHorizontalMetrics({name: (300 + i % 600, 50) for i, name in enumerate(order)})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Many Glyphs", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    # Format 2 cannot index 65 535 names of its own; format 3 keeps none.
    builder.setupPost(keepGlyphNames=False)
    mapped = min(count - 1, 20000)
    alternates = min(mapped, count - 1 - mapped)
    if "--vertical" in sys.argv and alternates > 0:
        pairs = {order[i]: order[mapped + i] for i in range(1, alternates + 1)}
        builder.addOpenTypeFeatures("feature vert { sub [%s] by [%s]; } vert;"
                                    % (" ".join(pairs), " ".join(pairs.values())))
    builder.save(out)
    print(os.path.getsize(out))


if __name__ == "__main__":
    main()
