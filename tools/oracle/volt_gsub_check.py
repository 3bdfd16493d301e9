#!/usr/bin/python3
"""Oracle of "vtfont fea-compile --lang volt": a VOLT project's substitution
lookups without contexts, compiled onto a base font made from the project's
glyph definitions, against what feaLib builds from the project's feature-file
conversion, and the GDEF glyph classes against the definitions' types.

  basefont VTP OUT [--rename]  the base font: glyph k is the definition with
                               ID k (named "gid<k>" with --rename), cmap from
                               UNICODE, empty outlines
  project VTP OUT              the project with only the substitution lookups
                               without contexts, and the features' references
                               to them
  fea FEA VTP OUT              the conversion with only the lookups the
                               reduced project keeps, the features using them
                               and the glyph classes; a class in a multiple
                               substitution's output (which Debian's feaLib
                               does not take) is written out glyph by glyph
  check VTFONT VTP FEA         all of it: the reduced project compiled on the
                               base font against feaLib; with the glyphs
                               renamed, --volt-glyph-ids must give the same,
                               and matching by name must fail

What is compared, in glyph IDs: the GSUB lookup list in order (type, flag
word, every mapping of every subtable), per script and language system the
features with lookups (tag and lookup indexes), and the GDEF glyph class of
every glyph against the type of its definition (no TYPE: no class).
"""
import os
import re
import subprocess
import sys
import tempfile

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

TYPE_CLASSES = {"BASE": 1, "LIGATURE": 2, "MARK": 3, "COMPONENT": 4}
DEF_GLYPH = re.compile(r'DEF_GLYPH\s+"([^"]*)"\s+ID\s+(\d+)(.*?)END_GLYPH', re.S)
DEF_LOOKUP = re.compile(r'DEF_LOOKUP\s+"([^"]*)"(.*?)(END_SUBSTITUTION|END_POSITION)', re.S)


def read_text(path):
    with open(path, encoding="utf-8") as stream:
        return stream.read()


def glyph_definitions(text):
    """[(id, name, unicode or None, GDEF class)] in source order."""
    result = []
    for name, gid, rest in DEF_GLYPH.findall(text):
        code = re.search(r"\bUNICODE\s+(\d+)", rest)
        kind = re.search(r"\bTYPE\s+(\w+)", rest)
        result.append((int(gid), name, int(code.group(1)) if code else None,
                       TYPE_CLASSES.get(kind.group(1), 0) if kind else 0))
    return result


def base_font(vtp, out, rename):
    definitions = glyph_definitions(read_text(vtp))
    count = max(d[0] for d in definitions) + 1
    order = ["gid%d" % i for i in range(count)]
    if not rename:
        for gid, name, _, _ in definitions:
            order[gid] = name
    cmap = {}
    for gid, _, code, _ in definitions:
        if code:
            cmap.setdefault(code, order[gid])
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    empty = TTGlyphPen(None).glyph()
    builder.setupGlyf({name: empty for name in order})
    builder.setupHorizontalMetrics({name: (500, 0) for name in order})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "VoltBase", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost()
    builder.save(out)


def lookup_blocks(text):
    """(name, block text, kept) for every DEF_LOOKUP."""
    result = []
    for match in DEF_LOOKUP.finditer(text):
        body = match.group(0)
        with_context = re.search(r"(IN_CONTEXT|EXCEPT_CONTEXT)\s+(?!END_CONTEXT)", body) is not None
        result.append((match.group(1), match, match.group(3) == "END_SUBSTITUTION" and not with_context))
    return result


def reduced_project(text):
    dropped = [name for name, _, kept in lookup_blocks(text) if not kept]
    for _, match, kept in reversed(lookup_blocks(text)):
        if not kept:
            text = text[:match.start()] + text[match.end():]
    for name in dropped:
        text = text.replace(' LOOKUP "%s"' % name, "")
    return text


def kept_lookup_names(vtp_text):
    return [name for name, _, kept in lookup_blocks(vtp_text) if kept]


def fea_name(name):
    return re.sub(r"[^A-Za-z0-9._]", "_", name)


def reduced_fea(fea_text, keep):
    keep = {fea_name(n) for n in keep}
    classes = dict(re.findall(r"^(@\w[\w.]*)\s*=\s*\[([^\]]*)\];", fea_text, re.M))
    out = ["%s = [%s];" % item for item in classes.items() if not item[0].startswith("@GDEF")]
    for name, body in re.findall(r"^lookup (\S+) \{\n(.*?)\n\} \1;", fea_text, re.M | re.S):
        if name not in keep:
            continue
        lines = []
        for line in body.split("\n"):
            multiple = re.match(r"(\s*sub\s+)(@\S+)(\s+by\s+)(.*);", line)
            if multiple and any(w.startswith("@") for w in multiple.group(4).split()):
                # Written out: one rule per glyph of the input class, the
                # output classes taken at the same position.
                inputs = classes[multiple.group(2)].split()
                for i, glyph in enumerate(inputs):
                    outputs = [classes[w].split()[i] if w.startswith("@") else w for w in multiple.group(4).split()]
                    lines.append("%s%s%s%s;" % (multiple.group(1), glyph, multiple.group(3), " ".join(outputs)))
            else:
                lines.append(line)
        out.append("lookup %s {\n%s\n} %s;" % (name, "\n".join(lines), name))
    for tag, body in re.findall(r"^feature (\w+) \{\n(.*?)\n\} \1;", fea_text, re.M | re.S):
        lines = [l for l in body.split("\n") if not l.strip().startswith("lookup ") or
                 l.strip()[len("lookup "):-1] in keep]
        if any(l.strip().startswith("lookup ") for l in lines):
            out.append("feature %s {\n%s\n} %s;" % (tag, "\n".join(lines), tag))
    return "\n".join(out) + "\n"


def gsub_view(font):
    """(lookups, features) in glyph IDs."""
    if "GSUB" not in font:
        return [], {}
    ids = font.getReverseGlyphMap()
    table = font["GSUB"].table
    lookups = []
    for lookup in table.LookupList.Lookup:
        rules = []
        for sub in lookup.SubTable:
            kind = lookup.LookupType
            if kind == 1:
                rules.append(sorted((ids[g], ids[o]) for g, o in sub.mapping.items()))
            elif kind == 2:
                rules.append(sorted((ids[g], tuple(ids[x] for x in o)) for g, o in sub.mapping.items()))
            elif kind == 3:
                rules.append(sorted((ids[g], tuple(ids[x] for x in o)) for g, o in sub.alternates.items()))
            elif kind == 4:
                rules.append(sorted(((ids[f],) + tuple(ids[c] for c in lig.Component), ids[lig.LigGlyph])
                                    for f, ligs in sub.ligatures.items() for lig in ligs))
            else:
                rules.append("type %d" % kind)
        # Subtables as one mapping: where they break is the writer's choice.
        lookups.append((lookup.LookupType, lookup.LookupFlag, sorted(r for s in rules for r in s)))
    features = {}
    records = table.FeatureList.FeatureRecord
    for script in table.ScriptList.ScriptRecord:
        systems = [("dflt", script.Script.DefaultLangSys)] if script.Script.DefaultLangSys else []
        systems += [(l.LangSysTag, l.LangSys) for l in script.Script.LangSysRecord]
        for tag, system in systems:
            used = sorted((records[i].FeatureTag, tuple(records[i].Feature.LookupListIndex))
                          for i in system.FeatureIndex if records[i].Feature.LookupListIndex)
            features[(script.ScriptTag, tag)] = used
    return lookups, features


def gdef_classes(font):
    if "GDEF" not in font or not font["GDEF"].table.GlyphClassDef:
        return {}
    ids = font.getReverseGlyphMap()
    return {ids[g]: c for g, c in font["GDEF"].table.GlyphClassDef.classDefs.items() if c}


def compile_volt(vtfont, base, project, out, more=()):
    run = subprocess.run([vtfont, "fea-compile", base, project, out, "--lang", "volt"] + list(more),
                         capture_output=True, text=True)
    return run.returncode, run.stdout


def check(vtfont, vtp, fea):
    text = read_text(vtp)
    keep = kept_lookup_names(text)
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        path = lambda name: os.path.join(folder, name)
        with open(path("kept.vtp"), "w", encoding="utf-8") as stream:
            stream.write(reduced_project(text))
        base_font(vtp, path("base.ttf"), False)
        base_font(vtp, path("renamed.ttf"), True)

        reference = TTFont(path("base.ttf"))
        addOpenTypeFeaturesFromString(reference, reduced_fea(read_text(fea), keep))
        expected = gsub_view(reference)
        types = {gid: c for gid, _, _, c in glyph_definitions(text) if c}

        code, output = compile_volt(vtfont, path("base.ttf"), path("kept.vtp"), path("names.ttf"))
        if code != 0:
            failures.append("names: exit %d\n%s" % (code, output))
        else:
            compiled = TTFont(path("names.ttf"))
            if gsub_view(compiled) != expected:
                failures.append("names: GSUB differs\n%r\n%r" % (gsub_view(compiled), expected))
            if gdef_classes(compiled) != types:
                failures.append("names: GDEF differs\n%r\n%r" % (gdef_classes(compiled), types))
            print("names: %d lookups, %d GDEF classes" % (len(expected[0]), len(types)))

        code, output = compile_volt(vtfont, path("renamed.ttf"), path("kept.vtp"), path("ids.ttf"),
                                    ["--volt-glyph-ids"])
        if code != 0:
            failures.append("glyph ids: exit %d\n%s" % (code, output))
        else:
            compiled = TTFont(path("ids.ttf"))
            if gsub_view(compiled) != expected or gdef_classes(compiled) != types:
                failures.append("glyph ids: differs\n%r" % (gsub_view(compiled),))
            print("glyph ids: the same")

        code, output = compile_volt(vtfont, path("renamed.ttf"), path("kept.vtp"), path("failed.ttf"))
        error = re.search(r"Syntax error: (Glyph \"[^\"]*\" not found)", output)
        if code != 1 or not error:
            failures.append("renamed by name: exit %d\n%s" % (code, output))
        else:
            print("renamed by name: %s" % error.group(1))
    for failure in failures:
        print("DIFFERENT " + failure)
    return 1 if failures else 0


def main(argv):
    if len(argv) >= 3 and argv[0] == "basefont":
        base_font(argv[1], argv[2], "--rename" in argv[3:])
    elif len(argv) == 3 and argv[0] == "project":
        with open(argv[2], "w", encoding="utf-8") as stream:
            stream.write(reduced_project(read_text(argv[1])))
    elif len(argv) == 4 and argv[0] == "fea":
        with open(argv[3], "w", encoding="utf-8") as stream:
            stream.write(reduced_fea(read_text(argv[1]), kept_lookup_names(read_text(argv[2]))))
    elif len(argv) == 4 and argv[0] == "check":
        return check(argv[1], argv[2], argv[3])
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
