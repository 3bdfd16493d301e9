#!/usr/bin/python3
"""Oracle of "vtfont otl-summary": the feature set that GDEF, GSUB and GPOS
read into, built from fontTools' decompiled tables by the reader's rules.

  summary FONT KINDS_JSON  prints the summary of FONT; KINDS_JSON is the
                           "kinds" object of our summary (the LookupTypes the
                           build keeps per table)
  check VTFONT FONT...     runs "vtfont otl-summary" on each FONT and prints
                           the first difference per font; nothing when all agree

The rules followed: GDEF's mark attachment classes (entry 0 a placeholder)
and mark filtering sets; GSUB, then GPOS, each read lookups, then features,
then scripts, then feature variations (version 1.1 only); a lookup of a type
the build does not keep, or an extension whose first subtable names such a
type, leaves an empty entry; flags: an undefined mark filtering set clears
0x0010, a filter class (filtering set, else a defined mark attachment class)
sets it, IgnoreMarks drops the class but keeps the flag word; blank feature
tags become the record index padded with "_"; tag 0 or blank scripts become
"DFLT"; scripts are sorted by tag and a script seen again is merged into the
first; features are never merged. Language tags are taken as stored (the
fonts checked use upper-case tags). Each subtable of a reverse chaining
lookup (GSUB type 8) makes one single substitution of its own, appended
after the table's lookups (no table, index 0, type 0, flag 0, one subtable).
"""
import json
import subprocess
import sys
import tempfile
import os

from fontTools.ttLib import TTFont

EXTENSION = {"GSUB": 7, "GPOS": 9}


def blank(tag):
    return all(ord(c) <= 0x20 for c in tag)


def index_tag(i):
    return str(i).rjust(4, "_")[:4]


class Summary:
    def __init__(self, font, kinds):
        self.font = font
        self.kinds = kinds
        self.lookups = []      # dicts of the output
        self.features = []     # [tag, [lookup positions]]
        self.scripts = []      # {"tag", "default", "languages": [[tag, [feature positions]]]}
        self.attach = []
        self.filters = []
        self.read_gdef()

    def ids(self, names):
        return sorted(self.font.getGlyphID(n) for n in names)

    def read_gdef(self):
        if "GDEF" not in self.font:
            return
        gdef = self.font["GDEF"].table
        if gdef.Version >> 16 != 1:
            return
        classes = getattr(gdef, "MarkAttachClassDef", None)
        if classes is not None:
            self.attach.append(None)  # the class-0 placeholder
            highest = max(classes.classDefs.values(), default=0)
            if highest >= 1:
                # Only the classes a lookup flag's high byte can name.
                for c in range(1, min(highest, 255) + 1):
                    self.attach.append(self.ids(n for n, k in classes.classDefs.items() if k == c))
        sets = getattr(gdef, "MarkGlyphSetsDef", None)
        if sets is not None and (gdef.Version & 0xFFFF) >= 2:
            for coverage in sets.Coverage:
                self.filters.append(self.ids(coverage.glyphs))

    def read_table(self, tag):
        if tag not in self.font:
            return
        table = self.font[tag].table
        major, minor = table.Version >> 16, table.Version & 0xFFFF
        if major > 1:
            return
        had_scripts = bool(self.scripts)
        feature_offset = len(self.features)
        entries = self.read_lookups(tag, table)
        records = table.FeatureList.FeatureRecord if table.FeatureList else []
        for i, record in enumerate(records):
            name = index_tag(i) if blank(record.FeatureTag) else record.FeatureTag
            self.features.append([name, self.feature_lookups(record.Feature, entries)])
        records = table.ScriptList.ScriptRecord if table.ScriptList else []
        for i, record in enumerate(records):
            name = record.ScriptTag
            if name in ("\0\0\0\0", "    "):
                name = "DFLT"
            if blank(name):
                name = index_tag(i)
            new = self.read_script(record.Script, feature_offset, had_scripts)
            new["tag"] = name
            existing = next((s for s in self.scripts if s["tag"] == name), None)
            if existing is None:
                self.scripts.append(new)
                self.scripts.sort(key=lambda s: s["tag"].encode("latin-1"))
            else:
                merge(existing, new)
        variations = getattr(table, "FeatureVariations", None)
        if minor == 1 and variations is not None:
            for record in variations.FeatureVariationRecord:
                substitution = record.FeatureTableSubstitution
                for s in substitution.SubstitutionRecord:
                    if feature_offset + s.FeatureIndex >= len(self.features):
                        continue
                    name = self.features[feature_offset + s.FeatureIndex][0]
                    self.features.append([name, self.feature_lookups(s.Feature, entries)])

    def read_lookups(self, tag, table):
        """The position in self.lookups of each LookupList entry, None for empty ones."""
        entries = []
        nested = 0
        lookups = table.LookupList.Lookup if table.LookupList else []
        for index, lookup in enumerate(lookups):
            kind = lookup.LookupType
            subtables = len(lookup.SubTable)
            if kind == EXTENSION[tag]:
                kind = lookup.SubTable[0].ExtensionLookupType if lookup.SubTable else 0
            if kind not in self.kinds[tag]:
                entries.append(None)
                continue
            flag = lookup.LookupFlag
            filter_class = None
            if flag & 0x0010:
                mark_set = getattr(lookup, "MarkFilteringSet", None)
                if mark_set is not None and mark_set < len(self.filters):
                    filter_class = self.filters[mark_set]
                else:
                    flag &= ~0x0010
            if filter_class is None and flag > 0xFF and 0 < (flag >> 8) < len(self.attach):
                filter_class = self.attach[flag >> 8]
            flag = flag | 0x0010 if filter_class is not None else flag & ~0x0010
            if flag & 0x0008:
                filter_class = None
            entries.append(len(self.lookups))
            self.lookups.append({"table": tag, "index": index, "type": kind, "flag": flag,
                                 "filter": filter_class, "subtables": subtables})
            if tag == "GSUB" and kind == 8:
                nested += subtables
        for _ in range(nested):
            self.lookups.append({"table": "", "index": 0, "type": 0, "flag": 0, "filter": None, "subtables": 1})
        return entries

    def feature_lookups(self, feature, entries):
        return [entries[i] for i in feature.LookupListIndex if i < len(entries) and entries[i] is not None]

    def lang_features(self, langsys, feature_offset):
        result = []
        valid = lambda i: feature_offset + i < len(self.features)
        if langsys.ReqFeatureIndex != 0xFFFF and valid(langsys.ReqFeatureIndex):
            result.append(feature_offset + langsys.ReqFeatureIndex)
        result += [feature_offset + i for i in langsys.FeatureIndex if valid(i)]
        return result

    def read_script(self, script, feature_offset, force):
        new = {"default": None, "languages": []}
        for i, record in enumerate(script.LangSysRecord):
            name = index_tag(i) if blank(record.LangSysTag) else record.LangSysTag
            features = self.lang_features(record.LangSys, feature_offset)
            target = next((l for l in new["languages"] if l[0] == name), None) if force else None
            if target is None:
                new["languages"].append([name, features])
            else:
                target[1] += features
        if script.DefaultLangSys is not None:
            features = self.lang_features(script.DefaultLangSys, feature_offset)
            if force and new["default"] is not None:
                new["default"] += features
            else:
                new["default"] = features
        return new

    def result(self):
        return {"kinds": self.kinds,
                "lookups": self.lookups,
                "features": [{"tag": t, "lookups": l} for t, l in self.features],
                "scripts": [{"tag": s["tag"], "default": s["default"],
                             "languages": [{"tag": t, "features": f} for t, f in s["languages"]]}
                            for s in self.scripts]}


def force_language(script, name):
    found = next((l for l in script["languages"] if l[0] == name), None)
    if found is None:
        found = [name, []]
        script["languages"].append(found)
    return found


def merge(existing, new):
    if not existing["languages"] and new["languages"]:
        for name, features in new["languages"]:
            target = force_language(existing, name)
            target[1] += features
            if existing["default"] is not None:
                target[1] += existing["default"]
    elif existing["languages"] and not new["languages"]:
        if new["default"] is not None:
            for language in existing["languages"]:
                language[1] += new["default"]
    else:
        for name, features in new["languages"]:
            force_language(existing, name)[1] += features
    if new["default"] is not None:
        if existing["default"] is None:
            existing["default"] = []
        existing["default"] += new["default"]


def summary(path, kinds):
    s = Summary(TTFont(path), kinds)
    s.read_table("GSUB")
    s.read_table("GPOS")
    return s.result()


def first_difference(ours, theirs, where="summary"):
    if type(ours) != type(theirs):
        return "%s: ours %r, fontTools %r" % (where, ours, theirs)
    if isinstance(ours, dict):
        for key in sorted(set(ours) | set(theirs)):
            if key not in ours or key not in theirs:
                return "%s: key %r only on one side" % (where, key)
            found = first_difference(ours[key], theirs[key], "%s.%s" % (where, key))
            if found:
                return found
        return None
    if isinstance(ours, list):
        if len(ours) != len(theirs):
            return "%s: ours %d entries, fontTools %d" % (where, len(ours), len(theirs))
        for i, (a, b) in enumerate(zip(ours, theirs)):
            found = first_difference(a, b, "%s[%d]" % (where, i))
            if found:
                return found
        return None
    return None if ours == theirs else "%s: ours %r, fontTools %r" % (where, ours, theirs)


def check(vtfont, fonts):
    with tempfile.TemporaryDirectory() as folder:
        for path in fonts:
            out = os.path.join(folder, "summary.json")
            done = subprocess.run([vtfont, "otl-summary", path, out], capture_output=True, text=True)
            if done.returncode != 0:
                print("%s: otl-summary failed: %s" % (os.path.basename(path), done.stderr.strip()))
                continue
            with open(out) as f:
                ours = json.load(f)
            # Through JSON, so fontTools' own string types compare as text.
            theirs = json.loads(json.dumps(summary(path, ours["kinds"])))
            found = first_difference(ours, theirs)
            if found:
                print("%s: %s" % (os.path.basename(path), found))


def main(argv):
    if len(argv) >= 3 and argv[0] == "summary":
        print(json.dumps(summary(argv[1], json.loads(argv[2]))))
    elif len(argv) >= 3 and argv[0] == "check":
        check(argv[1], argv[2:])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
