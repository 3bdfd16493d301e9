#!/usr/bin/python3
"""Oracle of "vtfont explore": which lookups name a glyph.

  lookups FONT GLYPH...   prints, per glyph, "GLYPH: TABLE INDEX, ..." with
                          the GSUB and GPOS lookups (by their index in the
                          table's LookupList) that name the glyph: a mapping,
                          ligature, alternate, coverage, context class or
                          pair of the glyph. A glyph only in a class 0 does
                          not count, nor does a class pair whose values are
                          all 0 (the layout model does not keep those).
  sample FONT N           prints N glyph names spread over the font's glyph
                          order that some lookup names, one a line.
"""
import sys

from fontTools.ttLib import TTFont


def unwrap(lookup):
    for sub in lookup.SubTable:
        kind = lookup.LookupType
        if hasattr(sub, "ExtSubTable"):
            kind, sub = sub.ExtensionLookupType, sub.ExtSubTable
        yield kind, sub


def nonzero(record):
    return any(getattr(v, f, 0) for v in (record.Value1, record.Value2) if v is not None
               for f in ("XPlacement", "YPlacement", "XAdvance", "YAdvance"))


def pair_glyphs(sub):
    if sub.Format == 1:
        result = set()
        for first, pairset in zip(sub.Coverage.glyphs, sub.PairSet):
            if pairset.PairValueRecord:
                result.add(first)
            result.update(r.SecondGlyph for r in pairset.PairValueRecord)
        return result
    c1_of = {g: sub.ClassDef1.classDefs.get(g, 0) for g in sub.Coverage.glyphs}
    rows = {c1 for c1 in c1_of.values()}
    used_columns = {c2 for c1 in rows for c2, rec in enumerate(sub.Class1Record[c1].Class2Record) if nonzero(rec)}
    result = {g for g, c1 in c1_of.items() if any(nonzero(r) for r in sub.Class1Record[c1].Class2Record)}
    result.update(g for g, c2 in sub.ClassDef2.classDefs.items() if c2 != 0 and c2 in used_columns)
    return result


def context_glyphs(sub):
    result = set()
    fmt = sub.Format
    if fmt == 3:
        for name in ("BacktrackCoverage", "InputCoverage", "LookAheadCoverage", "Coverage"):
            for cov in getattr(sub, name, None) or []:
                result.update(cov.glyphs)
        return result
    chained = hasattr(sub, "BacktrackClassDef") or hasattr(sub, "ChainSubRuleSet") or hasattr(sub, "ChainPosRuleSet")
    if fmt == 1:
        sets = getattr(sub, "ChainSubRuleSet", None) or getattr(sub, "ChainPosRuleSet", None) \
            or getattr(sub, "SubRuleSet", None) or getattr(sub, "PosRuleSet", None) or []
        for first, ruleset in zip(sub.Coverage.glyphs, sets):
            rules = (getattr(ruleset, "ChainSubRule", None) or getattr(ruleset, "ChainPosRule", None)
                     or getattr(ruleset, "SubRule", None) or getattr(ruleset, "PosRule", None) or []) if ruleset else []
            for rule in rules:
                result.add(first)
                for name in ("Backtrack", "Input", "LookAhead"):
                    result.update(getattr(rule, name, None) or [])
        return result
    if chained:
        defs = {"b": sub.BacktrackClassDef, "i": sub.InputClassDef, "l": sub.LookAheadClassDef}
        sets = getattr(sub, "ChainSubClassSet", None) or getattr(sub, "ChainPosClassSet", None) or []
    else:
        defs = {"b": None, "i": sub.ClassDef, "l": None}
        sets = getattr(sub, "SubClassSet", None) or getattr(sub, "PosClassSet", None) or []
    used = {"b": set(), "i": set(), "l": set()}
    for first, classset in enumerate(sets):
        if classset is None:
            continue
        rules = (getattr(classset, "ChainSubClassRule", None) or getattr(classset, "ChainPosClassRule", None)
                 or getattr(classset, "SubClassRule", None) or getattr(classset, "PosClassRule", None) or [])
        for rule in rules:
            used["i"].add(first)
            used["b"].update(getattr(rule, "Backtrack", None) or [])
            used["i"].update(getattr(rule, "Input", None) or getattr(rule, "Class", None) or [])
            used["l"].update(getattr(rule, "LookAhead", None) or [])
    for key, classdef in defs.items():
        if classdef is None:
            continue
        result.update(g for g, c in classdef.classDefs.items() if c != 0 and c in used[key])
    return result


def glyphs_named(tag, kind, sub):
    if tag == "GSUB":
        if kind == 1:
            return set(sub.mapping) | set(sub.mapping.values())
        if kind == 2:
            return set(sub.mapping) | {g for seq in sub.mapping.values() for g in seq}
        if kind == 3:
            return set(sub.alternates) | {g for alts in sub.alternates.values() for g in alts}
        if kind == 4:
            result = set()
            for first, ligatures in sub.ligatures.items():
                for lig in ligatures:
                    result.update([first, lig.LigGlyph] + list(lig.Component))
            return result
        if kind in (5, 6):
            return context_glyphs(sub)
        return set()
    if kind in (1, 3):
        return set(sub.Coverage.glyphs)
    if kind == 2:
        return pair_glyphs(sub)
    if kind in (4, 5, 6):
        bases = getattr(sub, "BaseCoverage", None) or getattr(sub, "LigatureCoverage", None) \
            or getattr(sub, "Mark2Coverage", None)
        marks = getattr(sub, "MarkCoverage", None) or sub.Mark1Coverage
        return set(marks.glyphs) | set(bases.glyphs)
    if kind in (7, 8):
        return context_glyphs(sub)
    return set()


def index(font):
    """glyph -> sorted ["TABLE INDEX", ...]"""
    result = {}
    for tag in ("GSUB", "GPOS"):
        if tag not in font:
            continue
        for i, lookup in enumerate(font[tag].table.LookupList.Lookup):
            named = set()
            for kind, sub in unwrap(lookup):
                named |= glyphs_named(tag, kind, sub)
            for g in named:
                result.setdefault(g, []).append("%s %d" % (tag, i))
    return result


def main(argv):
    if len(argv) >= 3 and argv[0] == "lookups":
        named = index(TTFont(argv[1]))
        for glyph in argv[2:]:
            print("%s: %s" % (glyph, ", ".join(named.get(glyph, []))))
        return 0
    if len(argv) == 3 and argv[0] == "sample":
        font = TTFont(argv[1])
        named = index(font)
        order = [g for g in font.getGlyphOrder() if g in named]
        count = int(argv[2])
        step = max(1, len(order) // count)
        for g in order[::step][:count]:
            print(g)
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
