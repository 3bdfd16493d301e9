#!/usr/bin/python3
"""Checks a glyph pasted from another font: the glyph an exported font maps
a code point to must be the source glyph scaled by the ratio of the two
fonts' units per em, within 1 unit, advance width included.

usage: clip_paste_check.py SOURCE GLYPH EXPORTED CODEPOINT

When both fonts have TrueType outlines every point is compared; otherwise
(the exporter converts cubic curves to quadratic ones) the visual bounds
are compared within 1 unit and the area within 0.5 %. Prints
{"scale", "advance": [exported, expected], "mismatches": [...]}.
"""
import json
import sys

from fontTools.pens.areaPen import AreaPen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

TOLERANCE = 1.0


def draw(font, name, pen):
    font.getGlyphSet()[name].draw(pen)
    return pen


def points(recording):
    return [(op, [p for p in args]) for op, args in recording.value]


def main():
    source_path, glyph, exported_path, codepoint = sys.argv[1:5]
    source, exported = TTFont(source_path), TTFont(exported_path)
    scale = exported["head"].unitsPerEm / source["head"].unitsPerEm
    name = exported.getBestCmap()[int(codepoint, 0)]
    mismatches = []
    advance = [exported["hmtx"][name][0], source["hmtx"][glyph][0] * scale]
    if abs(advance[0] - advance[1]) > TOLERANCE:
        mismatches.append({"what": "advance", "exported": advance[0], "expected": advance[1]})
    if "glyf" in source and "glyf" in exported:
        ours = points(draw(exported, name, DecomposingRecordingPen(exported.getGlyphSet())))
        theirs = points(draw(source, glyph, DecomposingRecordingPen(source.getGlyphSet())))
        if [op for op, _ in ours] != [op for op, _ in theirs]:
            mismatches.append({"what": "segments", "exported": ours, "expected": theirs})
        else:
            for (op, a), (_, b) in zip(ours, theirs):
                for p, q in zip(a, b):
                    if abs(p[0] - q[0] * scale) > TOLERANCE or abs(p[1] - q[1] * scale) > TOLERANCE:
                        mismatches.append({"what": op, "exported": p, "expected": [q[0] * scale, q[1] * scale]})
    else:
        ours = draw(exported, name, BoundsPen(exported.getGlyphSet())).bounds
        theirs = [v * scale for v in draw(source, glyph, BoundsPen(source.getGlyphSet())).bounds]
        if any(abs(a - b) > TOLERANCE for a, b in zip(ours, theirs)):
            mismatches.append({"what": "bounds", "exported": ours, "expected": theirs})
        area = draw(exported, name, AreaPen(exported.getGlyphSet())).value
        expected = draw(source, glyph, AreaPen(source.getGlyphSet())).value * scale * scale
        if abs(abs(area) - abs(expected)) > 0.005 * abs(expected):
            mismatches.append({"what": "area", "exported": area, "expected": expected})
    json.dump({"scale": scale, "advance": advance, "mismatches": mismatches[:10]}, sys.stdout)
    print()


if __name__ == "__main__":
    main()
