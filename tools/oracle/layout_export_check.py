#!/usr/bin/python3
"""Small fonts whose layout an open and export must carry, and their checks.

  ligatures OUT           writes a TrueType font without GDEF: f, i, the
                          ligatures f_i (U+FB01) and f_f_i (U+FB03), which
                          'liga' forms from f i and f f i, and the marks
                          acutecomb and dotbelowcomb that a mark-to-ligature
                          lookup places on each component of both (f_f_i's
                          first two components have no bottom anchor).
  ligature-marks IN OUT   hb-shape places every mark on every component of
                          each ligature of IN (typed or formed by 'liga')
                          exactly as in OUT: the same glyph ids, clusters,
                          offsets and advances. OUT also passes ots-sanitize.
  both-kernings OUT       writes a TrueType font whose GPOS kerns A V, T o and
                          the class pair [V W] [o] under 'kern' of DFLT and
                          latn, and whose kern table has those pairs with
                          other values plus 53 pairs that GPOS does not kern.
  gpos-kerning IN OUT     every pair of IN's letters shapes in OUT as with
                          IN's GPOS alone (IN without its kern table): the
                          kern table adds nothing where GPOS kerns. OUT has no
                          more GPOS pair entries than IN.
Prints "ok ..." on success; otherwise the first differences, exit 1.
"""
import json
import os
import subprocess
import sys
import tempfile

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

from oracle_modes import run_modes

LIGATURES = {"f_i": "f i", "f_f_i": "f f i"}
MARKS = ("acutecomb", "dotbelowcomb")
KERN_LETTERS = "AVTWYoacegmnrsuvxz"


def box(width, height=700):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, height))
    pen.lineTo((width - 50, height))
    pen.lineTo((width - 50, 0))
    pen.closePath()
    return pen.glyph()


def builder(names, cmap, widths, family):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf({n: box(max(widths[n], 200), 100 if widths[n] == 0 else 700) for n in names})
    fb.setupHorizontalMetrics({n: (widths[n], 50) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupOS2()
    fb.setupPost()
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    return fb


def ligatures(path_out):
    names = [".notdef", "f", "i", "f_i", "f_f_i"] + list(MARKS)
    widths = {".notdef": 600, "f": 600, "i": 600, "f_i": 1000, "f_f_i": 1400, "acutecomb": 0, "dotbelowcomb": 0}
    cmap = {0x66: "f", 0x69: "i", 0xFB01: "f_i", 0xFB03: "f_f_i", 0x301: "acutecomb", 0x323: "dotbelowcomb"}
    fb = builder(names, cmap, widths, "Ligatures")
    addOpenTypeFeaturesFromString(fb.font, """
markClass acutecomb <anchor 100 0> @TOP;
markClass dotbelowcomb <anchor 100 0> @BOTTOM;
feature liga { sub f f i by f_f_i; sub f i by f_i; } liga;
feature mark {
  pos ligature f_i <anchor 250 700> mark @TOP <anchor 250 -10> mark @BOTTOM
    ligComponent <anchor 750 700> mark @TOP <anchor 750 -10> mark @BOTTOM;
  pos ligature f_f_i <anchor 250 700> mark @TOP
    ligComponent <anchor 700 700> mark @TOP
    ligComponent <anchor 1150 700> mark @TOP <anchor 1150 -10> mark @BOTTOM;
} mark;
""")
    # feaLib infers glyph classes; the fault shows without them.
    del fb.font["GDEF"]
    fb.font.save(path_out)
    return [], ["ok"]


def ots(path):
    run = subprocess.run(["ots-sanitize", path, os.devnull], capture_output=True, text=True)
    return "" if run.returncode == 0 else (run.stdout + run.stderr).strip()[:400]


def shape(path, texts):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False, encoding="utf-8") as f:
        f.write("\n".join(texts) + "\n")
        name = f.name
    try:
        run = subprocess.run(["hb-shape", "--no-glyph-names", "--output-format=json", "--text-file=" + name, path],
                             capture_output=True, text=True, check=True)
    finally:
        os.unlink(name)
    return [json.loads(line) for line in run.stdout.splitlines()]


def compare(path_in, path_out, texts, problems):
    a, b = shape(path_in, texts), shape(path_out, texts)
    if len(a) != len(texts) or len(b) != len(texts):
        problems.append("hb-shape gave %d and %d lines for %d texts" % (len(a), len(b), len(texts)))
    for text, x, y in zip(texts, a, b):
        if x != y:
            problems.append("%r: IN %s / OUT %s" % (text, x, y))


def ligature_texts(font):
    """Each ligature, typed and formed from its letters, with each mark after
    each of its components."""
    cmap = font["cmap"].getBestCmap()
    char = {g: chr(cp) for cp, g in cmap.items()}
    texts = []
    for ligature, letters in LIGATURES.items():
        letters = "".join(char[g] for g in letters.split())
        for mark in MARKS:
            texts.append(char[ligature] + char[mark])
            for k in range(1, len(letters) + 1):
                texts.append(letters[:k] + char[mark] + letters[k:])
    return texts


def ligature_marks(path_in, path_out):
    problems = []
    message = ots(path_out)
    if message:
        problems.append("ots-sanitize: " + message)
    texts = ligature_texts(TTFont(path_in))
    compare(path_in, path_out, texts, problems)
    return problems, ["ok %d texts shaped alike" % len(texts)]


def both_kernings(path_out):
    letters = list(KERN_LETTERS)
    names = [".notdef"] + letters
    widths = {n: 600 for n in names}
    fb = builder(names, {ord(c): c for c in letters}, widths, "Kernings")
    addOpenTypeFeaturesFromString(fb.font, """
languagesystem DFLT dflt;
languagesystem latn dflt;
@FIRST = [V W];
@SECOND = [o];
feature kern { pos A V -80; pos T o -60; pos @FIRST @SECOND -45; } kern;
""")
    gpos = {("A", "V"), ("T", "o"), ("V", "o"), ("W", "o")}
    pairs = {("A", "V"): -50, ("T", "o"): -20, ("V", "o"): -90, ("W", "o"): -10}
    # 53 pairs that GPOS leaves alone.
    for left in "AYmnrsuvx":
        for right in "acegmnrsuz":
            if len(pairs) < len(gpos) + 53 and (left, right) not in gpos:
                pairs[(left, right)] = -30 - len(pairs)
    kern = newTable("kern")
    kern.version = 0
    subtable = KernTable_format_0()
    subtable.version, subtable.coverage, subtable.format = 0, 1, 0
    subtable.kernTable = pairs
    kern.kernTables = [subtable]
    fb.font["kern"] = kern
    fb.font.save(path_out)
    return [], ["ok"]


def pair_entries(font):
    count = 0
    if "GPOS" not in font:
        return count
    for lookup in font["GPOS"].table.LookupList.Lookup:
        for sub in lookup.SubTable:
            sub = sub.ExtSubTable if lookup.LookupType == 9 else sub
            if getattr(sub, "LookupType", lookup.LookupType) != 2:
                continue
            if sub.Format == 1:
                count += sum(len(s.PairValueRecord) for s in sub.PairSet)
            else:
                count += sub.Class1Count * sub.Class2Count
    return count


def gpos_kerning(path_in, path_out):
    problems = []
    message = ots(path_out)
    if message:
        problems.append("ots-sanitize: " + message)
    source = TTFont(path_in)
    del source["kern"]
    with tempfile.NamedTemporaryFile(suffix=".ttf", delete=False) as f:
        gpos_only = f.name
    try:
        source.save(gpos_only)
        chars = sorted(chr(cp) for cp in source["cmap"].getBestCmap())
        texts = [a + b for a in chars for b in chars]
        compare(gpos_only, path_out, texts, problems)
    finally:
        os.unlink(gpos_only)
    entries = pair_entries(TTFont(path_in)), pair_entries(TTFont(path_out))
    if entries[1] > entries[0]:
        problems.append("GPOS pair entries grew from %d to %d" % entries)
    return problems, ["ok %d pairs shaped as with GPOS alone" % len(texts)]


def main(argv):
    modes = {"ligatures": (ligatures, 1), "ligature-marks": (ligature_marks, 2),
             "both-kernings": (both_kernings, 1), "gpos-kerning": (gpos_kerning, 2)}
    return run_modes(__doc__, modes, argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
