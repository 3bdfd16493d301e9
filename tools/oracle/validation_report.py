#!/usr/bin/python3
"""Oracle for the glyph validation report of vtfont validate, on glyf fonts.

Subcommands:
  plant IN OUT        copy of IN with known faults: "o" with its contours
                      reversed, "l" with an extra two-point contour, "I"
                      with a copy of its contour, and in the composites
                      "Agrave" its second component scaled by 0.5, "Aacute"
                      a component placing the empty "space", "Acircumflex"
                      its second component twice, every simple glyph's
                      side bearing set to its left edge; prints the
                      planted glyph names as JSON
  expect FONT CHECK.json TESTS
                      the report text (UTF-8, LF) that the findings of
                      vtfont check give for the comma-separated test names:
                      per glyph with findings a glyph line, then per test
                      in the report's order its line and its details
"""
import json
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import GlyphComponent, GlyphCoordinates

# (test, findings key, caption, detail kind), in the report's order.
TESTS = [
    ("ContoursWithIncorrectDirection", "ContoursWrongDirection", "Contours with incorrect direction", "element"),
    ("DuplicateComponents", "DuplicateGlyphs", "Duplicate components", "component"),
    ("EmptyComponents", "EmptyComposites", "Empty components", "component"),
    ("ScaledComponents", "ScaledComponents", "Scaled components", "component"),
    ("DuplicateContours", "DuplicateContours", "Duplicate contours", "element"),
    ("ContoursWithOneOrTwoPoints", "OneAndTwoPointsContours", "Contours with one or two points", "element"),
    ("OffCurveExtremeCoordinates", "OffCurveExtremePoints", "Off-curve extreme coordinates", "coordinate"),
    ("RedundantPoints", "RedundantPoints", "Redundant points", "point"),
    ("SuspiciousPoints", "SuspiciousPoints", "Suspicious points", "point"),
    ("DuplicateKnots", "DuplicateKnots", "Duplicate knots", "point"),
    ("IntersectingComponents", "IntersectingComponentsPoints", "Overlapping components", "coordinate"),
    ("IntersectingContours", "IntersectingContoursPoints", "Intersecting coordinates", "coordinate"),
]


def detail(kind, item):
    if kind == "element":
        return "Element index %d" % item
    if kind == "component":
        return "Component index %d" % item
    if kind == "point":
        return "Contour index %d; point index %d" % (item[0], item[1])
    return "(%4.1f, %4.1f)" % (item[0], item[1])


def plant(source, target):
    font = TTFont(source)
    glyf = font["glyf"]
    o = glyf["o"]
    coords, ends, flags = list(o.coordinates), list(o.endPtsOfContours), list(o.flags)
    new_coords, new_flags, start = [], [], 0
    for end in ends:
        new_coords += coords[start:end + 1][::-1]
        new_flags += flags[start:end + 1][::-1]
        start = end + 1
    o.coordinates, o.flags = GlyphCoordinates(new_coords), bytearray(new_flags)
    o.program.fromBytecode(b"")
    for name, extra in (("l", [(100, 100), (200, 150)]), ("I", None)):
        g = glyf[name]
        pts = list(g.coordinates)
        if extra is None:
            extra = pts[: g.endPtsOfContours[0] + 1]
            fl = list(g.flags[: g.endPtsOfContours[0] + 1])
        else:
            fl = [1] * len(extra)
        g.coordinates = GlyphCoordinates(pts + extra)
        g.flags = bytearray(list(g.flags) + fl)
        g.endPtsOfContours = list(g.endPtsOfContours) + [len(pts) + len(extra) - 1]
        g.numberOfContours = len(g.endPtsOfContours)
        g.program.fromBytecode(b"")
    glyf["Agrave"].components[1].transform = [[0.5, 0], [0, 0.5]]
    empty = GlyphComponent()
    empty.glyphName, empty.x, empty.y, empty.flags = "space", 0, 0, 0
    glyf["Aacute"].components.append(empty)
    twice = glyf["Acircumflex"].components[1]
    copy = GlyphComponent()
    copy.glyphName, copy.x, copy.y, copy.flags = twice.glyphName, twice.x, twice.y, twice.flags & ~0x20
    glyf["Acircumflex"].components.append(copy)
    for name in ("Agrave", "Aacute", "Acircumflex"):
        if hasattr(glyf[name], "program"):
            del glyf[name].program
        for c in glyf[name].components:
            c.flags &= ~0x100
    # The program places a simple glyph so that its left edge lies at the
    # hmtx side bearing, the raw glyf decoding of vtfont check where the
    # glyph data puts it: the two agree only where both are the same.
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        if glyph.numberOfContours > 0:
            glyph.recalcBounds(glyf)
            font["hmtx"][name] = (font["hmtx"][name][0], glyph.xMin)
    font.save(target)
    print(json.dumps(["o", "l", "I", "Agrave", "Aacute", "Acircumflex"]))


def glyph_type(glyph):
    if glyph.numberOfContours == 0:
        return "Empty"
    return "Composite" if glyph.isComposite() else "Simple"


def expect(font_path, check_path, tests):
    font = TTFont(font_path)
    order = font.getGlyphOrder()
    glyf = font["glyf"]
    with open(check_path) as f:
        findings = json.load(f)
    chosen = [t for t in TESTS if t[0] in tests.split(",")]
    lines = []
    for index in sorted(int(k) for k in findings):
        glyph = findings[str(index)]
        parts = [t for t in chosen if glyph.get(t[1])]
        if not parts:
            continue
        name = order[index]
        lines.append("%s glyph index: %d - Name: %s" % (glyph_type(glyf[name]), index, name))
        for _, key, caption, kind in parts:
            lines.append("  %s (%d)" % (caption, len(glyph[key])))
            lines += ["    " + detail(kind, item) for item in glyph[key]]
    sys.stdout.write("".join(line + "\n" for line in lines))


def main():
    if sys.argv[1] == "plant":
        plant(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "expect":
        expect(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        sys.exit("unknown subcommand " + sys.argv[1])


if __name__ == "__main__":
    main()
