#!/usr/bin/python3
"""Writes a TrueType font of 65 535 glyphs (the most a font may hold), each a
small square and the first 20 000 mapped from U+4E00 on, for the benchmark of
the font overview's first page (bench/FontPanelBench.cpp).

Usage: tools/bench_many_glyphs.py OUTPUT.ttf"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

COUNT = 65535


def square(size):
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, size))
    pen.lineTo((100 + size, size))
    pen.lineTo((100 + size, 0))
    pen.closePath()
    return pen.glyph()


def main():
    names = [".notdef"] + ["g%05d" % i for i in range(1, COUNT)]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({0x4E00 + i: names[i] for i in range(1, 20001)})
    builder.setupGlyf({name: square(200 + i % 500) for i, name in enumerate(names)})
    builder.setupHorizontalMetrics({name: (800, 100) for name in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Many Glyphs", "styleName": "Regular"})
    builder.setupOS2()
    # Format 3: the names of 65 535 glyphs do not fit the format 2 index.
    builder.setupPost(keepGlyphNames=False)
    builder.save(sys.argv[1])


if __name__ == "__main__":
    main()
