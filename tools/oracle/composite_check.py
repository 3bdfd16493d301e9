#!/usr/bin/python3
"""Checks that an export keeps a font's composite glyphs as composites.

    composite_check.py fixture OUT
        Writes OUT: a glyph "A" with instructions and composites of it that
        flip it ("flipped", x scale -1), scale it ("half", 0.5; "stretched",
        0.5 by 1.5), turn it ("turned", a 2x2 matrix), and place it twice
        ("pair"), each with instructions of its own and a side bearing equal
        to its xMin.
    composite_check.py compare SRC OUT
        Every composite glyph of SRC is, in OUT's glyph of the same index, a
        composite with the same components (glyph index, offset, 2x2
        transform), the kept component flags (ROUND_XY_TO_GRID,
        USE_MY_METRICS, SCALED_COMPONENT_OFFSET, UNSCALED_COMPONENT_OFFSET),
        the same instructions, the same advance width and the same left side
        bearing; where SRC's side bearing contradicts its own glyph box (the
        stored xMin or the points' xMin), OUT's must be its glyph's xMin.

Prints "OK" or the first few differences.
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import ttProgram
from fontTools.ttLib.tables._g_l_y_f import GlyphComponent

KEPT_COMPONENT_FLAGS = 0x0004 | 0x0200 | 0x0800 | 0x1000

# Name, transform (xx, xy, yx, yy), offset of each component.
COMPOSITES = {
    "flipped": [((-1, 0, 0, 1), (600, 0))],
    "half": [((0.5, 0, 0, 0.5), (50, 100))],
    "stretched": [((0.5, 0, 0, 1.5), (40, -20))],
    "turned": [((0, 1, -1, 0), (700, 0))],
    "pair": [((1, 0, 0, 1), (0, 0)), ((1, 0, 0, 1), (450, 10))],
}


def program(text):
    p = ttProgram.Program()
    p.fromAssembly(text)
    return p


def letter():
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((250, 700))
    pen.lineTo((450, 0))
    pen.lineTo((350, 0))
    pen.qCurveTo((250, 300), (150, 0))
    pen.closePath()
    glyph = pen.glyph()
    glyph.program = program("SVTCA[0]\nPUSHB[ ]\n1\nMDAP[1]")
    return glyph


def composite(components):
    pen = TTGlyphPen(None)
    glyph = pen.glyph()
    glyph.numberOfContours = -1
    glyph.components = []
    for (xx, xy, yx, yy), (dx, dy) in components:
        component = GlyphComponent()
        component.glyphName = "A"
        component.x, component.y = dx, dy
        component.flags = 0x0004
        if (xx, xy, yx, yy) != (1, 0, 0, 1):
            component.transform = [[xx, xy], [yx, yy]]
        glyph.components.append(component)
    glyph.program = program("SVTCA[1]\nPUSHB[ ]\n0\nMDAP[0]")
    return glyph


def write_fixture(out_path):
    order = [".notdef", "A"] + list(COMPOSITES)
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0x41 + i: name for i, name in enumerate(order[1:])})
    glyphs = {".notdef": TTGlyphPen(None).glyph(), "A": letter()}
    glyphs.update({name: composite(components) for name, components in COMPOSITES.items()})
    builder.setupGlyf(glyphs)
    glyf = builder.font["glyf"]
    metrics = {}
    for name in order:
        glyph = glyf[name]
        glyph.recalcBounds(glyf)
        metrics[name] = (1000, glyph.xMin if glyph.numberOfContours else 0)
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Composite Fixture", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost()
    builder.setupMaxp()
    builder.font["maxp"].maxSizeOfInstructions = 8
    builder.save(out_path)


def components(font, glyph):
    return [(font.getGlyphID(c.glyphName), c.x, c.y, c.flags & KEPT_COMPONENT_FLAGS,
             [list(map(float, row)) for row in getattr(c, "transform", [[1, 0], [0, 1]])])
            for c in glyph.components]


def instructions(glyph):
    return glyph.program.getBytecode() if hasattr(glyph, "program") else b""


def points_x_min(font, glyph):
    return min(x for x, _ in glyph.getCoordinates(font["glyf"])[0])


def metric_problem(source, name, exported, out_name):
    (width, lsb), (out_width, out_lsb) = source["hmtx"][name], exported["hmtx"][out_name]
    theirs, ours = source["glyf"][name], exported["glyf"][out_name]
    consistent = lsb == theirs.xMin == points_x_min(source, theirs)
    want = lsb if consistent else points_x_min(exported, ours)
    if (out_width, out_lsb) != (width, want):
        return "%s: metrics %r, want %r" % (name, (out_width, out_lsb), (width, want))
    return None


def compare(source_path, exported_path):
    source, exported = TTFont(source_path), TTFont(exported_path)
    if len(source.getGlyphOrder()) != len(exported.getGlyphOrder()):
        return ["glyph counts %d != %d" % (len(exported.getGlyphOrder()), len(source.getGlyphOrder()))]
    problems = []
    for index, name in enumerate(source.getGlyphOrder()):
        theirs = source["glyf"][name]
        if not theirs.isComposite():
            continue
        out_name = exported.getGlyphOrder()[index]
        ours = exported["glyf"][out_name]
        if not ours.isComposite():
            problems.append("%s is no composite" % name)
        elif components(exported, ours) != components(source, theirs):
            problems.append("%s: components %r != %r" % (name, components(exported, ours), components(source, theirs)))
        elif instructions(ours) != instructions(theirs):
            problems.append("%s: %d bytes of instructions, source %d" % (
                name, len(instructions(ours)), len(instructions(theirs))))
        elif metric_problem(source, name, exported, out_name):
            problems.append(metric_problem(source, name, exported, out_name))
        if len(problems) >= 5:
            break
    return problems


def main():
    if sys.argv[1] == "fixture":
        write_fixture(sys.argv[2])
        print("OK")
        return
    print("\n".join(compare(sys.argv[2], sys.argv[3])) or "OK")


if __name__ == "__main__":
    main()
