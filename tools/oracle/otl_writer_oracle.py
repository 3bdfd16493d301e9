#!/usr/bin/python3
"""Oracle of the GSUB/GPOS and GDEF writers on synthetic feature sets.

  check GLYPHS DIR       DIR holds any of GSUB.bin, GPOS.bin and GDEF.bin as
                         the writers made them. Builds a TrueType font of
                         GLYPHS empty glyphs (g0 .. g<GLYPHS-1>) with
                         fontTools' fontBuilder, puts the three tables in
                         byte for byte, saves it as DIR/font.ttf, runs
                         ots-sanitize on it and decompiles the tables with
                         fontTools. Prints one JSON object: "ots" (empty when
                         the font passes, else its message) and per table a
                         summary fontTools read back:
                           GSUB/GPOS: version, scripts [[tag, langSysCount]],
                             features [[tag, [lookup indexes]]], lookups
                             [{type, flag, subtypes, filter, items}] where
                             type is the written LookupType, subtypes the
                             types of the subtables (extensions unwrapped)
                             and items the glyphs the lookup maps (single
                             substitution and single positioning);
                           GDEF: version, classes {glyph: class}, carets
                             {glyph: [x]}, markSets [[glyphs]], varStore.
"""
import json
import os
import subprocess
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable


def build_font(glyph_count, tables, path):
    names = [".notdef"] + ["g%d" % i for i in range(1, glyph_count)]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({0x41: names[1]})
    empty = TTGlyphPen(None).glyph()
    fb.setupGlyf({n: empty for n in names})
    fb.setupHorizontalMetrics({n: (500, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Oracle", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    for tag, data in tables.items():
        raw = DefaultTable(tag)
        raw.data = data
        fb.font[tag] = raw
    fb.save(path)


def single_items(subtables):
    items = 0
    for sub in subtables:
        if hasattr(sub, "mapping"):
            items += len(sub.mapping)
        elif hasattr(sub, "Coverage"):
            items += len(sub.Coverage.glyphs)
    return items


def summarize_layout(font, tag):
    table = font[tag].table
    extension = 9 if tag == "GPOS" else 7
    result = {"version": table.Version, "scripts": [], "features": [], "lookups": []}
    for record in table.ScriptList.ScriptRecord:
        result["scripts"].append([record.ScriptTag, record.Script.LangSysCount])
    for record in table.FeatureList.FeatureRecord:
        result["features"].append([record.FeatureTag, list(record.Feature.LookupListIndex)])
    for lookup in table.LookupList.Lookup:
        subs = [s.ExtSubTable if lookup.LookupType == extension else s for s in lookup.SubTable]
        result["lookups"].append({
            "type": lookup.LookupType,
            "flag": lookup.LookupFlag,
            "subtypes": sorted({s.LookupType for s in subs}),
            "filter": getattr(lookup, "MarkFilteringSet", None),
            "items": single_items(subs),
        })
    return result


def summarize_gdef(font):
    table = font["GDEF"].table
    glyph_id = font.getGlyphID
    result = {"version": table.Version, "classes": {}, "carets": {}, "markSets": [], "varStore": False}
    if table.GlyphClassDef:
        result["classes"] = {glyph_id(g): c for g, c in table.GlyphClassDef.classDefs.items()}
    if table.LigCaretList:
        for name, lig in zip(table.LigCaretList.Coverage.glyphs, table.LigCaretList.LigGlyph):
            result["carets"][glyph_id(name)] = [c.Coordinate for c in lig.CaretValue]
    if getattr(table, "MarkGlyphSetsDef", None):
        result["markSets"] = [sorted(glyph_id(g) for g in c.glyphs) for c in table.MarkGlyphSetsDef.Coverage]
    result["varStore"] = getattr(table, "VarStore", None) is not None
    return result


def check(glyph_count, folder):
    tables = {}
    for tag in ("GSUB", "GPOS", "GDEF"):
        path = os.path.join(folder, tag + ".bin")
        if os.path.exists(path):
            with open(path, "rb") as f:
                tables[tag] = f.read()
    path = os.path.join(folder, "font.ttf")
    build_font(glyph_count, tables, path)
    ots = subprocess.run(["ots-sanitize", path, os.path.join(folder, "sanitized.ttf")],
                         capture_output=True, text=True)
    result = {"ots": "" if ots.returncode == 0 else (ots.stdout + ots.stderr).strip()}
    font = TTFont(path)
    for tag in tables:
        result[tag] = summarize_gdef(font) if tag == "GDEF" else summarize_layout(font, tag)
    print(json.dumps(result, sort_keys=True))


def main():
    if len(sys.argv) != 4 or sys.argv[1] != "check":
        sys.exit(__doc__)
    check(int(sys.argv[2]), sys.argv[3])


if __name__ == "__main__":
    main()
