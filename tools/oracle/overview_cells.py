#!/usr/bin/python3
"""Prints as JSON what the overview's glyph cells of an sfnt font should show,
read with fontTools: usage: overview_cells.py FONT.
Keys: "unitsPerEm", and "glyphs": per glyph in glyph order its "name", its
"codePoints" (the characters by the importer's rule, ascending) and its ink
box "box" [xMin, yMin, xMax, yMax] (null without outlines)."""
import json
import sys

from fontTools.ttLib import TTFont

from importer_cmap import importer_cmap

font = TTFont(sys.argv[1])
order = font.getGlyphOrder()
cmap, _ = importer_cmap(font)
codepoints = {name: [] for name in order}
for cp, name in cmap.items():
    codepoints[name].append(cp)
glyf = font['glyf']
glyphs = []
for name in order:
    glyph = glyf[name]
    box = None
    if glyph.numberOfContours != 0:
        glyph.recalcBounds(glyf)
        box = [glyph.xMin, glyph.yMin, glyph.xMax, glyph.yMax]
    glyphs.append({'name': name, 'codePoints': sorted(codepoints[name]), 'box': box})
json.dump({'unitsPerEm': font['head'].unitsPerEm, 'glyphs': glyphs}, sys.stdout)
