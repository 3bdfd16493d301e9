#!/usr/bin/python3
"""The PostScript and SVG renderings of one glyph that a copy places on the
clipboard, computed from fontTools' outline, compared with the ones vtfont
wrote ("clip copy" folder, manifest.json).

usage: clip_vectors.py FONT GLYPH CLIPDIR [--ppem 512] [--origin-x 100] [--origin-y 600]

Quadratic segments are raised to cubic ones exactly; the scale is
ppem / unitsPerEm. PostScript: x' = s*x + originX, y' = s*y - originY.
SVG: x' = s*(x - minX), y' = s*(maxY - y) with the glyph's visual box
(curve extremes included); all contours are subpaths of one path filled
"000000" by the non-zero rule. Every number is
compared within 0.01; contours are compared as sets of segments (the
program may start a contour at another point) in any order. Prints {"compared": N, "mismatches": [...]}.
"""
import argparse
import json
import os
import re
import sys

from fontTools.pens.basePen import BasePen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont

TOLERANCE = 0.01


class CubicRecorder(BasePen):
    """Contours as lists of segments: ("m", p), ("l", p), ("c", p1, p2, p3)."""

    def __init__(self, glyphSet):
        super().__init__(glyphSet)
        self.contours = []
        self.current = None

    def _moveTo(self, p):
        self.current = [("m", p)]
        self.contours.append(self.current)

    def _lineTo(self, p):
        self.current.append(("l", p))

    def _curveToOne(self, p1, p2, p3):
        self.current.append(("c", p1, p2, p3))

    def _qCurveToOne(self, q, p):
        p0 = self._getCurrentPoint()
        c1 = (p0[0] + 2.0 / 3.0 * (q[0] - p0[0]), p0[1] + 2.0 / 3.0 * (q[1] - p0[1]))
        c2 = (p[0] + 2.0 / 3.0 * (q[0] - p[0]), p[1] + 2.0 / 3.0 * (q[1] - p[1]))
        self.current.append(("c", c1, c2, p))

    def _closePath(self):
        # A closing line back to the start is implied by both renderings.
        start = self.current[0][1]
        if len(self.current) > 1 and self.current[-1][0] == "l" and self.current[-1][1] == start:
            self.current.pop()
        self.current = None

    _endPath = _closePath


def hundredths(v):
    return round(v * 100) / 100  # Python rounds halves to even


def numbers(text):
    return [float(n) for n in re.findall(r"-?\d+(?:\.\d+)?", text)]


def closeEnough(a, b):
    return len(a) == len(b) and all(abs(x - y) <= TOLERANCE + 1e-9 for x, y in zip(a, b))


def oracleSegments(contour, transform, reverse):
    """The contour's segments as number tuples (start, controls, end), the
    implied closing line included, each point transformed and rounded."""
    points = lambda pts: [hundredths(v) for p in pts for v in transform(p)]
    segments, current = [], contour[0][1]
    for segment in contour[1:]:
        segments.append(points([current] + list(segment[1:])))
        current = segment[-1]
    if current != contour[0][1]:
        segments.append(points([current, contour[0][1]]))
    if reverse:
        segments = [sum(reversed([seg[i:i + 2] for i in range(0, len(seg), 2)]), []) for seg in segments]
    return sorted(seg for seg in segments if seg[:2] != seg[-2:] or len(seg) > 4)


def walkSegments(items):
    """Segments of a written walk: items are (kind, numbers); "m" starts it,
    "l" and "c" add a segment from the current point; the walk is closed."""
    segments, start, current = [], None, None
    for kind, values in items:
        if kind == "m":
            start = current = values
            continue
        segments.append(current + values)
        current = values[-2:]
    if current != start:
        segments.append(current + start)
    return sorted(seg for seg in segments if seg[:2] != seg[-2:] or len(seg) > 4)


def psContours(text):
    contours, current = [], None
    for line in text.splitlines():
        if line.endswith(" m"):
            current = [("m", numbers(line))]
        elif current is not None and line[-2:] in (" l", " c"):
            current.append((line[-1], numbers(line)))
        elif line == "s" and current is not None:
            contours.append(walkSegments(current))
            current = None
    return contours


def svgContour(d):
    items = []
    for kind, body in re.findall(r"([MLC])([^MLCz]*)", d):
        items.append((kind.lower(), numbers(body)))
    return walkSegments(items)


def sameSegments(ours, oracle):
    return len(ours) == len(oracle) and all(closeEnough(a, b) for a, b in zip(ours, oracle))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("font")
    parser.add_argument("glyph")
    parser.add_argument("clipdir")
    parser.add_argument("--ppem", type=float, default=512)
    parser.add_argument("--origin-x", type=float, default=100)
    parser.add_argument("--origin-y", type=float, default=600)
    args = parser.parse_args()

    font = TTFont(args.font)
    glyphSet = font.getGlyphSet()
    upem = font["head"].unitsPerEm
    s = args.ppem / upem
    recorder = CubicRecorder(glyphSet)
    glyphSet[args.glyph].draw(recorder)
    bounds = BoundsPen(glyphSet)
    glyphSet[args.glyph].draw(bounds)
    minX, minY, maxX, maxY = bounds.bounds

    manifest = json.load(open(os.path.join(args.clipdir, "manifest.json")))
    files = {item["format"]: open(os.path.join(args.clipdir, item["file"]), "rb").read().decode("latin-1")
             for item in manifest}
    mismatches = []
    compared = 0

    def expect(what, ours, theirs):
        nonlocal compared
        compared += 1
        if not closeEnough(ours, theirs):
            mismatches.append({"what": what, "ours": ours, "oracle": theirs})

    # PostScript.
    ps = files["ADOBE AI3"]
    if files.get("Encapsulated PostScript") != ps:
        mismatches.append({"what": "EPS differs from AI3"})
    if "\r\n" not in ps or ps.replace("\r\n", "").count("\n"):
        mismatches.append({"what": "PostScript lines not ended by CR LF"})
    psBox = [s * minX + args.origin_x, s * minY - args.origin_y, s * maxX + args.origin_x, s * maxY - args.origin_y]
    boxLine = [l for l in ps.splitlines() if l.startswith("%%BoundingBox:")][0]
    expect("BoundingBox", numbers(boxLine), [float(round(v)) for v in psBox])
    # Turning quadratic contours into cubic ones reverses them: each kind
    # follows its own direction convention.
    reverse = "glyf" in font
    psTransform = lambda p: (s * p[0] + args.origin_x, s * p[1] - args.origin_y)
    oursPS = psContours(ps)
    expect("PostScript contour count", [len(oursPS)], [len(recorder.contours)])
    for i, contour in enumerate(recorder.contours):
        oracle = oracleSegments(contour, psTransform, reverse)
        compared += 1
        if not any(sameSegments(ours, oracle) for ours in oursPS):
            mismatches.append({"what": "PostScript contour %d" % i, "oracle": oracle})

    # SVG.
    svg = files["Scalable Vector Graphics"]
    if files.get("image/x-inkscape-svg") != svg:
        mismatches.append({"what": "the two SVG formats differ"})
    root = [l for l in svg.splitlines() if l.startswith("<svg ")][0]
    expect("SVG size", numbers(root.split("width=")[1]),
           [float(round(s * (maxX - minX))), float(round(s * (maxY - minY)))])
    clip = [l for l in svg.splitlines() if l.startswith("<inkscape:clipboard")][0]
    top = -s * maxY + (minY + maxY) + args.origin_y
    expect("SVG clipboard box", numbers(clip),
           [hundredths(v) for v in (s * minX + args.origin_x, top, s * maxX + args.origin_x, top + s * (maxY - minY))])
    svgTransform = lambda p: (s * (p[0] - minX), s * (maxY - p[1]))
    paths = re.findall(r'<path id="path\d+" fill="#(\w+)" fill-rule="(\w+)" stroke="none" d="([^"]*)" />', svg)
    expect("SVG path count", [len(paths)], [1])
    oursSVG = []
    if paths:
        fill, rule, d = paths[0]
        if (fill, rule) != ("000000", "nonzero"):
            mismatches.append({"what": "SVG fill", "ours": [fill, rule]})
        oursSVG = [svgContour(part) for part in re.findall(r"M[^M]*", d)]
    expect("SVG contour count", [len(oursSVG)], [len(recorder.contours)])
    for i, contour in enumerate(recorder.contours):
        oracle = oracleSegments(contour, svgTransform, reverse)
        compared += 1
        if not any(sameSegments(ours, oracle) for ours in oursSVG):
            mismatches.append({"what": "SVG contour %d" % i, "oracle": oracle})

    json.dump({"compared": compared, "mismatches": mismatches}, sys.stdout)
    print()


if __name__ == "__main__":
    main()
