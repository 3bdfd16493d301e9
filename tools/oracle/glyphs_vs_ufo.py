#!/usr/bin/python3
"""A UFO and Glyphs sources made from it, both read by "vtfont source-dump",
compared glyph by glyph.

usage: glyphs_vs_ufo.py VTFONT WORKDIR UFO SOURCE...

Per glyph name of the UFO: code points, the default master's advance width,
contours (closed ones from any start point, each in the direction its file
holds it: the sources agree there, while a version 2 Glyphs file reads as
cubic what the UFO reads as quadratic), components and anchors; the kerning
as glyph pairs with their x advances. Prints {"sources": N, "glyphs": N,
"mismatches": [...]}.
"""
import json
import os
import subprocess
import sys

from source_order import source_contours


def dump(vtfont, workdir, path, name):
    out = os.path.join(workdir, name)
    run = subprocess.run([vtfont, "source-dump", path, out], capture_output=True, text=True)
    if run.returncode != 0:
        return None, run.stderr
    with open(out, encoding="utf-8") as f:
        return json.load(f), None


def cyclic(contours):
    result = []
    for c in contours:
        points = [tuple(round(v) for v in p[:2]) + (p[2],) for p in c]
        result.append(min(tuple(points[k:] + points[:k]) for k in range(len(points))) if points else ())
    return sorted(result)


def glyph_view(glyph):
    layer = next(l for l in glyph["layers"] if l["masterIndex"] == 0)
    return {"codepoints": sorted(glyph["codepoints"]), "advance": round(layer["advanceWidth"]),
            "contours": cyclic(source_contours(layer)),
            "components": [[c["glyph"], [round(v, 4) for v in c["matrix"]]] for c in layer["components"]],
            "anchors": sorted((a["class"], a["mark"], a["component"], a["x"], a["y"]) for a in layer["anchors"])}


def kerning(data):
    pairs = {}
    for pair in data["pairs"]:
        for first in pair["first"]:
            for second in pair["second"]:
                pairs.setdefault((first, second), pair["values"]["0"][2])
    return pairs


def main():
    vtfont, workdir, ufo, sources = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    mismatches = []
    want, error = dump(vtfont, workdir, ufo, "ufo.json")
    if want is None:
        print(json.dumps({"sources": 0, "glyphs": 0, "mismatches": [[ufo, error]]}))
        return
    want_glyphs = {g["name"]: glyph_view(g) for g in want["font"]["glyphs"]}
    count = 0
    for index, source in enumerate(sources):
        have, error = dump(vtfont, workdir, source, "source%d.json" % index)
        if have is None:
            mismatches.append([source, error])
            continue
        have_glyphs = {g["name"]: g for g in have["font"]["glyphs"]}
        for name, view in want_glyphs.items():
            if name not in have_glyphs:
                mismatches.append([source, name, "missing"])
                continue
            count += 1
            got = glyph_view(have_glyphs[name])
            for key in view:
                if view[key] != got[key]:
                    mismatches.append([source, name, key, view[key], got[key]])
        if kerning(want) != kerning(have):
            mismatches.append([source, "kerning", sorted(kerning(want).items())[:10], sorted(kerning(have).items())[:10]])
    print(json.dumps({"sources": len(sources), "glyphs": count, "mismatches": mismatches}))


if __name__ == "__main__":
    main()
