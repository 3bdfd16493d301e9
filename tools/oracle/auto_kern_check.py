#!/usr/bin/python3
"""Oracle of "vtfont auto-kern".

  check IN OUT REPORT TRIM EXCLUDE
      OUT and REPORT (the printed JSON) came from "auto-kern IN OUT" with
      --trim TRIM (and --exclude-lower-upper when EXCLUDE is 1). Checks that
      OUT passes ots-sanitize; that every language system of script 'latn'
      has a 'kern' feature whose last lookup is the new one; that every
      language system (one the GPOS does not name taking its script's
      default) keeps its other features and the lookups of its 'kern'
      feature; that no pair of REPORT is below TRIM in absolute
      value, or (EXCLUDE) from a lowercase to an uppercase letter; that
      every first glyph and second glyph of REPORT's classes (glyph names
      of OUT's post table) kerns in OUT, by the OpenType rule (the lookup's
      first subtable that covers the first glyph and has the pair, a
      class-based one for any second glyph), exactly by its class pair's
      value (0 without one); and that hb-shape gives the A-V pair its value.
      Prints "subtables N" (the new lookup's) and "ok N glyph pairs".
Prints the first differences and exits 1 otherwise.
"""
import json
import os
import subprocess
import sys

from fontTools import unicodedata as ud
from fontTools.ttLib import TTFont

from oracle_modes import run_modes


def ots(path):
    run = subprocess.run(["ots-sanitize", path, os.devnull], capture_output=True, text=True)
    return "" if run.returncode == 0 else (run.stdout + run.stderr).strip()[:400]


def language_systems(font):
    """(script, language) -> {feature tag: [lookup indexes]} of the GPOS."""
    if "GPOS" not in font:
        return {}
    table = font["GPOS"].table
    records = table.FeatureList.FeatureRecord
    result = {}
    for script in table.ScriptList.ScriptRecord:
        systems = [("dflt", script.Script.DefaultLangSys)] if script.Script.DefaultLangSys else []
        systems += [(l.LangSysTag, l.LangSys) for l in script.Script.LangSysRecord]
        for tag, system in systems:
            features = {}
            for index in system.FeatureIndex:
                features.setdefault(records[index].FeatureTag, []).extend(records[index].Feature.LookupListIndex)
            result[(script.ScriptTag, tag)] = features
    return result


def subtables(font, index):
    lookup = font["GPOS"].table.LookupList.Lookup[index]
    return [s.ExtSubTable if lookup.LookupType == 9 else s for s in lookup.SubTable]


def x_advance(record):
    return getattr(record, "XAdvance", 0) if record is not None else 0


def kerned(subs, left, right):
    """The value the lookup gives the pair, None when no subtable takes it."""
    for sub in subs:
        if left not in sub.Coverage.glyphs:
            continue
        if sub.Format == 1:
            pair_set = sub.PairSet[sub.Coverage.glyphs.index(left)]
            for record in pair_set.PairValueRecord:
                if record.SecondGlyph == right:
                    return x_advance(record.Value1)
            continue
        row = sub.Class1Record[sub.ClassDef1.classDefs.get(left, 0)].Class2Record
        return x_advance(row[sub.ClassDef2.classDefs.get(right, 0)].Value1)
    return None


def check(path_in, path_out, path_report, trim, exclude):
    problems = []
    message = ots(path_out)
    if message:
        problems.append("ots-sanitize: " + message)
    with open(path_report, encoding="utf-8") as f:
        report = json.load(f)
    font_in, font = TTFont(path_in), TTFont(path_out)
    before, after = language_systems(font_in), language_systems(font)

    latn = [key for key in after if key[0] == "latn"]
    lasts = {tuple(after[key].get("kern", []))[-1:] for key in latn}
    if len(lasts) != 1 or len(next(iter(lasts))) != 1:
        problems.append("latn's language systems kern with %s" % sorted(after[key].get("kern") for key in latn))
        return problems, []
    new = next(iter(lasts))[0]
    # A language system the table does not name takes its script's default.
    for key in sorted(set(before) | set(after)):
        was = before.get(key, before.get((key[0], "dflt"), {}))
        now = after.get(key, after.get((key[0], "dflt"), {}))
        for tag in sorted((set(was) | set(now)) - {"kern"}):
            if len(now.get(tag, [])) != len(was.get(tag, [])):
                problems.append("language system %s %s changed its feature %s" % (key + (tag,)))
        kept = [index for index in now.get("kern", []) if index != new]
        if len(kept) < len(was.get("kern", [])):
            problems.append("language system %s %s lost kerning: %s -> %s" % (key + (was.get("kern"),
                                                                                   now.get("kern"))))

    cmap = font["cmap"].getBestCmap() or {}
    code_of = {}
    for code, name in sorted(cmap.items()):
        code_of.setdefault(name, code)
    firsts = {c["name"]: c["glyphs"] for c in report["firstClasses"]}
    seconds = {c["name"]: c["glyphs"] for c in report["secondClasses"]}
    expected = {}
    for first, second, value in report["pairs"]:
        if abs(value) < trim:
            problems.append("pair %s %s of %d is below the trim value" % (first, second, value))
        left, right = ud.category(chr(code_of[firsts[first][0]])), ud.category(chr(code_of[seconds[second][0]]))
        if exclude and left == "Ll" and right == "Lu":
            problems.append("pair %s %s is lowercase-uppercase" % (first, second))
        for a in firsts[first]:
            for b in seconds[second]:
                expected[(a, b)] = value
    subs = subtables(font, new)
    pairs = 0
    for a in {g for glyphs in firsts.values() for g in glyphs}:
        for b in {g for glyphs in seconds.values() for g in glyphs}:
            pairs += 1
            got = kerned(subs, a, b) or 0
            if got != expected.get((a, b), 0):
                problems.append("%s %s kerns %d, not %d" % (a, b, got, expected.get((a, b), 0)))
                if len(problems) > 20:
                    return problems, []

    if ord("A") in cmap and ord("V") in cmap:
        run = subprocess.run(["hb-shape", "--output-format=json", "--no-glyph-names", path_out, "AV"],
                             capture_output=True, text=True, check=True)
        shaped = json.loads(run.stdout.splitlines()[0])
        advance = font["hmtx"][cmap[ord("A")]][0]
        wanted = expected.get((cmap[ord("A")], cmap[ord("V")]), 0)
        if shaped[0]["ax"] != advance + wanted:
            problems.append("hb-shape gives A %d, not %d + %d" % (shaped[0]["ax"], advance, wanted))
    return problems, ["subtables %d" % len(subs), "ok %d glyph pairs" % pairs]


def main(argv):
    modes = {"check": (lambda a, b, c, t, e: check(a, b, c, int(t), e == "1"), 5)}
    return run_modes(__doc__, modes, argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
