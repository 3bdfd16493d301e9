#!/usr/bin/python3
"""The peer of bench_fea_kern: a class-kerning feature file made from a
font's class-based pair adjustments, and feaLib compiling it into the font.

  write FONT OUT.fea          writes the feature file: one lookup per class
                              pair subtable, one "pos @A @B value;" per pair
                              of classes with a horizontal advance
  time ROUNDS FONT FEA        prints "<pairs> <ms>", the best of ROUNDS runs
                              of feaLib building GPOS from FEA on FONT and
                              compiling it
"""
import sys
import time

from fontTools.feaLib.builder import addOpenTypeFeatures
from fontTools.ttLib import TTFont


def class_members(class_def, glyphs):
    classes = {}
    for glyph, number in class_def.classDefs.items():
        if glyphs is None or glyph in glyphs:
            classes.setdefault(number, []).append(glyph)
    return classes


def write(font_path, out_path):
    font = TTFont(font_path)
    lines = ["languagesystem DFLT dflt;", "languagesystem latn dflt;", ""]
    kern = []
    pairs = 0
    for index, lookup in enumerate(font["GPOS"].table.LookupList.Lookup):
        subtables = lookup.SubTable
        if lookup.LookupType == 9:
            subtables = [s.ExtSubTable for s in subtables]
        for number, s in enumerate(subtables):
            if getattr(s, "LookupType", 2) != 2 or s.Format != 2:
                continue
            firsts = class_members(s.ClassDef1, set(s.Coverage.glyphs))
            seconds = class_members(s.ClassDef2, None)
            name = "k%d_%d" % (index, number)
            for n, glyphs in sorted(firsts.items()):
                lines.append("@%s_L%d = [%s];" % (name, n, " ".join(glyphs)))
            for n, glyphs in sorted(seconds.items()):
                lines.append("@%s_R%d = [%s];" % (name, n, " ".join(glyphs)))
            kern.append("lookup %s {" % name)
            for n1, record in enumerate(s.Class1Record):
                for n2, r in enumerate(record.Class2Record):
                    value = getattr(r.Value1, "XAdvance", 0) if r.Value1 else 0
                    if n1 in firsts and n2 in seconds and value:
                        kern.append("  pos @%s_L%d @%s_R%d %d;" % (name, n1, name, n2, value))
                        pairs += 1
            kern.append("} %s;" % name)
    lines += ["", "feature kern {"] + ["  " + k for k in kern] + ["} kern;", ""]
    with open(out_path, "w") as f:
        f.write("\n".join(lines))
    print(pairs)


def timed(rounds, font_path, fea_path):
    best = None
    for _ in range(rounds):
        font = TTFont(font_path)
        del font["GPOS"]
        start = time.perf_counter()
        addOpenTypeFeatures(font, fea_path, tables=["GPOS"])
        font["GPOS"].compile(font)
        elapsed = (time.perf_counter() - start) * 1000
        best = elapsed if best is None else min(best, elapsed)
    with open(fea_path) as f:
        pairs = sum(1 for line in f if line.strip().startswith("pos "))
    print("%d %.1f" % (pairs, best))


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 5 and sys.argv[1] == "time":
        timed(int(sys.argv[2]), sys.argv[3], sys.argv[4])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
