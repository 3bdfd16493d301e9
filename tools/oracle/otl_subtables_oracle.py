#!/usr/bin/python3
"""Oracle of "vtfont otl-subtables" for single and pair positioning, cursive
and mark attachment (GPOS types 1 to 6) and single, multiple, alternate and
ligature substitution (GSUB types 1 to 4, extension lookups unwrapped).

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
  pairs FONT VTFONT DIR   runs "otl-subtables FONT GPOS DIR --types 2" and
                          checks per lookup that our subtables give every
                          glyph pair the same two values as the font's: the
                          first subtable that takes a pair wins, and a class
                          based subtable takes every pair whose first glyph
                          it covers
  pair-sample OUT.ttf      writes a small font whose kerning lookup has glyph
                          subtables before class subtables, so that a class
                          subtable takes pairs a later subtable also lists
  check-marks FONT VTFONT DIR
                          runs "otl-subtables FONT GPOS DIR --types 4,6" and
                          checks per lookup that fontTools decodes our
                          subtables to the same map as the font's own:
                          (mark glyph, base glyph) -> (mark anchor, base
                          anchor), for the pairs where both anchors exist,
                          the first subtable that has them winning
  check-cursive-ligature FONT VTFONT DIR
                          runs "otl-subtables FONT GPOS DIR --types 3,5" and
                          checks per lookup that fontTools decodes our
                          subtables to the same map as the font's own: for
                          cursive attachment glyph -> (entry anchor, exit
                          anchor), for mark-to-ligature (mark glyph, ligature
                          glyph, component) -> (mark anchor, component
                          anchor) where both anchors exist; the first
                          subtable that has a key winning
Prints one line per disagreement; nothing when all agree.
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables

from otl_subtables_run import decompile, font_subtables, not_written, read_file, report, run_subtables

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
    build = single_pos_map if tag == "GPOS" else gsub_map
    # The first subtable fixes the type of all.
    return {index: build([s for s in subs if s.LookupType == subs[0].LookupType], font, {})
            for index, subs in font_subtables(font, tag, types).items()}


def decode(data, font, tag, kind):
    sub = otTables.SinglePos() if tag == "GPOS" else GSUB_CLASSES[kind]()
    return decompile(data, sub, tag, font)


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
    index = run_subtables(vtfont, font_path, tag, folder, types)
    expected = font_lookups(font, tag, types)
    build = single_pos_map if tag == "GPOS" else gsub_map
    seen = set()
    for entry in index:
        lookup = entry["lookup"]
        seen.add(lookup)
        datas = [read_file(folder, name) for name in entry["files"]]
        subs = [decode(data, font, tag, entry["type"]) for data in datas]
        for name, data, sub in zip(entry["files"] if entry["type"] == 1 else [], datas, subs):
            stored_format = int.from_bytes(data[:2], "big")
            distinct = distinct_values(sub, font, tag)
            if (stored_format == 1) != (len(distinct) <= 1):
                problems.append("%s: format %d with %d distinct values" % (name, stored_format, len(distinct)))
        ours = build(subs, font, {})
        if ours != expected.get(lookup, {}):
            missing = set(expected.get(lookup, {})) ^ set(ours)
            differ = [g for g in ours if g in expected.get(lookup, {}) and ours[g] != expected[lookup][g]]
            problems.append("lookup %d: %d glyphs differ in coverage, %d in value (e.g. %s)"
                            % (lookup, len(missing), len(differ), (differ or sorted(missing))[:3]))
    return problems + not_written(expected, seen)


ZERO_PAIR = ((0, 0, 0, 0), (0, 0, 0, 0))


def pair_values(record):
    return (value_tuple(getattr(record, "Value1", None)), value_tuple(getattr(record, "Value2", None)))


def pair_pos_map(subtables, font):
    """First glyph id -> (second glyph id -> values, values of every other
    second glyph). A format 1 subtable adds the pairs not yet decided; a
    format 2 subtable decides every pair of a first glyph it covers."""
    taken = {}
    for sub in subtables:
        if sub.Format == 1:
            for name, pair_set in zip(sub.Coverage.glyphs, sub.PairSet):
                explicit, rest = taken.setdefault(font.getGlyphID(name), ({}, [None]))
                if rest[0] is not None:
                    continue
                for record in pair_set.PairValueRecord:
                    explicit.setdefault(font.getGlyphID(record.SecondGlyph), pair_values(record))
        elif sub.Format == 2:
            first_classes = sub.ClassDef1.classDefs if sub.ClassDef1 else {}
            second_classes = sub.ClassDef2.classDefs if sub.ClassDef2 else {}
            for name in sub.Coverage.glyphs:
                explicit, rest = taken.setdefault(font.getGlyphID(name), ({}, [None]))
                if rest[0] is not None:
                    continue
                row = sub.Class1Record[first_classes.get(name, 0)].Class2Record
                for second, c2 in second_classes.items():
                    if 0 < c2 < len(row):
                        explicit.setdefault(font.getGlyphID(second), pair_values(row[c2]))
                rest[0] = pair_values(row[0])
    result = {}
    for first, (explicit, rest) in taken.items():
        other = rest[0] or ZERO_PAIR
        differing = {g: v for g, v in explicit.items() if v != other}
        if differing or other != ZERO_PAIR:
            result[first] = (differing, other)
    return result


def check_pairs(font_path, vtfont, folder):
    problems = []
    font = TTFont(font_path)
    index = run_subtables(vtfont, font_path, "GPOS", folder, (2,))
    expected = {number: pair_pos_map(subs, font) for number, subs in font_subtables(font, "GPOS", (2,)).items()}
    seen = set()
    for entry in index:
        lookup = entry["lookup"]
        seen.add(lookup)
        subs = []
        for name in entry["files"]:
            data = read_file(folder, name)
            if len(data) > 0xFFFF:
                problems.append("%s: %d bytes" % (name, len(data)))
            subs.append(decompile(data, otTables.PairPos(), "GPOS", font))
        ours = pair_pos_map(subs, font)
        theirs = expected.get(lookup, {})
        if ours != theirs:
            differ = sorted(g for g in set(ours) | set(theirs) if ours.get(g) != theirs.get(g))
            g = differ[0]
            problems.append("lookup %d: %d first glyphs differ, e.g. glyph %d: ours %.300s, font %.300s"
                            % (lookup, len(differ), g, ours.get(g), theirs.get(g)))
    return problems + not_written(expected, seen)


SAMPLE_KERNING = """
@L = [A Agrave];
@R = [V W];
feature kern {
    pos @L @R -30;
    pos T o -15;
    subtable;
    pos A X -50;
    pos T X -20;
    pos Agrave <0 0 -5 0> o <3 0 0 0>;
    pos [T Agrave] [X V] -7;
} kern;
"""


def write_pair_sample(path):
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    glyphs = [".notdef", "A", "Agrave", "T", "V", "W", "o", "X"]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(glyphs)
    builder.setupCharacterMap({0x41: "A", 0xC0: "Agrave", 0x54: "T", 0x56: "V", 0x57: "W", 0x6F: "o", 0x58: "X"})
    builder.setupGlyf({g: TTGlyphPen(None).glyph() for g in glyphs})
    builder.setupHorizontalMetrics({g: (500, 0) for g in glyphs})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupOS2()
    builder.setupPost()
    builder.setupNameTable({"familyName": "Pairs", "styleName": "Regular"})
    # feaLib puts the glyph pairs first: Agrave X then meets the class
    # subtable of [A Agrave] before the one that lists it with -7.
    addOpenTypeFeaturesFromString(builder.font, SAMPLE_KERNING)
    builder.save(path)
    return []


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
    return {index: mark_attachment_map(subs, subs[0].LookupType, font, {})
            for index, subs in font_subtables(font, "GPOS", MARK_KINDS).items()}


def check_marks(font_path, vtfont, folder):
    problems = []
    font = TTFont(font_path)
    index = run_subtables(vtfont, font_path, "GPOS", folder, MARK_KINDS)
    expected = font_mark_lookups(font)
    seen = set()
    for entry in index:
        lookup, kind = entry["lookup"], entry["type"]
        seen.add(lookup)
        subs = []
        for name in entry["files"]:
            sub = otTables.MarkBasePos() if kind == 4 else otTables.MarkMarkPos()
            subs.append(decompile(read_file(folder, name), sub, "GPOS", font))
        ours = mark_attachment_map(subs, kind, font, {})
        theirs = expected.get(lookup, {})
        if ours != theirs:
            missing = set(theirs) ^ set(ours)
            differ = [p for p in ours if p in theirs and ours[p] != theirs[p]]
            problems.append("lookup %d: %d pairs differ in coverage, %d in anchors (e.g. %s)"
                            % (lookup, len(missing), len(differ), (differ or sorted(missing))[:3]))
    return problems + not_written(expected, seen)


def cursive_map(subtables, font, into):
    """Adds glyph id -> (entry anchor, exit anchor) of CursivePos subtables."""
    for sub in subtables:
        for name, record in zip(sub.Coverage.glyphs, sub.EntryExitRecord):
            into.setdefault(font.getGlyphID(name), (anchor_point(record.EntryAnchor), anchor_point(record.ExitAnchor)))
    return into


def ligature_map(subtables, font, into):
    """Adds (mark id, ligature id, component) -> (mark anchor, component
    anchor) of MarkLigPos subtables where both anchors exist."""
    for sub in subtables:
        marks = [(font.getGlyphID(name), record.Class, anchor_point(record.MarkAnchor))
                 for name, record in zip(sub.MarkCoverage.glyphs, sub.MarkArray.MarkRecord)]
        for name, attach in zip(sub.LigatureCoverage.glyphs, sub.LigatureArray.LigatureAttach):
            ligature = font.getGlyphID(name)
            for component, record in enumerate(attach.ComponentRecord):
                anchors = [anchor_point(a) for a in record.LigatureAnchor]
                for mark, klass, mark_point in marks:
                    point = anchors[klass] if klass < len(anchors) else None
                    if mark_point is not None and point is not None:
                        into.setdefault((mark, ligature, component), (mark_point, point))
    return into


CURSIVE_LIGATURE_KINDS = {3: (cursive_map, otTables.CursivePos), 5: (ligature_map, otTables.MarkLigPos)}


def check_cursive_ligature(font_path, vtfont, folder):
    problems = []
    font = TTFont(font_path)
    index = run_subtables(vtfont, font_path, "GPOS", folder, CURSIVE_LIGATURE_KINDS)
    expected = {number: CURSIVE_LIGATURE_KINDS[subs[0].LookupType][0](subs, font, {})
                for number, subs in font_subtables(font, "GPOS", CURSIVE_LIGATURE_KINDS).items()}
    seen = set()
    for entry in index:
        lookup = entry["lookup"]
        seen.add(lookup)
        build, table = CURSIVE_LIGATURE_KINDS[entry["type"]]
        subs = [decompile(read_file(folder, name), table(), "GPOS", font) for name in entry["files"]]
        ours = build(subs, font, {})
        theirs = expected.get(lookup, {})
        if ours != theirs:
            missing = set(theirs) ^ set(ours)
            differ = [k for k in ours if k in theirs and ours[k] != theirs[k]]
            problems.append("lookup %d: %d keys differ in coverage, %d in anchors (e.g. %s)"
                            % (lookup, len(missing), len(differ), (differ or sorted(missing))[:3]))
    return problems + not_written(expected, seen)


def main(argv):
    if len(argv) == 3 and argv[1] == "pair-sample":
        problems = write_pair_sample(argv[2])
    elif len(argv) == 5 and argv[1] == "pairs":
        problems = check_pairs(*argv[2:])
    elif len(argv) in (5, 6) and argv[1] == "check" and argv[5:] in ([], ["GPOS"], ["GSUB"], ["GSUBEXT"]):
        problems = check(*argv[2:])
    elif len(argv) == 5 and argv[1] == "check-marks":
        problems = check_marks(*argv[2:])
    elif len(argv) == 5 and argv[1] == "check-cursive-ligature":
        problems = check_cursive_ligature(*argv[2:])
    else:
        print(__doc__)
        return 2
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
