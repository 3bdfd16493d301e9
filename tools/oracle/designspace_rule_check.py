#!/usr/bin/python3
"""A variable font's substitution rule through "vtfont designspace-export"
and fontmake's build of the written document: the region where the rule
applies is the same in both fonts.

usage: designspace_rule_check.py VTFONT WORKDIR

The source is a fontBuilder font with a wght axis 100..400..900, an avar map
that takes user 600 to design 650 (normalized 0.4 to 0.5), two masters and
an rvrn rule a -> a.alt from normalized wght 0.5 up (past the map: user 600).
The export runs as on an idle machine (below), where the font's layout is
read while its variation tables are.
Prints {"source": [[min, max], ...], "built": [[min, max], ...],
"condition": {...}} with each font's condition ranges in normalized units
(those of the font's FeatureVariations, after avar), and the condition the
document wrote; or {"skipped": reason} when fontmake is missing.
"""
import json
import os
import shutil
import subprocess
import sys

from fontTools.designspaceLib import DesignSpaceDocument
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._g_v_a_r import TupleVariation
from fontTools.varLib.featureVars import addFeatureVariations

# Glyphs beside the two the rule swaps: a font of some size, whose variation
# deltas take a while to read.
EXTRA_GLYPHS = 3000

try:
    import fontmake  # noqa: F401
except ImportError:
    print(json.dumps({"skipped": "fontmake is not installed"}))
    sys.exit(0)


def box(width):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 500))
    pen.lineTo((50 + width, 500))
    pen.lineTo((50 + width, 0))
    pen.closePath()
    return pen.glyph()


def build_source(path):
    order = [".notdef", "a", "a.alt"] + ["g%d" % i for i in range(EXTRA_GLYPHS)]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({ord("a"): "a"})
    outlines = {name: box(200) for name in order}
    outlines.update({".notdef": box(400), "a": box(300), "a.alt": box(100)})
    fb.setupGlyf(outlines)
    fb.setupHorizontalMetrics({name: (500, 50) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Rule", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.setupFvar([("wght", 100, 400, 900, "Weight")], [])
    avar = newTable("avar")
    avar.segments = {"wght": {-1.0: -1.0, 0.0: 0.0, 0.4: 0.5, 1.0: 1.0}}
    fb.font["avar"] = avar
    # The glyphs grow wider towards the heavy end: a second master.
    variations = {}
    for name in order:
        deltas = [(0, 0), (0, 0), (100, 0), (100, 0), (0, 0), (0, 0), (0, 0), (0, 0)]
        variations[name] = [TupleVariation({"wght": (0.0, 1.0, 1.0)}, deltas)]
    fb.setupGvar(variations)
    addFeatureVariations(fb.font, [([{"wght": (0.5, 1.0)}], {"a": "a.alt"})], featureTag="rvrn")
    fb.save(path)


def as_on_an_idle_machine(command, work):
    """The program opens a variable font's layout beside its outlines only
    while processors are idle, which a machine running tests seldom has: run
    as root, the command sees an idle load average in a mount namespace of
    its own. Elsewhere it runs as it is."""
    if os.geteuid() != 0 or not shutil.which("unshare"):
        return command
    idle = os.path.join(work, "loadavg")
    with open(idle, "w") as f:
        f.write("0.00 0.00 0.00 1/100 1\n")
    return ["unshare", "--mount", "sh", "-c",
            'mount --bind "$0" /proc/loadavg && exec "$@"', idle] + command


def regions(font):
    found = []
    variations = font["GSUB"].table.FeatureVariations
    for record in variations.FeatureVariationRecord:
        for condition in record.ConditionSet.ConditionTable:
            found.append([round(condition.FilterRangeMinValue, 4), round(condition.FilterRangeMaxValue, 4)])
    return found


def main():
    vtfont, work = sys.argv[1], sys.argv[2]
    source = os.path.join(work, "Rule.ttf")
    build_source(source)
    document = os.path.join(work, "out", "Rule.designspace")
    os.makedirs(os.path.dirname(document), exist_ok=True)
    subprocess.run(as_on_an_idle_machine([vtfont, "designspace-export", source, document], work), check=True,
                   capture_output=True)
    ds = DesignSpaceDocument.fromfile(document)
    condition = ds.rules[0].conditionSets[0][0] if ds.rules and ds.rules[0].conditionSets else {}
    run = subprocess.run(["/usr/bin/python3", "-m", "fontmake", "-m", document, "-o", "variable",
                          "--no-production-names", "--output-dir", os.path.join(work, "vf")],
                         capture_output=True, text=True)
    if run.returncode != 0:
        print(json.dumps({"error": run.stderr[-800:]}))
        return
    built = os.path.join(work, "vf", sorted(os.listdir(os.path.join(work, "vf")))[0])
    print(json.dumps({"source": regions(TTFont(source)), "built": regions(TTFont(built)),
                      "condition": condition}))


if __name__ == "__main__":
    main()
