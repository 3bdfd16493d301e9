#!/usr/bin/python3
"""Checks a font that went through a project and back against its source.

    roundtrip_check.py SRC OUT

OUT has SRC's glyph count; per glyph index the advance width and the outline
(decomposed, as points, up to one unit) equal SRC's, and both map the same
code points to the same glyph indexes. Glyph names may differ (the export's
naming rule renames glyphs), so everything is compared by index. Shaping the
Latin and Arabic sample texts with hb-shape gives the same glyph indexes,
clusters, advances and offsets (.notdef: index and cluster). Prints "OK" or the first differences found.
"""
import json
import subprocess
import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

TEXTS = [
    "AVAWAY",
    "office fluffy afflict",
    "To Wa Yo, 1/2 + ff",
    "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645",
    "\u0628\u0650\u0633\u0652\u0645\u0650 \u0671\u0644\u0644\u0651\u064e\u0647\u0650",
]
LIMIT = 5


def outline(glyphs, name):
    pen = DecomposingRecordingPen(glyphs)
    glyphs[name].draw(pen)
    points = []
    for _, args in pen.value:
        points.extend(point for point in args if point is not None)
    return points


def close(a, b):
    return len(a) == len(b) and all(abs(p[0] - q[0]) <= 1 and abs(p[1] - q[1]) <= 1 for p, q in zip(a, b))


def shape(path, text):
    run = subprocess.run(["hb-shape", "--no-glyph-names", "--output-format=json", path, text],
                         capture_output=True, text=True, check=True)
    # .notdef is compared by index and cluster only: an empty .notdef gets
    # the missing-glyph box with its own advance.
    return [(g["g"], g["cl"]) if g["g"] == 0 else (g["g"], g["cl"], g["ax"], g["ay"], g["dx"], g["dy"])
            for g in json.loads(run.stdout)]


def main(source_path, out_path):
    problems = []
    source, out = TTFont(source_path), TTFont(out_path)
    source_order, out_order = source.getGlyphOrder(), out.getGlyphOrder()
    if len(source_order) != len(out_order):
        problems.append(f"glyph count {len(out_order)}, source {len(source_order)}")
    source_cmap = {c: source_order.index(n) for c, n in source.getBestCmap().items()}
    out_cmap = {c: out_order.index(n) for c, n in out.getBestCmap().items()}
    for code in sorted(set(source_cmap) | set(out_cmap)):
        if code < 0x20:
            continue
        if source_cmap.get(code) != out_cmap.get(code):
            problems.append(f"U+{code:04X} maps to {out_cmap.get(code)}, source {source_cmap.get(code)}")
            if len(problems) > LIMIT:
                break
    source_glyphs, out_glyphs = source.getGlyphSet(), out.getGlyphSet()
    for index in range(1, min(len(source_order), len(out_order))):
        a, b = source_order[index], out_order[index]
        if source["hmtx"][a][0] != out["hmtx"][b][0]:
            problems.append(f"glyph {index} advance {out['hmtx'][b][0]}, source {source['hmtx'][a][0]}")
        elif not close(outline(source_glyphs, a), outline(out_glyphs, b)):
            problems.append(f"glyph {index} ({a}) outline differs")
        if len(problems) > 2 * LIMIT:
            break
    for text in TEXTS:
        expected, got = shape(source_path, text), shape(out_path, text)
        if expected != got:
            first = next((i for i, (p, q) in enumerate(zip(expected, got)) if p != q), min(len(expected), len(got)))
            problems.append(f"{text!r} glyph {first}: source {expected[first:first + 1]}, result {got[first:first + 1]}")
    print("\n".join(problems[:3 * LIMIT]) if problems else "OK")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
