#!/usr/bin/python3
"""fontTools' reading of a font beside what the importer made of it.

  font_info.py info FONT INFO.json [--variations]
      compares the output of "vtfont info FONT": glyph count, characters by
      the importer's subtable precedence, units per em, names 1, 2, 4 and 6,
      glyph names (post or CFF charset), layout feature tags, the symbol and
      legacy-kern flags; with --variations also axes, named instances and
      masters (the distinct gvar region locations besides the default).
  font_info.py outlines FONT OUTLINES.json
      compares the output of "vtfont outlines FONT --json" with the glyf
      table: points moved by lsb - xMin unless head flag bit 1 is set, on-curve
      flags, components (glyph, dx, dy).
Prints OK, or the differences, one per line.
"""
import json
import re
import sys

from fontTools.ttLib import TTFont

UNCONVERTED_MAC_CODES = {0, 8, 9, 13, 29}


def characters(font):
    """Code point -> glyph index, the first subtable that maps a code wins."""
    cmap = font["cmap"]
    num_glyphs = font["maxp"].numGlyphs
    order = font.getGlyphOrder()
    ids = {name: i for i, name in enumerate(order)}
    chars = {}
    # Glyph names are not known yet when characters are read, so glyph 0 is
    # always skipped.
    skip0 = num_glyphs > 0

    def add(code, name):
        gid = ids.get(name, -1)
        if (skip0 and gid == 0) or gid < 0 or gid >= num_glyphs or code in chars:
            return
        chars[code] = gid

    def add_all(table):
        for code, name in sorted(table.cmap.items()):
            add(code, name)

    def sub(platform, encoding):
        return cmap.getcmap(platform, encoding)

    for p, e in ((3, 1), (3, 10)):
        if sub(p, e):
            add_all(sub(p, e))
    symbol = False
    if not chars and sub(3, 0):
        symbol = True
        add_all(sub(3, 0))
    if not symbol:
        if not chars:
            for table in cmap.tables:
                if table.platformID == 3 and table.platEncID > 1 and table.platEncID != 10:
                    add_all(table)
        mac = sub(1, 0)
        if mac:
            had = bool(chars)
            for code, name in sorted(mac.cmap.items()):
                if code in UNCONVERTED_MAC_CODES:
                    add(code, name)
                elif not had:
                    add(ord(bytes([code]).decode("mac_roman")), name)
        if not chars:
            for table in cmap.tables:
                if table.platformID == 0 and table.format != 14:
                    add_all(table)
    return chars, symbol


def best_name(font, name_id):
    table = font["name"] if "name" in font else None
    if table is None:
        return ""
    for platform, encoding, language in ((3, 1, 0x409), (1, 0, 0)):
        record = table.getName(name_id, platform, encoding, language)
        if record is not None:
            return record.toUnicode()
    for windows_first in (True, False):
        for record in table.names:
            if (record.platformID == 3) == windows_first and record.nameID == name_id:
                return record.toUnicode()
    return ""


def feature_tags(font):
    tags = set()
    for tag in ("GSUB", "GPOS"):
        if tag in font and font[tag].table.FeatureList:
            tags.update(r.FeatureTag for r in font[tag].table.FeatureList.FeatureRecord)
    return sorted(tags)


def glyph_names(font):
    if "CFF " in font or ("post" in font and font["post"].formatType == 2.0):
        # fontTools makes duplicate names unique with "#n"; the font has them twice.
        return [re.sub(r"#\d+$", "", name) for name in font.getGlyphOrder()]
    return None  # no names in the font: the importer leaves them empty


def masters(font):
    locations = set()
    if "gvar" in font:
        for variations in font["gvar"].variations.values():
            for tv in variations:
                locations.add(tuple(sorted((axis, peak) for axis, (_, peak, _) in tv.axes.items())))
    return 1 + len(locations)


def compare_info(path, info_path, variations):
    font = TTFont(path, lazy=False)
    info = json.load(open(info_path))
    chars, symbol = characters(font)
    expected = {
        "kind": "CFF2" if "CFF2" in font else ("CFF" if "CFF " in font else "TrueType"),
        "numGlyphs": font["maxp"].numGlyphs,
        "numCharacters": len(chars),
        "unitsPerEm": font["head"].unitsPerEm,
        "family": best_name(font, 1),
        "subfamily": best_name(font, 2),
        "fullName": best_name(font, 4),
        "postScriptName": best_name(font, 6),
        "featureTags": feature_tags(font),
        "symbol": symbol,
        "legacyKern": "kern" in font,
    }
    names = glyph_names(font)
    if names is not None:
        expected["glyphNames"] = names
    if variations and "fvar" in font:
        fvar = font["fvar"]
        expected["axes"] = [{"tag": a.axisTag, "min": a.minValue, "default": a.defaultValue, "max": a.maxValue}
                            for a in fvar.axes]
        expected["instances"] = [{"subfamilyNameID": i.subfamilyNameID, "coordinates": i.coordinates}
                                 for i in fvar.instances]
        expected["masters"] = masters(font)
    elif "fvar" not in font:
        expected["axes"] = []
    problems = []
    for key, value in expected.items():
        if info.get(key) != value:
            shown = info.get(key)
            if isinstance(value, list) and isinstance(shown, list) and len(value) > 8:
                diff = [(i, a, b) for i, (a, b) in enumerate(zip(value, shown)) if a != b][:5]
                problems.append(f"{key}: {len(shown)} vs {len(value)} items, first differences {diff}")
            else:
                problems.append(f"{key}: {shown!r} instead of {value!r}")
    return problems


def compare_outlines(path, outlines_path):
    font = TTFont(path)
    result = json.load(open(outlines_path))
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    order = font.getGlyphOrder()
    keep_x = bool(font["head"].flags & 0x0002)
    problems = []
    for glyph in result["glyphs"]:
        name = order[glyph["index"]]
        g = glyf[name]
        lsb = hmtx[name][1]
        if g.isComposite():
            expected_contours = []
            shift = 0
            expected_components = [{"index": font.getGlyphID(c.glyphName), "dx": c.x, "dy": c.y}
                                   for c in g.components]
        else:
            coords, ends, flags = g.getCoordinates(glyf)
            shift = 0 if keep_x or g.numberOfContours == 0 else lsb - g.xMin
            expected_contours = []
            start = 0
            for end in ends:
                expected_contours.append([[x + shift, y, flags[i] & 1]
                                          for i, (x, y) in enumerate(coords[start:end + 1], start)])
                start = end + 1
            expected_components = []
        contours = [[[round(x, 6), round(y, 6), on] for x, y, on in c] for c in glyph["contours"]]
        if contours != expected_contours:
            problems.append(f"glyph {glyph['index']} ({name}): contours differ (shift {shift})")
        components = [{"index": c["index"], "dx": c["dx"], "dy": c["dy"]} for c in glyph["components"]]
        if components != expected_components:
            problems.append(f"glyph {glyph['index']} ({name}): components {components} instead of "
                            f"{expected_components}")
    return problems


def main(argv):
    if argv[1] == "info":
        problems = compare_info(argv[2], argv[3], "--variations" in argv)
    elif argv[1] == "outlines":
        problems = compare_outlines(argv[2], argv[3])
    else:
        raise SystemExit(f"unknown command {argv[1]}")
    print("\n".join(problems[:40]) if problems else "OK")


if __name__ == "__main__":
    main(sys.argv)
