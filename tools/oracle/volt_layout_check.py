#!/usr/bin/python3
"""Oracle of "vtfont fea-compile --lang volt" on a whole VOLT project:
contexts, split lookups, positioning and mark attachment included. The
project is compiled onto the base font that volt_gsub_check.py makes from
its glyph definitions, and compared with what feaLib builds from the
project's feature-file conversion (a class in a multiple substitution's
output written out glyph by glyph, as Debian's feaLib needs).

  check VTFONT VTP FEA   prints one line per part: "GSUB: the same",
                         "GPOS: the same", "GDEF classes: the same",
                         "shaping: the same (N texts)", or what differs

What is compared, in glyph IDs, the lookups as a set (type, flag word,
filtering set; a context lookup and the lookup it calls stand in each
compiler's own order, and nested records and features name the content
of the lookup they call): substitutions as mappings, contextual rules as
glyph sets per position with their nested lookup records, pairs as glyph
pairs with their values (zero pairs left out), single adjustments per
glyph, mark attachments as (base, mark) with both anchors, cursive
attachments per glyph; features per script and language system; GDEF
glyph classes. The subtable boundaries are the writer's choice and not
compared. Shaping compares hb-shape's glyphs and positions of both fonts
on texts of digits and slashes with every feature of the project on.
"""
import itertools
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from volt_gsub_check import base_font, gdef_classes, read_text  # noqa: E402

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

TEXTS = ["1/2", "12/34", "3 1/4", "123/4567", "1/23456789", "0/0", "9/8/7", "2024", "1/", "/2", "10/10 5/6"]


def expanded_fea(fea_text):
    classes = dict(re.findall(r"^(@\w[\w.]*)\s*=\s*\[([^\]]*)\];", fea_text, re.M))
    lines = []
    for line in fea_text.split("\n"):
        multiple = re.match(r"(\s*sub\s+)(@\S+)(\s+by\s+)(.*);", line)
        if multiple and any(w.startswith("@") for w in multiple.group(4).split()):
            for i, glyph in enumerate(classes[multiple.group(2)].split()):
                outputs = [classes[w].split()[i] if w.startswith("@") else w for w in multiple.group(4).split()]
                lines.append("%s%s%s%s;" % (multiple.group(1), glyph, multiple.group(3), " ".join(outputs)))
        else:
            lines.append(line)
    return "\n".join(lines)


def value(record):
    if record is None:
        return (0, 0, 0, 0)
    return tuple(getattr(record, name, 0) or 0 for name in ("XPlacement", "YPlacement", "XAdvance", "YAdvance"))


def anchor(record):
    return None if record is None else (record.XCoordinate, record.YCoordinate)


def class_sets(class_def, coverage, glyph_count, ids):
    """Class value -> glyph set; class 0 is every glyph no class holds."""
    sets = {}
    for glyph, number in (class_def.classDefs if class_def else {}).items():
        sets.setdefault(number, set()).add(ids[glyph])
    named = set().union(*sets.values()) if sets else set()
    sets[0] = set(range(glyph_count)) - named
    if coverage is not None:
        covered = {ids[g] for g in coverage}
        sets = {k: v & covered for k, v in sets.items()}
    return {k: frozenset(v) for k, v in sets.items()}


def records(rule):
    found = getattr(rule, "SubstLookupRecord", None) or getattr(rule, "PosLookupRecord", None) or []
    return tuple((r.SequenceIndex, r.LookupListIndex) for r in found)


def context_rules(sub, ids, glyph_count):
    """(backtrack, input, lookahead, records) with one glyph set per position."""
    single = lambda names: tuple(frozenset([ids[g]]) for g in names)
    if sub.Format == 3:
        sets = lambda coverages: tuple(frozenset(ids[g] for g in c.glyphs) for c in coverages)
        return [(sets(sub.BacktrackCoverage), sets(sub.InputCoverage), sets(sub.LookAheadCoverage), records(sub))]
    rules = []
    if sub.Format == 1:
        for first, rule_set in zip(sub.Coverage.glyphs, getattr(sub, "ChainSubRuleSet", None) or getattr(sub, "ChainPosRuleSet", None) or []):
            for rule in (getattr(rule_set, "ChainSubRule", None) or getattr(rule_set, "ChainPosRule", None) or []):
                rules.append((single(rule.Backtrack), single([first] + list(rule.Input)), single(rule.LookAhead),
                              records(rule)))
        return rules
    back = class_sets(sub.BacktrackClassDef, None, glyph_count, ids)
    inner = class_sets(sub.InputClassDef, None, glyph_count, ids)
    first = class_sets(sub.InputClassDef, sub.Coverage.glyphs, glyph_count, ids)
    ahead = class_sets(sub.LookAheadClassDef, None, glyph_count, ids)
    for number, rule_set in enumerate(getattr(sub, "ChainSubClassSet", None) or getattr(sub, "ChainPosClassSet", None) or []):
        if rule_set is None:
            continue
        for rule in (getattr(rule_set, "ChainSubClassRule", None) or getattr(rule_set, "ChainPosClassRule", None) or []):
            rules.append((tuple(back[c] for c in rule.Backtrack), (first[number],) + tuple(inner[c] for c in rule.Input),
                          tuple(ahead[c] for c in rule.LookAhead), records(rule)))
    return rules


def flatten(lookup_type, sub, ids, glyph_count, gpos):
    if not gpos and lookup_type == 1:
        return sorted((ids[g], ids[o]) for g, o in sub.mapping.items())
    if not gpos and lookup_type == 2:
        return sorted((ids[g], tuple(ids[x] for x in o)) for g, o in sub.mapping.items())
    if not gpos and lookup_type == 3:
        return sorted((ids[g], tuple(ids[x] for x in o)) for g, o in sub.alternates.items())
    if not gpos and lookup_type == 4:
        return sorted(((ids[f],) + tuple(ids[c] for c in lig.Component), ids[lig.LigGlyph])
                      for f, ligs in sub.ligatures.items() for lig in ligs)
    if (not gpos and lookup_type == 6) or (gpos and lookup_type == 8):
        return [tuple(map(lambda part: tuple(sorted(map(sorted, part))) if part and isinstance(part[0], frozenset)
                          else part, rule)) for rule in context_rules(sub, ids, glyph_count)]
    if gpos and lookup_type == 1:
        glyphs = sub.Coverage.glyphs
        values = [sub.Value] * len(glyphs) if sub.Format == 1 else sub.Value
        return sorted((ids[g], value(v)) for g, v in zip(glyphs, values))
    if gpos and lookup_type == 2:
        pairs = {}
        if sub.Format == 1:
            for first, pair_set in zip(sub.Coverage.glyphs, sub.PairSet):
                for record in pair_set.PairValueRecord:
                    pairs[(ids[first], ids[record.SecondGlyph])] = (value(record.Value1), value(record.Value2))
        else:
            firsts = class_sets(sub.ClassDef1, sub.Coverage.glyphs, glyph_count, ids)
            seconds = class_sets(sub.ClassDef2, None, glyph_count, ids)
            for number1, record1 in enumerate(sub.Class1Record):
                for number2, record2 in enumerate(record1.Class2Record):
                    values = (value(record2.Value1), value(record2.Value2))
                    for pair in itertools.product(firsts.get(number1, ()), seconds.get(number2, ())):
                        pairs.setdefault(pair, values)
        zero = ((0, 0, 0, 0), (0, 0, 0, 0))
        return sorted((k, v) for k, v in pairs.items() if v != zero)
    if gpos and lookup_type == 3:
        return sorted((ids[g], (anchor(r.EntryAnchor), anchor(r.ExitAnchor)))
                      for g, r in zip(sub.Coverage.glyphs, sub.EntryExitRecord))
    if gpos and lookup_type in (4, 6):
        bases = sub.BaseCoverage.glyphs if lookup_type == 4 else sub.Mark2Coverage.glyphs
        array = sub.BaseArray.BaseRecord if lookup_type == 4 else sub.Mark2Array.Mark2Record
        attr = "BaseAnchor" if lookup_type == 4 else "Mark2Anchor"
        marks = sub.MarkCoverage if lookup_type == 4 else sub.Mark1Coverage
        mark_records = sub.MarkArray.MarkRecord if lookup_type == 4 else sub.Mark1Array.MarkRecord
        result = []
        for mark, record in zip(marks.glyphs, mark_records):
            for base, base_record in zip(bases, array):
                point = getattr(base_record, attr)[record.Class]
                if point is not None:
                    result.append(((ids[base], ids[mark]), (anchor(point), anchor(record.MarkAnchor))))
        return sorted(result)
    if gpos and lookup_type == 5:
        result = []
        for mark, record in zip(sub.MarkCoverage.glyphs, sub.MarkArray.MarkRecord):
            for lig, attach in zip(sub.LigatureCoverage.glyphs, sub.LigatureArray.LigatureAttach):
                for number, component in enumerate(attach.ComponentRecord):
                    point = component.LigatureAnchor[record.Class]
                    if point is not None:
                        result.append(((ids[lig], number, ids[mark]), (anchor(point), anchor(record.MarkAnchor))))
        return sorted(result)
    return ["type %d" % lookup_type]


def table_view(font, tag):
    if tag not in font:
        return [], {}
    ids = font.getReverseGlyphMap()
    count = len(font.getGlyphOrder())
    table = font[tag].table
    raw = []
    for lookup in table.LookupList.Lookup:
        rules = []
        for sub in lookup.SubTable:
            kind = lookup.LookupType
            if kind in (7, 9):
                kind, sub = sub.ExtensionLookupType, sub.ExtSubTable
            rules.extend(flatten(kind, sub, ids, count, tag == "GPOS"))
        filtering = getattr(lookup, "MarkFilteringSet", None) if lookup.LookupFlag & 0x10 else None
        raw.append((lookup.LookupType, lookup.LookupFlag, filtering is not None, rules))
    # A lookup is known by its content: nested records and features name
    # the content of the lookup they call, not its index.
    def named(rule, keys):
        if isinstance(rule, tuple) and len(rule) == 4 and isinstance(rule[3], tuple) and isinstance(rule[0], tuple):
            return rule[:3] + (tuple((seq, keys[index]) for seq, index in rule[3]),)
        return rule

    def key_list(keys):
        return [(kind, flag, filtering, sorted(repr(named(rule, keys)) for rule in rules))
                for kind, flag, filtering, rules in raw]

    # Nested lookups call none themselves: one round names them by content.
    keys = [repr(entry) for entry in key_list([repr(entry) for entry in key_list(list(range(len(raw))))])]
    lookups = sorted(key_list(keys))
    features = {}
    records = table.FeatureList.FeatureRecord
    for script in table.ScriptList.ScriptRecord:
        systems = [("dflt", script.Script.DefaultLangSys)] if script.Script.DefaultLangSys else []
        systems += [(l.LangSysTag, l.LangSys) for l in script.Script.LangSysRecord]
        for language, system in systems:
            features[(script.ScriptTag, language)] = sorted(
                (records[i].FeatureTag, tuple(sorted(keys[k] for k in records[i].Feature.LookupListIndex)))
                for i in system.FeatureIndex)
    return lookups, features


def first_difference(ours, theirs):
    for index, (a, b) in enumerate(zip(ours[0], theirs[0])):
        if a != b:
            return "lookup %d differs: ours %s, feaLib %s" % (index, repr(a)[:300], repr(b)[:300])
    if len(ours[0]) != len(theirs[0]):
        return "lookup counts differ: ours %d, feaLib %d" % (len(ours[0]), len(theirs[0]))
    return "features differ: ours %s, feaLib %s" % (ours[1], theirs[1])


def shape(font_path, text, features):
    run = subprocess.run(["hb-shape", "--features=" + ",".join(features), "--no-glyph-names", font_path, text],
                         capture_output=True, text=True)
    return run.stdout.strip() or run.stderr.strip()


def check(vtfont, vtp, fea):
    with tempfile.TemporaryDirectory() as folder:
        path = lambda name: os.path.join(folder, name)
        base_font(vtp, path("base.ttf"), False)
        reference = TTFont(path("base.ttf"))
        addOpenTypeFeaturesFromString(reference, expanded_fea(read_text(fea)))
        reference.save(path("reference.ttf"))
        run = subprocess.run([vtfont, "fea-compile", path("base.ttf"), vtp, path("ours.ttf"), "--lang", "volt"],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print("compile: exit %d\n%s" % (run.returncode, run.stdout))
            return 1
        ours = TTFont(path("ours.ttf"))
        failed = False
        for tag in ("GSUB", "GPOS"):
            mine, theirs = table_view(ours, tag), table_view(reference, tag)
            failed = failed or mine != theirs
            print("%s: %s" % (tag, "the same (%d lookups)" % len(mine[0]) if mine == theirs
                              else first_difference(mine, theirs)))
        same = gdef_classes(ours) == gdef_classes(reference)
        failed = failed or not same
        print("GDEF classes: %s" % ("the same" if same else "differ"))
        features = sorted({tag for tag in re.findall(r"^feature (\w+) \{", read_text(fea), re.M)})
        differing = [text for text in TEXTS
                     if shape(path("ours.ttf"), text, features) != shape(path("reference.ttf"), text, features)]
        failed = failed or bool(differing)
        print("shaping: %s" % ("the same (%d texts)" % len(TEXTS) if not differing else "differs for %s" % differing))
        return 1 if failed else 0


def main(argv):
    if len(argv) == 4 and argv[0] == "check":
        return check(argv[1], argv[2], argv[3])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
