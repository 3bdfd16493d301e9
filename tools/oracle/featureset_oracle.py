#!/usr/bin/python3
"""Oracle of the layout model's copy, counting, naming and feature parameters.

  make FONT OUT.json     the input of "vtfont featureset" from FONT's GSUB, GPOS,
                         GDEF, fvar and name tables: GSUB lookups, features and
                         scripts first, then GPOS's (lookup and feature indexes
                         offset past GSUB's); context lookups as the chained
                         kinds; extension lookups as the kind they wrap
  check IN.json OUT.json prints one line per disagreement: the model differs
                         from IN, the copy is not equal in content, the unused
                         sets are not the features and lookups that no script
                         or variation reaches, a lookup name is not its kind
                         name and count, or a rewritten parameter table does
                         not decode to the source's numbers and strings;
                         nothing when all agree
"""
import json
import struct
import sys

from fontTools.ttLib import TTFont

GSUB_KINDS = {1: 11, 2: 12, 3: 13, 4: 14, 5: 15, 6: 15, 8: 17}
GPOS_KINDS = {1: 1, 2: 2, 3: 7, 4: 3, 5: 6, 6: 4, 7: 5, 8: 5}
KIND_NAMES = {1: "SingleAdjustment", 2: "PairAdjustment", 3: "MarkToBase", 4: "MarkToMark",
              5: "ChainedContextPositioning", 6: "MarkToLigature", 7: "CursiveAttachment",
              11: "SingleSubstitution", 12: "MultipleSubstitution", 13: "Alternate", 14: "Ligature",
              15: "ChainingContext", 17: "ReverseChainingContext"}


def lookup_type(lookup):
    if lookup.LookupType in (7, 9) and lookup.SubTable:
        ext = lookup.SubTable[0]
        return getattr(ext, "ExtensionLookupType", lookup.LookupType)
    return lookup.LookupType


def cv_bytes(fp):
    chars = list(fp.Character or [])
    data = struct.pack(">7H", 0, fp.FeatUILabelNameID, fp.FeatUITooltipTextNameID, fp.SampleTextNameID,
                       fp.NumNamedParameters, fp.FirstParamUILabelNameID, len(chars))
    for c in chars:
        data += struct.pack(">I", c)[1:]
    return data.hex()


def make(font_path, out_path):
    font = TTFont(font_path)
    glyphs = font.getGlyphOrder()
    gid = {name: i for i, name in enumerate(glyphs)}
    mark_sets = []
    if "GDEF" in font and getattr(font["GDEF"].table, "MarkGlyphSetsDef", None):
        mark_sets = [[gid[g] for g in cov.glyphs] for cov in font["GDEF"].table.MarkGlyphSetsDef.Coverage]
    axes = [[a.axisTag, a.minValue, a.defaultValue, a.maxValue] for a in font["fvar"].axes] if "fvar" in font else []
    out = {"glyphs": len(glyphs), "lookups": [], "features": [], "scripts": [], "axes": axes, "variations": [],
           "params": {"ss": {}, "cv": {}}, "names": []}
    used_name_ids = set()
    for table_tag, kinds in (("GSUB", GSUB_KINDS), ("GPOS", GPOS_KINDS)):
        if table_tag not in font:
            continue
        table = font[table_tag].table
        lookup_base = len(out["lookups"])
        feature_base = len(out["features"])
        for lookup in table.LookupList.Lookup if table.LookupList else []:
            flag = lookup.LookupFlag
            filt = None
            if flag & 0x10 and getattr(lookup, "MarkFilteringSet", None) is not None \
                    and lookup.MarkFilteringSet < len(mark_sets):
                filt = mark_sets[lookup.MarkFilteringSet]
            out["lookups"].append({"kind": kinds.get(lookup_type(lookup), 0), "flags": flag, "filter": filt})
        for record in table.FeatureList.FeatureRecord if table.FeatureList else []:
            out["features"].append({"tag": record.FeatureTag,
                                    "lookups": [lookup_base + i for i in record.Feature.LookupListIndex]})
            fp = record.Feature.FeatureParams
            if fp is None:
                continue
            tag = record.FeatureTag
            if tag == "size":
                out["params"]["size"] = [fp.DesignSize, fp.SubfamilyID, fp.SubfamilyNameID, fp.RangeStart, fp.RangeEnd]
                used_name_ids.add(fp.SubfamilyNameID)
            elif tag.startswith("ss") and tag[2:].isdigit():
                out["params"]["ss"][str(int(tag[2:]))] = fp.UINameID
                used_name_ids.add(fp.UINameID)
            elif tag.startswith("cv") and tag[2:].isdigit():
                out["params"]["cv"][str(int(tag[2:]))] = cv_bytes(fp)
                used_name_ids.update({fp.FeatUILabelNameID, fp.FeatUITooltipTextNameID, fp.SampleTextNameID})
                used_name_ids.update(range(fp.FirstParamUILabelNameID,
                                           fp.FirstParamUILabelNameID + fp.NumNamedParameters))
        for record in table.ScriptList.ScriptRecord if table.ScriptList else []:
            script = record.Script
            default = None
            if script.DefaultLangSys is not None:
                default = [feature_base + i for i in script.DefaultLangSys.FeatureIndex]
            out["scripts"].append({"tag": record.ScriptTag, "default": default, "languages": [
                {"tag": lang.LangSysTag, "features": [feature_base + i for i in lang.LangSys.FeatureIndex]}
                for lang in script.LangSysRecord]})
        variations = getattr(table, "FeatureVariations", None)
        for record in variations.FeatureVariationRecord if variations else []:
            conditions = []
            for cond in record.ConditionSet.ConditionTable:
                a = font["fvar"].axes[cond.AxisIndex]
                conditions.append([cond.AxisIndex, user(a, cond.FilterRangeMinValue), user(a, cond.FilterRangeMaxValue)])
            subs = []
            for sub in record.FeatureTableSubstitution.SubstitutionRecord:
                out["features"].append({"tag": out["features"][feature_base + sub.FeatureIndex]["tag"],
                                        "lookups": [lookup_base + i for i in sub.Feature.LookupListIndex]})
                subs.append([feature_base + sub.FeatureIndex, len(out["features"]) - 1])
            out["variations"].append({"conditions": conditions, "substitutions": subs})
    if not out["params"].get("size") and not out["params"]["ss"] and not out["params"]["cv"]:
        out["params"] = {}
    if "name" in font:
        for rec in font["name"].names:
            if rec.platformID == 3 and rec.platEncID == 1 and rec.nameID in used_name_ids and rec.nameID != 0:
                out["names"].append([rec.nameID, rec.langID, rec.toUnicode()])
    with open(out_path, "w", encoding="utf-8") as f:
        json.dump(out, f)


def user(axis, normalized):
    if normalized < 0:
        return round(axis.defaultValue + normalized * (axis.defaultValue - axis.minValue), 6)
    return round(axis.defaultValue + normalized * (axis.maxValue - axis.defaultValue), 6)


def names_of(records, name_id):
    return {lang: text for nid, lang, text in records if nid == name_id}


def check(in_path, out_path):
    src = json.load(open(in_path, encoding="utf-8"))
    out = json.load(open(out_path, encoding="utf-8"))
    problems = []
    model = out["model"]
    for key in ("glyphs", "lookups", "features", "scripts", "axes"):
        if model[key] != src.get(key, [] if key != "glyphs" else 0):
            problems.append("model differs in " + key)
    if [v for v in model["variations"]] != src.get("variations", []):
        problems.append("model differs in variations")
    if not out["equalContent"]:
        problems.append("copy is not equal in content")

    reached_features = set()
    for s in src["scripts"]:
        reached_features.update(s["default"] or [])
        for lang in s["languages"]:
            reached_features.update(lang["features"])
    for v in src.get("variations", []):
        reached_features.update(to for _, to in v["substitutions"])
    reached_lookups = set()
    for i in reached_features:
        reached_lookups.update(src["features"][i]["lookups"])
    unused_features = [i for i in range(len(src["features"])) if i not in reached_features]
    unused_lookups = [i for i in range(len(src["lookups"])) if i not in reached_lookups]
    if out["unusedFeatures"] != unused_features:
        problems.append("unused features %s, expected %s" % (out["unusedFeatures"], unused_features))
    if out["unusedLookups"] != unused_lookups:
        problems.append("unused lookups %s, expected %s" % (out["unusedLookups"], unused_lookups))

    counts = {}
    for i, lookup in enumerate(src["lookups"]):
        counts[lookup["kind"]] = counts.get(lookup["kind"], 0) + 1
        expected = "%s%d" % (KIND_NAMES.get(lookup["kind"], "Unknown"), counts[lookup["kind"]])
        if out["lookupNames"][i] != expected:
            problems.append("lookup %d named %s, expected %s" % (i, out["lookupNames"][i], expected))
    names = out["featureNames"]
    if len(set(n.lower() for n in names)) != len(names) or any(not n for n in names):
        problems.append("feature names are not unique")

    params = src.get("params", {})
    for index, hexdata in out["params"].items():
        tag = src["features"][int(index)]["tag"]
        data = bytes.fromhex(hexdata)
        if tag == "size":
            got = list(struct.unpack(">5H", data))
            want = params["size"]
            if got[0] != want[0] or got[1] != want[1] or got[3:] != want[3:] and want[1]:
                problems.append("size parameters %s, expected %s" % (got, want))
            if want[0] and want[1] and names_of(out["names"], got[2]) != names_of(src["names"], want[2]):
                problems.append("size names differ")
        elif tag.startswith("ss"):
            version, name_id = struct.unpack(">2H", data)
            old = params["ss"][str(int(tag[2:]))]
            if version != 0 or names_of(out["names"], name_id) != names_of(src["names"], old):
                problems.append("%s names differ" % tag)
        elif tag.startswith("cv"):
            got = struct.unpack(">7H", data[:14])
            old = bytes.fromhex(params["cv"][str(int(tag[2:]))])
            want = struct.unpack(">7H", old[:14])
            if data[12:] != old[12:]:
                problems.append("%s characters differ" % tag)
            if got[4] != want[4]:
                problems.append("%s parameter count %d, expected %d" % (tag, got[4], want[4]))
            for new_id, old_id in list(zip(got[1:4], want[1:4])) + [
                    (got[5] + k, want[5] + k) for k in range(want[4])]:
                if old_id and names_of(out["names"], new_id) != names_of(src["names"], old_id):
                    problems.append("%s name %d differs from source name %d" % (tag, new_id, old_id))
    for line in problems:
        print(line)


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "check":
        check(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
