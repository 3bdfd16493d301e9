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
  check-context FONT VTFONT DIR GSUB|GPOS
        the same for plain context lookups (GSUB type 5, GPOS type 7), which
        we read into the same rules and write as chaining subtables: the
        font's rules have no backtrack or lookahead, ours must have none
        either
  check-reverse FONT VTFONT DIR
        runs "otl-subtables FONT GSUB DIR --types 8" and checks per lookup
        that our subtables decode, in order, to the font's: backtrack and
        lookahead glyph sets and the glyph -> substitute map (the first
        mapping of a glyph wins), with the coverage ascending
  context-sample SOURCE OUT.ttf
        writes a copy of SOURCE (any font with the glyphs a-f and A-F) whose
        GSUB holds plain context lookups of formats 1 to 3 and a reverse
        chaining lookup, and whose GPOS holds plain context lookups of
        formats 1 to 3, all under 'calt' and 'kern' of DFLT and latn
Prints one line per disagreement; nothing when all agree.
"""
import os
import sys
import tempfile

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


def add_plain_rules(sub, font, glyph_count, into):
    """Appends glyph id -> [rule, ...] of one plain Context subtable, as
    rules without backtrack and lookahead."""
    gid = font.getGlyphID
    kind = "Pos" if type(sub).__name__ == "ContextPos" else "Sub"
    part = "Pos" if kind == "Pos" else "Subst"
    if sub.Format == 1:
        for name, rule_set in zip(sub.Coverage.glyphs, getattr(sub, kind + "RuleSet", None) or []):
            for rule in (getattr(rule_set, kind + "Rule", None) or []) if rule_set else []:
                into.setdefault(gid(name), []).append(
                    ((), tuple(frozenset([gid(n)]) for n in rule.Input), (), records(rule)))
    elif sub.Format == 2:
        classes = class_sets(sub.ClassDef, glyph_count, font)
        input_of = sub.ClassDef.classDefs if sub.ClassDef else {}
        sets = getattr(sub, kind + "ClassSet", None) or []
        for name in sub.Coverage.glyphs:
            value = input_of.get(name, 0)
            if value >= len(sets) or sets[value] is None:
                continue
            for rule in getattr(sets[value], kind + "ClassRule", None) or []:
                into.setdefault(gid(name), []).append(
                    ((), tuple(classes.get(v, frozenset()) for v in rule.Class), (), records(rule)))
    elif sub.Format == 3 and sub.Coverage:
        rule = ((), tuple(frozenset(gid(n) for n in c.glyphs) for c in sub.Coverage[1:]), (), records(sub))
        for name in sub.Coverage[0].glyphs:
            into.setdefault(gid(name), []).append(rule)
    return into


def font_lookups(font, tag, chaining, plain=False):
    result = {}
    glyph_count = len(font.getGlyphOrder())
    for index, subs in font_subtables(font, tag, (chaining,)).items():
        rules = {}
        for sub in subs:
            (add_plain_rules if plain else add_rules)(sub, font, glyph_count, rules)
        result[index] = rules
    return result


def decode(folder, name, font, tag):
    sub = otTables.ChainContextPos() if tag == "GPOS" else otTables.ChainContextSubst()
    return decompile(read_file(folder, name), sub, tag, font)


def describe(rules):
    if rules is None:
        return "none"
    return "; ".join("%d/%d/%d %s" % (len(b), len(i) + 1, len(a), list(r)) for b, i, a, r in rules)


def check(font_path, vtfont, folder, tag, plain=False):
    problems = []
    font = TTFont(font_path)
    if plain:
        chaining = 7 if tag == "GPOS" else 5
    else:
        chaining = 8 if tag == "GPOS" else 6
    index = run_subtables(vtfont, font_path, tag, folder, (chaining,))
    expected = font_lookups(font, tag, chaining, plain)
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


def reverse_subtables(subs, font):
    """Per subtable: backtrack sets, lookahead sets, glyph -> substitute."""
    gid = font.getGlyphID
    result = []
    for sub in subs:
        mapping = {}
        for name, substitute in zip(sub.Coverage.glyphs, sub.Substitute):
            mapping.setdefault(gid(name), gid(substitute))
        result.append((tuple(frozenset(gid(n) for n in c.glyphs) for c in sub.BacktrackCoverage),
                       tuple(frozenset(gid(n) for n in c.glyphs) for c in sub.LookAheadCoverage), mapping))
    return result


def check_reverse(font_path, vtfont, folder):
    problems = []
    font = TTFont(font_path)
    index = run_subtables(vtfont, font_path, "GSUB", folder, (8,))
    expected = {i: reverse_subtables(subs, font) for i, subs in font_subtables(font, "GSUB", (8,)).items()}
    seen = set()
    for entry in index:
        lookup = entry["lookup"]
        seen.add(lookup)
        subs = [decompile(read_file(folder, name), otTables.ReverseChainSingleSubst(), "GSUB", font)
                for name in entry["files"]]
        for k, sub in enumerate(subs):
            ids = [font.getGlyphID(n) for n in sub.Coverage.glyphs]
            if ids != sorted(set(ids)):
                problems.append("lookup %d subtable %d: coverage not ascending: %s" % (lookup, k, ids))
        ours = reverse_subtables(subs, font)
        if ours != expected.get(lookup):
            problems.append("lookup %d: ours %s, font %s" % (lookup, ours, expected.get(lookup)))
    return problems + not_written(expected, seen)


GSUB_SAMPLE = """
<Lookup index="0"><LookupType value="1"/><LookupFlag value="0"/>
  <SingleSubst index="0"><Substitution in="a" out="A"/><Substitution in="b" out="B"/>
    <Substitution in="c" out="C"/><Substitution in="d" out="D"/><Substitution in="e" out="E"/></SingleSubst>
</Lookup>
<Lookup index="1"><LookupType value="1"/><LookupFlag value="0"/>
  <SingleSubst index="0"><Substitution in="f" out="F"/></SingleSubst>
</Lookup>
<Lookup index="2"><LookupType value="5"/><LookupFlag value="0"/>
  <ContextSubst index="0" Format="1">
    <Coverage><Glyph value="a"/><Glyph value="b"/></Coverage>
    <SubRuleSet index="0">
      <SubRule index="0"><Input index="0" value="b"/>
        <SubstLookupRecord index="0"><SequenceIndex value="1"/><LookupListIndex value="0"/></SubstLookupRecord>
      </SubRule>
      <SubRule index="1"><Input index="0" value="c"/><Input index="1" value="d"/>
        <SubstLookupRecord index="0"><SequenceIndex value="0"/><LookupListIndex value="0"/></SubstLookupRecord>
        <SubstLookupRecord index="1"><SequenceIndex value="2"/><LookupListIndex value="1"/></SubstLookupRecord>
      </SubRule>
    </SubRuleSet>
    <SubRuleSet index="1">
      <SubRule index="0"><Input index="0" value="a"/>
        <SubstLookupRecord index="0"><SequenceIndex value="0"/><LookupListIndex value="0"/></SubstLookupRecord>
      </SubRule>
    </SubRuleSet>
  </ContextSubst>
</Lookup>
<Lookup index="3"><LookupType value="5"/><LookupFlag value="0"/>
  <ContextSubst index="0" Format="2">
    <Coverage><Glyph value="a"/><Glyph value="b"/><Glyph value="c"/></Coverage>
    <ClassDef><ClassDef glyph="a" class="1"/><ClassDef glyph="b" class="1"/><ClassDef glyph="c" class="2"/>
      <ClassDef glyph="d" class="3"/></ClassDef>
    <SubClassSet index="0" empty="1"/>
    <SubClassSet index="1">
      <SubClassRule index="0"><Class index="0" value="2"/>
        <SubstLookupRecord index="0"><SequenceIndex value="0"/><LookupListIndex value="0"/></SubstLookupRecord>
      </SubClassRule>
      <SubClassRule index="1"><Class index="0" value="0"/>
        <SubstLookupRecord index="0"><SequenceIndex value="1"/><LookupListIndex value="1"/></SubstLookupRecord>
      </SubClassRule>
    </SubClassSet>
    <SubClassSet index="2">
      <SubClassRule index="0"><Class index="0" value="3"/><Class index="1" value="1"/>
        <SubstLookupRecord index="0"><SequenceIndex value="2"/><LookupListIndex value="0"/></SubstLookupRecord>
      </SubClassRule>
    </SubClassSet>
  </ContextSubst>
</Lookup>
<Lookup index="4"><LookupType value="5"/><LookupFlag value="0"/>
  <ContextSubst index="0" Format="3">
    <Coverage index="0"><Glyph value="a"/><Glyph value="b"/></Coverage>
    <Coverage index="1"><Glyph value="c"/></Coverage>
    <Coverage index="2"><Glyph value="d"/><Glyph value="e"/></Coverage>
    <SubstLookupRecord index="0"><SequenceIndex value="1"/><LookupListIndex value="0"/></SubstLookupRecord>
  </ContextSubst>
</Lookup>
<Lookup index="5"><LookupType value="8"/><LookupFlag value="0"/>
  <ReverseChainSingleSubst index="0" Format="1">
    <Coverage><Glyph value="a"/><Glyph value="b"/><Glyph value="e"/></Coverage>
    <BacktrackCoverage index="0"><Glyph value="c"/></BacktrackCoverage>
    <LookAheadCoverage index="0"><Glyph value="d"/><Glyph value="e"/></LookAheadCoverage>
    <LookAheadCoverage index="1"><Glyph value="f"/></LookAheadCoverage>
    <Substitute index="0" value="A"/><Substitute index="1" value="B"/><Substitute index="2" value="E"/>
  </ReverseChainSingleSubst>
  <ReverseChainSingleSubst index="1" Format="1">
    <Coverage><Glyph value="f"/></Coverage>
    <Substitute index="0" value="F"/>
  </ReverseChainSingleSubst>
</Lookup>
"""

GPOS_SAMPLE = """
<Lookup index="0"><LookupType value="1"/><LookupFlag value="0"/>
  <SinglePos index="0" Format="1"><Coverage><Glyph value="a"/><Glyph value="b"/><Glyph value="c"/></Coverage>
    <ValueFormat value="4"/><Value XAdvance="100"/></SinglePos>
</Lookup>
<Lookup index="1"><LookupType value="7"/><LookupFlag value="0"/>
  <ContextPos index="0" Format="1">
    <Coverage><Glyph value="a"/></Coverage>
    <PosRuleSet index="0">
      <PosRule index="0"><Input index="0" value="b"/>
        <PosLookupRecord index="0"><SequenceIndex value="1"/><LookupListIndex value="0"/></PosLookupRecord>
      </PosRule>
    </PosRuleSet>
  </ContextPos>
</Lookup>
<Lookup index="2"><LookupType value="7"/><LookupFlag value="0"/>
  <ContextPos index="0" Format="2">
    <Coverage><Glyph value="a"/><Glyph value="b"/><Glyph value="c"/></Coverage>
    <ClassDef><ClassDef glyph="a" class="1"/><ClassDef glyph="b" class="1"/><ClassDef glyph="c" class="2"/></ClassDef>
    <PosClassSet index="0" empty="1"/>
    <PosClassSet index="1">
      <PosClassRule index="0"><Class index="0" value="2"/>
        <PosLookupRecord index="0"><SequenceIndex value="0"/><LookupListIndex value="0"/></PosLookupRecord>
      </PosClassRule>
      <PosClassRule index="1"><Class index="0" value="0"/>
        <PosLookupRecord index="0"><SequenceIndex value="1"/><LookupListIndex value="0"/></PosLookupRecord>
      </PosClassRule>
    </PosClassSet>
  </ContextPos>
</Lookup>
<Lookup index="3"><LookupType value="7"/><LookupFlag value="0"/>
  <ContextPos index="0" Format="3">
    <Coverage index="0"><Glyph value="a"/><Glyph value="b"/></Coverage>
    <Coverage index="1"><Glyph value="c"/></Coverage>
    <PosLookupRecord index="0"><SequenceIndex value="0"/><LookupListIndex value="0"/></PosLookupRecord>
  </ContextPos>
</Lookup>
"""


def layout_table(tag, feature, lookups, used):
    """A whole GSUB or GPOS in ttx form: DFLT and latn with one feature."""
    indices = "".join('<LookupListIndex index="%d" value="%d"/>' % (i, v) for i, v in enumerate(used))
    scripts = "".join(
        '<ScriptRecord index="%d"><ScriptTag value="%s"/><Script><DefaultLangSys>'
        '<ReqFeatureIndex value="65535"/><FeatureIndex index="0" value="0"/></DefaultLangSys></Script></ScriptRecord>'
        % (i, script) for i, script in enumerate(("DFLT", "latn")))
    return ('<%s><Version value="0x00010000"/><ScriptList>%s</ScriptList><FeatureList><FeatureRecord index="0">'
            '<FeatureTag value="%s"/><Feature>%s</Feature></FeatureRecord></FeatureList>'
            '<LookupList>%s</LookupList></%s>' % (tag, scripts, feature, indices, lookups, tag))


def write_context_sample(source, out):
    font = TTFont(source)
    for tag in ("GSUB", "GPOS", "kern", "morx", "mort"):
        if tag in font:
            del font[tag]
    xml = ('<?xml version="1.0" encoding="UTF-8"?><ttFont sfntVersion="\\x00\\x01\\x00\\x00" ttLibVersion="4.0">'
           + layout_table("GSUB", "calt", GSUB_SAMPLE, [2, 3, 4, 5])
           + layout_table("GPOS", "kern", GPOS_SAMPLE, [1, 2, 3]) + "</ttFont>")
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "layout.ttx")
        with open(path, "w") as f:
            f.write(xml)
        font.importXML(path)
    font.save(out)
    return []


def main(argv):
    if len(argv) == 6 and argv[1] == "check" and argv[5] in ("GSUB", "GPOS"):
        problems = check(*argv[2:])
    elif len(argv) == 6 and argv[1] == "check-context" and argv[5] in ("GSUB", "GPOS"):
        problems = check(*argv[2:], plain=True)
    elif len(argv) == 5 and argv[1] == "check-reverse":
        problems = check_reverse(*argv[2:])
    elif len(argv) == 4 and argv[1] == "context-sample":
        problems = write_context_sample(*argv[2:])
    else:
        print(__doc__)
        return 2
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
