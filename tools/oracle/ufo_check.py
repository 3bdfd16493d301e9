#!/usr/bin/python3
"""UFO sources read by "vtfont source-dump" and compared with ufoLib2's reading.

usage: ufo_check.py VTFONT WORKDIR UFO...

Per glyph (by name): code points, advance width, contour points (rounded
half to even, on-curve unless off-curve; the reader's quadratic contours put
back into the file's order), component bases and matrices,
anchors (GLIF anchors and single-point move contours) by the reader's naming
rules (class, mark, ligature component). Kerning: every pair of kerning.plist
whose sides exist, sides expanded through groups.plist, as the sides' glyph
sets with the rounded value. Prints {"fonts": N, "glyphs": N, "mismatches": [...],
"lookups": [[lookup names of each font], ...]}.
"""
import json
import os
import subprocess
import sys

import ufoLib2

from source_order import source_contours


def anchor_key(name, x, y):
    if name is None or name == "":
        return ("noname", False, 0, round(x), round(y))
    if name == "_":
        return ("noname", True, 0, round(x), round(y))
    if name.startswith("_"):
        return (name[1:], True, 0, round(x), round(y))
    parts = name.split("_")
    if len(parts) >= 3 and parts[-2] == "ligComponent" and parts[-1].isdigit() and int(parts[-1]) >= 1:
        return ("_".join(parts[:-2]), False, int(parts[-1]) - 1, round(x), round(y))
    return (name, False, 0, round(x), round(y))


def expected_glyph(font, glyph):
    contours, anchors = [], []
    for contour in glyph.contours:
        points = list(contour)
        if len(points) == 1 and points[0].type == "move":
            anchors.append(anchor_key(points[0].name, points[0].x, points[0].y))
            continue
        if points:
            contours.append([[round(p.x), round(p.y), 0 if p.type is None else 1] for p in points])
    for anchor in glyph.anchors:
        anchors.append(anchor_key(anchor.name, anchor.x, anchor.y))
    # The glyph keeps one anchor per class, role and component: the last read.
    last = {}
    for anchor in anchors:
        last[anchor[:3]] = anchor
    anchors = list(last.values())
    components = []
    for component in glyph.components:
        if component.baseGlyph in font and component.baseGlyph != glyph.name:
            components.append([component.baseGlyph, [round(v, 6) for v in component.transformation]])
    return {"advance": round(glyph.width), "contours": contours, "anchors": sorted(anchors),
            "components": components, "unicodes": sorted(glyph.unicodes)}


def actual_glyph(glyph):
    layer = glyph["layers"][0]
    anchors = sorted((a["class"], a["mark"], a["component"], a["x"], a["y"]) for a in layer["anchors"])
    components = [[c["glyph"], [round(v, 6) for v in c["matrix"]]] for c in layer["components"]]
    return {"advance": layer["advanceWidth"], "contours": source_contours(layer), "anchors": anchors,
            "components": components, "unicodes": sorted(glyph["codepoints"])}


def side(font, name):
    if name in font.groups:
        return frozenset(g for g in font.groups[name] if g in font)
    return frozenset([name]) if name in font else frozenset()


def main():
    vtfont, workdir, ufos = sys.argv[1], sys.argv[2], sys.argv[3:]
    mismatches = []
    lookups = []
    glyph_count = 0
    for index, path in enumerate(ufos):
        out = os.path.join(workdir, "dump%d.json" % index)
        run = subprocess.run([vtfont, "source-dump", path, out], capture_output=True, text=True)
        if run.returncode != 0:
            mismatches.append([path, "source-dump failed", run.stderr])
            continue
        with open(out, encoding="utf-8") as f:
            dump = json.load(f)
        lookups.append([lookup["name"] for lookup in dump["lookups"]])
        font = ufoLib2.Font.open(path, lazy=False)
        glyphs = {g["name"]: g for g in dump["font"]["glyphs"]}
        if sorted(glyphs) != sorted(font.keys()):
            mismatches.append([path, "glyph names", sorted(glyphs), sorted(font.keys())])
        # A code point belongs to the first glyph (in contents order) that claims it.
        claimed = {}
        for name in font.keys():
            for u in font[name].unicodes:
                claimed.setdefault(u, name)
        for name in font.keys():
            if name not in glyphs:
                continue
            glyph_count += 1
            want = expected_glyph(font, font[name])
            want["unicodes"] = sorted(u for u in want["unicodes"] if claimed[u] == name)
            have = actual_glyph(glyphs[name])
            for key in want:
                if want[key] != have[key]:
                    mismatches.append([path, name, key, want[key], have[key]])
        if "kern" not in font.features.text:
            want = {}
            for (first, second), value in font.kerning.items():
                a, b = side(font, first), side(font, second)
                if a and b:
                    want[(a, b)] = round(value)
            have = {}
            for pair in dump["pairs"]:
                have[(frozenset(pair["first"]), frozenset(pair["second"]))] = list(pair["values"].values())[0][2]
            if want != have:
                missing = [sorted(k[0]) + ["/"] + sorted(k[1]) for k in want if want[k] != have.get(k)]
                extra = [sorted(k[0]) + ["/"] + sorted(k[1]) for k in have if k not in want]
                mismatches.append([path, "kerning", missing[:10], extra[:10]])
    print(json.dumps({"fonts": len(ufos), "glyphs": glyph_count, "mismatches": mismatches, "lookups": lookups}))


if __name__ == "__main__":
    main()
