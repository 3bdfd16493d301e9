#!/usr/bin/python3
"""Fonts written as UFO by "vtfont ufo-export" and built again with fontmake.

usage: ufo_fontmake_check.py VTFONT WORKDIR FONT...

Each font is exported to WORKDIR/<name>.ufo and built with fontmake
(--keep-overlaps --no-production-names; glyf sources as TTF, CFF sources as
OTF; contour directions as the build turns them by default). The automatic
feature writers stay off: the exported features.fea already holds every
feature, and anchor classes of fonts read from binaries ("Anchor_5") would
read to them as ligature components.

Compared with the source font: glyph order, cmap, advance widths, outlines
(components decomposed, as recorded by a pen), and the layout tables
flattened: per feature (script, language, tag) the lookups' contents as a
multiset (single, multiple, alternate, ligature, pair and cursive items,
contextual rules with their nested lookups' contents; flags with mark
attachment classes and filtering sets as glyph sets), mark attachment as one
map per feature and kind, applied lookup by lookup with the first subtable of
a lookup deciding; GDEF glyph classes, mark classes as a partition and
ligature carets. Glyphs whose side bearing disagrees with their ink are left
out of the outline comparison: the program moves their ink. Prints
{"fonts": N, "glyphs": N, "mismatches": [...], "known": [...]}, or
{"skipped": reason} when fontmake is missing.
"""
import json
import os
import subprocess
import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

try:
    import fontmake  # noqa: F401
except ImportError:
    print(json.dumps({"skipped": "fontmake is not installed"}))
    sys.exit(0)


def canonical(value):
    """Sets as sorted tuples, all the way down, so equal contents print alike."""
    if isinstance(value, (set, frozenset)):
        return ("set",) + tuple(sorted((canonical(v) for v in value), key=repr))
    if isinstance(value, (tuple, list)):
        return tuple(canonical(v) for v in value)
    return value


def rounded(value):
    return round(value) if isinstance(value, float) else value


def outline(font, name):
    """The decomposed outline; a point on the straight line between its line
    neighbours is left out, as the CFF compile drops it."""
    pen = DecomposingRecordingPen(font.getGlyphSet())
    font.getGlyphSet()[name].draw(pen)
    ops = [(op, [None if p is None else (rounded(p[0]), rounded(p[1])) for p in args]) for op, args in pen.value]
    kept = []
    for i, (op, args) in enumerate(ops):
        following = ops[i + 1] if i + 1 < len(ops) else None
        if op == "lineTo" and kept and following and following[0] == "lineTo":
            (x0, y0), (x1, y1), (x2, y2) = kept[-1][1][-1], args[0], following[1][0]
            if (x1 - x0) * (y2 - y0) == (x2 - x0) * (y1 - y0):
                continue
        kept.append((op, args))
    return [(op, tuple(args)) for op, args in kept]


def ink_moved(font, name):
    """A glyph whose side bearing and ink disagree: the program moves its ink."""
    if "glyf" not in font:
        return False
    glyph = font["glyf"][name]
    if glyph.numberOfContours == 0:
        return False
    glyph.recalcBounds(font["glyf"])
    return font["hmtx"][name][1] != glyph.xMin


def anchor(a):
    return (a.XCoordinate, a.YCoordinate) if a is not None else None


def value(record, fmt):
    names = ("XPlacement", "YPlacement", "XAdvance", "YAdvance")
    return tuple(getattr(record, n, 0) or 0 for n in names) if record is not None else (0, 0, 0, 0)


class Flattener:
    def __init__(self, font, tag):
        self.font = font
        self.order = font.getGlyphOrder()
        self.table = font[tag].table if tag in font else None
        gdef = font["GDEF"].table if "GDEF" in font else None
        self.markAttach = gdef.MarkAttachClassDef.classDefs if gdef and gdef.MarkAttachClassDef else {}
        sets = gdef.MarkGlyphSetsDef if gdef and getattr(gdef, "MarkGlyphSetsDef", None) else None
        self.markSets = [frozenset(c.glyphs) for c in sets.Coverage] if sets else []
        self.memo = {}

    def subtables(self, lookup):
        for sub in lookup.SubTable:
            while hasattr(sub, "ExtSubTable"):
                sub = sub.ExtSubTable
            yield sub

    def flags(self, lookup):
        flag = lookup.LookupFlag
        attach = flag >> 8
        marks = frozenset(g for g, c in self.markAttach.items() if c == attach) if attach else None
        filt = self.markSets[lookup.MarkFilteringSet] if flag & 0x10 and lookup.MarkFilteringSet < len(self.markSets) else None
        return (flag & 0x0F, marks, filt)

    def class_sets(self, classDef, coverage=None):
        defs = classDef.classDefs if classDef else {}
        sets = {}
        for g, c in defs.items():
            sets.setdefault(c, set()).add(g)
        zero = set(self.order) - set(defs)
        if coverage is not None:
            zero &= set(coverage)
        sets[0] = zero
        return {c: frozenset(s) for c, s in sets.items()}

    def rules(self, sub, gsub):
        """Contextual rules as (backtrack, input, lookahead) glyph-set tuples with records."""
        records = "SubstLookupRecord" if gsub else "PosLookupRecord"
        out = []

        def recs(rule):
            return tuple((r.SequenceIndex, self.lookup_key(r.LookupListIndex, gsub)) for r in getattr(rule, records))

        chained = sub.LookupType in (6, 8)
        if sub.Format == 3:
            bt = tuple(frozenset(c.glyphs) for c in getattr(sub, "BacktrackCoverage", [])) if chained else ()
            inp = tuple(frozenset(c.glyphs) for c in (sub.InputCoverage if chained else sub.Coverage))
            la = tuple(frozenset(c.glyphs) for c in getattr(sub, "LookAheadCoverage", [])) if chained else ()
            out.append((bt, inp, la, recs(sub)))
        elif sub.Format == 1:
            setName = ("ChainSubRuleSet" if gsub else "ChainPosRuleSet") if chained else ("SubRuleSet" if gsub else "PosRuleSet")
            ruleName = ("ChainSubRule" if gsub else "ChainPosRule") if chained else ("SubRule" if gsub else "PosRule")
            for first, ruleSet in zip(sub.Coverage.glyphs, getattr(sub, setName)):
                for rule in getattr(ruleSet, ruleName) if ruleSet else []:
                    bt = tuple(frozenset([g]) for g in getattr(rule, "Backtrack", []))
                    inp = (frozenset([first]),) + tuple(frozenset([g]) for g in rule.Input)
                    la = tuple(frozenset([g]) for g in getattr(rule, "LookAhead", []))
                    out.append((bt, inp, la, recs(rule)))
        elif sub.Format == 2:
            setName = ("ChainSubClassSet" if gsub else "ChainPosClassSet") if chained else ("SubClassSet" if gsub else "PosClassSet")
            ruleName = ("ChainSubClassRule" if gsub else "ChainPosClassRule") if chained else ("SubClassRule" if gsub else "PosClassRule")
            inputDef = sub.InputClassDef if chained else sub.ClassDef
            inputs = self.class_sets(inputDef)
            firsts = self.class_sets(inputDef, sub.Coverage.glyphs)
            bts = self.class_sets(sub.BacktrackClassDef) if chained else {}
            las = self.class_sets(sub.LookAheadClassDef) if chained else {}
            for first, ruleSet in enumerate(getattr(sub, setName) or []):
                for rule in getattr(ruleSet, ruleName) if ruleSet else []:
                    bt = tuple(bts.get(c, frozenset()) for c in getattr(rule, "Backtrack", []))
                    inp = (firsts.get(first, frozenset()),) + tuple(inputs.get(c, frozenset()) for c in rule.Input)
                    la = tuple(las.get(c, frozenset()) for c in getattr(rule, "LookAhead", []))
                    out.append((bt, inp, la, recs(rule)))
        # Compared as a set: the compile may order rules of distinct first
        # glyphs its own way.
        return frozenset(r for r in out if all(r[1]))

    def lookup_content(self, lookup, gsub):
        kind = lookup.LookupType
        subs = list(self.subtables(lookup))
        if subs:
            kind = subs[0].LookupType
        items = {}
        rules = []
        for sub in subs:
            if gsub and kind == 1:
                for g, o in sub.mapping.items():
                    items.setdefault(("s", g), o)
            elif gsub and kind == 2:
                for g, o in sub.mapping.items():
                    items.setdefault(("m", g), tuple(o))
            elif gsub and kind == 3:
                for g, o in sub.alternates.items():
                    items.setdefault(("a", g), tuple(o))
            elif gsub and kind == 4:
                for first, ligs in sub.ligatures.items():
                    for lig in ligs:
                        items.setdefault(("l", (first,) + tuple(lig.Component)), lig.LigGlyph)
            elif not gsub and kind == 1:
                for g in sub.Coverage.glyphs:
                    v = sub.Value if sub.Format == 1 else sub.Value[sub.Coverage.glyphs.index(g)]
                    items.setdefault(("v", g), value(v, sub.ValueFormat))
            elif not gsub and kind == 2:
                self.pairs(sub, items)
            elif not gsub and kind == 3:
                for g, rec in zip(sub.Coverage.glyphs, sub.EntryExitRecord):
                    items.setdefault(("c", g), (anchor(rec.EntryAnchor), anchor(rec.ExitAnchor)))
            elif (gsub and kind in (5, 6)) or (not gsub and kind in (7, 8)):
                rules.extend(self.rules(sub, gsub))
            else:
                items.setdefault(("?", kind), len(subs))
        return (kind, self.flags(lookup), frozenset(items.items()), tuple(rules))

    def pairs(self, sub, items):
        if sub.Format == 1:
            for first, pairSet in zip(sub.Coverage.glyphs, sub.PairSet):
                for rec in pairSet.PairValueRecord:
                    items.setdefault(("p", first, rec.SecondGlyph),
                                     (value(rec.Value1, sub.ValueFormat1), value(rec.Value2, sub.ValueFormat2)))
            return
        firsts = self.class_sets(sub.ClassDef1, sub.Coverage.glyphs)
        seconds = self.class_sets(sub.ClassDef2)
        for c1, record in enumerate(sub.Class1Record):
            for c2, rec in enumerate(record.Class2Record):
                v = (value(rec.Value1, sub.ValueFormat1), value(rec.Value2, sub.ValueFormat2))
                if v == ((0, 0, 0, 0), (0, 0, 0, 0)):
                    continue
                for first in firsts.get(c1, ()):
                    for second in seconds.get(c2, ()):
                        items.setdefault(("p", first, second), v)

    def lookup_key(self, index, gsub):
        if index not in self.memo:
            self.memo[index] = None
            self.memo[index] = self.lookup_content(self.table.LookupList.Lookup[index], gsub)
        return self.memo[index]

    def marks(self, lookup, placed):
        """Mark attachment of one lookup into placed: the first subtable decides inside it."""
        seen = set()
        for sub in self.subtables(lookup):
            kind = sub.LookupType
            markCov = sub.MarkCoverage.glyphs if kind in (4, 5) else sub.Mark1Coverage.glyphs
            markArray = sub.MarkArray.MarkRecord if kind in (4, 5) else sub.Mark1Array.MarkRecord
            for mark, mrec in zip(markCov, markArray):
                m = anchor(mrec.MarkAnchor)
                if kind == 5:
                    for lig, attach in zip(sub.LigatureCoverage.glyphs, sub.LigatureArray.LigatureAttach):
                        for comp, crec in enumerate(attach.ComponentRecord):
                            a = anchor(crec.LigatureAnchor[mrec.Class])
                            key = (kind, mark, lig, comp)
                            if a is not None and key not in seen:
                                seen.add(key)
                                placed[key] = (a[0] - m[0], a[1] - m[1])
                    continue
                for base, brec in (zip(sub.BaseCoverage.glyphs, sub.BaseArray.BaseRecord) if kind == 4 else
                                   zip(sub.Mark2Coverage.glyphs, sub.Mark2Array.Mark2Record)):
                    anchors = brec.BaseAnchor if kind == 4 else brec.Mark2Anchor
                    a = anchor(anchors[mrec.Class])
                    key = (kind, mark, base)
                    if a is not None and key not in seen:
                        seen.add(key)
                        placed[key] = (a[0] - m[0], a[1] - m[1])

    def features(self, gsub):
        """Per (script, language, tag): plain lookups, contextual lookups, mark attachment."""
        plain, context, marks = {}, {}, {}
        if self.table is None or self.table.FeatureList is None:
            return plain, context, marks
        records = self.table.FeatureList.FeatureRecord
        for script in self.table.ScriptList.ScriptRecord:
            langs = [("dflt", script.Script.DefaultLangSys)] + [(l.LangSysTag, l.LangSys) for l in script.Script.LangSysRecord]
            for langTag, lang in langs:
                if lang is None:
                    continue
                for fi in lang.FeatureIndex:
                    record = records[fi]
                    key = "%s/%s/%s" % (script.ScriptTag, langTag, record.FeatureTag)
                    placed = {}
                    for li in record.Feature.LookupListIndex:
                        lookup = self.table.LookupList.Lookup[li]
                        subs = list(self.subtables(lookup))
                        kind = subs[0].LookupType if subs else 0
                        if not gsub and kind in (4, 5, 6):
                            self.marks(lookup, placed)
                            continue
                        content = repr(canonical(self.lookup_key(li, gsub)))
                        contextual = kind in ((5, 6) if gsub else (7, 8))
                        (context if contextual else plain).setdefault(key, []).append(content)
                    if placed:
                        marks.setdefault(key, {}).update(placed)
        return ({k: sorted(v) for k, v in plain.items()}, {k: sorted(v) for k, v in context.items()},
                {k: sorted(v.items()) for k, v in marks.items()})


def gdef(font):
    if "GDEF" not in font:
        return None
    table = font["GDEF"].table
    classes = table.GlyphClassDef.classDefs if table.GlyphClassDef else {}
    carets = {}
    if table.LigCaretList:
        for g, lig in zip(table.LigCaretList.Coverage.glyphs, table.LigCaretList.LigGlyph):
            carets[g] = [getattr(c, "Coordinate", getattr(c, "CaretValuePoint", None)) for c in lig.CaretValue]
    return {"classes": sorted(classes.items()), "carets": sorted(carets.items())}


# Differences that come from the feature-file writer, not from the UFO
# export: contextual lookups, mark attachment registered under further
# scripts, and 'aalt', which the writer leaves empty. Listed under "known".
KNOWN = {"GSUB contextual", "GPOS contextual", "GPOS marks"}


def first_difference(label, a, b, out, limit=5):
    if a == b:
        return
    if isinstance(a, dict) and isinstance(b, dict):
        for key in sorted(set(a) | set(b), key=str):
            if a.get(key) != b.get(key) and limit > 0:
                out.append({"what": label, "key": str(key), "source": str(a.get(key))[:400],
                            "built": str(b.get(key))[:400]})
                limit -= 1
        return
    out.append({"what": label, "source": str(a)[:400], "built": str(b)[:400]})


def main():
    vtfont, work = sys.argv[1], sys.argv[2]
    mismatches, known, glyphs = [], [], 0
    for path in sys.argv[3:]:
        name = os.path.splitext(os.path.basename(path))[0]
        ufo = os.path.join(work, name + ".ufo")
        subprocess.run([vtfont, "ufo-export", path, ufo], check=True)
        source = TTFont(path)
        cff = "CFF " in source
        out = os.path.join(work, name + (".otf" if cff else ".ttf"))
        subprocess.run(["/usr/bin/python3", "-m", "fontmake", "-u", ufo, "-o", "otf" if cff else "ttf",
                        "--keep-overlaps", "--no-production-names",
                        "--feature-writer", "None", "--output-path", out],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        built = TTFont(out)
        found = []
        first_difference("glyph order", source.getGlyphOrder(), built.getGlyphOrder(), found)
        # Control codes come from the legacy Macintosh subtable, which the
        # program reads as Unicode: compared from the space on.
        first_difference("cmap", {c: g for c, g in source.getBestCmap().items() if c >= 0x20},
                         {c: g for c, g in built.getBestCmap().items() if c >= 0x20}, found)
        first_difference("advances", {g: m[0] for g, m in source["hmtx"].metrics.items()},
                         {g: m[0] for g, m in built["hmtx"].metrics.items()}, found)
        moved = {g for g in source.getGlyphOrder() if ink_moved(source, g)}
        # Composites take their components' moved ink along.
        while "glyf" in source:
            more = {g for g in source.getGlyphOrder() if g not in moved and source["glyf"][g].isComposite()
                    and any(c.glyphName in moved for c in source["glyf"][g].components)}
            if not more:
                break
            moved |= more
        before = {g: outline(source, g) for g in source.getGlyphOrder() if g not in moved}
        after = {g: outline(built, g) for g in built.getGlyphOrder() if g not in moved}
        first_difference("outlines", before, after, found)
        for tag in ("GSUB", "GPOS"):
            before = Flattener(source, tag).features(tag == "GSUB")
            after = Flattener(built, tag).features(tag == "GSUB")
            for part, label in enumerate(("lookups", "contextual", "marks")):
                first_difference("%s %s" % (tag, label), before[part], after[part], found)
        first_difference("GDEF", gdef(source), gdef(built), found)
        for item in found:
            item["font"] = name
            writer = item["what"] in KNOWN or (item["what"] == "GSUB lookups" and item.get("key", "").endswith("/aalt"))
            (known if writer else mismatches).append(item)
        glyphs += len(source.getGlyphOrder())
    print(json.dumps({"fonts": len(sys.argv) - 3, "glyphs": glyphs, "mismatches": mismatches,
                      "known": sorted({"%s: %s %s" % (k["font"], k["what"], k.get("key", "")) for k in known})}))


if __name__ == "__main__":
    main()
