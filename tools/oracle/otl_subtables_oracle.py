#!/usr/bin/python3
"""Oracle of "vtfont otl-subtables" for single positioning (GPOS type 1).

  check FONT VTFONT DIR   runs "otl-subtables FONT GPOS DIR --types 1" and
                          checks per lookup that fontTools decodes our
                          subtables to the same glyph -> (XPlacement,
                          YPlacement, XAdvance, YAdvance) map as the font's
                          own subtables (the first subtable that covers a
                          glyph wins), and that each of our subtables is
                          format 1 exactly when all its values are equal
Prints one line per disagreement; nothing when all agree.
"""
import json
import os
import subprocess
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otBase, otTables

FIELDS = ("XPlacement", "YPlacement", "XAdvance", "YAdvance")


def value_tuple(value):
    return tuple(getattr(value, f, 0) or 0 for f in FIELDS) if value is not None else (0, 0, 0, 0)


def single_pos_map(subtables, font, into):
    """Adds glyph id -> value of SinglePos subtables; earlier entries win."""
    for sub in subtables:
        glyphs = sub.Coverage.glyphs
        if sub.Format == 1:
            values = [sub.Value] * len(glyphs)
        else:
            values = sub.Value
        for name, value in zip(glyphs, values):
            into.setdefault(font.getGlyphID(name), value_tuple(value))
    return into


def font_lookups(font):
    result = {}
    for index, lookup in enumerate(font["GPOS"].table.LookupList.Lookup):
        subs = [s.ExtSubTable if lookup.LookupType == 9 else s for s in lookup.SubTable]
        if subs and subs[0].LookupType == 1:
            result[index] = single_pos_map(subs, font, {})
    return result


def decode(path, font):
    with open(path, "rb") as f:
        data = f.read()
    sub = otTables.SinglePos()
    sub.decompile(otBase.OTTableReader(data, tableTag="GPOS"), font)
    return sub


def check(font_path, vtfont, folder):
    problems = []
    font = TTFont(font_path)
    subprocess.run([vtfont, "otl-subtables", font_path, "GPOS", folder, "--types", "1"], check=True)
    with open(os.path.join(folder, "index.json")) as f:
        index = json.load(f)
    expected = font_lookups(font)
    seen = set()
    for entry in index:
        lookup = entry["lookup"]
        seen.add(lookup)
        subs = [decode(os.path.join(folder, name), font) for name in entry["files"]]
        for name, sub in zip(entry["files"], subs):
            values = [sub.Value] if sub.Format == 1 else sub.Value
            distinct = {value_tuple(v) for v in values}
            if (sub.Format == 1) != (len(distinct) == 1):
                problems.append("%s: format %d with %d distinct values" % (name, sub.Format, len(distinct)))
        ours = single_pos_map(subs, font, {})
        if ours != expected.get(lookup, {}):
            missing = set(expected.get(lookup, {})) ^ set(ours)
            differ = [g for g in ours if g in expected.get(lookup, {}) and ours[g] != expected[lookup][g]]
            problems.append("lookup %d: %d glyphs differ in coverage, %d in value (e.g. %s)"
                            % (lookup, len(missing), len(differ), (differ or sorted(missing))[:3]))
    for lookup in sorted(set(expected) - seen):
        problems.append("lookup %d: not written" % lookup)
    return problems


def main(argv):
    if len(argv) == 5 and argv[1] == "check":
        problems = check(argv[2], argv[3], argv[4])
    else:
        print(__doc__)
        return 2
    for line in problems:
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
