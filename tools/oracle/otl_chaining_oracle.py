#!/usr/bin/python3
"""Oracle of "vtfont otl-subtables" for chaining context lookups (GSUB type
6, GPOS type 8).

  check FONT VTFONT DIR GSUB|GPOS
        runs "otl-subtables FONT TABLE DIR --types 6|8" and checks per lookup
        that fontTools decodes our subtables to the same rules as the font's
        own: per first input glyph, the ordered list across the lookup's
        subtables of its rules, each rule given as the glyph sets of its
        backtrack positions, of its input positions after the first and of
        its lookahead positions (class 0 expanded to every glyph the class
        definition leaves out), with its (sequence index, lookup index)
        records.
Prints one line per disagreement; nothing when all agree.
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables

from otl_subtables_run import decompile, font_subtables, not_written, read_file, report, run_subtables


def records(rule):
    found = getattr(rule, "SubstLookupRecord", None)
    if found is None:
        found = getattr(rule, "PosLookupRecord", None) or []
    return tuple((r.SequenceIndex, r.LookupListIndex) for r in found)


def class_sets(class_def, glyph_count, font):
    """Class value -> frozenset of glyph ids; value 0 is what the others leave out."""
    by_value = {}
    for name, value in (class_def.classDefs if class_def else {}).items():
        by_value.setdefault(value, set()).add(font.getGlyphID(name))
    listed = set().union(*by_value.values()) if by_value else set()
    result = {value: frozenset(ids) for value, ids in by_value.items()}
    result[0] = frozenset(set(range(glyph_count)) - listed)
    return result


def add_rules(sub, font, glyph_count, into):
    """Appends glyph id -> [rule, ...] of one ChainContext subtable."""
    gid = font.getGlyphID
    if sub.Format == 1:
        sets = getattr(sub, "ChainSubRuleSet", None) or getattr(sub, "ChainPosRuleSet", None) or []
        for name, rule_set in zip(sub.Coverage.glyphs, sets):
            if rule_set is None:
                continue
            rules = getattr(rule_set, "ChainSubRule", None) or getattr(rule_set, "ChainPosRule", None) or []
            for rule in rules:
                one = lambda names: tuple(frozenset([gid(n)]) for n in names)
                into.setdefault(gid(name), []).append(
                    (one(rule.Backtrack), one(rule.Input), one(rule.LookAhead), records(rule)))
    elif sub.Format == 2:
        back = class_sets(sub.BacktrackClassDef, glyph_count, font)
        inp = class_sets(sub.InputClassDef, glyph_count, font)
        ahead = class_sets(sub.LookAheadClassDef, glyph_count, font)
        input_of = sub.InputClassDef.classDefs if sub.InputClassDef else {}
        sets = getattr(sub, "ChainSubClassSet", None) or getattr(sub, "ChainPosClassSet", None) or []
        empty = frozenset()
        for name in sub.Coverage.glyphs:
            value = input_of.get(name, 0)
            if value >= len(sets) or sets[value] is None:
                continue
            rule_set = sets[value]
            rules = getattr(rule_set, "ChainSubClassRule", None) or getattr(rule_set, "ChainPosClassRule", None) or []
            for rule in rules:
                into.setdefault(gid(name), []).append(
                    (tuple(back.get(v, empty) for v in rule.Backtrack),
                     tuple(inp.get(v, empty) for v in rule.Input),
                     tuple(ahead.get(v, empty) for v in rule.LookAhead), records(rule)))
    elif sub.Format == 3:
        cover = lambda coverages: tuple(frozenset(gid(n) for n in c.glyphs) for c in coverages)
        if not sub.InputCoverage:
            return into
        rule = (cover(sub.BacktrackCoverage), cover(sub.InputCoverage[1:]), cover(sub.LookAheadCoverage),
                records(sub))
        for name in sub.InputCoverage[0].glyphs:
            into.setdefault(gid(name), []).append(rule)
    return into


def font_lookups(font, tag, chaining):
    result = {}
    glyph_count = len(font.getGlyphOrder())
    for index, subs in font_subtables(font, tag, (chaining,)).items():
        rules = {}
        for sub in subs:
            add_rules(sub, font, glyph_count, rules)
        result[index] = rules
    return result


def decode(folder, name, font, tag):
    sub = otTables.ChainContextPos() if tag == "GPOS" else otTables.ChainContextSubst()
    return decompile(read_file(folder, name), sub, tag, font)


def describe(rules):
    if rules is None:
        return "none"
    return "; ".join("%d/%d/%d %s" % (len(b), len(i) + 1, len(a), list(r)) for b, i, a, r in rules)


def check(font_path, vtfont, folder, tag):
    problems = []
    font = TTFont(font_path)
    chaining = 8 if tag == "GPOS" else 6
    index = run_subtables(vtfont, font_path, tag, folder, (chaining,))
    expected = font_lookups(font, tag, chaining)
    glyph_count = len(font.getGlyphOrder())
    seen = set()
    for entry in index:
        lookup = entry["lookup"]
        seen.add(lookup)
        ours = {}
        for name in entry["files"]:
            add_rules(decode(folder, name, font, tag), font, glyph_count, ours)
        theirs = expected.get(lookup, {})
        if ours == theirs:
            continue
        differ = sorted(g for g in set(ours) | set(theirs) if ours.get(g) != theirs.get(g))
        first = differ[0]
        problems.append("lookup %d: %d first glyphs differ, e.g. glyph %d: ours %s, font %s"
                        % (lookup, len(differ), first, describe(ours.get(first)), describe(theirs.get(first))))
    return problems + not_written(expected, seen)


def main(argv):
    if len(argv) == 6 and argv[1] == "check" and argv[5] in ("GSUB", "GPOS"):
        problems = check(*argv[2:])
    else:
        print(__doc__)
        return 2
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
