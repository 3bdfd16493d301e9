#!/usr/bin/python3
"""Checks the "top" anchors the composite builder measured on a font's outlines.

    anchor_check.py FONT MEASURED.json

MEASURED.json: {"xHeight", "capHeight", "unitsPerEm",
"bases" and "marks": [{"codePoint", "at": [x, y]}]}, the glyphs by the
characters they map.
Upright fonts only. A base letter's "top" anchor sits at the cap height (an
uppercase letter) or x-height (lowercase), or at the ink top when that is
more than u100 away; its x is the middle of the outline's outermost crossings
u16 below the ink top for A C J L O Q a c e f h i j k l t, half way between
the leftmost crossing at the middle of x-height and cap height and the ink's
left edge for d, and the ink's centre otherwise. A mark above attaches at the
cap height when its ink starts above it, else at the x-height, 1/3 (acute,
double acute), 2/3 (grave, double grave) or 1/2 across its ink. Crossings are
exact on the quadratic outline; anything more than one unit off is printed.
Prints "OK" or the differences.
"""
import json
import math
import sys

from fontTools.pens.basePen import BasePen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont


class CrossingPen(BasePen):
    """The x of every crossing of the outline with the line at height y."""

    def __init__(self, glyphSet, y):
        super().__init__(glyphSet)
        self.y = y
        self.xs = []
        self.start = self.current = None

    def _moveTo(self, p):
        self.start = self.current = p

    def _lineTo(self, p):
        (x0, y0), (x1, y1) = self.current, p
        if y0 != y1 and min(y0, y1) <= self.y <= max(y0, y1):
            t = (self.y - y0) / (y1 - y0)
            self.xs.append(x0 + t * (x1 - x0))
        self.current = p

    def _qCurveToOne(self, p1, p2):
        p0 = self.current
        a = p0[1] - 2 * p1[1] + p2[1]
        b = 2 * (p1[1] - p0[1])
        c = p0[1] - self.y
        roots = []
        if abs(a) < 1e-12:
            if b != 0:
                roots = [-c / b]
        else:
            d = b * b - 4 * a * c
            if d >= 0:
                roots = [(-b + s * math.sqrt(d)) / (2 * a) for s in (1, -1)]
        for t in roots:
            if 0 <= t <= 1:
                self.xs.append((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0])
        self.current = p2

    def _curveToOne(self, p1, p2, p3):
        raise ValueError("quadratic outlines only")

    def _closePath(self):
        if self.current != self.start:
            self._lineTo(self.start)


def crossings(glyphSet, name, y):
    pen = CrossingPen(glyphSet, y)
    glyphSet[name].draw(pen)
    return sorted(pen.xs)


def bounds(glyphSet, name):
    pen = BoundsPen(glyphSet)
    glyphSet[name].draw(pen)
    return pen.bounds


def expectedBaseTop(glyphSet, name, letter, measured):
    xh, ch, upm = measured["xHeight"], measured["capHeight"], measured["unitsPerEm"]
    u16, u100 = round(upm / 2048 * 16), round(upm / 2048 * 100)
    xMin, yMin, xMax, yMax = bounds(glyphSet, name)
    y = xh if letter.islower() else ch
    if abs(y - yMax) > u100:
        y = yMax
    x = (xMin + xMax) / 2
    if letter in "ACJLOQacefhijklt":
        xs = crossings(glyphSet, name, yMax - u16)
        if xs:
            x = round((xs[0] + xs[-1]) / 2)
    elif letter == "d":
        y = xh
        xs = crossings(glyphSet, name, (xh + ch) / 2)
        if xs:
            x = round((xs[0] + xMin) / 2)
    return [round(x), round(y)]


def expectedMarkTop(glyphSet, name, codePoint, measured):
    xMin, yMin, xMax, yMax = bounds(glyphSet, name)
    y = measured["capHeight"] if yMin > measured["capHeight"] else measured["xHeight"]
    share = {0x0300: 2 / 3, 0x030F: 2 / 3, 0x0301: 1 / 3, 0x030B: 1 / 3}.get(codePoint, 1 / 2)
    return [round(xMin + share * (xMax - xMin)), round(y)]


def main():
    font = TTFont(sys.argv[1])
    glyphSet = font.getGlyphSet()
    with open(sys.argv[2]) as f:
        measured = json.load(f)
    problems = []
    cmap = font.getBestCmap()
    for kind, expected in (("bases", lambda g, c: expectedBaseTop(glyphSet, g, chr(c), measured)),
                           ("marks", lambda g, c: expectedMarkTop(glyphSet, g, c, measured))):
        for item in measured[kind]:
            name, at = cmap[item["codePoint"]], item["at"]
            want = expected(name, item["codePoint"])
            if len(at) != 2 or abs(want[0] - at[0]) > 1 or abs(want[1] - at[1]) > 1:
                problems.append(f"{name}: top at {at}, expected {want}")
    print("\n".join(problems) if problems else "OK")


main()
