#!/usr/bin/python3
"""Oracle of "vtfont fea-compile --lang otlfd": the single, multiple,
alternate and ligature substitutions of a font's GSUB, written as OTLFD from
fontTools' reading, compiled onto the font and read back.

  check VTFONT FONT...  for each FONT writes the source, compiles it onto FONT
                        and prints the first difference per font; nothing
                        but a summary line per font when all agree
  source FONT           prints the OTLFD source written for FONT

What is written: every lookup of GSUB types 1 to 4 (an extension's wrapped
type counts) with the low lookup flags, one subtable section per subtable;
the features whose lookups include such a lookup, with those lookups only
(and only the lookups that such a feature uses);
the scripts with their default and named language systems, each listing the
features kept. Lookups without mappings and single mappings of a glyph to
itself are left out: the language has no empty lookup, and the compiler
drops an entry whose input and output are the same.

What is compared, per script and language system of the font: the feature
tags in order, and for each feature its lookups in lookup-list order, each as
its low flag bits and its mappings (a later subtable does not override an
earlier one); the compiled font may leave out a language system that equals
its script's default, which then stands for it. The lookup lists must hold the
same lookups in the same order.
"""
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

FLAG_WORDS = [(0x0001, "RightToLeft"), (0x0002, "IgnoreBaseGlyphs"), (0x0004, "IgnoreLigatures"),
              (0x0008, "IgnoreMarks")]


def quoted(name):
    return '"' + name.replace('"', '""') + '"'


def unwrapped(lookup):
    """(type, subtables) with extensions opened."""
    kind = lookup.LookupType
    subtables = list(lookup.SubTable)
    if kind == 7:
        subtables = [s.ExtSubTable for s in subtables]
        kind = subtables[0].LookupType if subtables else 0
    return kind, subtables


def rules(kind, subtable):
    """The subtable's mappings as (input tuple, output tuple, alternates)."""
    if kind == 1:
        return [((g,), (o,), False) for g, o in subtable.mapping.items() if g != o]
    if kind == 2:
        return [((g,), tuple(o), False) for g, o in subtable.mapping.items()]
    if kind == 3:
        return [((g,), tuple(o), True) for g, o in subtable.alternates.items()]
    if kind == 4:
        return [((first,) + tuple(lig.Component), (lig.LigGlyph,), False)
                for first, ligs in subtable.ligatures.items() for lig in ligs]
    return []


def kept_lookups(font):
    """index -> (flags, [subtable rules]) of the lookups the source can hold
    that a feature uses (the others would only be called by contextual
    lookups, which the source leaves out)."""
    table = font["GSUB"].table
    used = {i for record in table.FeatureList.FeatureRecord if usable_tag(record.FeatureTag)
            for i in record.Feature.LookupListIndex}
    result = {}
    for index, lookup in enumerate(table.LookupList.Lookup):
        kind, subtables = unwrapped(lookup)
        if kind not in (1, 2, 3, 4) or index not in used:
            continue
        subs = [rules(kind, s) for s in subtables]
        subs = [s for s in subs if s]
        if subs:
            result[index] = (lookup.LookupFlag & 0x000F, subs)
    return result


def usable_tag(tag):
    return len(tag) == 4 and tag.isalnum()


def write_source(font):
    table = font["GSUB"].table
    lookups = kept_lookups(font)
    out = []
    features = {}
    for index, record in enumerate(table.FeatureList.FeatureRecord):
        refs = [i for i in record.Feature.LookupListIndex if i in lookups]
        if refs and usable_tag(record.FeatureTag):
            features[index] = ("f%d_%s" % (index, record.FeatureTag), record.FeatureTag, refs)
    for script in table.ScriptList.ScriptRecord:
        out.append("script %s {" % quoted(script.ScriptTag.strip()))
        default = script.Script.DefaultLangSys
        systems = [(None, default)] if default else []
        systems += [(l.LangSysTag, l.LangSys) for l in script.Script.LangSysRecord]
        for tag, langsys in systems:
            names = []
            for i in langsys.FeatureIndex:
                if i in features and features[i][0] not in names:
                    names.append(features[i][0])
            lines = ["feature %s;" % n for n in names]
            if tag is None:
                out.extend("  " + l for l in lines)
            else:
                out.append("  language %s { %s }" % (quoted(tag.strip()), " ".join(lines)))
        out.append("}")
    for name, tag, refs in features.values():
        out.append("feature %s %s { %s }" % (name, tag, " ".join("lookup l%d;" % i for i in refs)))
    for index, (flags, subs) in lookups.items():
        out.append("lookup l%d {" % index)
        words = [w for bit, w in FLAG_WORDS if flags & bit]
        if words:
            out.append("  lookupflags %s;" % " ".join(words))
        for sub in subs:
            out.append("  subtable {")
            for inputs, outputs, alternates in sub:
                target = " ".join(quoted(g) for g in outputs)
                if alternates:
                    target = "[" + target + "]"
                elif not outputs:
                    target = '"<delete>"'
                out.append("    sub %s -> %s;" % (" ".join(quoted(g) for g in inputs), target))
            out.append("  }")
        out.append("}")
    return "\n".join(out) + "\n"


def merged(subs):
    mapping = {}
    for sub in subs:
        for inputs, outputs, alternates in sub:
            mapping.setdefault(inputs, (outputs, alternates))
    return sorted(mapping.items())


def view(font, lookups):
    """Per (script, language) the features with their lookups, and the lookup list."""
    table = font["GSUB"].table if "GSUB" in font else None
    if table is None:
        return {}, []
    features = table.FeatureList.FeatureRecord
    result = {}
    for script in table.ScriptList.ScriptRecord:
        default = script.Script.DefaultLangSys
        systems = {None: default} if default else {}
        for l in script.Script.LangSysRecord:
            systems[l.LangSysTag] = l.LangSys
        for tag, langsys in systems.items():
            entry = []
            for i in langsys.FeatureIndex:
                refs = sorted(r for r in features[i].Feature.LookupListIndex if r in lookups)
                if refs:
                    entry.append((features[i].FeatureTag, [lookups[r] for r in refs]))
            result[(script.ScriptTag, tag)] = entry
    return result, [lookups[i] for i in sorted(lookups)]


def normalized(font):
    return {i: (flags, merged(subs)) for i, (flags, subs) in kept_lookups(font).items()}


def compare(vtfont, path):
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "source.otlfd")
        compiled = os.path.join(folder, "compiled.ttf")
        original = TTFont(path)
        with open(source, "w", encoding="utf-8") as f:
            f.write(write_source(original))
        run = subprocess.run([vtfont, "fea-compile", path, source, compiled, "--lang", "otlfd"],
                             capture_output=True, text=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        if run.returncode != 0:
            return "%s: fea-compile exit %d\n%s%s" % (path, run.returncode, run.stdout[-2000:], run.stderr)
        expected, expected_list = view(original, normalized(original))
        actual, actual_list = view(TTFont(compiled), normalized(TTFont(compiled)))
        if expected_list != actual_list:
            for k, (a, b) in enumerate(zip(expected_list, actual_list)):
                if a != b:
                    return "%s: lookup %d differs: expected %r, got %r" % (path, k, a[:1] + (a[1][:3],),
                                                                         b[:1] + (b[1][:3],))
            return "%s: %d lookups expected, %d compiled" % (path, len(expected_list), len(actual_list))
        for (script, tag), entry in expected.items():
            got = actual.get((script, tag), actual.get((script, None)))
            if (got or []) != entry:
                return "%s: %s/%s: features %r, compiled %r" % (path, script, tag, [e[0] for e in entry],
                                                               [e[0] for e in got or []])
        print("%s: %d lookups, %d language systems agree" % (os.path.basename(path), len(expected_list),
                                                            len(expected)))
    return None


def main(write_source=write_source, compare=compare, usage=__doc__):
    """The command line of an OTLFD oracle with its writer and comparison."""
    if len(sys.argv) >= 2 and sys.argv[1] == "source" and len(sys.argv) == 3:
        sys.stdout.write(write_source(TTFont(sys.argv[2])))
        return 0
    if len(sys.argv) < 4 or sys.argv[1] != "check":
        sys.stderr.write(usage)
        return 2
    failures = [m for m in (compare(sys.argv[2], p) for p in sys.argv[3:]) if m]
    for message in failures:
        print(message)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
