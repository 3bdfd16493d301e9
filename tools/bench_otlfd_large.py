#!/usr/bin/python3
"""The input of bench_otlfd_large: a font of CJK size and a feature file of
its rules, which the benchmark compiles as FEA and, written again by our
OTLFD writer, as OTLFD.

  cjk OUT.ttf OUT.fea   writes a font of 65 000 glyphs (52 999 ideographs
                        with their code points and 12 000 vertical forms)
                        and a feature file: 12 000 single substitutions to
                        the vertical forms, 100 classes of 40 ideographs
                        substituted by the classes of their vertical forms,
                        and 100 chaining rules over those classes
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

GLYPHS = 65000
VERTICAL = 12000
CLASSES = 100
CLASS_SIZE = 40


def box():
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 800))
    pen.lineTo((950, 800))
    pen.lineTo((950, 0))
    pen.closePath()
    return pen.glyph()


def code_points(count):
    # The unified ideographs of the BMP, then those of Extension B.
    bmp = list(range(0x4E00, 0xA000))
    return (bmp + list(range(0x20000, 0x20000 + count - len(bmp))))[:count]


def glyph_name(code_point):
    return "uni%04X" % code_point if code_point <= 0xFFFF else "u%05X" % code_point


def feature_file(ideographs):
    lines = ["languagesystem DFLT dflt;", "languagesystem hani dflt;", ""]
    for n in range(CLASSES):
        members = ideographs[n * CLASS_SIZE:(n + 1) * CLASS_SIZE]
        lines.append("@K%d = [%s];" % (n, " ".join(members)))
        lines.append("@V%d = [%s];" % (n, " ".join(g + ".vert" for g in members)))
    lines.append("lookup vertical_classes {")
    for n in range(CLASSES):
        lines.append("  sub @K%d by @V%d;" % (n, n))
    lines.append("} vertical_classes;")
    lines.append("feature vert {")
    for glyph in ideographs[:VERTICAL]:
        lines.append("  sub %s by %s.vert;" % (glyph, glyph))
    lines.append("} vert;")
    lines.append("feature vrt2 {")
    lines.append("  lookup vertical_classes;")
    lines.append("} vrt2;")
    lines.append("feature calt {")
    for n in range(CLASSES):
        lines.append("  sub @K%d @K%d' lookup vertical_classes;" % ((n + 1) % CLASSES, n))
    lines.append("} calt;")
    return "\n".join(lines) + "\n"


def cjk(font_path, fea_path):
    points = code_points(GLYPHS - 1 - VERTICAL)
    ideographs = [glyph_name(c) for c in points]
    order = [".notdef"] + ideographs + [g + ".vert" for g in ideographs[:VERTICAL]]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(dict(zip(points, ideographs)))
    glyph = box()
    fb.setupGlyf({name: glyph for name in order})
    fb.setupHorizontalMetrics({name: (1000, 50) for name in order})
    fb.setupHorizontalHeader(ascent=880, descent=-120)
    fb.setupNameTable({"familyName": "Synthetic Ideographs", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=880, sTypoDescender=-120, usWinAscent=880, usWinDescent=120)
    fb.setupPost()
    fb.font.save(font_path)
    with open(fea_path, "w", encoding="utf-8") as fea:
        fea.write(feature_file(ideographs))


if __name__ == "__main__":
    args = sys.argv[1:]
    if len(args) == 3 and args[0] == "cjk":
        cjk(args[1], args[2])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
