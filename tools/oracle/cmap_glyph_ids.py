#!/usr/bin/python3
"""Prints "codepoint<TAB>glyph id" (decimal) for every character of an sfnt
font's best Unicode cmap, as fontTools' getBestCmap and the font's glyph order
give them, in code order. The first line lists the subtables as
"platform,encoding,format" separated by blanks."""
import sys

from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1], lazy=True)
print(' '.join('%d,%d,%d' % (t.platformID, t.platEncID, t.format) for t in font['cmap'].tables))
best = font.getBestCmap()
for cp in sorted(best):
    print('%d\t%d' % (cp, font.getGlyphID(best[cp])))
