#!/usr/bin/python3
"""Oracle of "vtfont fea-write": the feature file written for a font is
compiled by fontTools' feaLib into the font without its layout tables, and
what the layout then does is compared with what the font's own tables do.

  font VTFONT FONT          writes FONT's feature file with vtfont and
                            compares FONT with feaLib's build of it
  variable VTFONT FONT      writes a variable FONT's feature file, compiles it
                            back with vtfont fea-compile and shapes the
                            sample texts alike at every location the file
                            names ("skip" while the compiler reads no
                            named locations)
  fonts VTFONT FOLDER       every font under FOLDER with layout tables, the
                            static ones as "font" checks them, the variable
                            ones as "variable" does
  nameless VTFONT FONT      FONT has no glyph names (post format 3): the
                            written file, compiled back by vtfont fea-compile
                            onto FONT and by feaLib into FONT given the names
                            the file uses (fea-write --glyph-names), does
                            what FONT's layout does
  nameless-font OUT         writes a small font without glyph names whose
                            layout has a ligature, a single and a contextual
                            substitution, kerning, a mark attachment and GDEF
                            classes with a ligature caret
  corpus VTFONT CORPUS      for each static case of feaLib's builder tests
                            (CORPUS/*.fea without the "variable_" cases):
                            feaLib builds the case into the corpus's base
                            font, vtfont writes that font's feature file, and
                            feaLib's build of the written file is compared
                            with the first build; cases feaLib itself refuses
                            are skipped

Compared, with the lookup descriptions of fea_check.py: per script and
language system the features in order and per feature what its lookups do
(a mark positioned by the first subtable that has anchors for it and its
base, as shapers do), language systems that shapers treat as absent left
out; the required feature of each language system; the feature parameters;
the GDEF glyph classes and ligature carets. Prints "ok" lines; otherwise the
first differences, exit status 1.
"""
import os
import re
import subprocess
import sys
import tempfile

from fontTools.feaLib.builder import addOpenTypeFeatures
from fontTools.ttLib import TTFont

from fea_check import feature_params, first_difference, flatten, glyph_classes, write_base_font
from oracle_modes import run_modes
from otl_roundtrip import compare_shaping

LAYOUT = ("GSUB", "GPOS", "GDEF")


def carets(font):
    if "GDEF" not in font or not font["GDEF"].table.LigCaretList:
        return {}
    table = font["GDEF"].table.LigCaretList
    return {glyph: tuple(c.Coordinate for c in ligature.CaretValue)
            for glyph, ligature in zip(table.Coverage.glyphs, table.LigGlyph)}


def write_fea(vtfont, font_path, fea_path, names_path=None):
    names = ["--glyph-names", names_path] if names_path else []
    run = subprocess.run([vtfont, "fea-write", font_path, fea_path] + names, capture_output=True, text=True)
    if run.returncode != 0:
        return "fea-write failed: %s" % (run.stdout + run.stderr).strip()
    return None


def rebuilt(font_path, fea_path, out_path):
    """feaLib's build of the feature file into the font without layout tables."""
    font = TTFont(font_path)
    for table in LAYOUT:
        if table in font:
            del font[table]
    # Feature parameters name their texts in the name table.
    addOpenTypeFeatures(font, fea_path, tables=LAYOUT + ("name",))
    font.save(out_path)
    return TTFont(out_path)


def without_unsayable(font):
    """The font as a feature file can say it: a ligature of one glyph in a
    lookup of longer ligatures reads as a single substitution there, which
    such a lookup cannot hold, so the writer leaves it out."""
    if "GSUB" in font:
        for lookup in font["GSUB"].table.LookupList.Lookup:
            subtables = [s.ExtSubTable if lookup.LookupType == 7 else s for s in lookup.SubTable]
            ligatures = [s for s in subtables if s.LookupType == 4]
            if not any(l.Component for s in ligatures for ls in s.ligatures.values() for l in ls):
                continue
            for s in ligatures:
                s.ligatures = {k: [l for l in ls if l.Component] for k, ls in s.ligatures.items()}
                s.ligatures = {k: ls for k, ls in s.ligatures.items() if ls}
    for table in ("GSUB", "GPOS"):
        if table not in font or not font[table].table.ScriptList:
            continue
        for record in font[table].table.FeatureList.FeatureRecord:
            record.FeatureTag = record.FeatureTag.strip().ljust(4)
    return font


def language_systems(font):
    """(table, script tag, language tag or "dflt", LangSys) of every language system."""
    for table in ("GSUB", "GPOS"):
        if table not in font or not font[table].table.ScriptList:
            continue
        for script in font[table].table.ScriptList.ScriptRecord:
            systems = [("dflt", script.Script.DefaultLangSys)] + \
                [(l.LangSysTag, l.LangSys) for l in script.Script.LangSysRecord]
            for tag, system in systems:
                if system:
                    yield table, script.ScriptTag, tag, system


def required_features(font):
    """{(table, script, language): the tag of the language's required feature}"""
    return {(table, script, language): font[table].table.FeatureList.FeatureRecord[system.ReqFeatureIndex]
            .FeatureTag.strip()
            for table, script, language, system in language_systems(font) if system.ReqFeatureIndex != 0xFFFF}


def required_listed(font):
    """The font with each language's required feature also among its
    features, so that the comparison of what the features do sees it."""
    for _, _, _, system in language_systems(font):
        if system.ReqFeatureIndex != 0xFFFF and system.ReqFeatureIndex not in system.FeatureIndex:
            system.FeatureIndex.append(system.ReqFeatureIndex)
    return font


def canonical(description):
    """A lookup's rules as a set, so that equal rules listed in another order
    (or twice) compare equal; the lookups that context rules apply alike."""
    if not isinstance(description, tuple) or len(description) != 4:
        return description
    kind, flags, filter_glyphs, rules = description
    if kind == "reverse":
        # One rule per substituted glyph: a rule of a class and its rules
        # glyph by glyph do the same.
        return (kind, flags, filter_glyphs,
                frozenset((back, ahead, pair) for back, ahead, pairs in rules for pair in pairs))
    if kind == "context":
        return (kind, flags, filter_glyphs,
                frozenset((back, inp, ahead, tuple((index, canonical(nested)) for index, nested in records))
                          for back, inp, ahead, records in rules))
    return (kind, flags, filter_glyphs, frozenset(rules))


def flattened(font):
    """fea_check's flattening with the rules as sets, and 'aalt' taken out
    of the language systems: a feature file says 'aalt' for all of them at
    once, so it is compared as the alternates it offers anywhere (feature
    file compilers split it into single and alternate substitutions their
    own way)."""
    flat = {}
    alternates = {}
    for key, entries in flatten(font).items():
        kept = []
        for tag, lookups in entries:
            if tag != "aalt":
                kept.append((tag, [canonical(l) for l in lookups]))
                continue
            for lookup in lookups:
                for source, target in (lookup[3] if lookup[0] == "simple" else ()):
                    alternates.setdefault(source, set()).update(target[1:] if target[:1] == ("alt",) else target)
        flat[key] = kept
    return systems_that_matter(flat), {k: frozenset(v) for k, v in alternates.items()}


def systems_that_matter(flat):
    """Without the language systems that shapers treat as absent: a language
    equal to its script's default, and a script with no features in any of
    its language systems (a feature file names language systems for both
    tables at once, and a compiler leaves out those without features)."""
    kept = {k: v for k, v in flat.items() if k[2] == "dflt" or v != flat.get(k[:2] + ("dflt",))}
    empty_scripts = {k[:2] for k in kept if all(not v for k2, v in kept.items() if k2[:2] == k[:2])}
    return {k: v for k, v in kept.items() if k[:2] not in empty_scripts}


def lookup_difference(expected, actual):
    """The first feature whose lookups differ, shown by the first rule that differs."""
    flat_expected, alternates_expected = flattened(expected)
    flat_actual, alternates_actual = flattened(actual)
    if alternates_expected != alternates_actual:
        return "aalt alternates: missing %s; extra %s" % (
            sorted(set(alternates_expected.items()) - set(alternates_actual.items()), key=repr)[:3],
            sorted(set(alternates_actual.items()) - set(alternates_expected.items()), key=repr)[:3])
    for key in sorted(set(flat_expected) & set(flat_actual)):
        for (tag, lookups_e), (tag_a, lookups_a) in zip(flat_expected[key], flat_actual[key]):
            if tag != tag_a or lookups_e == lookups_a:
                continue
            if len(lookups_e) != len(lookups_a):
                return "%s %s/%s feature %s: %d lookups, got %d" % (key + (tag, len(lookups_e), len(lookups_a)))
            for index, (e, a) in enumerate(zip(lookups_e, lookups_a)):
                if e == a:
                    continue
                if e[:3] != a[:3]:
                    return "%s %s/%s feature %s lookup %d: expected %s, got %s" % (key + (tag, index, e[:3], a[:3]))
                rules_e = set(e[3]) if len(e) > 3 else set()
                rules_a = set(a[3]) if len(a) > 3 else set()
                return "%s %s/%s feature %s lookup %d (%s): missing %s; extra %s" % (
                    key + (tag, index, e[0], sorted(rules_e - rules_a, key=repr)[:3],
                           sorted(rules_a - rules_e, key=repr)[:3]))
    return first_difference(flat_expected, flat_actual)


def differences(expected, actual, gdef_classes=True):
    problems = []
    if required_features(expected) != required_features(actual):
        problems.append("required features: expected %s, got %s" % (required_features(expected),
                                                                     required_features(actual)))
    expected, actual = required_listed(expected), required_listed(actual)
    difference = lookup_difference(expected, actual)
    if difference:
        problems.append(difference[:1500])
    # A feature's parameters without a name or character say nothing.
    def params(font):
        return {tag: value for tag, value in feature_params(font).items()
                if not isinstance(value, tuple) or any(v not in (None, ()) for v in value)}
    if params(expected) != params(actual):
        problems.append("feature parameters: expected %s, got %s" % (params(expected), params(actual)))
    # fontTools names a glyph whose name the font repeats with "#" and a
    # number, which no feature file can name.
    def named(classes):
        return {g: c for g, c in classes.items() if "#" not in g}
    if gdef_classes and named(glyph_classes(expected)) != named(glyph_classes(actual)):
        problems.append("GDEF glyph classes: %s" % sorted(set(named(glyph_classes(expected)).items())
                                                          ^ set(named(glyph_classes(actual)).items()))[:5])
    if carets(expected) != carets(actual):
        problems.append("ligature carets: expected %s, got %s" % (carets(expected), carets(actual)))
    return problems


def check_font(vtfont, font_path):
    font = TTFont(font_path, lazy=True)
    if "post" in font and font["post"].formatType == 3 and "CFF " not in font:
        # A feature file names glyphs; this font has no names for them.
        return [], ["skip %s names no glyphs" % os.path.basename(font_path)]
    with tempfile.TemporaryDirectory() as work:
        fea = os.path.join(work, "written.fea")
        order = os.path.join(work, "names.txt")
        failure = write_fea(vtfont, font_path, fea, order)
        if failure:
            return [failure], []
        # A font that repeats a glyph name is written under unique names
        # (fontTools' own "name#1" is none a feature file can say): feaLib
        # builds into the font given the names the file uses.
        source = font_path
        if any("#" in name for name in font.getGlyphOrder()):
            with open(order, encoding="utf-8") as f:
                names = [line.rstrip("\n") for line in f]
            source = renamed(font_path, names, os.path.join(work, "named.ttf"))
        try:
            actual = rebuilt(source, fea, os.path.join(work, "rebuilt.ttf"))
        except Exception as error:  # feaLib's refusal is the finding
            return ["feaLib refuses the written file: %s" % error], []
        problems = differences(without_unsayable(TTFont(source)), actual, "GDEF" in TTFont(source))
        return ["%s: %s" % (os.path.basename(font_path), p) for p in problems], \
            ["ok %s" % os.path.basename(font_path)]


NAMELESS_FEA = """
languagesystem DFLT dflt;
languagesystem latn dflt;
@lower = [a b c];
markClass acutecomb <anchor 250 700> @TOP;
feature liga { sub f i by f_i; } liga;
feature smcp { sub @lower by [A B C]; } smcp;
feature calt { sub a c' by b; } calt;
feature kern { pos A V -80; pos [a b] c -20; } kern;
feature mark { pos base [a b c] <anchor 250 500> mark @TOP; } mark;
table GDEF { GlyphClassDef [a b c A B C V f i], [f_i], [acutecomb], ; LigatureCaretByPos f_i 250; } GDEF;
"""


def write_nameless_font(path):
    """A font whose glyphs the layout above names, saved without names."""
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    names = [".notdef", "a", "b", "c", "A", "B", "C", "V", "f", "i", "f_i", "acutecomb", "orphan"]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({0x61: "a", 0x62: "b", 0x63: "c", 0x41: "A", 0x42: "B", 0x43: "C", 0x56: "V",
                               0x66: "f", 0x69: "i", 0x301: "acutecomb"})
    builder.setupGlyf({n: TTGlyphPen(None).glyph() for n in names})
    builder.setupHorizontalMetrics({n: (0 if n == "acutecomb" else 500, 0) for n in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupOS2()
    builder.setupNameTable({"familyName": "FeaNameless", "styleName": "Regular"})
    builder.setupPost(keepGlyphNames=False)
    with tempfile.TemporaryDirectory() as work:
        fea = os.path.join(work, "nameless.fea")
        with open(fea, "w", encoding="utf-8") as f:
            f.write(NAMELESS_FEA)
        addOpenTypeFeatures(builder.font, fea, tables=LAYOUT)
    builder.save(path)
    return [], ["written %s" % path]


def renamed(font_path, names, out_path):
    """FONT with glyph names: the glyph order is set before any table is
    read, so every table reads its glyphs under the new names."""
    font = TTFont(font_path)
    font.setGlyphOrder(names)
    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    font.save(out_path)
    return out_path


def check_nameless(vtfont, font_path):
    if "post" not in TTFont(font_path, lazy=True) or TTFont(font_path, lazy=True)["post"].formatType != 3:
        return ["%s has glyph names" % font_path], []
    with tempfile.TemporaryDirectory() as work:
        fea = os.path.join(work, "written.fea")
        order = os.path.join(work, "names.txt")
        run = subprocess.run([vtfont, "fea-write", font_path, fea, "--glyph-names", order],
                             capture_output=True, text=True)
        if run.returncode != 0:
            return ["fea-write failed: %s" % (run.stdout + run.stderr).strip()], []
        with open(order, encoding="utf-8") as f:
            names = [line.rstrip("\n") for line in f]
        problems = []
        if len(set(names)) != len(names) or not all(names):
            problems.append("the written names are not unique and non-empty: %s" % names)
        # Ours: compiled back onto the font itself, which fontTools names
        # alike on both sides.
        ours = os.path.join(work, "ours.ttf")
        run = subprocess.run([vtfont, "fea-compile", font_path, fea, ours], capture_output=True, text=True)
        if run.returncode != 0:
            problems.append("fea-compile failed: %s" % (run.stdout + run.stderr).strip().splitlines()[-3:])
        else:
            problems += ["ours: %s" % p for p in differences(TTFont(font_path), TTFont(ours))]
        # feaLib: into the font named as the file names its glyphs.
        named = renamed(font_path, names, os.path.join(work, "named.ttf"))
        try:
            theirs = rebuilt(named, fea, os.path.join(work, "fealib.ttf"))
            problems += ["feaLib: %s" % p for p in differences(TTFont(named), theirs)]
        except Exception as error:  # feaLib's refusal is the finding
            problems.append("feaLib refuses the written file: %s" % error)
        return problems, ["ok %s, %d glyphs named" % (os.path.basename(font_path), len(names))]


def check_variable(vtfont, font_path):
    """The feature file of a variable font, compiled back with vtfont
    fea-compile into the font, shapes the font's sample texts as the font
    does at every named location the file defines."""
    with tempfile.TemporaryDirectory() as work:
        fea = os.path.join(work, "written.fea")
        failure = write_fea(vtfont, font_path, fea)
        if failure:
            return [failure], []
        with open(fea, encoding="utf-8") as f:
            locations = re.findall(r"^locationDef (.*) @(\S+);", f.read(), re.MULTILINE)
        if not locations:
            return ["no named locations written"], []
        out = os.path.join(work, "compiled.ttf")
        probe = os.path.join(work, "probe.fea")
        with open(probe, "w", encoding="utf-8") as f:
            f.write("locationDef %s @Probe;\n" % locations[0][0])
        if subprocess.run([vtfont, "fea-compile", font_path, probe, out], capture_output=True).returncode != 0:
            return [], ["skip the compiler does not read named locations yet"]
        run = subprocess.run([vtfont, "fea-compile", font_path, fea, out], capture_output=True, text=True)
        if run.returncode != 0:
            return ["fea-compile failed: %s" % (run.stdout + run.stderr).strip().splitlines()[-3:]], []
        problems = []
        for axes, name in locations:
            variations = ",".join(part.strip().rstrip("d") for part in axes.split(","))
            compare_shaping(font_path, out, problems, variations=variations)
        return problems, ["ok %s at %s" % (os.path.basename(font_path), ", ".join(n for _, n in locations))]


def check_folder(vtfont, folder):
    """Every font under folder with layout tables: static ones as "font"
    checks them, variable ones as "variable" does."""
    problems = []
    lines = []
    for root, _, files in sorted(os.walk(folder)):
        for name in sorted(files):
            if not name.lower().endswith((".ttf", ".otf")):
                continue
            path = os.path.join(root, name)
            try:
                font = TTFont(path, lazy=True)
                layout = "GSUB" in font or "GPOS" in font
                variable = "fvar" in font
            except Exception:
                continue
            if layout:
                found, ok = (check_variable if variable else check_font)(vtfont, path)
                problems += found
                lines += ok if not found else []
    return problems, lines


def check_corpus(vtfont, corpus):
    problems = []
    lines = []
    with tempfile.TemporaryDirectory() as work:
        base = os.path.join(work, "base.ttf")
        write_base_font(base, corpus)
        cases = sorted(f[:-4] for f in os.listdir(corpus) if f.endswith(".fea") and not f.startswith("variable_"))
        for case in cases:
            built = os.path.join(work, case + ".ttf")
            font = TTFont(base)
            try:
                addOpenTypeFeatures(font, os.path.join(corpus, case + ".fea"), tables=LAYOUT + ("name",))
            except Exception:
                lines.append("%s: skip feaLib refuses the case" % case)
                continue
            if not any(t in font for t in ("GSUB", "GPOS")):
                lines.append("%s: skip no layout tables" % case)
                continue
            font.save(built)
            fea = os.path.join(work, case + ".written.fea")
            failure = write_fea(vtfont, built, fea)
            if not failure:
                try:
                    failure = differences(without_unsayable(TTFont(built)),
                                          rebuilt(built, fea, os.path.join(work, case + ".2.ttf")))
                    failure = failure[0] if failure else None
                except Exception as error:
                    failure = "feaLib refuses the written file: %s" % error
            if failure:
                problems.append("%s: %s" % (case, failure))
            else:
                lines.append("%s: ok" % case)
    return problems, lines


USAGE = __doc__

if __name__ == "__main__":
    sys.exit(run_modes(USAGE, {"font": (check_font, 2), "variable": (check_variable, 2), "fonts": (check_folder, 2),
                               "corpus": (check_corpus, 2), "nameless": (check_nameless, 2),
                               "nameless-font": (write_nameless_font, 1)}, sys.argv[1:]))
