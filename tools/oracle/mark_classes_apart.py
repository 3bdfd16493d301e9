#!/usr/bin/python3
"""Oracle of mark classes that share an anchor on some bases only: a small
font (glyphs a, A, the ligatures fi and fl, the marks acute, macron, grave
and dieresis) whose mark attachment rules give two mark classes the same
anchor on one base and only one of them an anchor on another. A mark must
then attach to the bases its own rules name, and nowhere else.

  font OUT                  writes the base font
  fealib FONT FEA OUT       writes feaLib's build of FEA into FONT as OUT
  compare REFERENCE FONT    FONT attaches every mark as REFERENCE does: per
                            mark attachment lookup, in order, (mark, base)
                            or (mark, ligature, component) -> (mark anchor,
                            base anchor) where both anchors exist; and
                            hb-shape places every base-and-mark text alike.
                            Prints "ok N texts shaped alike".
"""
import itertools
import sys

from fontTools.feaLib.builder import addOpenTypeFeatures
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

from oracle_modes import run_modes
from otl_roundtrip import shape
from otl_subtables_oracle import MARK_KINDS, ligature_map, mark_attachment_map
from otl_subtables_run import font_subtables

CHARACTERS = {"a": "a", "A": "A", "fi": "\ufb01", "fl": "\ufb02",
              "acute": "\u00b4", "macron": "\u00af", "grave": "`", "dieresis": "\u00a8"}

# Every base, and every base carrying a mark, followed by each attaching mark.
BASES = ["a", "A", "fi", "fl", "a grave", "a dieresis"]
MARKS = ["acute", "macron"]


def write_font(path):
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
    builder.save(path)
    return [], []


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
    return ["".join(CHARACTERS[g] for g in (base.split() + [mark])) for base, mark in itertools.product(BASES, MARKS)]


def compare(reference, candidate):
    problems = []
    expected, ours = attachments(reference), attachments(candidate)
    if expected != ours:
        problems.append("mark attachment differs:\n  %s\n  %s" % (expected, ours))
    lines = texts()
    for text, theirs, mine in zip(lines, shape(reference, lines), shape(candidate, lines)):
        if theirs != mine:
            problems.append("shaping differs for %r:\n  %s\n  %s" % (text, theirs, mine))
    return problems, ["ok %d texts shaped alike" % len(lines)]


def main(argv):
    modes = {"font": (write_font, 1), "fealib": (fealib, 3), "compare": (compare, 2)}
    return run_modes(__doc__, modes, argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
