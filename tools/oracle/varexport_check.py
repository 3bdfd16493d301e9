#!/usr/bin/python3
"""Checks a variable font written by the exporter against its source.

    varexport_check.py variable SRC OUT [all]
        OUT's fvar has SRC's axes (tag, limits, flags, name) and SRC's named
        instances (coordinates, subfamily and PostScript names), in order;
        hb-shape gives the same glyph names and advances (within one unit) at
        the axes' limits and defaults and between them; and at each named
        instance, fontTools' instancer gives per glyph name the same drawing
        (points within one unit) for OUT as for SRC. Without "all" a sample of
        instances and glyphs is compared.
        With kerning, hb-shape of a kerning-heavy text gives the source's
        advances at the weight's limits, default and between them.
    varexport_check.py static OUT
        OUT has a STAT table but no fvar, gvar, avar or MVAR table, and no
        feature tagged rvrn.
    varexport_check.py kern-fixture OUT
        Writes OUT: glyphs A and V on a weight axis 100-400-900 whose
        outlines vary towards both ends, kerned -50 at 100 and 400 and -90
        at 900 (the kerning varies towards one end only).
    varexport_check.py between-fixture OUT ANGLE
        Writes OUT: the kern fixture kerned -80 at 250 as well, a place where
        the outlines make no master, with a mark glyph class and post's
        italic angle ANGLE.
    varexport_check.py same-tables A B TAG...
        A and B hold the same bytes in each table TAG.
    varexport_check.py kerning SRC OUT
        hb-shape with kerning gives OUT the advances of SRC at every weight
        location, for the kerning text and "AVAVA".

Prints "OK" or the differences found (at most a few).
"""
import json
import subprocess
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables.TupleVariation import TupleVariation
from fontTools.ttLib import TTFont
from fontTools.varLib.instancer import instantiateVariableFont

TEXTS = ["Hamburgefonstiv", "office fluffy afflict", "AVAWAY To 1/2 + 0123456789"]
# Pairs whose kerning differs between the weights (r/g among them).
KERNING_TEXTS = ["AVAWAY Tạo Tomorrow, Type; LTA. \"Yo\" P.J. rg ry ty fy kv ve wa",
                 "Fjord VAT YA 7. ff.r, r. \u201cW\u201d Tv Ty Te LY"]


def name_of(font, name_id):
    if name_id == 0xFFFF:
        return None
    return font["name"].getDebugName(name_id)


def fvar_problems(src, out):
    problems = []
    if "fvar" not in out:
        return ["no fvar"]
    axes = lambda f: [(a.axisTag, a.minValue, a.defaultValue, a.maxValue, a.flags, name_of(f, a.axisNameID))
                      for a in f["fvar"].axes]
    instances = lambda f: [(i.coordinates, name_of(f, i.subfamilyNameID), name_of(f, i.postscriptNameID))
                           for i in f["fvar"].instances]
    if axes(src) != axes(out):
        problems.append("axes %r != %r" % (axes(out), axes(src)))
    if instances(src) != instances(out):
        problems.append("instances %r != %r" % (instances(out), instances(src)))
    return problems


def locations(font):
    """Every axis at its minimum, default, maximum and the middles between."""
    result = []
    for axis in font["fvar"].axes:
        for value in (axis.minValue, (axis.minValue + axis.defaultValue) / 2, axis.defaultValue,
                      (axis.defaultValue + axis.maxValue) / 2, axis.maxValue):
            result.append("%s=%g" % (axis.axisTag, value))
    return result


def shape(path, text, variations, kerning=False):
    features = [] if kerning else ["--features=-kern"]
    out = subprocess.run(["hb-shape", "--output-format=json", "--variations=" + variations] + features +
                         [path, "--", text], capture_output=True, check=True, text=True).stdout
    return [(g["g"], g["ax"]) for g in json.loads(out)]


def shaping_problems(src_path, out_path, font, texts=TEXTS, kerning=False):
    """Glyphs and advances (within one unit) at every location of locations()."""
    problems = []
    for variations in locations(font):
        for text in texts:
            ours = shape(out_path, text, variations, kerning)
            theirs = shape(src_path, text, variations, kerning)
            if len(ours) != len(theirs):
                problems.append("%s %r: %d glyphs, source %d" % (variations, text, len(ours), len(theirs)))
                continue
            for index, (a, b) in enumerate(zip(theirs, ours)):
                if a[0] != b[0] or abs(a[1] - b[1]) > 1:
                    problems.append("%s %r glyph %d: source %s, exported %s" % (variations, text, index, a, b))
                    break
    return problems


def drawing(font, name):
    glyph_set = font.getGlyphSet()
    pen = DecomposingRecordingPen(glyph_set)
    glyph_set[name].draw(pen)
    return pen.value


def same_drawing(a, b):
    if len(a) != len(b):
        return False
    for (op_a, pts_a), (op_b, pts_b) in zip(a, b):
        if op_a != op_b or len(pts_a) != len(pts_b):
            return False
        for pa, pb in zip(pts_a, pts_b):
            if (pa is None) != (pb is None):
                return False
            if pa is not None and (abs(pa[0] - pb[0]) > 1 or abs(pa[1] - pb[1]) > 1):
                return False
    return True


def instance_problems(src_path, out_path, everything):
    problems = []
    named = TTFont(src_path)["fvar"].instances
    if not everything:
        named = [named[0], named[len(named) // 2], named[-1]]
    for instance in named:
        theirs = instantiateVariableFont(TTFont(src_path), instance.coordinates)
        ours = instantiateVariableFont(TTFont(out_path), instance.coordinates)
        names = [n for n in ours.getGlyphOrder() if n in theirs["glyf"] and n != ".notdef"]
        if not everything:
            names = names[::7]
        for name in names:
            if not same_drawing(drawing(ours, name), drawing(theirs, name)):
                problems.append("%r: glyph %s differs" % (instance.coordinates, name))
                break
            if abs(ours["hmtx"][name][0] - theirs["hmtx"][name][0]) > 1:
                problems.append("%r: advance of %s %d, source %d" % (
                    instance.coordinates, name, ours["hmtx"][name][0], theirs["hmtx"][name][0]))
                break
    return problems


def square(size):
    pen = TTGlyphPen(None)
    for point in ((100, 0), (100, size), (100 + size, size), (100 + size, 0)):
        (pen.lineTo if point != (100, 0) else pen.moveTo)(point)
    pen.closePath()
    return pen.glyph()


def write_kern_fixture(out_path, between=False, italic_angle=0):
    order = [".notdef", "A", "V"] + (["acute"] if between else [])
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0x41: "A", 0x56: "V"})
    builder.setupGlyf({name: square(500) for name in order})
    builder.setupHorizontalMetrics({name: (700, 100) for name in order})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Kern Fixture", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost(italicAngle=italic_angle)
    builder.setupFvar([("wght", 100, 400, 900, "Weight")], [])

    # The right side and its phantom point move, towards both ends, so that
    # reading the outlines makes a master at each end of the axis.
    def moved(amount):
        return [(amount, 0), (amount, 0), (0, 0), (0, 0), (0, 0), (amount, 0), (0, 0), (0, 0)]
    builder.setupGvar({name: [TupleVariation({"wght": (-1, -1, 0)}, moved(-30)),
                              TupleVariation({"wght": (0, 1, 1)}, moved(40))] for name in order})
    if between:
        builder.addOpenTypeFeatures("languagesystem DFLT dflt;\n"
                                    "table GDEF { GlyphClassDef [A V], , [acute], ; } GDEF;\n"
                                    "feature kern { pos A V (wght=100:-50 wght=250:-80 wght=400:-50 wght=900:-90); }"
                                    " kern;\n")
    else:
        builder.addOpenTypeFeatures("languagesystem DFLT dflt;\n"
                                    "feature kern { pos A V (wght=100:-50 wght=400:-50 wght=900:-90); } kern;\n")
    builder.save(out_path)


def static_problems(out_path):
    font = TTFont(out_path)
    problems = ["%s present" % tag for tag in ("fvar", "gvar", "avar", "MVAR") if tag in font]
    if "STAT" not in font:
        problems.append("no STAT")
    if "GSUB" in font and font["GSUB"].table.FeatureList:
        if any(record.FeatureTag == "rvrn" for record in font["GSUB"].table.FeatureList.FeatureRecord):
            problems.append("rvrn feature present")
    return problems


def main():
    mode = sys.argv[1]
    if mode == "variable":
        src_path, out_path = sys.argv[2], sys.argv[3]
        everything = len(sys.argv) > 4 and sys.argv[4] == "all"
        src, out = TTFont(src_path), TTFont(out_path)
        problems = fvar_problems(src, out)
        if not problems:
            problems = (shaping_problems(src_path, out_path, src) +
                        shaping_problems(src_path, out_path, src, KERNING_TEXTS, kerning=True) +
                        instance_problems(src_path, out_path, everything))
    elif mode == "kern-fixture":
        write_kern_fixture(sys.argv[2])
        problems = []
    elif mode == "between-fixture":
        write_kern_fixture(sys.argv[2], between=True, italic_angle=float(sys.argv[3]))
        problems = []
    elif mode == "same-tables":
        first, second = TTFont(sys.argv[2]), TTFont(sys.argv[3])
        problems = ["%s differs" % tag for tag in sys.argv[4:] if first.getTableData(tag) != second.getTableData(tag)]
    elif mode == "kerning":
        src_path, out_path = sys.argv[2], sys.argv[3]
        problems = shaping_problems(src_path, out_path, TTFont(src_path), KERNING_TEXTS + ["AVAVA"], kerning=True)
    elif mode == "static":
        problems = static_problems(sys.argv[2])
    else:
        raise SystemExit("unknown mode " + mode)
    print("\n".join(problems[:8]) if problems else "OK")


if __name__ == "__main__":
    main()
