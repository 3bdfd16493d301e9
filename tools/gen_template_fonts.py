#!/usr/bin/python3
"""Writes the four template fonts a new font starts from (data/Templates/
Unicode{Regular,Italic,Bold,BoldItalic}.ttf).

The outlines are drawn here, from nothing but this script: a plain monoline
sans made of straight strokes and elliptic arcs, united into clean contours.
No other font goes into them, so a font made from a template owes no one a
notice. The names are neutral ("Template Sans") and a new font replaces them
with its own.

The fonts cover Basic Latin, Latin-1 and Latin Extended-A. Accented letters
are composites of their base letter and the accent, so that a new font
starts with the same structure a designer would build. The output is
generated; run this script again rather than editing the fonts.

Usage: tools/gen_template_fonts.py (with Debian's python3-fonttools and
python3-booleanoperations)."""
import math
import os
import unicodedata

import booleanOperations
from fontTools.agl import UV2AGL
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.pointPen import PointToSegmentPen
from fontTools.pens.recordingPen import RecordingPointPen
from fontTools.pens.ttGlyphPen import TTGlyphPen

UPM = 2048
CAP = 1400
XH = 1030
ASC = 1480
DESC = -420
SIDE = 120
KAPPA = 0.5523
FAMILY = "Template Sans"
CODEPOINTS = list(range(0x20, 0x7F)) + list(range(0xA0, 0x180))
# Spacing accents the composites are built from, beside those of Latin-1.
ACCENTS = {0x0300: 0x60, 0x0301: 0xB4, 0x0302: 0x2C6, 0x0303: 0x2DC, 0x0304: 0xAF, 0x0306: 0x2D8, 0x0307: 0x2D9,
           0x0308: 0xA8, 0x030A: 0x2DA, 0x030B: 0x2DD, 0x030C: 0x2C7, 0x0326: 0x326, 0x0327: 0xB8, 0x0328: 0x2DB}
# Encoded beside the ranges: the spacing accents of the composites. The
# dotless j that carries the accents of j stays unencoded.
# The marks drawn below the letter.
BELOW = (0x326, 0x327, 0x328)
EXTRA = [0x2C6, 0x2C7, 0x2D8, 0x2D9, 0x2DA, 0x2DB, 0x2DC, 0x2DD]

STYLES = {
    "UnicodeRegular.ttf": ("Regular", 170, 1.0, 0.0),
    "UnicodeItalic.ttf": ("Italic", 170, 1.0, 12.0),
    "UnicodeBold.ttf": ("Bold", 285, 1.1, 0.0),
    "UnicodeBoldItalic.ttf": ("Bold Italic", 285, 1.1, 12.0),
}


class Contour:
    """A closed contour in point-pen form: (x, y, segment type or None)."""

    def __init__(self, points):
        self.points = points

    def __len__(self):
        return len(self.points)

    def drawPoints(self, pen):
        pen.beginPath()
        for x, y, kind in self.points:
            pen.addPoint((x, y), segmentType=kind)
        pen.endPath()

    def transformed(self, a, b, c, d, e, f):
        return Contour([(a * x + c * y + e, b * x + d * y + f, kind) for x, y, kind in self.points])


def contours_of(operation, *args):
    pen = RecordingPointPen()
    operation(*args, pen)
    result, points = [], None
    for method, arguments, keywords in pen.value:
        if method == "beginPath":
            points = []
        elif method == "addPoint":
            (x, y), kind = arguments[0], keywords.get("segmentType", arguments[1] if len(arguments) > 1 else None)
            points.append((x, y, kind))
        elif method == "endPath":
            result.append(Contour(points))
    return result


def ellipse(cx, cy, rx, ry):
    k, l = KAPPA * rx, KAPPA * ry
    return Contour([(cx + rx, cy, "curve"), (cx + rx, cy + l, None), (cx + k, cy + ry, None),
                    (cx, cy + ry, "curve"), (cx - k, cy + ry, None), (cx - rx, cy + l, None),
                    (cx - rx, cy, "curve"), (cx - rx, cy - l, None), (cx - k, cy - ry, None),
                    (cx, cy - ry, "curve"), (cx + k, cy - ry, None), (cx + rx, cy - l, None)])


def polygon(points):
    """Counter-clockwise as given or turned so."""
    area = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]))
    if area < 0:
        points = list(reversed(points))
    return Contour([(x, y, "line") for x, y in points])


class Glyph:
    """The strokes of one glyph, in the style's stroke width."""

    def __init__(self, style, width):
        self.style = style
        self.w = style.w
        self.shapes = []
        self.width = width
        # (bottom, top): diagonal strokes run past these and are cut there,
        # for flat feet and tops.
        self.band = None

    # The stroke centre of an arc's ellipse at an angle (degrees).
    def point(self, box, angle):
        x0, y0, x1, y1 = box
        h = self.w / 2
        rx, ry = (x1 - x0) / 2 - h, (y1 - y0) / 2 - h
        return ((x0 + x1) / 2 + rx * math.cos(math.radians(angle)),
                (y0 + y1) / 2 + ry * math.sin(math.radians(angle)))

    def line(self, *points):
        """A stroke through the points (its centre line): flat ends, round
        joins."""
        h = self.w / 2
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            length = math.hypot(x1 - x0, y1 - y0)
            nx, ny = -(y1 - y0) / length * h, (x1 - x0) / length * h
            self.shapes.append([polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny),
                                         (x0 - nx, y0 - ny)])])
        for x, y in points[1:-1]:
            self.shapes.append([ellipse(x, y, h, h)])

    def ring(self, x0, y0, x1, y1):
        """An elliptic ring whose outer edge fills the box."""
        self.shapes.append(self._ring(x0, y0, x1, y1))

    def _ring(self, x0, y0, x1, y1):
        cx, cy, rx, ry = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2
        # A ring smaller than twice the stroke keeps a small counter.
        inner = (max(rx - self.w, 0.3 * rx), max(ry - self.w, 0.3 * ry))
        return contours_of(booleanOperations.difference, [ellipse(cx, cy, rx, ry)], [ellipse(cx, cy, *inner)])

    def arc(self, box, a0, a1):
        """The part of that ring from angle a0 to a1 (degrees, anticlockwise
        from the right), cut along the radii."""
        x0, y0, x1, y1 = box
        cx, cy, far = (x0 + x1) / 2, (y0 + y1) / 2, 4 * max(x1 - x0, y1 - y0)
        steps = max(2, int(abs(a1 - a0) / 20) + 1)
        wedge = [(cx, cy)] + [(cx + far * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
                               cy + far * math.sin(math.radians(a0 + (a1 - a0) * i / steps)))
                              for i in range(steps + 1)]
        self.shapes.append(contours_of(booleanOperations.intersection, self._ring(*box), [polygon(wedge)]))

    def dot(self, x, y, r=None):
        r = r or self.w * 0.62
        self.shapes.append([ellipse(x, y, r, r)])

    def rect(self, x0, y0, x1, y1):
        self.shapes.append([polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])])

    def use(self, name, scale=1.0, dx=0.0, dy=0.0, sx=None):
        """Another glyph's drawing, scaled (sx: horizontally, when it differs)
        and moved."""
        sx = scale if sx is None else sx
        self.shapes.append([c.transformed(sx, 0, 0, scale, dx, dy) for c in self.style.drawing(name)])

    def outline(self):
        contours = [c for shape in self.shapes for c in shape]
        if not contours:
            return []
        united = contours_of(booleanOperations.union, contours)
        if self.band:
            y0, y1 = self.band
            united = contours_of(booleanOperations.intersection, united,
                                 [polygon([(-5000, y0), (5000, y0), (5000, y1), (-5000, y1)])])
        return united


def draw_glyphs(s):
    """Every drawn glyph of the style: name -> (width of the drawing before
    the style widens it, function that draws it into a Glyph). A glyph of
    width 0 sets its own."""
    w = s.w
    h = w / 2
    X = s.x

    def stem(x, y0, y1):
        return ((x, y0), (x, y1))

    def bowl(gl, xs, y0, y1, xr):
        r = (y1 - y0) / 2
        gl.arc((xr - 2 * r, y0, xr, y1), -90, 90)
        gl.line((xs, y0 + h), (xr - r, y0 + h))
        gl.line((xs, y1 - h), (xr - r, y1 - h))

    def arch(gl, x0, x1, top, bottom=0):
        # The shoulder of n, h and m: an arc over the top and the right stem.
        r = (x1 - x0) / 2
        box = (x0, top - 2 * r * 0.9, x1, top)
        gl.arc(box, 0, 180)
        cy = (box[1] + box[3]) / 2
        gl.line(*stem(x1 - h, bottom, cy))

    def cup(gl, x0, x1, bottom, top):
        r = (x1 - x0) / 2
        box = (x0, bottom, x1, bottom + 2 * r * 0.9)
        gl.arc(box, 180, 360)
        cy = (box[1] + box[3]) / 2
        gl.line(*stem(x0 + h, cy, top))

    def s_shape(gl, x0, x1, height):
        mid = height / 2
        gl.arc((X(x0 + 20), mid - h, X(x1 - 10), height), 30, 270)
        gl.arc((X(x0), 0, X(x1), mid + h), -150, 90)

    glyphs = {}

    def glyph(name, width):
        def register(function):
            glyphs[name] = (width, function)
            return function
        return register

    # Capitals.
    @glyph("A", 1250)
    def _(gl):
        gl.band = (0, CAP)
        top = X(625)
        gl.line((top - 0.47 * X(1250) - 40, -200), (top, CAP + 200), (top + 0.47 * X(1250) + 40, -200))
        gl.line((X(230), CAP * 0.3), (X(1020), CAP * 0.3))

    @glyph("B", 1080)
    def _(gl):
        gl.line(*stem(h, 0, CAP))
        bowl(gl, h, CAP / 2 - h, CAP, X(1000))
        bowl(gl, h, 0, CAP / 2 + h, X(1080))

    @glyph("C", 1180)
    def _(gl):
        gl.arc((0, 0, X(1180), CAP), 40, 320)

    @glyph("D", 1200)
    def _(gl):
        gl.line(*stem(h, 0, CAP))
        bowl(gl, h, 0, CAP, X(1200))

    @glyph("E", 960)
    def _(gl):
        gl.line(*stem(h, 0, CAP))
        for y, x in ((h, 960), (CAP / 2, 880), (CAP - h, 940)):
            gl.line((h, y), (X(x), y))

    @glyph("F", 900)
    def _(gl):
        gl.line(*stem(h, 0, CAP))
        for y, x in ((CAP / 2, 840), (CAP - h, 900)):
            gl.line((h, y), (X(x), y))

    @glyph("G", 1230)
    def _(gl):
        gl.arc((0, 0, X(1230), CAP), 40, 360)
        gl.line(*stem(X(1230) - h, 0, CAP * 0.5))
        gl.line((X(700), CAP * 0.5 - h), (X(1230), CAP * 0.5 - h))

    @glyph("H", 1180)
    def _(gl):
        gl.line(*stem(h, 0, CAP))
        gl.line(*stem(X(1180) - h, 0, CAP))
        gl.line((h, CAP / 2), (X(1180) - h, CAP / 2))

    @glyph("I", 0)
    def _(gl):
        gl.width = w
        gl.line(*stem(h, 0, CAP))

    @glyph("J", 760)
    def _(gl):
        box = (0, 0, X(760), X(760) * 0.95)
        gl.arc(box, 190, 360)
        gl.line(*stem(X(760) - h, gl.point(box, 0)[1], CAP))

    @glyph("K", 1100)
    def _(gl):
        gl.band = (0, CAP)
        gl.line(*stem(h, 0, CAP))
        gl.line((X(1150), CAP + 100), (w, CAP * 0.35))
        gl.line((X(380), CAP * 0.55), (X(1160), -100))

    @glyph("L", 880)
    def _(gl):
        gl.line(*stem(h, 0, CAP))
        gl.line((h, h), (X(880), h))

    @glyph("M", 1420)
    def _(gl):
        gl.band = (0, CAP)
        gl.line(*stem(h, 0, CAP))
        gl.line(*stem(X(1420) - h, 0, CAP))
        gl.line((h, CAP + 60), (X(710), CAP * 0.2), (X(1420) - h, CAP + 60))

    @glyph("N", 1180)
    def _(gl):
        gl.band = (0, CAP)
        gl.line(*stem(h, 0, CAP))
        gl.line(*stem(X(1180) - h, 0, CAP))
        gl.line((h, CAP + 60), (X(1180) - h, -60))

    @glyph("O", 1300)
    def _(gl):
        gl.ring(0, 0, X(1300), CAP)

    @glyph("P", 1020)
    def _(gl):
        gl.line(*stem(h, 0, CAP))
        bowl(gl, h, CAP * 0.4, CAP, X(1020))

    @glyph("Q", 1300)
    def _(gl):
        gl.ring(0, 0, X(1300), CAP)
        gl.line((X(800), CAP * 0.25), (X(1300), -120))

    @glyph("R", 1080)
    def _(gl):
        gl.band = (0, CAP)
        gl.line(*stem(h, 0, CAP))
        bowl(gl, h, CAP * 0.4, CAP, X(1040))
        gl.line((X(560), CAP * 0.42), (X(1120), -100))

    @glyph("S", 1040)
    def _(gl):
        s_shape(gl, 0, 1040, CAP)

    @glyph("T", 1060)
    def _(gl):
        gl.line(*stem(X(530), 0, CAP))
        gl.line((0, CAP - h), (X(1060), CAP - h))

    @glyph("U", 1160)
    def _(gl):
        cup(gl, 0, X(1160), 0, CAP)
        gl.line(*stem(X(1160) - h, X(1160) * 0.45, CAP))

    @glyph("V", 1200)
    def _(gl):
        gl.band = (0, CAP)
        gl.line((-60, CAP + 200), (X(600), -200), (X(1260), CAP + 200))

    @glyph("W", 1700)
    def _(gl):
        gl.band = (0, CAP)
        gl.line((-40, CAP + 200), (X(440), -200), (X(850), CAP + 100), (X(1260), -200), (X(1740), CAP + 200))

    @glyph("X", 1150)
    def _(gl):
        gl.band = (0, CAP)
        gl.line((-80, CAP + 100), (X(1230), -100))
        gl.line((-80, -100), (X(1230), CAP + 100))

    @glyph("Y", 1120)
    def _(gl):
        gl.band = (0, CAP)
        gl.line((-60, CAP + 150), (X(560), CAP * 0.45), (X(1180), CAP + 150))
        gl.line(*stem(X(560), 0, CAP * 0.45))

    @glyph("Z", 1080)
    def _(gl):
        gl.band = (0, CAP)
        gl.line((0, CAP - h), (X(1040), CAP - h))
        gl.line((X(1040), CAP - h), (h, h))
        gl.line((0, h), (X(1080), h))

    # Small letters.
    @glyph("a", 1000)
    def _(gl):
        gl.ring(0, 0, X(1000), XH)
        gl.line(*stem(X(1000) - h, 0, XH))

    @glyph("b", 1000)
    def _(gl):
        gl.ring(0, 0, X(1000), XH)
        gl.line(*stem(h, 0, ASC))

    @glyph("c", 900)
    def _(gl):
        gl.arc((0, 0, X(930), XH), 45, 315)

    @glyph("d", 1000)
    def _(gl):
        gl.ring(0, 0, X(1000), XH)
        gl.line(*stem(X(1000) - h, 0, ASC))

    @glyph("e", 980)
    def _(gl):
        gl.arc((0, 0, X(980), XH), 0, 325)
        gl.line((h, XH / 2), (X(980) - h, XH / 2))

    @glyph("f", 620)
    def _(gl):
        x = X(260)
        box = (x - h, ASC - 560, x + X(520), ASC)
        gl.arc(box, 30, 180)
        gl.line(*stem(x, 0, gl.point(box, 180)[1]))
        gl.line((0, XH - h), (X(600), XH - h))

    @glyph("g", 1000)
    def _(gl):
        gl.ring(0, 0, X(1000), XH)
        box = (X(30), DESC, X(1000), DESC + 560)
        gl.arc(box, 200, 360)
        gl.line(*stem(X(1000) - h, gl.point(box, 0)[1], XH))

    @glyph("h", 960)
    def _(gl):
        gl.line(*stem(h, 0, ASC))
        arch(gl, 0, X(960), XH)

    @glyph("i", 0)
    def _(gl):
        gl.width = w
        gl.line(*stem(h, 0, XH))
        gl.dot(h, XH + 250)

    @glyph("dotlessi", 0)
    def _(gl):
        gl.width = w
        gl.line(*stem(h, 0, XH))

    @glyph("j", 0)
    def _(gl):
        gl.width = X(330)
        x = X(330) - h
        box = (-X(330), DESC, X(330), DESC + 520)
        gl.arc(box, 260, 360)
        gl.line(*stem(x, gl.point(box, 0)[1], XH))
        gl.dot(x, XH + 250)

    @glyph("uni0237", 0)
    def _(gl):
        gl.width = X(330)
        box = (-X(330), DESC, X(330), DESC + 520)
        gl.arc(box, 260, 360)
        gl.line(*stem(X(330) - h, gl.point(box, 0)[1], XH))

    @glyph("k", 920)
    def _(gl):
        gl.band = (0, ASC)
        gl.line(*stem(h, 0, ASC))
        gl.line((X(960), XH + 80), (w, XH * 0.3))
        gl.line((X(330), XH * 0.52), (X(960), -80))

    @glyph("kgreenlandic", 920)
    def _(gl):
        gl.band = (0, XH)
        gl.line(*stem(h, 0, XH))
        gl.line((X(960), XH + 80), (w, XH * 0.3))
        gl.line((X(330), XH * 0.52), (X(960), -80))

    @glyph("l", 0)
    def _(gl):
        gl.width = w
        gl.line(*stem(h, 0, ASC))

    @glyph("m", 1500)
    def _(gl):
        gl.line(*stem(h, 0, XH))
        arch(gl, 0, X(760), XH)
        arch(gl, X(760) - w, X(1500), XH)

    @glyph("n", 960)
    def _(gl):
        gl.line(*stem(h, 0, XH))
        arch(gl, 0, X(960), XH)

    @glyph("o", 1000)
    def _(gl):
        gl.ring(0, 0, X(1000), XH)

    @glyph("p", 1000)
    def _(gl):
        gl.ring(0, 0, X(1000), XH)
        gl.line(*stem(h, DESC, XH))

    @glyph("q", 1000)
    def _(gl):
        gl.ring(0, 0, X(1000), XH)
        gl.line(*stem(X(1000) - h, DESC, XH))

    @glyph("r", 660)
    def _(gl):
        gl.line(*stem(h, 0, XH))
        gl.arc((0, XH - X(640), X(1100), XH), 70, 180)

    @glyph("s", 860)
    def _(gl):
        s_shape(gl, 0, 860, XH)

    @glyph("t", 640)
    def _(gl):
        x = X(230)
        box = (x - h, 0, x + X(700), X(520))
        gl.arc(box, 180, 290)
        gl.line(*stem(x, gl.point(box, 180)[1], XH + 300))
        gl.line((0, XH - h), (X(620), XH - h))

    @glyph("u", 960)
    def _(gl):
        cup(gl, 0, X(960), 0, XH)
        gl.line(*stem(X(960) - h, 0, XH))

    @glyph("v", 940)
    def _(gl):
        gl.band = (0, XH)
        gl.line((-60, XH + 200), (X(470), -200), (X(1000), XH + 200))

    @glyph("w", 1400)
    def _(gl):
        gl.band = (0, XH)
        gl.line((-40, XH + 200), (X(360), -200), (X(700), XH + 100), (X(1040), -200), (X(1440), XH + 200))

    @glyph("x", 920)
    def _(gl):
        gl.band = (0, XH)
        gl.line((-60, XH + 80), (X(980), -80))
        gl.line((-60, -80), (X(980), XH + 80))

    @glyph("y", 940)
    def _(gl):
        gl.band = (DESC, XH)
        gl.line((-60, XH + 200), (X(470), 0))
        gl.line((X(1000), XH + 200), (X(300), DESC - 100))

    @glyph("z", 880)
    def _(gl):
        gl.line((0, XH - h), (X(860), XH - h))
        gl.line((X(860), XH - h), (h, h))
        gl.line((0, h), (X(880), h))
        gl.band = (0, XH)

    # Figures.
    @glyph("zero", 1000)
    def _(gl):
        gl.ring(0, 0, X(1000), CAP)

    @glyph("one", 1000)
    def _(gl):
        gl.line((X(220), CAP - 300), (X(560), CAP), (X(560), 0))
        gl.line((X(200), h), (X(920), h))

    @glyph("two", 1000)
    def _(gl):
        box = (X(10), CAP * 0.4, X(1000), CAP)
        gl.arc(box, -35, 165)
        gl.line(gl.point(box, -35), (h, h))
        gl.line((0, h), (X(1000), h))

    @glyph("three", 1000)
    def _(gl):
        gl.arc((X(40), CAP / 2 - h, X(960), CAP), -90, 150)
        gl.arc((0, 0, X(1000), CAP / 2 + h), -150, 90)

    @glyph("four", 1000)
    def _(gl):
        gl.line((X(760), 0), (X(760), CAP), (h, CAP * 0.32), (X(1000), CAP * 0.32))

    @glyph("five", 1000)
    def _(gl):
        box = (0, 0, X(1000), CAP * 0.62)
        gl.arc(box, -150, 110)
        top = gl.point(box, 110)
        gl.line(top, (X(170), CAP - h), (X(940), CAP - h))

    @glyph("six", 1000)
    def _(gl):
        gl.ring(0, 0, X(1000), CAP * 0.62)
        gl.arc((0, 0, X(1000), CAP), 60, 180)
        gl.line(*stem(h, CAP * 0.3, CAP * 0.5))

    @glyph("seven", 1000)
    def _(gl):
        gl.band = (0, CAP)
        gl.line((0, CAP - h), (X(1000) - h, CAP - h), (X(320), -100))

    @glyph("eight", 1000)
    def _(gl):
        gl.ring(X(50), CAP / 2 - h, X(950), CAP)
        gl.ring(0, 0, X(1000), CAP / 2 + h)

    @glyph("nine", 1000)
    def _(gl):
        gl.use("six", -1.0, X(1000), CAP)

    # Punctuation and symbols.
    @glyph("space", 600)
    def _(gl):
        pass

    @glyph("exclam", 0)
    def _(gl):
        gl.width = X(460)
        x = X(230)
        gl.line(*stem(x, CAP * 0.32, CAP))
        gl.dot(x, w * 0.62)

    @glyph("quotedbl", 600)
    def _(gl):
        for x in (X(130), X(470)):
            gl.line(*stem(x, CAP - 450, CAP))

    @glyph("quotesingle", 0)
    def _(gl):
        gl.width = X(300)
        gl.line(*stem(X(150), CAP - 450, CAP))

    @glyph("numbersign", 1200)
    def _(gl):
        gl.band = (0, CAP)
        for x in (X(350), X(780)):
            gl.line((x - 150, 0), (x + 150, CAP))
        for y in (CAP * 0.33, CAP * 0.66):
            gl.line((X(80), y), (X(1120), y))

    @glyph("dollar", 1040)
    def _(gl):
        s_shape(gl, 0, 1040, CAP)
        gl.line(*stem(X(520), -200, CAP + 200))

    @glyph("percent", 1500)
    def _(gl):
        gl.band = (-40, CAP + 40)
        gl.ring(0, CAP * 0.55, X(560), CAP)
        gl.ring(X(940), 0, X(1500), CAP * 0.45)
        gl.line((X(260), -60), (X(1240), CAP + 60))

    @glyph("ampersand", 1300)
    def _(gl):
        gl.band = (0, CAP)
        gl.ring(X(160), CAP * 0.58, X(700), CAP)
        gl.arc((0, 0, X(900), CAP * 0.62), 40, 330)
        gl.line((X(250), CAP * 0.66), (X(1250), -100))
        gl.line((X(780), CAP * 0.12), (X(1060), CAP * 0.45))

    @glyph("parenleft", 600)
    def _(gl):
        gl.arc((0, DESC + 100, X(1200), ASC), 105, 255)

    @glyph("parenright", 600)
    def _(gl):
        gl.use("parenleft", 1.0, X(600), 0, sx=-1.0)

    @glyph("asterisk", 900)
    def _(gl):
        c = (X(450), CAP - 330)
        for angle in (90, 210, 330):
            gl.line(c, (c[0] + 330 * math.cos(math.radians(angle)), c[1] + 330 * math.sin(math.radians(angle))))

    @glyph("plus", 1100)
    def _(gl):
        gl.line((0, 560), (X(1100), 560))
        gl.line(*stem(X(550), 560 - X(550), 560 + X(550)))

    @glyph("comma", 0)
    def _(gl):
        gl.width = X(460)
        gl.band = (-330, CAP)
        gl.line((X(300), w), (X(140), -400))

    @glyph("hyphen", 700)
    def _(gl):
        gl.line((0, 560), (X(700), 560))

    @glyph("period", 0)
    def _(gl):
        gl.width = X(460)
        gl.dot(X(230), w * 0.62)

    @glyph("slash", 800)
    def _(gl):
        gl.band = (DESC + 120, ASC)
        gl.line((-100, DESC - 100), (X(900), ASC + 100))

    @glyph("colon", 0)
    def _(gl):
        gl.width = X(460)
        gl.dot(X(230), w * 0.62)
        gl.dot(X(230), XH - w * 0.62)

    @glyph("semicolon", 0)
    def _(gl):
        gl.width = X(460)
        gl.use("comma")
        gl.dot(X(230), XH - w * 0.62)

    @glyph("less", 1100)
    def _(gl):
        gl.line((X(1050), 1020), (X(80), 560), (X(1050), 100))

    @glyph("equal", 1100)
    def _(gl):
        for y in (400, 720):
            gl.line((0, y), (X(1100), y))

    @glyph("greater", 1100)
    def _(gl):
        gl.use("less", 1.0, X(1100), 0, sx=-1.0)

    @glyph("question", 860)
    def _(gl):
        box = (0, CAP * 0.45, X(860), CAP)
        gl.arc(box, -90, 160)
        gl.line(gl.point(box, -90), (X(430), CAP * 0.3))
        gl.dot(X(430), w * 0.62)

    @glyph("at", 1700)
    def _(gl):
        gl.arc((0, DESC * 0.6, X(1700), CAP), -30, 315)
        gl.ring(X(480), CAP * 0.18, X(1100), CAP * 0.7)
        gl.line(*stem(X(1100) - h, CAP * 0.18, CAP * 0.72))
        gl.arc((X(1100) - w, CAP * 0.0, X(1560), CAP * 0.5), 200, 360)

    @glyph("bracketleft", 560)
    def _(gl):
        gl.line((X(560), ASC - h), (h, ASC - h), (h, DESC + 100 + h), (X(560), DESC + 100 + h))

    @glyph("backslash", 800)
    def _(gl):
        gl.use("slash", 1.0, X(800), 0, sx=-1.0)

    @glyph("bracketright", 560)
    def _(gl):
        gl.use("bracketleft", 1.0, X(560), 0, sx=-1.0)

    @glyph("asciicircum", 1100)
    def _(gl):
        gl.line((X(100), CAP * 0.45), (X(550), CAP), (X(1000), CAP * 0.45))

    @glyph("underscore", 1000)
    def _(gl):
        gl.line((0, DESC + 120), (X(1000), DESC + 120))

    @glyph("grave", 600)
    def _(gl):
        gl.line((X(150), XH + 440), (X(450), XH + 160))

    @glyph("braceleft", 700)
    def _(gl):
        gl.line((X(700), ASC - h), (X(380), ASC - h), (X(380), 640), (h, 540), (X(380), 440),
                (X(380), DESC + 100 + h), (X(700), DESC + 100 + h))

    @glyph("bar", 0)
    def _(gl):
        gl.width = X(420)
        gl.line(*stem(X(210), DESC, ASC))

    @glyph("braceright", 700)
    def _(gl):
        gl.use("braceleft", 1.0, X(700), 0, sx=-1.0)

    @glyph("asciitilde", 1100)
    def _(gl):
        gl.arc((0, 420, X(560), 820), 0, 180)
        gl.arc((X(560) - w, 300, X(1100), 700), 180, 360)

    # Latin-1.
    @glyph("exclamdown", 0)
    def _(gl):
        gl.width = X(460)
        gl.use("exclam", -1.0, X(460), XH)

    @glyph("cent", 900)
    def _(gl):
        gl.use("c")
        gl.line(*stem(X(480), -200, XH + 200))

    @glyph("sterling", 1080)
    def _(gl):
        box = (X(200), CAP * 0.45, X(1000), CAP)
        gl.arc(box, 10, 180)
        gl.line(*stem(X(200) + h, h, gl.point(box, 180)[1]))
        gl.line((0, h), (X(1080), h))
        gl.line((0, CAP * 0.45), (X(760), CAP * 0.45))

    @glyph("currency", 1100)
    def _(gl):
        gl.ring(X(250), 160, X(850), 760)
        for sx, sy in ((-1, -1), (-1, 1), (1, -1), (1, 1)):
            gl.line((X(550) + sx * 240, 460 + sy * 240), (X(550) + sx * 420, 460 + sy * 420))

    @glyph("yen", 1120)
    def _(gl):
        gl.use("Y")
        for y in (CAP * 0.28, CAP * 0.46):
            gl.line((X(220), y), (X(900), y))

    @glyph("brokenbar", 0)
    def _(gl):
        gl.width = X(420)
        gl.line(*stem(X(210), DESC, 300))
        gl.line(*stem(X(210), 800, ASC))

    @glyph("section", 900)
    def _(gl):
        gl.use("s", 0.8, X(40), CAP * 0.45)
        gl.use("s", 0.8, X(40), -40)

    @glyph("dieresis", 600)
    def _(gl):
        for x in (X(130), X(470)):
            gl.dot(x, XH + 260)

    @glyph("copyright", 1600)
    def _(gl):
        gl.ring(0, 0, X(1600), CAP)
        gl.arc((X(450), CAP * 0.27, X(1150), CAP * 0.73), 45, 315)

    @glyph("ordfeminine", 700)
    def _(gl):
        gl.use("a", 0.6, X(50), CAP * 0.45)
        gl.line((X(50), CAP * 0.32), (X(650), CAP * 0.32))

    @glyph("guillemotleft", 1000)
    def _(gl):
        for x in (0, X(420)):
            gl.line((x + X(420), 880), (x + h, 520), (x + X(420), 160))

    @glyph("logicalnot", 1100)
    def _(gl):
        gl.line((0, 720), (X(1100) - h, 720), (X(1100) - h, 360))

    @glyph("uni00AD", 700)
    def _(gl):
        gl.use("hyphen")

    @glyph("registered", 1600)
    def _(gl):
        gl.ring(0, 0, X(1600), CAP)
        gl.use("R", 0.45, X(570), CAP * 0.27)

    @glyph("macron", 600)
    def _(gl):
        gl.line((X(80), XH + 260), (X(520), XH + 260))

    @glyph("degree", 700)
    def _(gl):
        gl.ring(X(100), CAP - 500, X(600), CAP)

    @glyph("plusminus", 1100)
    def _(gl):
        gl.line((0, 660), (X(1100), 660))
        gl.line(*stem(X(550), 240, 1080))
        gl.line((0, h), (X(1100), h))

    for name, source in (("twosuperior", "two"), ("threesuperior", "three"), ("onesuperior", "one")):
        def superior(gl, source=source):
            gl.use(source, 0.6, X(40), CAP * 0.42)
        glyphs[name] = (680, superior)

    @glyph("acute", 600)
    def _(gl):
        gl.line((X(150), XH + 160), (X(450), XH + 440))

    @glyph("mu", 960)
    def _(gl):
        gl.use("u")
        gl.line(*stem(h, DESC, XH))

    @glyph("paragraph", 1100)
    def _(gl):
        gl.shapes.append([ellipse(X(420), CAP * 0.72, X(420), CAP * 0.28)])
        for x in (X(700), X(1000)):
            gl.line(*stem(x, DESC, CAP))
        gl.line((X(420), CAP - h), (X(1000), CAP - h))

    @glyph("periodcentered", 0)
    def _(gl):
        gl.width = X(460)
        gl.dot(X(230), 600)

    @glyph("cedilla", 600)
    def _(gl):
        gl.band = (DESC, 0)
        gl.arc((X(150), DESC, X(520), -40), -90, 90)
        gl.line((X(335), -40 - h), (X(290), 60))

    @glyph("ordmasculine", 700)
    def _(gl):
        gl.use("o", 0.6, X(50), CAP * 0.45)
        gl.line((X(50), CAP * 0.32), (X(650), CAP * 0.32))

    @glyph("guillemotright", 1000)
    def _(gl):
        gl.use("guillemotleft", 1.0, X(1000), 0, sx=-1.0)

    for name, top, bottom in (("onequarter", "one", "four"), ("onehalf", "one", "two"),
                              ("threequarters", "three", "four")):
        def fraction(gl, top=top, bottom=bottom):
            gl.band = (0, CAP)
            gl.use(top, 0.5, X(40), CAP * 0.5)
            gl.use(bottom, 0.5, X(900), 0)
            gl.line((X(300), -60), (X(1140), CAP + 60))
        glyphs[name] = (1440, fraction)

    @glyph("questiondown", 860)
    def _(gl):
        gl.use("question", -1.0, X(860), XH)

    @glyph("multiply", 1100)
    def _(gl):
        gl.line((X(180), 190), (X(920), 930))
        gl.line((X(180), 930), (X(920), 190))

    @glyph("divide", 1100)
    def _(gl):
        gl.line((0, 560), (X(1100), 560))
        gl.dot(X(550), 880)
        gl.dot(X(550), 240)

    @glyph("AE", 1600)
    def _(gl):
        gl.band = (0, CAP)
        gl.line((-60, -200), (X(860), CAP + 200))
        gl.line((X(300), CAP * 0.3), (X(820), CAP * 0.3))
        gl.line(*stem(X(820), 0, CAP))
        for y, x in ((h, 1600), (CAP / 2, 1520), (CAP - h, 1580)):
            gl.line((X(820), y), (X(x), y))

    @glyph("Eth", 1200)
    def _(gl):
        gl.use("D", 1.0, X(80))
        gl.width = X(1280)
        gl.line((0, CAP / 2), (X(560), CAP / 2))

    @glyph("Oslash", 1300)
    def _(gl):
        gl.use("O")
        gl.line((0, -60), (X(1300), CAP + 60))
        gl.band = (-60, CAP + 60)

    @glyph("Thorn", 1020)
    def _(gl):
        gl.line(*stem(h, 0, CAP))
        bowl(gl, h, CAP * 0.2, CAP * 0.8, X(1020))

    @glyph("germandbls", 1040)
    def _(gl):
        box = (0, XH - 100, X(860), ASC)
        gl.arc(box, 0, 180)
        gl.line(*stem(h, 0, gl.point(box, 180)[1]))
        gl.arc((X(300), XH * 0.5 - h, X(860), ASC - (ASC - XH + 100) / 2 + h), -90, 90)
        gl.arc((X(300), 0, X(1040), XH * 0.5 + h), -90, 90)
        gl.line((X(500), h), (X(670), h))

    @glyph("ae", 1560)
    def _(gl):
        gl.use("a")
        gl.use("e", 1.0, X(1000) - w)

    @glyph("eth", 1000)
    def _(gl):
        gl.ring(0, 0, X(1000), XH)
        gl.arc((X(-800), 0, X(1000), ASC), -10, 80)
        gl.line((X(300), ASC - 250), (X(800), ASC - 20))

    @glyph("oslash", 1000)
    def _(gl):
        gl.use("o")
        gl.line((0, -60), (X(1000), XH + 60))
        gl.band = (-60, XH + 60)

    @glyph("thorn", 1000)
    def _(gl):
        gl.ring(0, 0, X(1000), XH)
        gl.line(*stem(h, DESC, ASC))

    # Latin Extended-A letters that are not an accented letter.
    @glyph("Dcroat", 1280)
    def _(gl):
        gl.use("Eth")

    @glyph("dcroat", 1000)
    def _(gl):
        gl.use("d")
        gl.line((X(560), ASC - 200), (X(1100), ASC - 200))
        gl.width = X(1100)

    @glyph("Hbar", 1180)
    def _(gl):
        gl.use("H")
        gl.line((0, CAP * 0.78), (X(1180), CAP * 0.78))

    @glyph("hbar", 960)
    def _(gl):
        gl.use("h")
        gl.line((0, ASC - 200), (X(560), ASC - 200))

    @glyph("IJ", 0)
    def _(gl):
        gl.width = w + X(120) + X(760)
        gl.use("I")
        gl.use("J", 1.0, w + X(120))

    @glyph("ij", 0)
    def _(gl):
        gl.width = w + X(80) + X(330)
        gl.use("i")
        gl.use("j", 1.0, w + X(80))

    @glyph("Ldot", 880)
    def _(gl):
        gl.use("L")
        gl.dot(X(600), CAP * 0.5)

    @glyph("ldot", 0)
    def _(gl):
        gl.width = w + X(400)
        gl.use("l")
        gl.dot(w + X(200), XH * 0.6)

    @glyph("Lslash", 880)
    def _(gl):
        gl.use("L", 1.0, X(100))
        gl.width = X(980)
        gl.line((0, CAP * 0.35), (X(520), CAP * 0.65))

    @glyph("lslash", 0)
    def _(gl):
        gl.width = w + X(300)
        gl.use("l", 1.0, X(150))
        gl.line((0, XH * 0.55), (w + X(300), XH * 0.95))

    @glyph("napostrophe", 1260)
    def _(gl):
        gl.use("quoteright")
        gl.use("n", 1.0, X(300))

    @glyph("quoteright", 0)
    def _(gl):
        gl.width = X(460)
        gl.use("comma", 1.0, 0, CAP - 230)

    @glyph("Eng", 1180)
    def _(gl):
        gl.use("N")
        box = (X(1180) - X(600), DESC, X(1180), DESC + 520)
        gl.arc(box, 200, 360)
        gl.line(*stem(X(1180) - h, gl.point(box, 0)[1], 0))

    @glyph("eng", 960)
    def _(gl):
        gl.use("n")
        box = (X(960) - X(600), DESC, X(960), DESC + 520)
        gl.arc(box, 200, 360)
        gl.line(*stem(X(960) - h, gl.point(box, 0)[1], 0))

    @glyph("OE", 1900)
    def _(gl):
        gl.arc((0, 0, X(1200), CAP), 90, 270)
        gl.line((X(600), h), (X(1000), h))
        gl.line((X(600), CAP - h), (X(1000), CAP - h))
        gl.use("E", 1.0, X(1000) - h)

    @glyph("oe", 1620)
    def _(gl):
        gl.use("o")
        gl.use("e", 1.0, X(1000) - w)

    @glyph("Tbar", 1060)
    def _(gl):
        gl.use("T")
        gl.line((X(250), CAP * 0.5), (X(810), CAP * 0.5))

    @glyph("tbar", 640)
    def _(gl):
        gl.use("t")
        gl.line((0, XH * 0.5), (X(560), XH * 0.5))

    @glyph("longs", 620)
    def _(gl):
        x = X(260)
        box = (x - h, ASC - 560, x + X(520), ASC)
        gl.arc(box, 30, 180)
        gl.line(*stem(x, 0, gl.point(box, 180)[1]))

    # Spacing accents.
    @glyph("circumflex", 600)
    def _(gl):
        gl.line((X(80), XH + 160), (X(300), XH + 440), (X(520), XH + 160))

    @glyph("caron", 600)
    def _(gl):
        gl.line((X(80), XH + 440), (X(300), XH + 160), (X(520), XH + 440))

    @glyph("breve", 600)
    def _(gl):
        gl.arc((X(60), XH + 140, X(540), XH + 560), 180, 360)

    @glyph("dotaccent", 600)
    def _(gl):
        gl.dot(X(300), XH + 260)

    @glyph("ring", 600)
    def _(gl):
        gl.ring(X(110), XH + 120, X(490), XH + 500)

    @glyph("tilde", 600)
    def _(gl):
        gl.arc((X(20), XH + 200, X(320), XH + 480), 0, 180)
        gl.arc((X(320) - w, XH + 120, X(580), XH + 400), 180, 360)

    @glyph("hungarumlaut", 600)
    def _(gl):
        for x in (X(20), X(280)):
            gl.line((x + X(60), XH + 160), (x + X(260), XH + 440))

    @glyph("ogonek", 600)
    def _(gl):
        gl.arc((X(120), DESC + 40, X(560), 200), 150, 290)

    @glyph("uni0326", 600)
    def _(gl):
        gl.band = (DESC, 0)
        gl.use("comma", 1.0, X(70), -80)

    @glyph(".notdef", 1000)
    def _(gl):
        gl.rect(0, 0, X(1000), CAP)
        gl.shapes.append([c.transformed(1, 0, 0, -1, 0, CAP) for c in
                          [polygon([(w, w), (X(1000) - w, w), (X(1000) - w, CAP - w), (w, CAP - w)])]])

    return glyphs


class Style:
    """A stroke width, a widening of the letters and a slant; draws each
    glyph once, on first use."""

    def __init__(self, name, weight, widen, slant):
        self.name = name
        self.w = weight
        self.widen = widen
        self.slant = math.tan(math.radians(slant))
        self.functions = draw_glyphs(self)
        self.drawn = {}
        self.widths = {}

    def x(self, value):
        return value * self.widen

    def drawing(self, name):
        if name not in self.drawn:
            width, function = self.functions[name]
            g = Glyph(self, self.x(width))
            function(g)
            self.drawn[name] = g.outline()
            self.widths[name] = g.width
        return self.drawn[name]


def glyph_name(codepoint):
    names = {0x20: "space", 0xA0: "uni00A0", 0xAD: "uni00AD", 0xB2: "twosuperior", 0xB3: "threesuperior",
             0xB9: "onesuperior", 0x2C6: "circumflex", 0x2C7: "caron",
             0x2D8: "breve", 0x2D9: "dotaccent", 0x2DA: "ring", 0x2DB: "ogonek", 0x2DC: "tilde",
             0x2DD: "hungarumlaut", 0x326: "uni0326", 0x131: "dotlessi", 0x237: "uni0237", 0x122: "Gcommaaccent",
             0x123: "gcommaaccent", 0x136: "Kcommaaccent", 0x137: "kcommaaccent", 0x13B: "Lcommaaccent",
             0x13C: "lcommaaccent", 0x145: "Ncommaaccent", 0x146: "ncommaaccent", 0x156: "Rcommaaccent",
             0x157: "rcommaaccent"}
    return names.get(codepoint) or UV2AGL.get(codepoint) or "uni%04X" % codepoint


def composite_parts(codepoint):
    """(base, [accent code points]) of an accented letter, or None."""
    decomposition = unicodedata.decomposition(chr(codepoint)).split()
    if not decomposition or decomposition[0].startswith("<"):
        return None
    parts = [int(p, 16) for p in decomposition]
    base, marks = parts[0], parts[1:]
    # A letter that decomposes into another accented letter.
    inner = composite_parts(base)
    if inner:
        base, marks = inner[0], inner[1] + marks
    if not marks or any(m not in ACCENTS for m in marks):
        return None
    return base, marks


def build(style):
    for name in style.functions:
        style.drawing(name)
    return dict(style.widths), dict(style.drawn)


def accent_offset(accent_name, base_name, widths, capital):
    """Where an accent sits on its letter: centred, raised over a capital,
    an ogonek at the right foot."""
    dx = (widths[base_name] - widths[accent_name]) / 2
    dy = 0
    if capital and accent_name not in ("cedilla", "ogonek", "uni0326"):
        dy = CAP - XH
    if accent_name == "ogonek":
        dx = widths[base_name] - widths[accent_name] * 0.8
    return dx, dy


def main():
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Templates")
    os.makedirs(target, exist_ok=True)
    for file_name, (style_name, weight, widen, slant) in STYLES.items():
        style = Style(style_name, weight, widen, slant)
        widths, outlines = build(style)
        order, cmap, glyf, metrics = [".notdef"], {}, {}, {}

        def add_simple(name):
            pen = TTGlyphPen(None)
            converter = Cu2QuPen(pen, max_err=1.0, reverse_direction=True)
            point_pen = PointToSegmentPen(converter)
            for contour in outlines[name]:
                contour.transformed(1, 0, style.slant, 1, 0, 0).drawPoints(point_pen)
            glyf[name] = pen.glyph()
            metrics[name] = round(widths[name] + 2 * SIDE)

        def shifted(name):
            # Every drawing starts at the left side bearing.
            outlines[name] = [c.transformed(1, 0, 0, 1, SIDE, 0) for c in outlines[name]]

        for name in outlines:
            shifted(name)
        add_simple(".notdef")
        for codepoint in CODEPOINTS + EXTRA:
            name = glyph_name(codepoint)
            cmap[codepoint] = name
            if name in order:
                continue
            order.append(name)
            if codepoint == 0xA0:
                outlines[name] = []
                widths[name] = widths["space"]
            parts = composite_parts(codepoint) if name not in outlines else None
            if parts:
                base, marks = parts
                base_name = glyph_name(base)
                if base_name == "i":
                    base_name = "dotlessi"
                elif base_name == "j":
                    base_name = "uni0237"
                pen = TTGlyphPen(set(outlines))
                pen.addComponent(base_name, (1, 0, 0, 1, 0, 0))
                for mark in marks:
                    accent = glyph_name(ACCENTS[mark])
                    dx, dy = accent_offset(accent, base_name, widths, chr(base).isupper())
                    if base_name in ("d", "l", "t", "L") and mark == 0x30C:
                        # The caron of a letter with a tall stem is an
                        # apostrophe beside the stem.
                        accent, dy = "quoteright", 0
                        dx = widths[base_name] - 300 if base_name == "L" else widths[base_name] - 80
                    elif base_name in ("l", "d", "h", "k", "t") and mark not in BELOW:
                        dy = ASC - XH
                    pen.addComponent(accent, (1, 0, 0, 1, round(dx + dy * style.slant), round(dy)))
                glyf[name] = pen.glyph()
                metrics[name] = round(widths[base_name] + 2 * SIDE)
                if base_name in ("d", "l", "t") and 0x30C in marks:
                    metrics[name] += 240
                continue
            if name not in outlines:
                raise SystemExit("no drawing for %s (U+%04X)" % (name, codepoint))
            add_simple(name)
        # Components that no code point of the ranges names (the dotless j,
        # the comma below, the apostrophe of the carons) join unencoded.
        for name in list(glyf):
            glyph = glyf[name]
            if glyph.isComposite():
                for component in glyph.components:
                    if component.glyphName not in glyf:
                        add_simple(component.glyphName)
                        order.append(component.glyphName)
        for name in glyf:
            if name not in metrics:
                metrics[name] = round(widths[name] + 2 * SIDE)

        builder = FontBuilder(UPM, isTTF=True)
        builder.setupGlyphOrder(order)
        builder.setupCharacterMap(cmap)
        builder.setupGlyf(glyf)
        builder.setupMaxp()
        hmtx = {}
        for name in order:
            glyph = glyf[name]
            glyph.recalcBounds(glyf)
            hmtx[name] = (metrics[name], getattr(glyph, "xMin", 0))
        builder.setupHorizontalMetrics(hmtx)
        builder.setupHorizontalHeader(ascent=1900, descent=-480)
        bold = "Bold" in style_name
        italic = "Italic" in style_name
        full = FAMILY if style_name == "Regular" else "%s %s" % (FAMILY, style_name)
        builder.setupNameTable({
            "familyName": FAMILY,
            "styleName": style_name,
            "uniqueFontIdentifier": "%s:template" % full,
            "fullName": full,
            "psName": full.replace(" ", ""),
            "version": "Version 1.000",
        })
        selection = (0x20 if bold else 0) | (0x01 if italic else 0) or 0x40
        builder.setupOS2(sTypoAscender=1560, sTypoDescender=-488, sTypoLineGap=0, usWinAscent=1900,
                         usWinDescent=480, sxHeight=XH, sCapHeight=CAP, achVendID="    ",
                         usWeightClass=700 if bold else 400, fsSelection=selection, fsType=0)
        builder.setupPost(italicAngle=-12.0 if italic else 0.0, underlinePosition=-200, underlineThickness=120)
        builder.setupHead(unitsPerEm=UPM, macStyle=(1 if bold else 0) | (2 if italic else 0))
        # A fixed time stamp keeps the generated files the same from run to run.
        builder.font["head"].created = builder.font["head"].modified = 3600 * 24 * 365 * 100
        builder.font["head"].fontRevision = 1.0
        builder.save(os.path.join(target, file_name))


if __name__ == "__main__":
    main()
