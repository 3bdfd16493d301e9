#!/usr/bin/python3
"""Small colour fonts for the colour-glyph tests, built with fontTools.

    colour_fixtures.py OUTDIR
        Writes into OUTDIR:
        colour.ttf  glyphs .notdef, A, A.l0, A.l1, B, C, D (A and B mapped to
                    U+0041 and U+0042); one CPAL palette, entry 0 red
                    (#FF0000), entry 1 blue (#0000FF); COLR version 0: A is
                    A.l0 (entry 0, x 0..300) under A.l1 (entry 1, x 200..500),
                    C is D (entry 0, advance 700 under C's 1000) and A.l1 in
                    entry 5, which the palette lacks; B carries an SVG
                    document of one green rectangle.
        colr1.ttf   the glyphs of colour.ttf with a COLR version 1 table
                    painting A with a solid colour.
"""
import os
import sys

from fontTools.colorLib.builder import buildCOLR, buildCPAL
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable

ORDER = [".notdef", "A", "A.l0", "A.l1", "B", "C", "D"]
SVG_B = (
    '<svg xmlns="http://www.w3.org/2000/svg" id="glyph4">'
    '<rect x="100" y="-600" width="400" height="600" fill="#00FF00"/></svg>'
)


def box(left, right, bottom=0, top=600):
    pen = TTGlyphPen(None)
    pen.moveTo((left, bottom))
    pen.lineTo((left, top))
    pen.lineTo((right, top))
    pen.lineTo((right, bottom))
    pen.closePath()
    return pen.glyph()


def base_font():
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(ORDER)
    fb.setupCharacterMap({0x41: "A", 0x42: "B"})
    shapes = {
        ".notdef": box(50, 450),
        "A": box(600, 900),
        "A.l0": box(0, 300),
        "A.l1": box(200, 500),
        "B": box(100, 500),
        "C": box(0, 500),
        "D": box(0, 500),
    }
    fb.setupGlyf(shapes)
    advances = {name: 1000 for name in ORDER}
    advances["D"] = 700
    fb.setupHorizontalMetrics({name: (advances[name], shapes[name].xMin) for name in ORDER})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Colour Fixture", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    palette = [(1.0, 0.0, 0.0, 1.0), (0.0, 0.0, 1.0, 1.0)]
    fb.font["CPAL"] = buildCPAL([palette])
    return fb


def main(outdir):
    os.makedirs(outdir, exist_ok=True)

    fb = base_font()
    fb.font["COLR"] = buildCOLR(
        {"A": [("A.l0", 0), ("A.l1", 1)], "C": [("D", 0), ("A.l1", 5)]}, version=0
    )
    svg = newTable("SVG ")
    svg.docList = [(SVG_B, 4, 4)]
    fb.font["SVG "] = svg
    fb.save(os.path.join(outdir, "colour.ttf"))

    fb = base_font()
    fb.font["COLR"] = buildCOLR(
        {"A": {"Format": 2, "PaletteIndex": 0, "Alpha": 1.0}}, version=1
    )
    fb.save(os.path.join(outdir, "colr1.ttf"))


if __name__ == "__main__":
    main(sys.argv[1])
