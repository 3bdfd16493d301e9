#!/usr/bin/python3
"""Checks a font exported with CFF outlines against its TrueType source.

    cff_export_check.py SRC NAMED OUT [STEP]

NAMED is SRC exported with TrueType outlines and production glyph names, OUT
the same export with CFF outlines: both hold the same glyphs in the same
order, and NAMED's names lead to SRC's glyphs (the CFF export gives its glyphs
release names). OUT is an "OTTO" font whose tables all decompile with their checksums
verified; it has no glyf, loca or TrueType hinting tables, maxp version 0.5
and post format 3. Its CFF font decompiles every charstring; the Private DICT
holds BlueValues [-15 0], defaultWidthX 200 and nominalWidthX equal to OS/2
xAvgCharWidth; Copyright and FullName are the name table's texts (FullName cut
to 26 characters) with their blanks; the FontMatrix reads back as exactly
1/unitsPerEm on both axes (the default 0.001 at 1000 units). For every STEP-th
glyph (all by default) the exact bounds of the drawn outline lie within one
unit of the source's and the advance is the source's. Shaping the sample
texts with hb-shape gives the source's glyphs (by their source names),
clusters, advances and offsets (for .notdef only name and cluster: an empty
.notdef gets the missing-glyph outline with its own advance).

Prints "OK" or the differences found (at most a few of each kind).
"""
import json
import subprocess
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont

TEXTS = [
    "AVAWAY",
    "office fluffy afflict",
    "To Wa Yo, 1/2 + ff",
    "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645",
]
MAX_REPORTED = 5


def printable_ascii(text):
    """The String INDEX form of a notice: blanks and controls become one blank,
    characters past ASCII are dropped."""
    result = ""
    for c in text:
        if ord(c) <= 32:
            result = result.rstrip("".join(chr(i) for i in range(33))) + " "
        elif ord(c) <= 126:
            result += c
    return result.strip("".join(chr(i) for i in range(33)))


def windows_name(font, name_id):
    record = font["name"].getName(name_id, 3, 1, 0x409)
    return str(record) if record else ""


def structure_problems(out):
    problems = []
    for tag in out.keys():
        out[tag]  # every table must decompile
    if out.sfntVersion != "OTTO":
        problems.append("sfnt version %r" % out.sfntVersion)
    for tag in ("glyf", "loca", "cvt ", "fpgm", "prep"):
        if tag in out:
            problems.append("%s present" % tag.strip())
    if out["maxp"].tableVersion != 0x5000:
        problems.append("maxp version %08X" % out["maxp"].tableVersion)
    if out["post"].formatType != 3.0:
        problems.append("post format %s" % out["post"].formatType)
    return problems


def dict_problems(out):
    problems = []
    top = out["CFF "].cff.topDictIndex[0]
    private = top.Private
    if list(private.BlueValues) != [-15, 0]:
        problems.append("BlueValues %s" % private.BlueValues)
    if private.defaultWidthX != 200:
        problems.append("defaultWidthX %s" % private.defaultWidthX)
    if private.nominalWidthX != out["OS/2"].xAvgCharWidth:
        problems.append("nominalWidthX %s, xAvgCharWidth %s" % (private.nominalWidthX, out["OS/2"].xAvgCharWidth))
    copyright = printable_ascii(windows_name(out, 0))
    if getattr(top, "Copyright", "") != copyright:
        problems.append("Copyright %r, want %r" % (getattr(top, "Copyright", ""), copyright))
    full_name = printable_ascii(windows_name(out, 4)[:26])
    if getattr(top, "FullName", "") != full_name:
        problems.append("FullName %r, want %r" % (getattr(top, "FullName", ""), full_name))
    scale = 1 / out["head"].unitsPerEm
    if list(top.FontMatrix) != [scale, 0, 0, scale, 0, 0]:
        problems.append("FontMatrix %s at %d units" % (top.FontMatrix, out["head"].unitsPerEm))
    return problems


def unshifted_glyph_set(source):
    """The source's glyphs where they are: the glyph set moves an outline to
    its hmtx side bearing, which some fonts give off by one from the points."""
    glyf, metrics = source["glyf"], source["hmtx"].metrics
    for name in source.getGlyphOrder():
        glyph = glyf[name]
        if glyph.numberOfContours != 0:
            glyph.recalcBounds(glyf)
            metrics[name] = (metrics[name][0], glyph.xMin)
    return source.getGlyphSet()


def glyph_problems(source, source_order, out, step):
    problems = []
    out_order = out.getGlyphOrder()
    top = out["CFF "].cff.topDictIndex[0]
    char_strings = top.CharStrings
    for name in out_order:
        char_strings[name].decompile()
    glyph_set, source_set = out.getGlyphSet(), unshifted_glyph_set(source)
    for index in range(0, len(out_order), step):
        name, source_name = out_order[index], source_order[index]
        pen, source_pen = BoundsPen(glyph_set), BoundsPen(source_set)
        glyph_set[name].draw(pen)
        source_set[source_name].draw(source_pen)
        got, want = pen.bounds, source_pen.bounds
        if source_name != ".notdef" and (
                (got is None) != (want is None)
                or (got is not None and max(abs(a - b) for a, b in zip(got, want)) > 1)):
            problems.append("%s bounds %s, source %s" % (source_name, got, want))
        if source_name != ".notdef" and out["hmtx"][name][0] != source["hmtx"][source_name][0]:
            problems.append("%s advance %d, source %d" % (source_name, out["hmtx"][name][0],
                                                         source["hmtx"][source_name][0]))
    return problems[:MAX_REPORTED]


def shape(path, text, names):
    options = [] if names else ["--no-glyph-names"]
    out = subprocess.run(["hb-shape", "--output-format=json"] + options + [path, "--", text],
                         capture_output=True, check=True, text=True).stdout
    return json.loads(out)


def shaped(name, glyph):
    # An empty .notdef gets the missing-glyph outline with its own advance.
    if name == ".notdef":
        return (name, glyph["cl"])
    return (name, glyph["cl"], glyph["ax"], glyph["ay"], glyph["dx"], glyph["dy"])


def shaping_problems(source_path, out_path, order):
    problems = []
    for text in TEXTS:
        want = [shaped(g["g"], g) for g in shape(source_path, text, True)]
        got = [shaped(order[g["g"]], g) for g in shape(out_path, text, False)]
        if got != want:
            problems.append("%r: %s, source %s" % (text, got[:6], want[:6]))
    return problems


def main():
    source_path, named_path, out_path = sys.argv[1:4]
    step = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    source = TTFont(source_path)
    out = TTFont(out_path, checkChecksums=2, lazy=False)
    # The source's name of each glyph of the export, in the export's order.
    order = TTFont(named_path).getGlyphOrder()
    problems = structure_problems(out)
    if len(order) != len(out.getGlyphOrder()):
        problems.append("%d glyphs, the TrueType export %d" % (len(out.getGlyphOrder()), len(order)))
    if not problems:
        problems = dict_problems(out) + glyph_problems(source, order, out, step) + shaping_problems(
            source_path, out_path, order)
    print("\n".join(problems) if problems else "OK")


if __name__ == "__main__":
    main()
