#!/usr/bin/python3
"""Oracle of kerning whose class subtables stop a lookup at their first
glyphs, before any later subtable: the letters A to E built by feaLib with a
feature file, and hb-shape on every two of them.

  fonts FEA BASE OUT        writes the letters without layout tables as BASE
                            and feaLib's build of FEA into them as OUT
  compare REFERENCE FONT    hb-shape shapes every two letters with FONT as
                            with REFERENCE; prints "ok N texts shaped alike"
"""
import itertools
import sys

from oracle_modes import run_modes
from otl_roundtrip import shape
from shaping_fixtures import build

LETTERS = "ABCDE"


def fonts(fea_path, base_path, out_path):
    glyphs = {letter: (500, False) for letter in LETTERS}
    cmap = {ord(letter): letter for letter in LETTERS}
    build(base_path, glyphs, cmap, "")
    with open(fea_path, encoding="utf-8") as source:
        build(out_path, glyphs, cmap, source.read())
    return [], []


def compare(reference, candidate):
    texts = ["".join(pair) for pair in itertools.product(LETTERS, repeat=2)]
    expected, actual = shape(reference, texts), shape(candidate, texts)
    problems = ["%r: %s / %s" % (text, theirs, ours)
                for text, theirs, ours in zip(texts, expected, actual) if theirs != ours]
    if len(expected) != len(actual):
        problems.append("hb-shape gave %d and %d lines" % (len(expected), len(actual)))
    return problems, ["ok %d texts shaped alike" % len(texts)]


def main(argv):
    return run_modes(__doc__, {"fonts": (fonts, 3), "compare": (compare, 2)}, argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
