#!/usr/bin/python3
"""fontTools' view of glyph names and order, for "vtfont glyph-names".

  glyph_names.py list FONT LIST
      writes the glyph list of FONT: one glyph a line in glyph order, TAB-
      separated: name, code points (blank-separated hexadecimal), glyph type
      (2 ligature and 3 mark from GDEF classes, 1 for base, else 5 automatic)
      and the names of its components joined by "+".
  glyph_names.py check LIST OUT ORDER
      checks OUT against LIST: production names of mapped glyphs are the
      AGL-for-new-fonts name or uniXXXX/uXXXXX of the preferred code point;
      for an unmapped composite whose components all resolve to characters,
      fontTools.agl.toUnicode of its production name gives those characters
      (in any order: a glyph name that is not longer is kept);
      with ORDER "codepoint" the special glyphs come first, then the mapped
      glyphs by code point, then the unmapped ones in their former order.
      Prints the first differences and exits 1 when any is found.
"""
import sys

from fontTools import agl
from fontTools.ttLib import TTFont

GDEF_TYPES = {1: 1, 2: 2, 3: 3, 4: 4}


def preferred(codes):
    result = -1
    for cp in sorted(codes):
        if cp < 0x20:
            if result not in (0, 9, 10, 13):
                result = cp
            continue
        result = cp
        if not 0xE000 <= cp <= 0xF8FF:
            return cp
    return result


def write_list(font_path, list_path):
    font = TTFont(font_path)
    order = font.getGlyphOrder()
    codes = {}
    for cp, name in font.getBestCmap().items():
        codes.setdefault(name, []).append(cp)
    classes = {}
    if "GDEF" in font and font["GDEF"].table.GlyphClassDef:
        classes = font["GDEF"].table.GlyphClassDef.classDefs
    glyf = font["glyf"] if "glyf" in font else None
    with open(list_path, "w", encoding="utf-8") as out:
        for name in order:
            components = []
            if glyf is not None and glyf[name].isComposite():
                components = [c.glyphName for c in glyf[name].components]
            kind = GDEF_TYPES.get(classes.get(name, 0), 5)
            cps = " ".join("%X" % cp for cp in sorted(codes.get(name, [])))
            out.write("%s\t%s\t%d\t%s\n" % (name, cps, kind, "+".join(components)))


def read_list(path):
    glyphs = []
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            name, cps, kind, comps = line.split("\t")
            glyphs.append((name, [int(c, 16) for c in cps.split()], comps.split("+") if comps else []))
    return glyphs


def check(list_path, out_path, order):
    glyphs = read_list(list_path)
    by_name = {g[0]: g for g in glyphs}
    rows = []
    with open(out_path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            former, name, cp, release, key = line.split("\t")
            rows.append((int(former), name, int(cp, 16) if cp != "-1" else -1, release, key))
    errors = []
    if sorted(r[0] for r in rows) != list(range(len(glyphs))):
        errors.append("former indexes are not a permutation")
    for former, name, cp, release, key in rows:
        listed = glyphs[former]
        if listed[0] != name:
            errors.append("%d: name %s, listed %s" % (former, name, listed[0]))
        if cp != preferred(listed[1]):
            errors.append("%s: preferred %X" % (name, cp))
        scalar = 0 <= cp <= 0x10FFFF and not 0xD800 <= cp <= 0xDFFF
        if listed[1] and scalar and not 0xE000 <= cp <= 0xF8FF and cp not in (0, 0x0D):
            expected = agl.UV2AGL.get(cp) or ("uni%04X" % cp if cp <= 0xFFFF else "u%X" % cp)
            if release != expected:
                errors.append("%s: production name %s, expected %s" % (name, release, expected))
        if not listed[1] and listed[2]:
            chars = []
            for comp in listed[2]:
                comp_cps = by_name[comp][1]
                pcp = preferred(comp_cps) if comp_cps else -1
                if pcp < 0x20 or 0xE000 <= pcp <= 0xF8FF:
                    chars = None
                    break
                chars.append(chr(pcp))
            if chars and len(listed[2]) > 1 and release.startswith(("uni", "u")) and "." not in release:
                # A name no longer than the components' own form is kept, and
                # it may list the same marks in another order than the outline.
                if sorted(agl.toUnicode(release)) != sorted(chars):
                    errors.append("%s: production name %s reads %r, components give %r"
                                  % (name, release, agl.toUnicode(release), "".join(chars)))
    if order == "codepoint":
        special = {".notdef": 0, ".null": 1, "null": 1, "nonmarkingreturn": 2, "space": 3}
        def rank(row):
            former, name, cp = row[0], row[1], row[2]
            codes = glyphs[former][1]
            r = special.get(name.lower())
            if r is None and not codes and former == 0:
                r = 0
            elif r is None and 0 in codes:
                r = 1
            elif r is None and 0x0D in codes:
                r = 2
            if r is not None:
                return (0, r, former)
            if codes:
                return (1, min(codes), former)
            return (2, 0, former)
        expected = sorted(rows, key=rank)
        if [r[0] for r in expected] != [r[0] for r in rows]:
            first = next(i for i, (a, b) in enumerate(zip(expected, rows)) if a[0] != b[0])
            errors.append("codepoint order differs at %d: %s, expected %s" % (first, rows[first][1], expected[first][1]))
    for e in errors[:20]:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    if sys.argv[1] == "list":
        write_list(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "check":
        sys.exit(check(sys.argv[2], sys.argv[3], sys.argv[4]))
    else:
        sys.exit("unknown mode " + sys.argv[1])
