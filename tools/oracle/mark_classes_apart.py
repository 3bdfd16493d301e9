#!/usr/bin/python3
"""Oracle of anchors that two classes or two lookups share in part: a small
font (glyphs a, A, B, C, the ligatures fi and fl, the marks acute, macron,
grave and dieresis) whose mark attachment rules give two mark classes the
same anchor on one base and only one of them an anchor on another, or the
same anchor at the default location only, or whose cursive lookups give one
glyph different entry and exit anchors. A mark must then attach to the bases
its own rules name, at the places they give at every location, and each
cursive lookup join by its own anchors.

  font OUT                  writes the base font
  variable OUT              writes it with a weight axis from 400 to 700
  fealib FONT FEA OUT       writes feaLib's build of FEA into FONT as OUT
  compare REFERENCE FONT    FONT attaches every mark as REFERENCE does: per
                            mark attachment lookup, in order, (mark, base)
                            or (mark, ligature, component) -> (mark anchor,
                            base anchor) where both anchors exist; each
                            cursive lookup has REFERENCE's entry and exit
                            anchors; and hb-shape places every base-and-mark
                            text and every run of the letters alike, in a
                            variable font also at each end of its axis.
                            Prints "ok N texts shaped alike".
"""
import itertools
import sys

from fontTools.feaLib.builder import addOpenTypeFeatures
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

from oracle_modes import run_modes
from otl_roundtrip import axis_limits, carried_kinds, shape
from otl_subtables_oracle import MARK_KINDS, ligature_map, mark_attachment_map
from otl_subtables_run import font_subtables

CHARACTERS = {"a": "a", "A": "A", "B": "B", "C": "C", "fi": "\ufb01", "fl": "\ufb02",
              "acute": "\u00b4", "macron": "\u00af", "grave": "`", "dieresis": "\u00a8"}

# Every base, and every base carrying a mark, followed by each attaching mark.
BASES = ["a", "A", "fi", "fl", "a grave", "a dieresis"]
MARKS = ["acute", "macron"]
# Runs of two and three of them meet every cursive exit with every entry.
LETTERS = ["a", "A", "B", "C"]


def write_font(path, variable=False):
    names = [".notdef"] + list(CHARACTERS)
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({ord(c): name for name, c in CHARACTERS.items()})
    builder.setupGlyf({name: TTGlyphPen(None).glyph() for name in names})
    builder.setupHorizontalMetrics({name: (500, 0) for name in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupOS2()
    builder.setupPost()
    builder.setupNameTable({"familyName": "MarkClassesApart", "styleName": "Regular"})
    if variable:
        builder.setupFvar([("wght", 400, 400, 700, "Weight")], [])
        builder.setupGvar({})
    builder.save(path)
    return [], []


def write_variable_font(path):
    return write_font(path, variable=True)


def fealib(font_path, fea_path, out_path):
    font = TTFont(font_path)
    addOpenTypeFeatures(font, fea_path, tables=["GPOS", "GDEF"])
    font.save(out_path)
    return [], []


def attachments(path):
    font = TTFont(path)
    result = []
    for _, subs in sorted(font_subtables(font, "GPOS", set(MARK_KINDS) | {5}).items()):
        kind = subs[0].LookupType
        result.append(ligature_map(subs, font, {}) if kind == 5 else mark_attachment_map(subs, kind, font, {}))
    return result


def texts():
    marked = [base.split() + [mark] for base, mark in itertools.product(BASES, MARKS)]
    runs = [list(run) for n in (2, 3) for run in itertools.product(LETTERS, repeat=n)]
    return ["".join(CHARACTERS[g] for g in glyphs) for glyphs in marked + runs]


def compare(reference, candidate):
    problems = []
    expected, ours = attachments(reference), attachments(candidate)
    if expected != ours:
        problems.append("mark attachment differs:\n  %s\n  %s" % (expected, ours))
    cursive_expected, cursive_ours = carried_kinds(reference)[2], carried_kinds(candidate)[2]
    if cursive_expected != cursive_ours:
        problems.append("cursive anchors differ:\n  %s\n  %s" % (cursive_expected, cursive_ours))
    lines = texts()
    for variations in [None] + axis_limits(reference):
        for text, theirs, mine in zip(lines, shape(reference, lines, variations), shape(candidate, lines, variations)):
            if theirs != mine:
                problems.append("shaping differs for %r%s:\n  %s\n  %s" % (
                    text, " at " + variations if variations else "", theirs, mine))
    return problems, ["ok %d texts shaped alike" % len(lines)]


def main(argv):
    modes = {"font": (write_font, 1), "variable": (write_variable_font, 1), "fealib": (fealib, 3), "compare": (compare, 2)}
    return run_modes(__doc__, modes, argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
