#!/usr/bin/python3
"""Oracle of "vtfont fea-compile" on feature files: each case of fontTools'
feaLib builder tests is compiled by feaLib and by vtfont into the same
fontBuilder font (glyph order from the corpus's glyphorder.txt), and what
the substitution and positioning lookups do is compared.

  check VTFONT CORPUS [CASE...]   compiles the cases (all .fea files of
                                   CORPUS without CASE) and prints one line
                                   per case: "ok", "skip <reason>" or the
                                   first difference; exit 1 on a difference
  font OUT CORPUS                  writes the base font

Compared per script and language system: the feature tags in order, and per
feature its lookups in order, each as its lookup type (single, multiple,
alternate and ligature substitutions alike count as one kind, since a
lookup of single substitutions may be written as either), its low flag bits,
its mark filtering set's glyphs and its mappings (a glyph's first mapping
in subtable order wins; positioning lookups as the values per glyph and
per glyph pair, the entry and exit anchors per glyph and the anchors per
mark and base or ligature component); the feature parameters with their
names by text; the values of the head, hhea, OS/2 and name tables the
source has blocks for; the STAT design axes and axis values (names by text)
when the source has a STAT block; the GDEF glyph classes when the source has
a GDEF block; then hb-shape shapes a sample text on both fonts with every
feature on, positions included. The cases the feature compiler deliberately
reads otherwise are skipped by name below.

A source with designspace locations, condition sets or variation blocks is
compiled into the same font made variable (the axes of feaLib's own tests:
wght 200..1000 and wdth 100..200, defaults at the minimum). Its locations
need a unit suffix for vtfont, so vtfont compiles a copy whose locations
without one are marked as user values ("wght=900" becomes "wght=900u"), the
way feaLib reads them. Both fonts are then pinned by fontTools' instancer at
the default, at each axis end and at every location the source names, and
the instances are compared as above (feature variations applied, variable
values and anchors at their values there); hb-shape shapes at each of those
locations too.
"""
import functools
import itertools
import os
import re
import string
import subprocess
import sys
import tempfile

from fontTools.feaLib.builder import addOpenTypeFeatures
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

# Cases whose reading differs from Debian's feaLib on purpose.
DELIBERATE = {
    "empty_filter_sets_and_mark_classes": "an empty mark filtering set is refused (\"Class cannot be empty\")",
    "bug1307": "every language of a script that includes defaults also receives the script's dflt lookups",
    "bug2276": "an aalt block collects only from features listed before their lookups are made",
    "aalt_chain_contextual_subst": "an aalt block collects only from features listed before their lookups are made",
    "AlternateChained": "a contextual rule substitutes with \"by\" or a named lookup; \"from\" is refused",
    "GSUB_6": "a contextual rule substitutes with \"by\" or a named lookup; \"from\" is refused",
    "contextual_merge_alternate": "a contextual rule substitutes with \"by\" or a named lookup; \"from\" is refused",
    "GSUB_8": "a reverse chaining rule needs a marked glyph",
    "GPOS_1": "a value record with device tables is refused (\"Not supported\")",
    "GPOS_2": "lookups stand in the order the features first use them, not in the order of their blocks",
    "GPOS_3": "an anchor with device tables is refused (\"Anchor format C not supported\")",
    "single_pos_NULL": "the null value record is refused (\"Null value record not implemented\")",
    "class_pair_pos_duplicates": "a pair's glyph class that names a glyph twice is refused",
    "syntax9e": "a backslash in a name string takes four hexadecimal digits on every platform, so the "
              "Macintosh record's \\9f is refused (\"Invalid special character sequence\")",
    "variation_replaces_feature": "in its region a variation block's lookups replace the feature's own; feaLib adds "
                                  "them to the feature's",
    "duplicate_language_stmt": "a repeated script and language statement adds to the same language, as the "
                               "corpus's own table has it (Debian's feaLib predates that)",
}


def glyph_order(corpus):
    with open(os.path.join(corpus, "glyphorder.txt")) as f:
        return [line.strip() for line in f if line.strip()]


# The axes of feaLib's builder tests: tag, minimum, default, maximum, name.
AXES = [("wght", 200, 200, 1000, "Weight"), ("wdth", 100, 100, 200, "Width")]
LOCATION = re.compile(r"\b([A-Za-z]{4})\s*=\s*(-?[0-9]+(?:\.[0-9]+)?)(?![0-9.udn])")


def is_variable(text):
    return bool(LOCATION.search(text) or "conditionset" in text or re.search(r"^\s*variation\s", text, re.M))


def with_units(text):
    """The source with its unitless locations marked as user values."""
    return LOCATION.sub(lambda m: "%s=%su" % (m.group(1), m.group(2)), text)


def locations(text):
    """Where to compare a variable case: the default, each axis end, every
    location the source names and every condition bound, one axis at a time
    and all named values combined."""
    values = {tag: {default, low, high} for tag, low, default, high, _ in AXES}
    for tag, value in LOCATION.findall(text):
        if tag in values:
            values[tag].add(float(value))
    for tag, low, high in re.findall(r"\b([A-Za-z]{4})\s+(-?[0-9.]+)\s+(-?[0-9.]+)\s*;", text):
        if tag in values:
            values[tag] |= {float(low), float(high)}
    result = []
    tags = [a[0] for a in AXES]
    for combination in itertools.product(*[sorted(values[t]) for t in tags]):
        result.append(dict(zip(tags, combination)))
    return result


def write_base_font(path, corpus, variable=False):
    names = glyph_order(corpus)
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({ord(n): n for n in names if len(n) == 1 and n.isalpha()})
    builder.setupGlyf({n: TTGlyphPen(None).glyph() for n in names})
    builder.setupHorizontalMetrics({n: (500, 0) for n in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupOS2()
    builder.setupPost()
    builder.setupNameTable({"familyName": "FeaOracle", "styleName": "Regular"})
    if variable:
        builder.setupFvar(AXES, [])
        builder.setupGvar({})
    builder.save(path)


def unwrapped(lookup, table="GSUB"):
    kind = lookup.LookupType
    subtables = list(lookup.SubTable)
    if kind == (7 if table == "GSUB" else 9):
        subtables = [s.ExtSubTable for s in subtables]
        kind = subtables[0].LookupType if subtables else 0
    return kind, subtables


def mappings(kind, subtables):
    """{input tuple: output} with the first subtable's mapping winning."""
    result = {}
    for s in subtables:
        items = []
        if kind == 1:
            items = [((g,), (o,)) for g, o in s.mapping.items()]
        elif kind == 2:
            items = [((g,), tuple(o)) for g, o in s.mapping.items()]
        elif kind == 3:
            items = [((g,), ("alt",) + tuple(o)) for g, o in s.alternates.items()]
        elif kind == 4:
            for first, ligatures in s.ligatures.items():
                items += [((first,) + tuple(l.Component), (l.LigGlyph,)) for l in ligatures]
        for key, value in items:
            result.setdefault(key, value)
    # Identity singles do nothing.
    return {k: v for k, v in result.items() if not (len(k) == 1 and v == k)}


def class_sets(class_def, font, coverage=None):
    """Class number -> frozenset of glyphs; class 0 holds every glyph of no other class."""
    classes = {}
    for glyph, number in (class_def.classDefs if class_def else {}).items():
        classes.setdefault(number, set()).add(glyph)
    assigned = set().union(*classes.values()) if classes else set()
    classes[0] = set(font.getGlyphOrder()) - assigned
    if coverage is not None:
        classes = {k: v & set(coverage) for k, v in classes.items()}
    return {k: frozenset(v) for k, v in classes.items()}


def context_rules(font, table, kind, subtables, depth):
    """Each rule as (backtrack, input, lookahead, records): glyph sets per
    position (backtrack nearest first) and (sequence index, nested lookup)."""
    rules = []
    chained = kind == (6 if table == "GSUB" else 8)
    # GSUB and GPOS name the same structures "Sub"/"Subst" and "Pos".
    sub, subst = ("Sub", "Subst") if table == "GSUB" else ("Pos", "Pos")

    def field(obj, name):
        return getattr(obj, name.replace("Subst", subst).replace("Sub", sub))

    def records(rec_list, inp):
        """What each record does at its position: a nested substitution
        lookup counts only with the mappings of the glyphs there (lookups
        shared by several rules hold the others' mappings too)."""
        result = []
        for r in rec_list:
            nested = describe_lookup(font, table, r.LookupListIndex, depth + 1)
            if nested[0] == "simple" and r.SequenceIndex < len(inp):
                here = inp[r.SequenceIndex]
                nested = nested[:3] + (tuple(m for m in nested[3] if m[0][0] in here),)
            result.append((r.SequenceIndex, nested))
        return tuple(sorted(result))

    for s in subtables:
        fmt = s.Format
        if fmt == 1:
            sets = field(s, "ChainSubRuleSet") if chained else field(s, "SubRuleSet")
            for first, rule_set in zip(s.Coverage.glyphs, sets):
                for r in (field(rule_set, "ChainSubRule") if chained else field(rule_set, "SubRule")) if rule_set else []:
                    back = tuple(frozenset([g]) for g in (r.Backtrack if chained else []))
                    inp = (frozenset([first]),) + tuple(frozenset([g]) for g in r.Input)
                    ahead = tuple(frozenset([g]) for g in (r.LookAhead if chained else []))
                    rules.append((back, inp, ahead, records(field(r, "SubstLookupRecord"), inp)))
        elif fmt == 2:
            # Plain context subtables name their one class definition ClassDef.
            input_class_def = s.InputClassDef if chained else s.ClassDef
            input_classes = class_sets(input_class_def, font)
            first_classes = class_sets(input_class_def, font, s.Coverage.glyphs)
            back_classes = class_sets(s.BacktrackClassDef, font) if chained else {}
            ahead_classes = class_sets(s.LookAheadClassDef, font) if chained else {}
            sets = field(s, "ChainSubClassSet") if chained else field(s, "SubClassSet")
            for number, rule_set in enumerate(sets):
                for r in (field(rule_set, "ChainSubClassRule") if chained else field(rule_set, "SubClassRule")) if rule_set else []:
                    back = tuple(back_classes.get(c, frozenset()) for c in (r.Backtrack if chained else []))
                    inp = (first_classes.get(number, frozenset()),) + tuple(input_classes.get(c, frozenset()) for c in (r.Input if chained else r.Class))
                    ahead = tuple(ahead_classes.get(c, frozenset()) for c in (r.LookAhead if chained else []))
                    rules.append((back, inp, ahead, records(field(r, "SubstLookupRecord"), inp)))
        elif fmt == 3:
            back = tuple(frozenset(c.glyphs) for c in (s.BacktrackCoverage if chained else []))
            inp = tuple(frozenset(c.glyphs) for c in (s.InputCoverage if chained else s.Coverage))
            ahead = tuple(frozenset(c.glyphs) for c in (s.LookAheadCoverage if chained else []))
            rules.append((back, inp, ahead, records(field(s, "SubstLookupRecord"), inp)))
    return tuple(sorted(split_first_input(rules), key=repr))


def split_first_input(rules):
    """One rule per glyph of the first input position, so that a class rule
    and the same rule written glyph by glyph compare equal."""
    result = []
    for back, inp, ahead, recs in rules:
        for glyph in sorted(inp[0]) if inp else [None]:
            first = (frozenset([glyph]),) + inp[1:] if inp else inp
            kept = []
            for index, nested in recs:
                if index == 0 and nested[0] == "simple":
                    nested = nested[:3] + (tuple(m for m in nested[3] if m[0][0] == glyph),)
                kept.append((index, nested))
            result.append((back, first, ahead, tuple(kept)))
    return result


def reverse_rules(subtables):
    rules = []
    for s in subtables:
        back = tuple(frozenset(c.glyphs) for c in s.BacktrackCoverage)
        ahead = tuple(frozenset(c.glyphs) for c in s.LookAheadCoverage)
        rules.append((back, ahead, tuple(zip(s.Coverage.glyphs, s.Substitute))))
    return tuple(sorted(rules, key=repr))


def value_tuple(value):
    if value is None:
        return (0, 0, 0, 0)
    return tuple(getattr(value, f, 0) or 0 for f in ("XPlacement", "YPlacement", "XAdvance", "YAdvance"))


def anchor_tuple(anchor):
    return None if anchor is None else (anchor.XCoordinate, anchor.YCoordinate)


def positions(font, kind, subtables):
    """What a positioning lookup does, glyph by glyph, the first subtable
    that covers a glyph (or pair) winning; moves of nothing are left out."""
    result = {}
    if kind == 1:
        for s in subtables:
            glyphs = s.Coverage.glyphs
            values = [s.Value] * len(glyphs) if s.Format == 1 else s.Value
            for g, v in zip(glyphs, values):
                result.setdefault((g,), value_tuple(v))
    elif kind == 2:
        for s in subtables:
            if s.Format == 1:
                for first, pair_set in zip(s.Coverage.glyphs, s.PairSet):
                    for r in pair_set.PairValueRecord:
                        result.setdefault((first, r.SecondGlyph), (value_tuple(r.Value1), value_tuple(r.Value2)))
            else:
                firsts = class_sets(s.ClassDef1, font, s.Coverage.glyphs)
                seconds = class_sets(s.ClassDef2, font)
                for n1, record in enumerate(s.Class1Record):
                    for n2, r in enumerate(record.Class2Record):
                        for g1 in sorted(firsts.get(n1, ())):
                            for g2 in sorted(seconds.get(n2, ())):
                                result.setdefault((g1, g2), (value_tuple(r.Value1), value_tuple(r.Value2)))
        # A covered pair that moves nothing still ends the search; keep it only when it shows.
        zero = ((0, 0, 0, 0), (0, 0, 0, 0))
        result = {k: v for k, v in result.items() if v != zero}
    elif kind == 3:
        for s in subtables:
            for g, r in zip(s.Coverage.glyphs, s.EntryExitRecord):
                result.setdefault((g,), (anchor_tuple(r.EntryAnchor), anchor_tuple(r.ExitAnchor)))
        # A glyph with neither anchor joins nothing.
        result = {k: v for k, v in result.items() if v != (None, None)}
    elif kind in (4, 5, 6):
        for s in subtables:
            marks = (s.Mark1Coverage if kind == 6 else s.MarkCoverage).glyphs
            bases = (s.BaseCoverage if kind == 4 else s.LigatureCoverage if kind == 5 else s.Mark2Coverage).glyphs
            mark_records = (s.Mark1Array if kind == 6 else s.MarkArray).MarkRecord
            for m, mark_record in zip(marks, mark_records):
                cls = mark_record.Class
                for i, b in enumerate(bases):
                    if kind == 4:
                        attach = [s.BaseArray.BaseRecord[i].BaseAnchor[cls]]
                    elif kind == 6:
                        attach = [s.Mark2Array.Mark2Record[i].Mark2Anchor[cls]]
                    else:
                        attach = [c.LigatureAnchor[cls] for c in s.LigatureArray.LigatureAttach[i].ComponentRecord]
                    # A subtable without an anchor for the pair leaves it
                    # to the next one, as shapers do.
                    for component, anchor in enumerate(attach):
                        key = (m, b, component)
                        if key not in result and anchor is not None:
                            result[key] = (anchor_tuple(mark_record.MarkAnchor), anchor_tuple(anchor))
    return result


# Chaining rules describe the lookups they apply again and again.
@functools.lru_cache(maxsize=None)
def describe_lookup(font, table, index, depth=0):
    tab = font[table].table
    lookup = tab.LookupList.Lookup[index]
    kind, subtables = unwrapped(lookup, table)
    filter_glyphs = ()
    if lookup.LookupFlag & 0x10:
        sets = font["GDEF"].table.MarkGlyphSetsDef.Coverage
        filter_glyphs = tuple(sorted(sets[lookup.MarkFilteringSet].glyphs))
    flags = lookup.LookupFlag & 0x1F
    if lookup.LookupFlag & 0xFF00 and not lookup.LookupFlag & 0x10 and "GDEF" in font \
            and font["GDEF"].table.MarkAttachClassDef:
        # A mark attachment type skips the marks of other classes, as a
        # filtering set of its class's marks does.
        number = lookup.LookupFlag >> 8
        class_defs = font["GDEF"].table.MarkAttachClassDef.classDefs
        filter_glyphs = tuple(sorted(g for g, c in class_defs.items() if c == number))
        flags |= 0x10
    if table == "GPOS":
        if kind in (7, 8) and depth < 8:
            return ("context", flags, filter_glyphs, context_rules(font, table, kind, subtables, depth))
        return ("pos%d" % kind, flags, filter_glyphs, tuple(sorted(positions(font, kind, subtables).items(), key=repr)))
    if kind in (1, 2, 3, 4):
        return ("simple", flags, filter_glyphs, tuple(sorted(mappings(kind, subtables).items())))
    if kind in (5, 6) and depth < 8:
        return ("context", flags, filter_glyphs, context_rules(font, table, kind, subtables, depth))
    if kind == 8:
        return ("reverse", flags, filter_glyphs, reverse_rules(subtables))
    return (kind, flags, filter_glyphs)


def glyph_classes(font):
    if "GDEF" not in font or not font["GDEF"].table.GlyphClassDef:
        return {}
    return dict(font["GDEF"].table.GlyphClassDef.classDefs)


def name_text(font, name_id):
    if not name_id or name_id == 0xFFFF or "name" not in font:
        return None
    record = font["name"].getName(name_id, 3, 1, 0x409)
    return record.toUnicode() if record else None


def feature_params(font):
    """{feature tag: its parameters, names by their text}"""
    result = {}
    for table in ("GSUB", "GPOS"):
        if table not in font or not font[table].table.FeatureList:
            continue
        for record in font[table].table.FeatureList.FeatureRecord:
            params = record.Feature.FeatureParams
            if params is None:
                continue
            tag = record.FeatureTag
            if tag == "size":
                value = (params.DesignSize, params.SubfamilyID, params.RangeStart, params.RangeEnd,
                         name_text(font, params.SubfamilyNameID))
            elif tag.startswith("ss"):
                value = name_text(font, params.UINameID)
            else:
                labels = tuple(name_text(font, params.FirstParamUILabelNameID + i)
                               for i in range(params.NumNamedParameters))
                value = (name_text(font, params.FeatUILabelNameID), name_text(font, params.FeatUITooltipTextNameID),
                         name_text(font, params.SampleTextNameID), labels, tuple(params.Character))
            result.setdefault(tag, value)
    return result


OS2_FIELDS = ("fsType", "ulUnicodeRange1", "ulUnicodeRange2", "ulUnicodeRange3", "ulUnicodeRange4",
              "ulCodePageRange1", "ulCodePageRange2", "sTypoAscender", "sTypoDescender", "sTypoLineGap",
              "usWinAscent", "usWinDescent", "sxHeight", "sCapHeight", "usWeightClass", "usWidthClass",
              "achVendID", "sFamilyClass", "ySubscriptXSize", "ySubscriptXOffset", "ySubscriptYSize",
              "ySubscriptYOffset", "ySuperscriptXSize", "ySuperscriptXOffset", "ySuperscriptYSize",
              "ySuperscriptYOffset", "yStrikeoutSize", "yStrikeoutPosition")


def table_values(font, text):
    """The values of the tables the source has blocks for."""
    result = {}
    if "table head" in text:
        result["head"] = round(font["head"].fontRevision, 3)
    if "table hhea" in text:
        h = font["hhea"]
        result["hhea"] = (h.ascent, h.descent, h.lineGap, h.caretSlopeRise, h.caretSlopeRun, h.caretOffset)
    if "table OS/2" in text:
        o = font["OS/2"]
        result["OS/2"] = tuple(getattr(o, f, None) for f in OS2_FIELDS) + (tuple(vars(o.panose).values()),)
    if "table name" in text:
        result["name"] = sorted((n.nameID, n.langID, n.toUnicode()) for n in font["name"].names
                                if n.platformID == 3 and (n.nameID == 0 or 7 <= n.nameID <= 25 and n.nameID != 15))
    return result


def stat_values(font):
    """The STAT design axes by tag (ordering, name) and the axis values as
    (format, flags, name, ((axis tag, value), ...), range or linked value)."""
    if "STAT" not in font:
        return None
    table = font["STAT"].table
    axes = table.DesignAxisRecord.Axis if table.DesignAxisRecord else []
    tags = [a.AxisTag for a in axes]
    design = sorted((a.AxisTag, a.AxisOrdering, name_text(font, a.AxisNameID)) for a in axes)
    values = []
    for v in (table.AxisValueArray.AxisValue if table.AxisValueArray else []):
        if v.Format == 4:
            items = tuple((tags[r.AxisIndex], round(r.Value, 3)) for r in v.AxisValueRecord)
            extra = None
        else:
            items = ((tags[v.AxisIndex], round(v.Value if v.Format != 2 else v.NominalValue, 3)),)
            extra = (round(v.RangeMinValue, 3), round(v.RangeMaxValue, 3)) if v.Format == 2 else \
                round(v.LinkedValue, 3) if v.Format == 3 else None
        values.append((v.Format, v.Flags, name_text(font, v.ValueNameID), items, extra))
    return design, sorted(values, key=repr), name_text(font, table.ElidedFallbackNameID)


def flatten(font):
    """{(table, script, language): [(feature tag, [lookup descriptions])]},
    and the GDEF glyph classes under ("GDEF",)."""
    result = {}
    for table in ("GSUB", "GPOS"):
        if table not in font:
            continue
        tab = font[table].table
        features = tab.FeatureList.FeatureRecord if tab.FeatureList else []
        for script in (tab.ScriptList.ScriptRecord if tab.ScriptList else []):
            systems = []
            if script.Script.DefaultLangSys:
                systems.append(("dflt", script.Script.DefaultLangSys))
            systems += [(l.LangSysTag, l.LangSys) for l in script.Script.LangSysRecord]
            for tag, system in systems:
                entries = []
                for i in system.FeatureIndex:
                    record = features[i]
                    # A lookup listed twice in a feature is applied once.
                    lookups = [describe_lookup(font, table, l) for l in sorted(set(record.Feature.LookupListIndex))]
                    entries.append((record.FeatureTag, lookups))
                result[(table, script.ScriptTag, tag)] = sorted(entries, key=lambda e: e[0])
    return result


def first_difference(expected, actual):
    for key in sorted(set(expected) | set(actual)):
        # The writer leaves out a language system equal to its script's default.
        if key not in actual and expected.get(key) == expected.get(key[:2] + ("dflt",)) \
                and key[:2] + ("dflt",) in actual:
            continue
        if key not in actual:
            return "missing language system %s %s/%s" % key
        if key not in expected:
            return "extra language system %s %s/%s" % key
        if expected[key] != actual[key]:
            for e, a in zip(expected[key], actual[key]):
                if e[0] == a[0] and e != a:
                    return "%s %s/%s feature %s: expected %s, got %s" % (key + (e[0], e[1], a[1]))
            return "%s %s/%s: expected features %s, got %s" % (key + ([e[0] for e in expected[key]],
                                                                  [a[0] for a in actual[key]]))
    return None


SAMPLE_TEXT = string.ascii_lowercase + " " + string.ascii_uppercase + " fi ffi ffl"


def feature_tags(font):
    tags = set()
    for table in ("GSUB", "GPOS"):
        if table in font and font[table].table.FeatureList:
            tags |= {r.FeatureTag for r in font[table].table.FeatureList.FeatureRecord}
    return sorted(tags)


def shaped(path, tags, variations=None):
    """hb-shape's glyph names for the sample text with every feature on,
    at the given variations ("wght=900,wdth=100")."""
    features = ",".join(tags) or "-liga"
    options = ["--variations=" + variations] if variations else []
    run = subprocess.run(["hb-shape", "--no-clusters", "--features=" + features] + options + [path,
                          SAMPLE_TEXT], capture_output=True, text=True, check=True)
    return run.stdout.strip()


def compare(theirs, ours, text):
    """The first difference between two static fonts, or None."""
    difference = first_difference(flatten(theirs), flatten(ours))
    if difference is None and feature_params(theirs) != feature_params(ours):
        difference = "feature parameters: expected %s, got %s" % (feature_params(theirs), feature_params(ours))
    if difference is None and table_values(theirs, text) != table_values(ours, text):
        difference = "table values: expected %s, got %s" % (table_values(theirs, text), table_values(ours, text))
    if difference is None and "table STAT" in text and stat_values(theirs) != stat_values(ours):
        difference = "STAT: expected %s, got %s" % (stat_values(theirs), stat_values(ours))
    # Without a GDEF block feaLib makes up glyph classes of its own.
    if difference is None and "table GDEF" in text and glyph_classes(theirs) != glyph_classes(ours):
        difference = "GDEF glyph classes: expected %s, got %s" % (glyph_classes(theirs), glyph_classes(ours))
    return difference


def check_case(vtfont, work, base, source, case):
    with open(source) as f:
        text = f.read()
    variable = is_variable(text)
    ours = os.path.join(work, case + ".ttf")
    compiled = source
    if variable:
        compiled = os.path.join(work, case + ".fea")
        with open(compiled, "w") as f:
            f.write(with_units(text))
    run = subprocess.run([vtfont, "fea-compile", base[variable], compiled, ours], capture_output=True, text=True)
    if run.returncode != 0:
        return "vtfont failed: %s" % (run.stdout + run.stderr).strip().splitlines()[-3:]
    theirs = TTFont(base[variable])
    addOpenTypeFeatures(theirs, source, tables=["GSUB", "GPOS", "GDEF", "name", "head", "hhea", "vhea", "OS/2", "STAT"])
    theirs_path = os.path.join(work, case + ".fealib.ttf")
    theirs.save(theirs_path)
    tags = feature_tags(theirs)
    if not variable:
        difference = compare(theirs, TTFont(ours), text)
        if difference is None and shaped(theirs_path, tags) != shaped(ours, tags):
            difference = "hb-shape differs: %s vs %s" % (shaped(theirs_path, tags), shaped(ours, tags))
        return difference
    for location in locations(text):
        where = ",".join("%s=%g" % item for item in location.items())
        pinned = [instancer.instantiateVariableFont(TTFont(path), location) for path in (theirs_path, ours)]
        difference = compare(pinned[0], pinned[1], text)
        if difference is None:
            expected, actual = shaped(theirs_path, tags, where), shaped(ours, tags, where)
            if expected != actual:
                difference = "hb-shape differs: %s vs %s" % (expected, actual)
        if difference is not None:
            return "at %s: %s" % (where, difference)
    return None


def check(vtfont, corpus, cases):
    failed = False
    with tempfile.TemporaryDirectory() as work:
        base = {False: os.path.join(work, "base.ttf"), True: os.path.join(work, "base-variable.ttf")}
        write_base_font(base[False], corpus)
        write_base_font(base[True], corpus, variable=True)
        for case in cases:
            if case in DELIBERATE:
                print("%s: skip %s" % (case, DELIBERATE[case]))
                continue
            difference = check_case(vtfont, work, base, os.path.join(corpus, case + ".fea"), case)
            print("%s: %s" % (case, difference or "ok"))
            failed = failed or difference is not None
    return 1 if failed else 0


def main(argv):
    if len(argv) >= 3 and argv[0] == "check":
        cases = argv[3:] or sorted(f[:-4] for f in os.listdir(argv[2]) if f.endswith(".fea"))
        return check(argv[1], argv[2], cases)
    if len(argv) == 3 and argv[0] == "font":
        write_base_font(argv[1], argv[2])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
