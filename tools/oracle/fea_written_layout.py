#!/usr/bin/python3
"""What a compiled font's layout tables say about the rules that are easy to
lose in writing: per multiple substitution its sequences, per cursive
subtable which glyphs have an entry and which an exit anchor, per
mark-to-ligature subtable the component count of each ligature, the
required feature of each language system that has one, and the ligature
carets of GDEF.

  font OUT CORPUS          writes the base font of fea_check.py (the glyph
                           order of CORPUS/glyphorder.txt)
  ours FONT                describes FONT's tables
  fealib FONT FEA          describes feaLib's build of FEA into FONT

Prints one line per lookup subtable and one for the carets, "-" when there
is nothing to describe.
"""
import sys

from fontTools.feaLib.builder import addOpenTypeFeatures
from fontTools.ttLib import TTFont

from fea_check import unwrapped, write_base_font


def describe(font):
    lines = []
    for table in ("GSUB", "GPOS"):
        if table not in font or not font[table].table.LookupList:
            continue
        for lookup in font[table].table.LookupList.Lookup:
            kind, subtables = unwrapped(lookup, table)
            for s in subtables:
                if table == "GSUB" and kind == 2:
                    lines.append("multiple " + " ".join("%s>%s" % (g, "+".join(o)) for g, o in sorted(s.mapping.items())))
                elif table == "GPOS" and kind == 3:
                    lines.append("cursive " + " ".join(
                        "%s:%s%s" % (g, "entry" if r.EntryAnchor else "", "exit" if r.ExitAnchor else "")
                        for g, r in zip(s.Coverage.glyphs, s.EntryExitRecord)))
                elif table == "GPOS" and kind == 5:
                    lines.append("ligature " + " ".join(
                        "%s:%d" % (g, len(a.ComponentRecord))
                        for g, a in zip(s.LigatureCoverage.glyphs, s.LigatureArray.LigatureAttach)))
    for table in ("GSUB", "GPOS"):
        if table not in font or not font[table].table.ScriptList:
            continue
        features = font[table].table.FeatureList.FeatureRecord
        for script in font[table].table.ScriptList.ScriptRecord:
            systems = [("dflt", script.Script.DefaultLangSys)] + \
                [(l.LangSysTag.strip(), l.LangSys) for l in script.Script.LangSysRecord]
            for tag, system in systems:
                if system and system.ReqFeatureIndex != 0xFFFF:
                    lines.append("required %s %s/%s:%s" % (table, script.ScriptTag.strip(), tag,
                                                           features[system.ReqFeatureIndex].FeatureTag.strip()))
    if "GDEF" in font and font["GDEF"].table.LigCaretList:
        carets = font["GDEF"].table.LigCaretList
        lines.append("carets " + " ".join(
            "%s:%s" % (g, ",".join(str(c.Coordinate) for c in ligature.CaretValue))
            for g, ligature in zip(carets.Coverage.glyphs, carets.LigGlyph)))
    return "\n".join(lines) or "-"


def main(argv):
    if len(argv) == 3 and argv[0] == "font":
        write_base_font(argv[1], argv[2])
        return 0
    if len(argv) == 2 and argv[0] == "ours":
        print(describe(TTFont(argv[1])))
        return 0
    if len(argv) == 3 and argv[0] == "fealib":
        font = TTFont(argv[1])
        addOpenTypeFeatures(font, argv[2], tables=["GSUB", "GPOS", "GDEF"])
        print(describe(font))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
