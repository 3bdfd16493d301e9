#!/usr/bin/python3
"""Oracle of "vtfont otl-subtables" for single positioning (GPOS type 1)
and single, multiple, alternate and ligature substitution (GSUB types 1 to
4, extension lookups unwrapped).

  check FONT VTFONT DIR [GPOS|GSUB|GSUBEXT]
                          runs "otl-subtables FONT TABLE DIR --types ..."
                          (GPOS when no table is named) and checks per lookup
                          that fontTools decodes our subtables to the same
                          map as the font's own subtables (the first subtable
                          that covers a key wins): glyph -> (XPlacement,
                          YPlacement, XAdvance, YAdvance) for GPOS; for GSUB
                          glyph -> substitute, glyph -> sequence, glyph ->
                          alternates (empty sets left out) and component
                          sequence -> ligature; and that each of our single
                          subtables is format 1 exactly when all its values
                          (GSUB: all deltas modulo 65536) are equal;
                          GSUBEXT checks GSUB of a copy of FONT (DIR.ttf) in
                          which every lookup is an extension lookup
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


GSUB_TYPES = (1, 2, 3, 4)
GSUB_CLASSES = {1: otTables.SingleSubst, 2: otTables.MultipleSubst, 3: otTables.AlternateSubst,
                4: otTables.LigatureSubst}


def gsub_entries(sub, gid):
    """The (key, value) pairs of one GSUB subtable of types 1 to 4, in order."""
    kind = sub.LookupType
    if kind == 1:
        return [(gid(a), gid(b)) for a, b in sub.mapping.items()]
    if kind == 2:
        return [(gid(a), tuple(gid(g) for g in glyphs)) for a, glyphs in sub.mapping.items()]
    if kind == 3:
        return [(gid(a), tuple(gid(g) for g in glyphs)) for a, glyphs in sub.alternates.items() if glyphs]
    return [((gid(first),) + tuple(gid(c) for c in lig.Component), gid(lig.LigGlyph))
            for first, ligatures in sub.ligatures.items() for lig in ligatures]


def gsub_map(subtables, font, into):
    """Adds the entries of GSUB subtables of types 1 to 4; earlier entries win."""
    for sub in subtables:
        for key, value in gsub_entries(sub, font.getGlyphID):
            into.setdefault(key, value)
    return into


def font_lookups(font, tag, types):
    result = {}
    extension = 9 if tag == "GPOS" else 7
    build = single_pos_map if tag == "GPOS" else gsub_map
    for index, lookup in enumerate(font[tag].table.LookupList.Lookup):
        subs = [s.ExtSubTable if lookup.LookupType == extension else s for s in lookup.SubTable]
        if subs and subs[0].LookupType in types:
            # The first subtable fixes the type of all.
            result[index] = build([s for s in subs if s.LookupType == subs[0].LookupType], font, {})
    return result


def decode(path, font, tag, kind):
    with open(path, "rb") as f:
        data = f.read()
    sub = otTables.SinglePos() if tag == "GPOS" else GSUB_CLASSES[kind]()
    sub.decompile(otBase.OTTableReader(data, tableTag=tag), font)
    return sub


def distinct_values(sub, font, tag):
    if tag == "GPOS":
        values = [sub.Value] if sub.Format == 1 else sub.Value
        return {value_tuple(v) for v in values}
    # fontTools hides the stored format behind its mapping; the delta is
    # what format 1 keeps.
    return {(font.getGlyphID(b) - font.getGlyphID(a)) % 65536 for a, b in sub.mapping.items()}


def wrap_in_extensions(font_path, out_path):
    """Saves a copy of the font whose GSUB lookups are all extension lookups."""
    font = TTFont(font_path)
    for lookup in font["GSUB"].table.LookupList.Lookup:
        if lookup.LookupType == 7:
            continue
        wrapped = []
        for sub in lookup.SubTable:
            extension = otTables.ExtensionSubst()
            extension.Format = 1
            extension.ExtensionLookupType = lookup.LookupType
            extension.ExtSubTable = sub
            wrapped.append(extension)
        lookup.LookupType = 7
        lookup.SubTable = wrapped
    font.save(out_path)


def check(font_path, vtfont, folder, tag="GPOS"):
    problems = []
    if tag == "GSUBEXT":
        tag = "GSUB"
        wrap_in_extensions(font_path, folder + ".ttf")
        font_path = folder + ".ttf"
    font = TTFont(font_path)
    types = (1,) if tag == "GPOS" else GSUB_TYPES
    subprocess.run([vtfont, "otl-subtables", font_path, tag, folder, "--types", ",".join(map(str, types))],
                   check=True)
    with open(os.path.join(folder, "index.json")) as f:
        index = json.load(f)
    expected = font_lookups(font, tag, types)
    build = single_pos_map if tag == "GPOS" else gsub_map
    seen = set()
    for entry in index:
        lookup = entry["lookup"]
        seen.add(lookup)
        subs = [decode(os.path.join(folder, name), font, tag, entry["type"]) for name in entry["files"]]
        for name, sub in zip(entry["files"] if entry["type"] == 1 else [], subs):
            with open(os.path.join(folder, name), "rb") as f:
                stored_format = int.from_bytes(f.read(2), "big")
            distinct = distinct_values(sub, font, tag)
            if (stored_format == 1) != (len(distinct) <= 1):
                problems.append("%s: format %d with %d distinct values" % (name, stored_format, len(distinct)))
        ours = build(subs, font, {})
        if ours != expected.get(lookup, {}):
            missing = set(expected.get(lookup, {})) ^ set(ours)
            differ = [g for g in ours if g in expected.get(lookup, {}) and ours[g] != expected[lookup][g]]
            problems.append("lookup %d: %d glyphs differ in coverage, %d in value (e.g. %s)"
                            % (lookup, len(missing), len(differ), (differ or sorted(missing))[:3]))
    for lookup in sorted(set(expected) - seen):
        problems.append("lookup %d: not written" % lookup)
    return problems


def main(argv):
    if len(argv) in (5, 6) and argv[1] == "check" and argv[5:] in ([], ["GPOS"], ["GSUB"], ["GSUBEXT"]):
        problems = check(*argv[2:])
    else:
        print(__doc__)
        return 2
    for line in problems:
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
