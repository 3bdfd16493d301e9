#!/usr/bin/python3
"""Oracle of "vtfont fea-compile --lang otlfd" over a font's whole GSUB and
GPOS: the layout tables written as OTLFD from fontTools' reading, compiled
onto the font, and both fonts' tables flattened and compared.

  check VTFONT FONT...  for each FONT writes the source, compiles it onto FONT
                        and prints the first difference per font; a summary
                        line per font when all agree
  source FONT           prints the OTLFD source written for FONT

What is written: the classes first (pair classes, context classes), then
every lookup with its low flag bits and mark filtering set, one subtable
section per subtable: substitutions, single and pair adjustments (format 1
pairs under "option PairPosFormat1"), mark groups per mark class (mark-to-
base, mark-to-mark, mark-to-ligature by component), cursive entries and
exits, and contextual rules of every format calling the lookups by name
(class-based rules name their class 0 as @class0 with the sequence's other
classes as "include" clauses). Reverse chaining lookups and every cursive
lookup but the first are left out (cursive lookups share one entry and exit
anchor per glyph), and so is a lookup that only left-out lookups call. Then
the features that use a kept lookup, with their parameters by name text,
and the scripts with their language systems.

What is compared: the kept lookups in order, each as its kind, low flag
bits and filtering set glyphs and its flattened content (first match wins
across subtables): substitution mappings; single values per glyph; pair
values per glyph pair; (mark, base[, component]) anchor pairs; entry and
exit anchors; contextual rules as sequences of glyph sets with the called
lookups by position, as a sorted list. Per table, script and language system the
feature tags in order, each with its kept lookups and its parameter names.
"""
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

import otlfd_gsub_check
from otlfd_gsub_check import quoted, usable_tag

FLAG_WORDS = [(0x0001, "RightToLeft"), (0x0002, "IgnoreBaseGlyphs"), (0x0004, "IgnoreLigatures"),
              (0x0008, "IgnoreMarks")]
EXTENSION = {"GSUB": 7, "GPOS": 9}
CONTEXT = {"GSUB": (5, 6), "GPOS": (7, 8)}


def unwrapped(table, lookup):
    kind = lookup.LookupType
    subtables = list(lookup.SubTable)
    if kind == EXTENSION[table]:
        subtables = [s.ExtSubTable for s in subtables]
        kind = subtables[0].LookupType if subtables else 0
    return kind, subtables


def lookup_name(table, index):
    return "%s%d" % ("s" if table == "GSUB" else "p", index)


# --- contextual rules as (backtrack, input, lookahead, [(sequence, lookup)]) with glyph-name lists per position

def lookup_records(rule):
    return getattr(rule, "SubstLookupRecord", None) or getattr(rule, "PosLookupRecord", None) or []


def class_members(class_def, glyphs):
    """class value -> glyph list (in glyph order); class 0 holds the rest of glyphs."""
    members = {}
    defs = class_def.classDefs if class_def else {}
    for g in glyphs:
        members.setdefault(defs.get(g, 0), []).append(g)
    return members


def context_rules(kind, sub, font):
    """Rules in the form (back, input, ahead, records): back nearest first,
    each position a list of class names or glyph names as written, plus the
    glyph sets for the comparison."""
    chained = kind in (6, 8)
    fmt = sub.Format
    order = font.getGlyphOrder()
    rules = []
    if fmt == 3:
        if chained:
            back = [c.glyphs for c in sub.BacktrackCoverage]
            inp = [c.glyphs for c in sub.InputCoverage]
            ahead = [c.glyphs for c in sub.LookAheadCoverage]
        else:
            back, ahead = [], []
            inp = [c.glyphs for c in sub.Coverage]
        records = lookup_records(sub)
        rules.append(([("glyphs", g) for g in back], [("glyphs", g) for g in inp],
                      [("glyphs", g) for g in ahead],
                      [(r.SequenceIndex, r.LookupListIndex) for r in records]))
        return rules, None
    if fmt == 1:
        coverage = sub.Coverage.glyphs
        sets = sub.ChainSubRuleSet if hasattr(sub, "ChainSubRuleSet") else getattr(
            sub, "ChainPosRuleSet", None) if chained else (sub.SubRuleSet if hasattr(sub, "SubRuleSet") else sub.PosRuleSet)
        for first, ruleset in zip(coverage, sets or []):
            if ruleset is None:
                continue
            rs = (getattr(ruleset, "ChainSubRule", None) or getattr(ruleset, "ChainPosRule", None)) if chained else (
                getattr(ruleset, "SubRule", None) or getattr(ruleset, "PosRule", None))
            for rule in rs or []:
                back = list(rule.Backtrack) if chained else []
                inp = [first] + list(rule.Input)
                ahead = list(rule.LookAhead) if chained else []
                records = lookup_records(rule)
                rules.append(([("glyphs", [g]) for g in back], [("glyphs", [g]) for g in inp],
                              [("glyphs", [g]) for g in ahead],
                              [(r.SequenceIndex, r.LookupListIndex) for r in records]))
        return rules, None
    # Class-based: classes per sequence, class 0 as the rest.
    coverage = set(sub.Coverage.glyphs)
    if chained:
        defs = [sub.BacktrackClassDef, sub.InputClassDef, sub.LookAheadClassDef]
        sets = getattr(sub, "ChainSubClassSet", None) or getattr(sub, "ChainPosClassSet", None) or []
    else:
        defs = [None, sub.ClassDef, None]
        sets = getattr(sub, "SubClassSet", None) or getattr(sub, "PosClassSet", None) or []
    members = [class_members(d, order) for d in defs]
    for first, ruleset in enumerate(sets):
        if ruleset is None:
            continue
        rs = (getattr(ruleset, "ChainSubClassRule", None) or getattr(ruleset, "ChainPosClassRule", None)) if chained \
            else (getattr(ruleset, "SubClassRule", None) or getattr(ruleset, "PosClassRule", None))
        for rule in rs or []:
            back = list(rule.Backtrack) if chained else []
            inp = [first] + list(rule.Input)
            ahead = list(rule.LookAhead) if chained else []
            records = lookup_records(rule)
            rules.append(([("class", 0, c) for c in back], [("class", 1, c) for c in inp],
                          [("class", 2, c) for c in ahead],
                          [(r.SequenceIndex, r.LookupListIndex) for r in records]))
    return rules, (members, coverage)


# --- the source

class Writer:
    def __init__(self, font):
        self.font = font
        self.classes = []
        self.lookups = []
        self.kept = {}

    def value_words(self, value, fmt):
        if value is None or not fmt:
            return "<0>"
        get = lambda a: getattr(value, a, 0) or 0
        if fmt & 0x3 == 0 and not get("YAdvance"):
            return "<%d>" % get("XAdvance")
        if fmt & 0x3 == 0:
            return "<%d %d>" % (get("XAdvance"), get("YAdvance"))
        return "<%d %d %d %d>" % (get("XPlacement"), get("YPlacement"), get("XAdvance"), get("YAdvance"))

    def add_class(self, name, glyphs):
        self.classes.append("class @%s [%s];" % (name, " ".join(quoted(g) for g in glyphs)))

    def anchor(self, a):
        return "NULL" if a is None else "%d %d" % (a.XCoordinate, a.YCoordinate)

    def subtable_body(self, table, index, kind, sk, sub, out):
        if table == "GSUB" and kind in (1, 2, 3, 4):
            if kind == 1:
                items = [((g,), (o,), False) for g, o in sub.mapping.items() if g != o]
            elif kind == 2:
                items = [((g,), tuple(o), False) for g, o in sub.mapping.items()]
            elif kind == 3:
                items = [((g,), tuple(o), True) for g, o in sub.alternates.items()]
            else:
                items = [((f,) + tuple(l.Component), (l.LigGlyph,), False) for f, ls in sub.ligatures.items() for l in ls]
            for inputs, outputs, alternates in items:
                target = " ".join(quoted(g) for g in outputs)
                target = "[" + target + "]" if alternates else (target or '"<delete>"')
                out.append("    sub %s -> %s;" % (" ".join(quoted(g) for g in inputs), target))
            return bool(items)
        if table == "GPOS" and kind == 1:
            glyphs = sub.Coverage.glyphs
            for i, g in enumerate(glyphs):
                value = sub.Value if sub.Format == 1 else sub.Value[i]
                out.append("    pos %s %s;" % (quoted(g), self.value_words(value, sub.ValueFormat)))
            return bool(glyphs)
        if table == "GPOS" and kind == 2:
            if sub.Format == 1:
                out.append("    option PairPosFormat1;")
                count = 0
                for first, pairset in zip(sub.Coverage.glyphs, sub.PairSet):
                    for record in pairset.PairValueRecord:
                        second = self.value_words(record.Value2, sub.ValueFormat2) if sub.ValueFormat2 else ""
                        out.append("    pos %s %s %s %s;" % (quoted(first), quoted(record.SecondGlyph),
                                                            self.value_words(record.Value1, sub.ValueFormat1), second))
                        count += 1
                return count > 0
            order = self.font.getGlyphOrder()
            firsts = class_members(sub.ClassDef1, sub.Coverage.glyphs)
            seconds = class_members(sub.ClassDef2, order)
            prefix = "k%d_%d" % (index, sk)
            named = set()
            count = 0
            for c1, record in enumerate(sub.Class1Record):
                for c2, record2 in enumerate(record.Class2Record):
                    v1 = flat_value(record2.Value1)
                    v2 = flat_value(getattr(record2, "Value2", None))
                    if not any(v1 + v2) or c1 not in firsts or c2 not in seconds:
                        continue
                    for side, c, members in ((1, c1, firsts), (2, c2, seconds)):
                        if (side, c) not in named:
                            named.add((side, c))
                            self.add_class("%s_%d_%d" % (prefix, side, c), members[c])
                    second = self.value_words(record2.Value2, sub.ValueFormat2) if sub.ValueFormat2 else ""
                    out.append("    pos @%s_1_%d @%s_2_%d %s %s;" % (prefix, c1, prefix, c2,
                                                                    self.value_words(record2.Value1, sub.ValueFormat1),
                                                                    second))
                    count += 1
            return count > 0
        if table == "GPOS" and kind in (4, 5, 6):
            marks = sub.MarkCoverage.glyphs if kind != 6 else sub.Mark1Coverage.glyphs
            mark_array = (sub.MarkArray if kind != 6 else sub.Mark1Array).MarkRecord
            if kind == 4:
                bases = sub.BaseCoverage.glyphs
                anchors = [[r.BaseAnchor[k] for k in range(sub.ClassCount)] for r in sub.BaseArray.BaseRecord]
            elif kind == 6:
                bases = sub.Mark2Coverage.glyphs
                anchors = [[r.Mark2Anchor[k] for k in range(sub.ClassCount)] for r in sub.Mark2Array.Mark2Record]
            else:
                bases = sub.LigatureCoverage.glyphs
                anchors = [[[c.LigatureAnchor[k] for c in a.ComponentRecord] for k in range(sub.ClassCount)]
                           for a in sub.LigatureArray.LigatureAttach]
            written = False
            for k in range(sub.ClassCount):
                class_marks = [(g, r.MarkAnchor) for g, r in zip(marks, mark_array) if r.Class == k]
                if not class_marks:
                    continue
                out.append("    anchor a%d_%d_%d;" % (index, sk, k))
                for g, a in class_marks:
                    out.append("    mark %s %s;" % (quoted(g), self.anchor(a)))
                for b, base in enumerate(bases):
                    if kind == 5:
                        for c, a in enumerate(anchors[b][k]):
                            out.append("    pos %s index %d mark %s;" % (quoted(base), c + 1, self.anchor(a)))
                    else:
                        out.append("    pos %s%s mark %s;" % ("mark " if kind == 6 else "", quoted(base),
                                                              self.anchor(anchors[b][k])))
                written = True
            return written
        if table == "GPOS" and kind == 3:
            for g, record in zip(sub.Coverage.glyphs, sub.EntryExitRecord):
                if record.EntryAnchor is not None:
                    out.append("    cursive %s entry %s;" % (quoted(g), self.anchor(record.EntryAnchor)))
                if record.ExitAnchor is not None:
                    out.append("    cursive %s exit %s;" % (quoted(g), self.anchor(record.ExitAnchor)))
            return True
        if kind in CONTEXT[table]:
            rules, classes = context_rules(kind, sub, self.font)
            prefix = "c%d_%d" % (index, sk)
            if classes is not None:
                members, _ = classes
                used = {(s[1], s[2]) for r in rules for seq in r[:3] for s in seq if s[2] != 0}
                for side, c in sorted(used):
                    self.add_class("%s_%d_%d" % (prefix, side, c), members[side][c])
                uses0 = {s[1] for r in rules for seq in r[:3] for s in seq if s[2] == 0}
                words = ["backtrack", "input", "lookahead"]
                for side in sorted(uses0):
                    others = sorted(c for (sd, c) in used if sd == side)
                    extra = [c for c in members[side] if c != 0 and c not in others]
                    for c in extra:
                        self.add_class("%s_%d_%d" % (prefix, side, c), members[side][c])
                    included = others + extra
                    if included:
                        out.append("    include %s %s;" % (words[side], " ".join("@%s_%d_%d" % (prefix, side, c)
                                                                                 for c in included)))
            for back, inp, ahead, records in rules:
                def element(position):
                    if position[0] == "glyphs":
                        if len(position[1]) == 1:
                            return quoted(position[1][0])
                        name = "%s_g%d" % (prefix, len(self.classes))
                        self.add_class(name, position[1])
                        return "@" + name
                    return "@class0" if position[2] == 0 else "@%s_%d_%d" % (prefix, position[1], position[2])
                text = "context"
                if back:
                    text += " (%s)" % " ".join(element(p) for p in reversed(back))
                text += " " + " ".join(element(p) for p in inp)
                if ahead:
                    text += " (%s)" % " ".join(element(p) for p in ahead)
                if not records:
                    out.append("    ignore %s;" % text)
                    continue
                out.append("    %s;" % text)
                for sequence, called in records:
                    out.append("      sub %d %s;" % (sequence, lookup_name(table, called)))
            return bool(rules)
        return False


def flat_value(value):
    if value is None:
        return (0, 0, 0, 0)
    return tuple(getattr(value, a, 0) or 0 for a in ("XPlacement", "YPlacement", "XAdvance", "YAdvance"))


def kept_lookups(font, table):
    """The indexes written: the lookups that a feature with a usable tag
    uses, and the ones their contextual rules call, but reverse chaining
    lookups and the cursive ones after the first."""
    lookups = font[table].table.LookupList.Lookup
    skip = set()
    cursive_seen = False
    for index, lookup in enumerate(lookups):
        kind, _ = unwrapped(table, lookup)
        if table == "GSUB" and kind == 8:
            skip.add(index)
        if table == "GPOS" and kind == 3:
            if cursive_seen:
                skip.add(index)
            cursive_seen = True
    pending = [i for record in font[table].table.FeatureList.FeatureRecord if usable_tag(record.FeatureTag)
               for i in record.Feature.LookupListIndex]
    reached = set()
    while pending:
        index = pending.pop()
        if index in reached or index in skip:
            continue
        reached.add(index)
        kind, subtables = unwrapped(table, lookups[index])
        if kind in CONTEXT[table]:
            for sub in subtables:
                pending.extend(called for rule in context_rules(kind, sub, font)[0] for _, called in rule[3])
    return sorted(reached)


def write_source(font):
    return written_source(font)[0]


def written_source(font):
    """The source and, per table, the indexes of the lookups written."""
    writer = Writer(font)
    body = []
    kept_tables = {}
    for table in ("GSUB", "GPOS"):
        if table not in font or not font[table].table.LookupList:
            continue
        kept = kept_lookups(font, table)
        written = []
        for index in kept:
            lookup = font[table].table.LookupList.Lookup[index]
            kind, subtables = unwrapped(table, lookup)
            out = ["lookup %s {" % lookup_name(table, index)]
            words = [w for bit, w in FLAG_WORDS if lookup.LookupFlag & bit]
            if lookup.LookupFlag & 0x10:
                name = "f%s%d" % (table, index)
                sets = font["GDEF"].table.MarkGlyphSetsDef.Coverage
                writer.add_class(name, sets[lookup.MarkFilteringSet].glyphs)
                words.append("UseMarkFilteringSet @%s" % name)
            if words:
                out.append("  lookupflags %s;" % " ".join(words))
            any_rule = False
            for sk, sub in enumerate(subtables):
                section = []
                if writer.subtable_body(table, index, kind, sk, sub, section):
                    out.append("  subtable {")
                    out.extend(section)
                    out.append("  }")
                    any_rule = True
            out.append("}")
            if any_rule:
                body.extend(out)
                written.append(index)
        kept_tables[table] = written
    features = []
    scripts = {}
    names = font["name"] if "name" in font else None
    params_out = []
    for table in ("GSUB", "GPOS"):
        if table not in kept_tables:
            continue
        kept = set(kept_tables[table])
        for index, record in enumerate(font[table].table.FeatureList.FeatureRecord):
            refs = [i for i in record.Feature.LookupListIndex if i in kept]
            if not refs or not usable_tag(record.FeatureTag):
                continue
            name = "%s_%d_%s" % (table, index, record.FeatureTag)
            entries = ["lookup %s;" % lookup_name(table, i) for i in refs]
            params = record.Feature.FeatureParams
            if params is not None and names is not None:
                text = params_source(params, names, record.FeatureTag)
                if text:
                    params_out.append("params p_%s %s" % (name, text))
                    entries.append("params p_%s;" % name)
            features.append("feature %s %s { %s }" % (name, record.FeatureTag, " ".join(entries)))
            scripts.setdefault(table, {})[index] = name
    script_lines = []
    systems = {}
    for table in ("GSUB", "GPOS"):
        if table not in scripts:
            continue
        for script in font[table].table.ScriptList.ScriptRecord:
            s = systems.setdefault(script.ScriptTag, {})
            if script.Script.DefaultLangSys:
                s.setdefault(None, []).extend(scripts[table][i] for i in script.Script.DefaultLangSys.FeatureIndex
                                               if i in scripts[table])
            for l in script.Script.LangSysRecord:
                s.setdefault(l.LangSysTag, []).extend(scripts[table][i] for i in l.LangSys.FeatureIndex
                                                      if i in scripts[table])
    for tag, langs in systems.items():
        script_lines.append("script %s {" % quoted(tag))
        for lang in [None] + [l for l in langs if l is not None]:
            if lang not in langs:
                continue
            refs = " ".join("feature %s;" % n for n in dict.fromkeys(langs[lang]))
            if lang is None:
                if refs:
                    script_lines.append("  " + refs)
            else:
                script_lines.append("  language %s { %s }" % (quoted(lang), refs))
        script_lines.append("}")
    return "\n".join(writer.classes + body + features + params_out + script_lines) + "\n", kept_tables


def name_entries(names, name_id):
    entries = []
    for record in names.names:
        if record.nameID == name_id and record.platformID == 3:
            entries.append("name %d %s;" % (record.langID, quoted(record.toUnicode())))
    return entries


def params_source(params, names, tag):
    kind = type(params).__name__
    if kind == "FeatureParamsStylisticSet":
        return "ssetparams { %s }" % " ".join(name_entries(names, params.UINameID))
    if kind == "FeatureParamsSize":
        parts = ["designsize %d;" % params.DesignSize, "subfamily %d;" % params.SubfamilyID,
                 "range %d %d;" % (params.RangeStart, params.RangeEnd)]
        return "sizeparams { %s }" % " ".join(parts + name_entries(names, params.SubfamilyNameID))
    if kind == "FeatureParamsCharacterVariants":
        parts = []
        for word, nid in (("label", params.FeatUILabelNameID), ("tooltip", params.FeatUITooltipTextNameID),
                          ("sampletext", params.SampleTextNameID)):
            if nid:
                parts.append("%s { %s }" % (word, " ".join(name_entries(names, nid))))
        for k in range(params.NumNamedParameters):
            parts.append("variant { %s }" % " ".join(name_entries(names, params.FirstParamUILabelNameID + k)))
        if params.CharCount:
            parts.append("characters [ %s ];" % " ".join(str(c) for c in params.Character))
        return "cvarparams { %s }" % " ".join(parts)
    return None


# --- flattening

def anchor_xy(a):
    return None if a is None else (a.XCoordinate, a.YCoordinate)


def flatten_lookup(font, table, lookup, positions):
    kind, subtables = unwrapped(table, lookup)
    order = font.getGlyphOrder()
    content = {}
    if table == "GSUB" and kind in (1, 2, 3, 4):
        for sub in subtables:
            if kind == 1:
                items = [((g,), (o,)) for g, o in sub.mapping.items() if g != o]
            elif kind == 2:
                items = [((g,), tuple(o)) for g, o in sub.mapping.items()]
            elif kind == 3:
                items = [((g,), ("alt",) + tuple(o)) for g, o in sub.alternates.items()]
            else:
                items = [((f,) + tuple(l.Component), (l.LigGlyph,)) for f, ls in sub.ligatures.items() for l in ls]
            for k, v in items:
                content.setdefault(k, v)
        # Single, multiple and alternate lookups of one glyph each all
        # flatten to mappings; the kind code is compared separately.
    elif table == "GPOS" and kind == 1:
        for sub in subtables:
            for i, g in enumerate(sub.Coverage.glyphs):
                content.setdefault(g, flat_value(sub.Value if sub.Format == 1 else sub.Value[i]))
    elif table == "GPOS" and kind == 2:
        seen = set()
        for sub in subtables:
            if sub.Format == 1:
                for first, pairset in zip(sub.Coverage.glyphs, sub.PairSet):
                    for r in pairset.PairValueRecord:
                        key = (first, r.SecondGlyph)
                        if key not in seen:
                            seen.add(key)
                            v = flat_value(r.Value1) + flat_value(getattr(r, "Value2", None))
                            if any(v):
                                content[key] = v
            else:
                firsts = class_members(sub.ClassDef1, sub.Coverage.glyphs)
                seconds = class_members(sub.ClassDef2, order)
                for c1, record in enumerate(sub.Class1Record):
                    for c2, r in enumerate(record.Class2Record):
                        v = flat_value(r.Value1) + flat_value(getattr(r, "Value2", None))
                        for g1 in firsts.get(c1, []):
                            for g2 in seconds.get(c2, []) if any(v) else []:
                                key = (g1, g2)
                                if key not in seen:
                                    seen.add(key)
                                    content[key] = v
                # Zero records still stop later subtables; pairs without a
                # value are not kept, so those are left alone here.
    elif table == "GPOS" and kind in (4, 5, 6):
        for sub in subtables:
            marks = sub.MarkCoverage.glyphs if kind != 6 else sub.Mark1Coverage.glyphs
            mark_array = (sub.MarkArray if kind != 6 else sub.Mark1Array).MarkRecord
            if kind == 4:
                bases = zip(sub.BaseCoverage.glyphs, [r.BaseAnchor for r in sub.BaseArray.BaseRecord])
            elif kind == 6:
                bases = zip(sub.Mark2Coverage.glyphs, [r.Mark2Anchor for r in sub.Mark2Array.Mark2Record])
            else:
                bases = zip(sub.LigatureCoverage.glyphs, sub.LigatureArray.LigatureAttach)
            bases = list(bases)
            for m, mr in zip(marks, mark_array):
                for base, anchors in bases:
                    if kind == 5:
                        for c, comp in enumerate(anchors.ComponentRecord):
                            a = comp.LigatureAnchor[mr.Class]
                            if a is not None:
                                content.setdefault((m, base, c), (anchor_xy(mr.MarkAnchor), anchor_xy(a)))
                    elif anchors[mr.Class] is not None:
                        content.setdefault((m, base), (anchor_xy(mr.MarkAnchor), anchor_xy(anchors[mr.Class])))
    elif table == "GPOS" and kind == 3:
        for sub in subtables:
            for g, r in zip(sub.Coverage.glyphs, sub.EntryExitRecord):
                content.setdefault(g, (anchor_xy(r.EntryAnchor), anchor_xy(r.ExitAnchor)))
    elif kind in CONTEXT[table]:
        rules = []
        for sub in subtables:
            found, classes = context_rules(kind, sub, font)
            for back, inp, ahead, records in found:
                def glyph_set(position, first):
                    if position[0] == "glyphs":
                        return frozenset(position[1])
                    members, coverage = classes
                    glyphs = frozenset(members[position[1]].get(position[2], []))
                    return glyphs & coverage if first else glyphs
                rules.append((tuple(glyph_set(p, False) for p in back),
                              tuple(glyph_set(p, k == 0) for k, p in enumerate(inp)),
                              tuple(glyph_set(p, False) for p in ahead),
                              tuple((s, positions.get(l, -1)) for s, l in records)))
        content = sorted(rules, key=repr)
    kinds = {1: "single", 2: "multiple", 3: "alternate", 4: "ligature"} if table == "GSUB" else {}
    return (table, kinds.get(kind, kind if kind not in CONTEXT[table] else "context"), content)


def view(font, kept_by_table):
    lookups = []
    features = {}
    for table in ("GSUB", "GPOS"):
        if table not in font or not font[table].table.LookupList:
            continue
        kept = kept_by_table(font, table)
        positions = {index: k for k, index in enumerate(kept)}
        all_lookups = font[table].table.LookupList.Lookup
        gdef = font["GDEF"].table if "GDEF" in font else None
        flat = {}
        for index in kept:
            lookup = all_lookups[index]
            filtering = None
            if lookup.LookupFlag & 0x10:
                filtering = frozenset(gdef.MarkGlyphSetsDef.Coverage[lookup.MarkFilteringSet].glyphs)
            flat[index] = (lookup.LookupFlag & 0x1F, filtering) + flatten_lookup(font, table, lookup, positions)
        lookups.extend(flat[i] for i in kept)
        names = font["name"] if "name" in font else None
        records = font[table].table.FeatureList.FeatureRecord
        for script in font[table].table.ScriptList.ScriptRecord:
            systems = {None: script.Script.DefaultLangSys} if script.Script.DefaultLangSys else {}
            for l in script.Script.LangSysRecord:
                systems[l.LangSysTag] = l.LangSys
            for tag, langsys in systems.items():
                entry = features.setdefault((table, script.ScriptTag, tag), [])
                for i in langsys.FeatureIndex:
                    refs = [positions[r] for r in records[i].Feature.LookupListIndex if r in positions]
                    if refs:
                        entry.append((records[i].FeatureTag, sorted(refs),
                                      param_names(records[i].Feature.FeatureParams, names)))
    return lookups, features


def param_names(params, names):
    if params is None or names is None:
        return None
    ids = [getattr(params, a) for a in ("UINameID", "SubfamilyNameID", "FeatUILabelNameID") if getattr(params, a, 0)]
    return sorted((r.langID, r.toUnicode()) for r in names.names if r.nameID in ids and r.platformID == 3)


def compiled_lookups(font, table):
    return list(range(len(font[table].table.LookupList.Lookup)))


def summary(item):
    text = repr(item)
    return text[:300] + ("..." if len(text) > 300 else "")


def compare(vtfont, path):
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "source.otlfd")
        compiled = os.path.join(folder, "compiled.ttf")
        original = TTFont(path)
        text, written = written_source(original)
        with open(source, "w", encoding="utf-8") as f:
            f.write(text)
        run = subprocess.run([vtfont, "fea-compile", path, source, compiled, "--lang", "otlfd"],
                             capture_output=True, text=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        if run.returncode != 0:
            errors = [l for l in run.stdout.splitlines() if l.startswith("[Error]")]
            return "%s: fea-compile exit %d\n%s%s" % (path, run.returncode, "\n".join(errors[:5]) or run.stdout[-2000:],
                                                     run.stderr[-2000:])
        expected, expected_features = view(original, lambda font, table: written.get(table, []))
        actual, actual_features = view(TTFont(compiled), compiled_lookups)
        if len(expected) != len(actual):
            return "%s: %d lookups expected, %d compiled" % (path, len(expected), len(actual))
        for k, (a, b) in enumerate(zip(expected, actual)):
            if a != b:
                if a[:4] != b[:4]:
                    return "%s: lookup %d differs: expected %r, got %r" % (path, k, a[:4], b[:4])
                ca, cb = a[4], b[4]
                if isinstance(ca, dict):
                    keys = sorted(set(ca) ^ set(cb), key=repr)[:3] or [x for x in ca if ca[x] != cb[x]][:3]
                    return "%s: lookup %d (%s %s) differs at %r: expected %r, got %r" % (
                        path, k, a[2], a[3], keys, [ca.get(x) for x in keys], [cb.get(x) for x in keys])
                for ra, rb in zip(ca, cb):
                    if ra != rb:
                        return "%s: lookup %d rule differs: expected %s, got %s" % (path, k, summary(ra), summary(rb))
                return "%s: lookup %d: %d rules expected, %d compiled" % (path, k, len(ca), len(cb))
        for key, entry in expected_features.items():
            # The compiled font leaves out a language system that equals its
            # script's default.
            got = actual_features.get(key, actual_features.get(key[:2] + (None,)))
            if (got or []) != entry:
                return "%s: %s %s/%s: features %r, compiled %r" % (path, key[0], key[1], key[2], entry, got)
        print("%s: %d lookups, %d language systems agree" % (os.path.basename(path), len(expected),
                                                            len(expected_features)))
    return None


if __name__ == "__main__":
    sys.exit(otlfd_gsub_check.main(write_source, compare, __doc__))
