#!/usr/bin/python3
"""UFOs read and written back by "vtfont ufo-export", compared by ufoLib2.

usage: ufo_roundtrip_check.py VTFONT WORKDIR UNREAD_KEYS UFO...

UNREAD_KEYS: the font-info attributes the program's reader leaves aside,
comma-separated. ufoLib2 reads both folders (older formats converted to UFO
3 as it converts them) and compares:
- every font-info attribute the source sets, except the unread ones;
- groups and kerning;
- the lib keys the reader takes (the glyph order, of the glyphs there are;
  the glyphs left out of the build; the glyphs' OpenType categories);
- per glyph: advance width and height, code points, contours (points with
  their types; the reader puts points on the integer grid, rounding halves
  to even, and keeps neither point names nor smooth flags), components,
  anchors.
An empty text in the source counts as no value: the program keeps none.
Prints {"ufos": N, "glyphs": N, "mismatches": [...]}.
"""
import json
import os
import subprocess
import sys

import ufoLib2

LIB_KEYS = ("public.skipExportGlyphs", "public.openTypeCategories")


def info(font, unread):
    values = {}
    for name in dir(font.info):
        if name.startswith("_") or name in unread:
            continue
        value = getattr(font.info, name)
        if value is None or value == "" or callable(value):
            continue
        values[name] = repr(value)
    return values


def glyph(g):
    return {
        "width": g.width,
        "height": g.height,
        "unicodes": g.unicodes,
        "contours": [[(round(p.x), round(p.y), p.type) for p in c] for c in g.contours],
        "components": [(c.baseGlyph, tuple(c.transformation[:4]), round(c.transformation[4]), round(c.transformation[5]))
                       for c in g.components],
        "anchors": sorted((a.name, round(a.x), round(a.y)) for a in g.anchors),
    }


def compare(label, before, after, out):
    for key in sorted(set(before) | set(after), key=str):
        if before.get(key) != after.get(key):
            out.append({"what": label, "key": str(key), "source": str(before.get(key))[:300],
                        "written": str(after.get(key))[:300]})


def main():
    vtfont, work, unread = sys.argv[1], sys.argv[2], set(sys.argv[3].split(","))
    mismatches, glyphs = [], 0
    for index, path in enumerate(sys.argv[4:]):
        out = os.path.join(work, "%d.ufo" % index)
        subprocess.run([vtfont, "ufo-export", path, out], check=True, capture_output=True)
        source, written = ufoLib2.Font.open(path), ufoLib2.Font.open(out, validate=True)
        found = []
        # Only what the source sets: the writer adds what a font needs.
        before = info(source, unread)
        compare("info", before, {k: v for k, v in info(written, unread).items() if k in before}, found)
        compare("groups", dict(source.groups), dict(written.groups), found)
        compare("kerning", dict(source.kerning), dict(written.kerning), found)
        order = [name for name in source.lib.get("public.glyphOrder", []) if name in source]
        if order:
            compare("lib", {"public.glyphOrder": order},
                    {"public.glyphOrder": [n for n in written.lib.get("public.glyphOrder", []) if n in order]}, found)
        compare("lib", {k: source.lib[k] for k in LIB_KEYS if k in source.lib},
                {k: written.lib[k] for k in LIB_KEYS if k in written.lib}, found)
        compare("glyphs", {g.name: glyph(g) for g in source}, {g.name: glyph(g) for g in written}, found)
        glyphs += len(source)
        for item in found:
            item["ufo"] = os.path.basename(path)
        mismatches += found
    print(json.dumps({"ufos": len(sys.argv) - 4, "glyphs": glyphs, "mismatches": mismatches}))


if __name__ == "__main__":
    main()
