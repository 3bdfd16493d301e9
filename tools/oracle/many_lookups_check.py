#!/usr/bin/python3
"""A font whose GSUB holds over a thousand lookups in just under 64 KiB, and
the check that a written copy of it keeps its layout.

  font OUT        writes a TrueType font of 300 glyphs whose GSUB, built by
                  feaLib, holds 20 single substitutions and 1 164 chaining
                  contextual lookups (two class-based rules each, lookup
                  flags and classes varying, so that no two are alike): a
                  table below 65 536 bytes that needs no Extension lookup,
                  whose lookups written one by one without sharing their
                  coverages would not fit 16-bit offsets.
  same IN OUT     OUT passes ots-sanitize and hb-shape gives every text
                  (each rule's context, and random runs of the glyphs)
                  exactly as IN: the same glyph ids, clusters and advances.
Prints "ok ..." on success; otherwise the first differences, exit 1.
"""
import json
import os
import random
import subprocess
import sys
import tempfile

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

from oracle_modes import run_modes

GLYPHS = ["g%03d" % i for i in range(300)]
FIRST_CODE_POINT = 0x4E00
LOOKUPS = 1164
CLASSES = 40


def box():
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((550, 700))
    pen.lineTo((550, 0))
    pen.closePath()
    return pen.glyph()


def feature_source(rnd):
    classes = [rnd.sample(GLYPHS, rnd.randint(1, 20)) for _ in range(CLASSES)]
    lines = ["languagesystem DFLT dflt;"]
    lines += ["@C%d = [%s];" % (i, " ".join(c)) for i, c in enumerate(classes)]
    for s in range(20):
        lines.append("lookup S%d { sub [%s] by [%s]; } S%d;"
                     % (s, " ".join(GLYPHS[10 * s:10 * s + 10]), " ".join(rnd.sample(GLYPHS, 10)), s))
    contexts = []
    for k in range(LOOKUPS):
        flag = ("0", "IgnoreMarks", "IgnoreBaseGlyphs", "IgnoreLigatures")[k % 4]
        rules = []
        for _ in range(2):
            a, b, c = rnd.sample(range(CLASSES), 3)
            rules.append("sub @C%d @C%d' lookup S%d @C%d;" % (a, b, rnd.randrange(20), c))
            contexts.append((classes[a], classes[b], classes[c]))
        lines.append("lookup L%d { lookupflag %s; %s } L%d;" % (k, flag, " ".join(rules), k))
    lines.append("feature calt {")
    lines += ["  lookup L%d;" % k for k in range(LOOKUPS)]
    lines.append("} calt;")
    return "\n".join(lines), contexts


def font(path_out):
    fb = FontBuilder(1000, isTTF=True)
    names = [".notdef"] + GLYPHS
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({FIRST_CODE_POINT + i: n for i, n in enumerate(GLYPHS)})
    fb.setupGlyf({n: box() for n in names})
    fb.setupHorizontalMetrics({n: (600, 50) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupOS2()
    fb.setupPost()
    fb.setupNameTable({"familyName": "Many Lookups", "styleName": "Regular"})
    source, _ = feature_source(random.Random(1))
    addOpenTypeFeaturesFromString(fb.font, source)
    fb.font.save(path_out)
    written = TTFont(path_out)
    size = len(written.reader["GSUB"])
    lookups = written["GSUB"].table.LookupList.Lookup
    problems = []
    if size >= 65536 or any(lookup.LookupType == 7 for lookup in lookups):
        problems.append("the fixture's GSUB has %d bytes or Extension lookups" % size)
    return problems, ["ok %d lookups in %d bytes" % (len(lookups), size)]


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


def texts():
    rnd = random.Random(2)
    char = {g: chr(FIRST_CODE_POINT + i) for i, g in enumerate(GLYPHS)}
    _, contexts = feature_source(random.Random(1))
    result = ["".join(char[rnd.choice(side)] for side in context) for context in contexts]
    result += ["".join(char[rnd.choice(GLYPHS)] for _ in range(6)) for _ in range(500)]
    return result


def same(path_in, path_out):
    problems = []
    message = ots(path_out)
    if message:
        problems.append("ots-sanitize: " + message)
    lines = texts()
    a, b = shape(path_in, lines), shape(path_out, lines)
    if len(a) != len(lines) or len(b) != len(lines):
        problems.append("hb-shape gave %d and %d lines for %d texts" % (len(a), len(b), len(lines)))
    for text, x, y in zip(lines, a, b):
        if x != y:
            problems.append("%r: IN %s / OUT %s" % (text, x, y))
    substituted = sum(1 for text, x in zip(lines, a)
                      if [g["g"] for g in x] != [GLYPHS.index(g) + 1 for g in
                                                 (GLYPHS[ord(c) - FIRST_CODE_POINT] for c in text)])
    return problems, ["ok %d texts shaped alike, %d of them substituted" % (len(lines), substituted)]


def main(argv):
    return run_modes(__doc__, {"font": (font, 1), "same": (same, 2)}, argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
