#!/usr/bin/python3
"""Contour direction through the source exports: a TrueType font written by
"vtfont ufo-export" or "vtfont glyphs-export", read by the outside readers,
read back by "vtfont export --ttf" and, with --fontmake, built by fontmake.

usage: source_direction_check.py VTFONT WORKDIR FORMAT FONT [--fontmake]

FORMAT is ufo or glyphs. FONT is a TrueType font, or "fixture" for a small
one made here: outer contours clockwise and counters counter-clockwise, as
TrueType holds them, a contour that starts off the curve, one without an
on-curve point and a composite. Checked for every glyph a code point reaches:
- the outside reader (ufoLib2; glyphsLib turning the Glyphs file into a UFO)
  holds each contour of a simple glyph in the other direction: its signed
  area has the other sign, and its points are the source's in reverse order,
  in a UFO from the first on-curve point, where pens start a contour
  (glyphsLib starts a contour at a Glyphs file's last node, so there any
  start will do);
- the TrueType font the export reads back into holds the simple glyphs'
  contours point for point, start included (for a UFO the start as pens
  draw it: a contour that starts off the curve comes back from its first
  on-curve point), and the composites' component offsets (a mirrored
  component comes back decomposed, by design);
- fontmake's default build, overlaps kept, has every contour in the
  source's direction.
Prints {"glyphs": N, "contours": N, "mismatches": [...]}, or {"skipped": reason}
when an outside tool is missing.
"""
import glob
import json
import os
import subprocess
import sys

from fontTools.pens.areaPen import AreaPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont

from source_order import reversed_contour

try:
    import glyphsLib
    import ufoLib2
except ImportError:
    print(json.dumps({"skipped": "ufoLib2 or glyphsLib is not installed"}))
    sys.exit(0)


def make_fixture(path):
    from fontTools.fontBuilder import FontBuilder
    from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent, GlyphCoordinates
    from fontTools.ttLib.tables.ttProgram import Program

    def simple(contours):
        glyph = Glyph()
        glyph.numberOfContours = len(contours)
        glyph.coordinates = GlyphCoordinates([(x, y) for c in contours for x, y, _ in c])
        glyph.flags = bytearray(1 if on else 0 for c in contours for _, _, on in c)
        glyph.endPtsOfContours = [sum(len(c) for c in contours[:i + 1]) - 1 for i in range(len(contours))]
        glyph.program = Program()
        glyph.program.fromBytecode(b"")
        return glyph

    def component(name, x, y):
        part = GlyphComponent()
        part.glyphName, part.x, part.y, part.flags = name, x, y, 0x4
        return part

    aring = Glyph()
    aring.numberOfContours = -1
    aring.components = [component("A", 0, 0), component("O", 100, 800)]
    glyphs = {
        ".notdef": simple([[(0, 0, 1), (0, 700, 1), (500, 700, 1), (500, 0, 1)]]),
        "A": simple([[(0, 0, 1), (250, 700, 1), (300, 720, 0), (350, 700, 1), (600, 0, 1)],
                     [(200, 200, 1), (400, 200, 1), (300, 500, 1)]]),
        "o": simple([[(300, 600, 0), (500, 600, 0), (500, 300, 1), (500, 0, 0), (300, 0, 1), (100, 0, 0),
                      (100, 300, 1), (100, 600, 0)],
                     [(300, 100, 1), (200, 100, 0), (200, 300, 1), (200, 500, 0), (400, 500, 0), (400, 100, 0)]]),
        "O": simple([[(0, 350, 0), (300, 700, 0), (600, 350, 0), (300, 0, 0)]]),
        "Aring": aring,
    }
    order = [".notdef", "A", "o", "O", "Aring"]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0x41: "A", 0x6F: "o", 0x4F: "O", 0xC5: "Aring"})
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics({n: (700, 100 if n == "o" else 0) for n in order})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Direction Test", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost()
    builder.save(path)


def glyf_contours(font, name):
    """The glyph's contours as its points stand: lists of (x, y, on-curve)."""
    glyf = font["glyf"]
    coordinates, ends, flags = glyf[name].getCoordinates(glyf)
    result, start = [], 0
    for end in ends:
        result.append([(coordinates[i][0], coordinates[i][1], bool(flags[i] & 1)) for i in range(start, end + 1)])
        start = end + 1
    return result


def signed_areas(draw):
    """The signed area of each contour that draw(pen) draws."""
    recording = RecordingPen()
    draw(recording)
    areas, pen = [], AreaPen()
    for operator, arguments in recording.value:
        getattr(pen, operator)(*arguments)
        if operator in ("closePath", "endPath"):
            areas.append(pen.value)
            pen = AreaPen()
    return areas


def ttf_areas(font, name):
    return signed_areas(font.getGlyphSet()[name].draw)


def from_first_on_curve(points):
    """The contour from the point pens start it at."""
    start = next((i for i, p in enumerate(points) if p[2]), 0)
    return points[start:] + points[:start]


def rotations(points):
    return [points[i:] + points[:i] for i in range(len(points))] or [points]


def by_code(font):
    # U+0000 is left out: the font export maps nothing to it.
    return {code: name for code, name in font.getBestCmap().items() if code > 0}


def reader_glyphs(form, path):
    """The outside reader's UFO glyphs by code point."""
    if form == "ufo":
        ufo = ufoLib2.Font.open(path, validate=True)
    else:
        ufo = glyphsLib.to_ufos(glyphsLib.GSFont(path), minimal=True)[0]
    return {code: glyph for glyph in ufo for code in glyph.unicodes}


def check_reader(source, form, path, mismatch, report):
    glyphs = reader_glyphs(form, path)
    for code, name in sorted(by_code(source).items()):
        if source["glyf"][name].isComposite():
            continue
        glyph = glyphs.get(code)
        if glyph is None:
            mismatch("reader", name, "missing")
            continue
        want = glyf_contours(source, name)
        have = [[(p.x, p.y, p.segmentType is not None) for p in contour] for contour in glyph]
        report["contours"] += len(want)
        if len(want) != len(have):
            mismatch("reader", name, (want, have))
            continue
        for w, h in zip(want, have):
            expected = reversed_contour(w, True)
            if (h != expected) if form == "ufo" else (h not in rotations(expected)):
                mismatch("reader points", name, (w, h))
        source_signs = [a > 0 for a in ttf_areas(source, name)]
        reader_signs = [a > 0 for a in signed_areas(glyph.draw)]
        if reader_signs != [not s for s in source_signs]:
            mismatch("reader direction", name, (source_signs, reader_signs))


def mirrored(glyph):
    return any(hasattr(c, "transform") and c.transform[0][0] * c.transform[1][1] - c.transform[0][1] *
               c.transform[1][0] < 0 for c in glyph.components)


def check_read_back(source, form, built, mismatch):
    cmap = by_code(built)
    for code, name in sorted(by_code(source).items()):
        if code not in cmap:
            mismatch("read back", name, "missing")
            continue
        want, have = source["glyf"][name], built["glyf"][cmap[code]]
        if want.isComposite() and have.isComposite():
            if [(c.x, c.y) for c in want.components] != [(c.x, c.y) for c in have.components]:
                mismatch("read back components", name, "")
        elif want.isComposite():
            if not mirrored(want):
                mismatch("read back decomposed", name, "")
        else:
            # A UFO contour starts where pens start it: at its first on-curve point.
            start = from_first_on_curve if form == "ufo" else list
            want_points = [start(c) for c in glyf_contours(source, name)]
            have_points = [start(c) for c in glyf_contours(built, cmap[code])]
            if want_points != have_points:
                mismatch("read back points", name, (want_points, have_points))


def check_fontmake(source, form, path, work, mismatch):
    output = os.path.join(work, "fontmake.ttf")
    option = "-u" if form == "ufo" else "-g"
    run = subprocess.run(["/usr/bin/python3", "-m", "fontmake", option, path, "-o", "ttf", "--keep-overlaps",
                          "--output-path", output], capture_output=True, text=True, cwd=work)
    if run.returncode != 0:
        mismatch("fontmake", "", run.stderr[-600:])
        return
    built = TTFont(output)
    cmap = by_code(built)
    for code, name in sorted(by_code(source).items()):
        if source["glyf"][name].isComposite():
            continue
        want = [a > 0 for a in ttf_areas(source, name)]
        have = [a > 0 for a in ttf_areas(built, cmap[code])] if code in cmap else None
        if want != have:
            mismatch("fontmake direction", name, (want, have))


def main():
    vtfont, work, form, font = sys.argv[1:5]
    work = os.path.abspath(work)
    fontmake = "--fontmake" in sys.argv[5:]
    if fontmake:
        try:
            import fontmake as _  # noqa: F401
        except ImportError:
            print(json.dumps({"skipped": "fontmake is not installed"}))
            return
    if font == "fixture":
        font = os.path.join(work, "fixture.ttf")
        make_fixture(font)
    report = {"glyphs": 0, "contours": 0, "mismatches": []}

    def mismatch(what, glyph, detail):
        report["mismatches"].append({"what": what, "glyph": glyph, "detail": str(detail)[:600]})

    source = TTFont(font)
    report["glyphs"] = len(by_code(source))
    path = os.path.join(work, "out." + form)
    command = "ufo-export" if form == "ufo" else "glyphs-export"
    run = subprocess.run([vtfont, command, font, path], capture_output=True, text=True)
    if run.returncode != 0:
        mismatch(command, "", run.stderr[-600:])
    else:
        check_reader(source, form, path, mismatch, report)
        folder = os.path.join(work, "read-back")
        os.makedirs(folder, exist_ok=True)
        run = subprocess.run([vtfont, "export", "--ttf", path, folder], capture_output=True, text=True)
        built = glob.glob(os.path.join(folder, "*.ttf"))
        if run.returncode != 0 or len(built) != 1:
            mismatch("export --ttf", "", run.stderr[-600:])
        else:
            check_read_back(source, form, TTFont(built[0]), mismatch)
        if fontmake:
            check_fontmake(source, form, path, work, mismatch)
    print(json.dumps(report))


if __name__ == "__main__":
    main()
