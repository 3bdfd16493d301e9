#!/usr/bin/python3
"""UFO sources read and written back by "vtfont ufo-export", compared with
the source by ufoLib2.

usage: ufo_roundtrip_check.py VTFONT WORKDIR UFO...

Each UFO is exported to WORKDIR/<n>.ufo and both are opened with ufoLib2
(the written one with validation). Compared: every fontinfo attribute the
program's reader takes (the keys it reads and writes back), the groups, the
kerning, the lib's glyph order, and per glyph the advance width and height,
code points, contours, components and anchors. Prints {"fonts": N,
"glyphs": N, "mismatches": [...]}, each mismatch naming the font, the key
and both values.
"""
import json
import os
import subprocess
import sys

import ufoLib2

# What the reader takes from fontinfo.plist and the writer gives back; the
# name records are read in one language only, the italic angle in whole
# degrees of the model, and the gasp ranges recomputed: those stay apart.
INFO_KEYS = """familyName styleName styleMapFamilyName styleMapStyleName versionMajor versionMinor
copyright trademark unitsPerEm descender xHeight capHeight ascender note openTypeHeadCreated
openTypeHeadLowestRecPPEM openTypeHeadFlags openTypeHheaAscender openTypeHheaDescender
openTypeHheaLineGap openTypeHheaCaretSlopeRise openTypeHheaCaretSlopeRun openTypeHheaCaretOffset
openTypeNameDesigner openTypeNameDesignerURL openTypeNameManufacturer openTypeNameManufacturerURL
openTypeNameLicense openTypeNameLicenseURL openTypeNameVersion openTypeNameUniqueID
openTypeNameDescription openTypeNamePreferredFamilyName openTypeNamePreferredSubfamilyName
openTypeNameCompatibleFullName openTypeNameSampleText openTypeNameWWSFamilyName
openTypeNameWWSSubfamilyName openTypeOS2WidthClass openTypeOS2WeightClass openTypeOS2Selection
openTypeOS2VendorID openTypeOS2Panose openTypeOS2FamilyClass openTypeOS2UnicodeRanges
openTypeOS2CodePageRanges openTypeOS2TypoAscender openTypeOS2TypoDescender openTypeOS2TypoLineGap
openTypeOS2WinAscent openTypeOS2WinDescent openTypeOS2Type openTypeOS2SubscriptXSize
openTypeOS2SubscriptYSize openTypeOS2SubscriptXOffset openTypeOS2SubscriptYOffset
openTypeOS2SuperscriptXSize openTypeOS2SuperscriptYSize openTypeOS2SuperscriptXOffset
openTypeOS2SuperscriptYOffset openTypeOS2StrikeoutSize openTypeOS2StrikeoutPosition
openTypeVheaVertTypoAscender openTypeVheaVertTypoDescender openTypeVheaVertTypoLineGap
openTypeVheaCaretOffset postscriptFontName postscriptUnderlineThickness
postscriptUnderlinePosition""".split()

# Written by the program though the source left them out: values the model
# always holds (integers are always written, bit sets too).
DEFAULTED = {"openTypeOS2Selection": [], "openTypeOS2Type": [], "openTypeHeadFlags": [],
             "openTypeOS2UnicodeRanges": [], "openTypeOS2CodePageRanges": []}


def normal(key, value):
    if isinstance(value, float) and value == int(value):
        value = int(value)
    if isinstance(value, (list, tuple)):
        value = [normal(key, v) for v in value]
    if key == "openTypeOS2VendorID" and isinstance(value, str):
        value = value.rstrip()
    return value


def glyph_data(glyph):
    return {
        "width": round(glyph.width), "height": round(glyph.height), "unicodes": list(glyph.unicodes),
        "contours": [[(round(p.x), round(p.y), p.type) for p in c] for c in glyph.contours],
        "components": [(c.baseGlyph, tuple(round(v, 6) for v in c.transformation)) for c in glyph.components],
        "anchors": sorted((a.name, round(a.x), round(a.y)) for a in glyph.anchors),
    }


def compare(index, path, vtfont, workdir, mismatches):
    out = os.path.join(workdir, "%d.ufo" % index)
    run = subprocess.run([vtfont, "ufo-export", path, out], capture_output=True, text=True)
    if run.returncode != 0:
        mismatches.append({"font": path, "export": run.stderr.strip()})
        return 0
    source = ufoLib2.Font.open(path)
    written = ufoLib2.Font.open(out, validate=True)
    name = os.path.basename(path)
    for key in INFO_KEYS:
        a = normal(key, getattr(source.info, key, None))
        b = normal(key, getattr(written.info, key, None))
        if a is None and b is not None and (b == DEFAULTED.get(key, b) or b == 0 or b == []):
            continue
        if a != b:
            mismatches.append({"font": name, "info": key, "source": a, "written": b})
    if dict(source.groups) != dict(written.groups):
        mismatches.append({"font": name, "groups": {k: list(v) for k, v in source.groups.items()},
                           "written": {k: list(v) for k, v in written.groups.items()}})
    kerning = {"%s/%s" % k: v for k, v in source.kerning.items()}
    kerningWritten = {"%s/%s" % k: v for k, v in written.kerning.items()}
    if kerning != kerningWritten:
        mismatches.append({"font": name, "kerning": kerning, "written": kerningWritten})
    order = source.lib.get("public.glyphOrder")
    if order is not None and order != written.lib.get("public.glyphOrder"):
        mismatches.append({"font": name, "lib": "public.glyphOrder"})
    for glyph in source:
        if glyph.name not in written:
            mismatches.append({"font": name, "glyph": glyph.name, "missing": True})
            continue
        a, b = glyph_data(glyph), glyph_data(written[glyph.name])
        for field in a:
            if a[field] != b[field]:
                mismatches.append({"font": name, "glyph": glyph.name, field: a[field], "written": b[field]})
    return len(source)


def main():
    vtfont, workdir, fonts = sys.argv[1], sys.argv[2], sys.argv[3:]
    mismatches = []
    glyphs = sum(compare(i, path, vtfont, workdir, mismatches) for i, path in enumerate(fonts))
    print(json.dumps({"fonts": len(fonts), "glyphs": glyphs, "mismatches": mismatches}, default=str))


if __name__ == "__main__":
    main()
