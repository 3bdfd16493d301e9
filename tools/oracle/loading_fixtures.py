#!/usr/bin/python3
"""Fonts for the opening tests, made with fontTools.

    loading_fixtures.py OUTDIR SANS SERIF

Writes into OUTDIR:
    colr-svg.ttf   a small font with COLR, CPAL and SVG tables
    svg-cpal.ttf   the same without COLR
    svg.ttf        SVG alone
    post3.ttf      SANS with a post table of format 3 (no glyph names)
    sans-serif.ttc a collection of SANS and SERIF
Prints "OK".
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont, newTable
from fontTools.ttLib.tables import otTables  # noqa: F401 (registers the table classes)
from fontTools.colorLib.builder import buildCOLR, buildCPAL


def square(size):
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, size))
    pen.lineTo((100 + size, size))
    pen.lineTo((100 + size, 0))
    pen.closePath()
    return pen.glyph()


def small_font(colr, svg, cpal):
    order = [".notdef", "A", "A.layer"]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0x41: "A"})
    builder.setupGlyf({name: square(500) for name in order})
    builder.setupHorizontalMetrics({name: (700, 100) for name in order})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Fixture", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost()
    font = builder.font
    if cpal:
        font["CPAL"] = buildCPAL([[(1.0, 0.0, 0.0, 1.0)]])
    if colr:
        font["COLR"] = buildCOLR({"A": [("A.layer", 0)]})
    if svg:
        table = newTable("SVG ")
        table.docList = [('<svg xmlns="http://www.w3.org/2000/svg" id="glyph1"><rect width="500" height="500"/></svg>',
                          1, 1)]
        font["SVG "] = table
    return font


def main(out_dir, sans, serif):
    small_font(True, True, True).save(os.path.join(out_dir, "colr-svg.ttf"))
    small_font(False, True, True).save(os.path.join(out_dir, "svg-cpal.ttf"))
    small_font(False, True, False).save(os.path.join(out_dir, "svg.ttf"))
    post3 = TTFont(sans)
    post3["post"].formatType = 3.0
    post3.save(os.path.join(out_dir, "post3.ttf"))
    collection = TTCollection()
    collection.fonts = [TTFont(sans), TTFont(serif)]
    collection.save(os.path.join(out_dir, "sans-serif.ttc"))
    print("OK")


if __name__ == "__main__":
    main(*sys.argv[1:4])
