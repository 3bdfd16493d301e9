#!/usr/bin/python3
"""Oracle of "vtfont fea-write --lang otlfd|volt": a font's feature set
written as OTLFD or VOLT text, the text's form checked, compiled back onto
the font with "vtfont fea-compile" and both fonts' GSUB and GPOS compared.

  check VTFONT LANG FONT...  one line per font: "NAME: N lookups agree" or
                             the first difference

Form: lines end with CR LF, indentation is a multiple of two blanks, the
text does not end with a line break. VOLT text holds no refusal line
("Bummer" or "requires"), its last two lines are
"COMPILER_USEEXTENSIONLOOKUPS" and "END", and fontTools' voltLib parses it.

Comparison: OTLFD keeps every lookup in its place, so the lookups are
compared in order, flattened (otlfd_layout_check.view); VOLT splits
lookups into one per subtable and joins them again, so its lookups are
compared as a set by content (volt_layout_check.table_view), features per
script and language system.
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fontTools.ttLib import TTFont  # noqa: E402

import otlfd_layout_check  # noqa: E402
import volt_layout_check  # noqa: E402


def form_error(text, lang):
    if text.endswith("\n"):
        return "ends with a line break"
    lines = text.split("\r\n")
    if any("\n" in line or "\r" in line for line in lines):
        return "a line does not end with CR LF"
    for line in lines:
        indent = len(line) - len(line.lstrip(" "))
        if lang == "otlfd" and indent % 2:
            return "indentation of %r is not a multiple of two" % line
    if lang == "volt":
        refusals = [l for l in lines if l.startswith("Bummer") or "requires" in l]
        if refusals:
            return "refusal line %r" % refusals[0]
        if lines[-2:] != ["COMPILER_USEEXTENSIONLOOKUPS", "END"]:
            return "ends with %r" % lines[-2:]
        from fontTools.voltLib.parser import Parser
        with tempfile.NamedTemporaryFile("w", suffix=".vtp", delete=False, encoding="utf-8") as f:
            f.write(text)
        try:
            Parser(f.name).parse()
        except Exception as error:  # voltLib's errors carry the place
            return "voltLib: %s" % error
        finally:
            os.unlink(f.name)
    return None


def reachable_lookups(font, table):
    """The lookups a feature uses or a reached lookup calls, in list order:
    the compilers leave out the others."""
    lookups = font[table].table.LookupList.Lookup
    todo = [i for record in font[table].table.FeatureList.FeatureRecord for i in record.Feature.LookupListIndex]
    reached = set()
    while todo:
        index = todo.pop()
        if index in reached or index >= len(lookups):
            continue
        reached.add(index)
        kind, subtables = otlfd_layout_check.unwrapped(table, lookups[index])
        if kind in otlfd_layout_check.CONTEXT[table]:
            for sub in subtables:
                for _, _, _, records in otlfd_layout_check.context_rules(kind, sub, font)[0]:
                    todo.extend(l for _, l in records)
    return sorted(reached)


def views(lang, font, original):
    if lang == "otlfd":
        kept = reachable_lookups if original else otlfd_layout_check.compiled_lookups
        return otlfd_layout_check.view(font, kept)
    # VOLT writes an alternate substitution as one SUB per alternate, so a
    # lookup with one alternate per glyph comes back as a single
    # substitution: it is compared as one.
    from fontTools.ttLib.tables import otTables
    for lookup in font["GSUB"].table.LookupList.Lookup if "GSUB" in font else []:
        if lookup.LookupType == 3 and all(len(a) == 1 for sub in lookup.SubTable for a in sub.alternates.values()):
            singles = []
            for sub in lookup.SubTable:
                single = otTables.SingleSubst()
                single.mapping = {glyph: alternates[0] for glyph, alternates in sub.alternates.items()}
                singles.append(single)
            lookup.LookupType, lookup.SubTable = 1, singles
    return tuple(behaviour_view(font, tag) for tag in ("GSUB", "GPOS"))


def first_glyph(entry):
    return entry[0][0] if isinstance(entry[0], tuple) else entry[0]


def behaviour_view(font, tag):
    """The lookups features use, each by its content, and the features per
    script and language system. A VOLT contextual lookup carries the
    substitution it applies inline, one copy per rule, so what a rule
    applies is compared as far as the rule's input reaches it."""
    if tag not in font:
        return [], {}
    ids = font.getReverseGlyphMap()
    count = len(font.getGlyphOrder())
    table = font[tag].table
    contextual = 8 if tag == "GPOS" else 6
    raw = []
    for lookup in table.LookupList.Lookup:
        kind, subtables = lookup.LookupType, list(lookup.SubTable)
        if kind in (7, 9) and subtables:
            kind, subtables = subtables[0].ExtensionLookupType, [sub.ExtSubTable for sub in subtables]
        entries = []
        for sub in subtables:
            if kind == contextual:
                entries.extend(volt_layout_check.context_rules(sub, ids, count))
            else:
                entries.extend(volt_layout_check.flatten(kind, sub, ids, count, tag == "GPOS"))
        raw.append((kind, lookup.LookupFlag, entries))

    def content(index, reach=None):
        kind, flag, entries = raw[index]
        if kind == contextual:
            rules = [repr((tuple(map(sorted, back)), tuple(map(sorted, inp)), tuple(map(sorted, ahead)),
                           tuple((seq, content(nested, inp[seq] if seq < len(inp) else None))
                                 for seq, nested in nested_records)))
                     for back, inp, ahead, nested_records in entries]
            return repr((kind, flag, sorted(rules)))
        if reach is not None:
            entries = [entry for entry in entries if first_glyph(entry) in reach]
        return repr((kind, flag, sorted(map(repr, entries))))

    records = table.FeatureList.FeatureRecord
    used = sorted({i for record in records for i in record.Feature.LookupListIndex})
    features = {}
    for script in table.ScriptList.ScriptRecord:
        systems = [("dflt", script.Script.DefaultLangSys)] if script.Script.DefaultLangSys else []
        systems += [(l.LangSysTag, l.LangSys) for l in script.Script.LangSysRecord]
        for language, system in systems:
            features[(script.ScriptTag, language)] = sorted(
                (records[i].FeatureTag, tuple(sorted(content(k) for k in records[i].Feature.LookupListIndex)))
                for i in system.FeatureIndex)
    return sorted(set(content(i) for i in used)), features


def check_font(vtfont, lang, path):
    name = os.path.basename(path)
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "source." + lang)
        compiled = os.path.join(folder, "compiled.ttf")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        run = subprocess.run([vtfont, "fea-write", path, source, "--lang", lang], capture_output=True, text=True,
                             env=env)
        if run.returncode != 0:
            return "%s: fea-write exit %d %s" % (name, run.returncode, run.stderr[-500:])
        with open(source, "rb") as f:
            data = f.read()
        if data.startswith(b"\xef\xbb\xbf"):
            return "%s: byte-order mark" % name
        error = form_error(data.decode("utf-8"), lang)
        if error:
            return "%s: %s" % (name, error)
        run = subprocess.run([vtfont, "fea-compile", path, source, compiled, "--lang", lang], capture_output=True,
                             text=True, env=env)
        if run.returncode != 0:
            errors = [l for l in run.stdout.splitlines() if l.startswith("[Error]")]
            return "%s: fea-compile exit %d %s" % (name, run.returncode, "\n".join(errors[:5]) or run.stderr[-500:])
        expected, actual = views(lang, TTFont(path), True), views(lang, TTFont(compiled), False)
        if lang == "otlfd":
            # A compiled font leaves out a language system that equals its
            # script's default.
            # The language has no required feature: the model's "RQD "
            # feature comes back as an ordinary one.
            for key in actual[1]:
                actual[1][key] = [f for f in actual[1][key] if f[0] != "RQD "]
            for key, entry in expected[1].items():
                if key not in actual[1] and actual[1].get(key[:2] + (None,)) == entry:
                    actual[1][key] = entry
        if expected != actual:
            return "%s: %s" % (name, first_difference(expected, actual))
        count = len(expected[0]) if lang == "otlfd" else len(expected[0][0]) + len(expected[1][0])
        return "%s: %d lookups agree" % (name, count)


def first_difference(expected, actual):
    if isinstance(expected, tuple) and len(expected) == 2 and isinstance(expected[0], tuple):
        for tag, a, b in zip(("GSUB", "GPOS"), expected, actual):
            if a != b:
                return "%s %s" % (tag, volt_layout_check.first_difference(b, a)[:600])
    lookups_a, lookups_b = expected[0], actual[0]
    for index, (a, b) in enumerate(zip(lookups_a, lookups_b)):
        if a != b:
            return "lookup %d differs: written %s, compiled %s" % (index, repr(a)[:300], repr(b)[:300])
    if len(lookups_a) != len(lookups_b):
        return "%d lookups written, %d compiled" % (len(lookups_a), len(lookups_b))
    for key in sorted(set(expected[1]) | set(actual[1]), key=repr):
        if expected[1].get(key) != actual[1].get(key):
            return "features of %r: written %r, compiled %r" % (key, expected[1].get(key), actual[1].get(key))
    return "differs"


def main(argv):
    if len(argv) < 4 or argv[0] != "check" or argv[2] not in ("otlfd", "volt"):
        sys.stderr.write(__doc__)
        return 2
    for path in argv[3:]:
        print(check_font(argv[1], argv[2], path))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
