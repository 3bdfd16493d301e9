#!/usr/bin/python3
"""Compares a font that went through a web font writer or reader with its
source, through fontTools.

    woff_check.py tables SRC OTHER [SKIP_TAG ...]
        every table of SRC (but the SKIP_TAGs) must be in OTHER with the same
        bytes, and OTHER must hold no other table.
    woff_check.py glyphs SRC OTHER [SKIP_TAG ...]
        the same, except that glyf and loca are compared glyph by glyph
        (points, on-curve flags, contour ends, instructions, component records)
        and head is left out (decoders rewrite its checksum adjustment).

OTHER may be an sfnt, WOFF or WOFF 2.0 file; fontTools decodes it. Prints "OK"
or the first difference.
"""
import sys

from fontTools.ttLib import TTFont

COMPONENT_FLAGS = 0x0004 | 0x0200 | 0x0400 | 0x0800 | 0x1000


def raw_tables(font):
    return {tag: font.reader[tag] for tag in font.reader.keys()}


def component_record(component):
    record = [component.glyphName, component.flags & COMPONENT_FLAGS]
    if hasattr(component, "firstPt"):
        record += ["points", component.firstPt, component.secondPt]
    else:
        record += ["offset", component.x, component.y]
    if hasattr(component, "transform"):
        record.append([[round(v * 16384) for v in row] for row in component.transform])
    return record


def glyph_record(glyf, name):
    glyph = glyf[name]
    if glyph.numberOfContours == 0:
        return ["empty"]
    program = glyph.program.getBytecode() if hasattr(glyph, "program") else b""
    if glyph.isComposite():
        return ["composite", [component_record(c) for c in glyph.components], program]
    return ["simple", list(glyph.coordinates), [f & 1 for f in glyph.flags], list(glyph.endPtsOfContours), program]


def main():
    mode, source_path, other_path = sys.argv[1:4]
    skip = set(sys.argv[4:])
    source, other = TTFont(source_path), TTFont(other_path)
    source_tables, other_tables = raw_tables(source), raw_tables(other)
    if mode == "glyphs":
        skip |= {"glyf", "loca", "head"}
    missing = sorted(set(source_tables) - set(other_tables) - skip)
    extra = sorted(set(other_tables) - set(source_tables) - skip)
    if missing or extra:
        print("tables missing %s, extra %s" % (missing, extra))
        return
    for tag in sorted(set(source_tables) - skip):
        if source_tables[tag] != other_tables[tag]:
            print("table %s differs (%d and %d bytes)" % (tag, len(source_tables[tag]), len(other_tables[tag])))
            return
    if mode == "glyphs" and "glyf" in source_tables:
        source_glyf, other_glyf = source["glyf"], other["glyf"]
        for name in source.getGlyphOrder():
            a, b = glyph_record(source_glyf, name), glyph_record(other_glyf, name)
            if a != b:
                print("glyph %s differs:\n%s\n%s" % (name, a, b))
                return
    print("OK")


main()
