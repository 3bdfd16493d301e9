#!/usr/bin/python3
"""Oracle of "vtfont otl-subtables" for single positioning (GPOS type 1),
single substitution (GSUB type 1) and mark attachment (GPOS types 4 and 6).

  check FONT VTFONT DIR [GPOS|GSUB]
                          runs "otl-subtables FONT TABLE DIR --types 1"
                          (GPOS when no table is named) and checks per lookup
                          that fontTools decodes our subtables to the same
                          map as the font's own subtables (the first subtable
                          that covers a glyph wins): glyph -> (XPlacement,
                          YPlacement, XAdvance, YAdvance) for GPOS, glyph ->
                          substitute for GSUB; and that each of our subtables
                          is format 1 exactly when all its values (GSUB: all
                          deltas modulo 65536) are equal
  check-marks FONT VTFONT DIR
                          runs "otl-subtables FONT GPOS DIR --types 4,6" and
                          checks per lookup that fontTools decodes our
                          subtables to the same map as the font's own:
                          (mark glyph, base glyph) -> (mark anchor, base
                          anchor), for the pairs where both anchors exist,
                          the first subtable that has them winning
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


def single_subst_map(subtables, font, into):
    """Adds glyph id -> substitute id of SingleSubst subtables; earlier entries win."""
    for sub in subtables:
        for name, substitute in sub.mapping.items():
            into.setdefault(font.getGlyphID(name), font.getGlyphID(substitute))
    return into


def font_lookups(font, tag):
    result = {}
    extension = 9 if tag == "GPOS" else 7
    build = single_pos_map if tag == "GPOS" else single_subst_map
    for index, lookup in enumerate(font[tag].table.LookupList.Lookup):
        subs = [s.ExtSubTable if lookup.LookupType == extension else s for s in lookup.SubTable]
        if subs and subs[0].LookupType == 1:
            result[index] = build(subs, font, {})
    return result


def decode(path, font, tag):
    with open(path, "rb") as f:
        data = f.read()
    sub = otTables.SinglePos() if tag == "GPOS" else otTables.SingleSubst()
    sub.decompile(otBase.OTTableReader(data, tableTag=tag), font)
    return sub


def distinct_values(sub, font, tag):
    if tag == "GPOS":
        values = [sub.Value] if sub.Format == 1 else sub.Value
        return {value_tuple(v) for v in values}
    # fontTools hides the stored format behind its mapping; the delta is
    # what format 1 keeps.
    return {(font.getGlyphID(b) - font.getGlyphID(a)) % 65536 for a, b in sub.mapping.items()}


def check(font_path, vtfont, folder, tag="GPOS"):
    problems = []
    font = TTFont(font_path)
    subprocess.run([vtfont, "otl-subtables", font_path, tag, folder, "--types", "1"], check=True)
    with open(os.path.join(folder, "index.json")) as f:
        index = json.load(f)
    expected = font_lookups(font, tag)
    build = single_pos_map if tag == "GPOS" else single_subst_map
    seen = set()
    for entry in index:
        lookup = entry["lookup"]
        seen.add(lookup)
        subs = [decode(os.path.join(folder, name), font, tag) for name in entry["files"]]
        for name, sub in zip(entry["files"], subs):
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


MARK_KINDS = {
    4: ("MarkCoverage", "BaseCoverage", "MarkArray", "BaseArray", "BaseRecord", "BaseAnchor"),
    6: ("Mark1Coverage", "Mark2Coverage", "Mark1Array", "Mark2Array", "Mark2Record", "Mark2Anchor"),
}


def anchor_point(anchor):
    return None if anchor is None else (anchor.XCoordinate, anchor.YCoordinate)


def mark_attachment_map(subtables, kind, font, into):
    """Adds (mark id, base id) -> (mark anchor, base anchor) of MarkBasePos or
    MarkMarkPos subtables where both anchors exist; earlier entries win."""
    mark_cov, base_cov, mark_array, base_array, base_record, base_anchor = MARK_KINDS[kind]
    for sub in subtables:
        marks = [(font.getGlyphID(name), record.Class, anchor_point(record.MarkAnchor))
                 for name, record in zip(getattr(sub, mark_cov).glyphs, getattr(sub, mark_array).MarkRecord)]
        for name, record in zip(getattr(sub, base_cov).glyphs, getattr(getattr(sub, base_array), base_record)):
            base = font.getGlyphID(name)
            anchors = [anchor_point(a) for a in getattr(record, base_anchor)]
            for mark, klass, mark_point in marks:
                base_point = anchors[klass] if klass < len(anchors) else None
                if mark_point is not None and base_point is not None:
                    into.setdefault((mark, base), (mark_point, base_point))
    return into


def font_mark_lookups(font):
    result = {}
    for index, lookup in enumerate(font["GPOS"].table.LookupList.Lookup):
        subs = [s.ExtSubTable if lookup.LookupType == 9 else s for s in lookup.SubTable]
        if subs and subs[0].LookupType in MARK_KINDS:
            result[index] = mark_attachment_map(subs, subs[0].LookupType, font, {})
    return result


def check_marks(font_path, vtfont, folder):
    problems = []
    font = TTFont(font_path)
    subprocess.run([vtfont, "otl-subtables", font_path, "GPOS", folder, "--types", "4,6"], check=True)
    with open(os.path.join(folder, "index.json")) as f:
        index = json.load(f)
    expected = font_mark_lookups(font)
    seen = set()
    for entry in index:
        lookup, kind = entry["lookup"], entry["type"]
        seen.add(lookup)
        subs = []
        for name in entry["files"]:
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            sub = otTables.MarkBasePos() if kind == 4 else otTables.MarkMarkPos()
            sub.decompile(otBase.OTTableReader(data, tableTag="GPOS"), font)
            subs.append(sub)
        ours = mark_attachment_map(subs, kind, font, {})
        theirs = expected.get(lookup, {})
        if ours != theirs:
            missing = set(theirs) ^ set(ours)
            differ = [p for p in ours if p in theirs and ours[p] != theirs[p]]
            problems.append("lookup %d: %d pairs differ in coverage, %d in anchors (e.g. %s)"
                            % (lookup, len(missing), len(differ), (differ or sorted(missing))[:3]))
    for lookup in sorted(set(expected) - seen):
        problems.append("lookup %d: not written" % lookup)
    return problems


def main(argv):
    if len(argv) in (5, 6) and argv[1] == "check" and argv[5:] in ([], ["GPOS"], ["GSUB"]):
        problems = check(*argv[2:])
    elif len(argv) == 5 and argv[1] == "check-marks":
        problems = check_marks(*argv[2:])
    else:
        print(__doc__)
        return 2
    for line in problems:
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
