#!/usr/bin/python3
"""Where a glyph lies on the glyph edit canvas, computed apart with fontTools.

usage: glyph_paint_oracle.py FONT GLYPH ZOOM SCROLLX SCROLLY WIDTH HEIGHT STEP

The canvas maps a font point (x, y) to ((x - SCROLLX) * ZOOM, -(y + SCROLLY) *
ZOOM). Every STEP-th canvas pixel centre is classified by the glyph's outline
(non-zero winding, curves flattened finely): "inside" or "outside" when it
lies at least 2 pixels from the outline, else left out. Prints JSON with the
two lists and the OS/2 values the metric captions show.
"""
import json
import sys

import numpy

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont


class FlattenPen(BasePen):
    def __init__(self, glyph_set):
        super().__init__(glyph_set)
        self.contours = []
        self.current = []

    def _moveTo(self, pt):
        self.current = [pt]

    def _lineTo(self, pt):
        self.current.append(pt)

    def _curveToOne(self, p1, p2, p3):
        p0 = self.current[-1]
        for i in range(1, 33):
            t = i / 32
            mt = 1 - t
            self.current.append((
                mt ** 3 * p0[0] + 3 * mt * mt * t * p1[0] + 3 * mt * t * t * p2[0] + t ** 3 * p3[0],
                mt ** 3 * p0[1] + 3 * mt * mt * t * p1[1] + 3 * mt * t * t * p2[1] + t ** 3 * p3[1]))

    def _qCurveToOne(self, p1, p2):
        p0 = self.current[-1]
        for i in range(1, 33):
            t = i / 32
            mt = 1 - t
            self.current.append((mt * mt * p0[0] + 2 * mt * t * p1[0] + t * t * p2[0],
                                 mt * mt * p0[1] + 2 * mt * t * p1[1] + t * t * p2[1]))

    def _closePath(self):
        if len(self.current) > 1:
            self.contours.append(self.current)
        self.current = []

    _endPath = _closePath


def segments(contours):
    """Every edge of the flattened outline as rows (x0, y0, x1, y1)."""
    rows = []
    for contour in contours:
        n = len(contour)
        for i in range(n):
            (x0, y0), (x1, y1) = contour[i], contour[(i + 1) % n]
            rows.append((x0, y0, x1, y1))
    return numpy.array(rows, dtype=float).reshape(-1, 4)


def winding(edges, x, y):
    """Non-zero winding numbers of the points (x, y) (arrays), all edges at once."""
    x0, y0, x1, y1 = (edges[:, k][None, :] for k in range(4))
    px, py = x[:, None], y[:, None]
    cross = (x1 - x0) * (py - y0) - (px - x0) * (y1 - y0)
    up = (y0 <= py) & (py < y1) & (cross > 0)
    down = (y1 <= py) & (py < y0) & (cross < 0)
    return up.sum(axis=1) - down.sum(axis=1)


def distance(edges, x, y):
    """Distance of each point (x, y) to the nearest edge."""
    x0, y0, x1, y1 = (edges[:, k][None, :] for k in range(4))
    px, py = x[:, None], y[:, None]
    dx, dy = x1 - x0, y1 - y0
    length = dx * dx + dy * dy
    safe = numpy.where(length == 0, 1.0, length)
    t = numpy.where(length == 0, 0.0, numpy.clip(((px - x0) * dx + (py - y0) * dy) / safe, 0.0, 1.0))
    return numpy.hypot(px - x0 - t * dx, py - y0 - t * dy).min(axis=1)


def main():
    font_file, glyph_name = sys.argv[1], sys.argv[2]
    zoom, sx, sy = (float(v) for v in sys.argv[3:6])
    width, height, step = (int(v) for v in sys.argv[6:9])
    font = TTFont(font_file)
    glyph_set = font.getGlyphSet()
    pen = FlattenPen(glyph_set)
    glyph_set[glyph_name].draw(pen)
    edges = segments(pen.contours)
    inside, outside = [], []
    for cy in range(step // 2, height, step):
        # One canvas row at a time keeps the point-by-edge arrays small.
        cxs = numpy.arange(step // 2, width, step)
        # The pixel's centre in font units.
        x = (cxs + 0.5) / zoom + sx
        y = numpy.full(len(cxs), -(cy + 0.5) / zoom - sy)
        far = distance(edges, x, y) * zoom >= 2
        filled = winding(edges, x, y) != 0
        for cx, keep, ink in zip(cxs.tolist(), far.tolist(), filled.tolist()):
            if keep:
                (inside if ink else outside).append([cx, cy])
    os2 = font["OS/2"]
    values = {
        "WinAscent": os2.usWinAscent,
        "WinDescent": -os2.usWinDescent,
        "TypoAscender": os2.sTypoAscender,
        "TypoDescender": os2.sTypoDescender,
    }
    if os2.version >= 2:
        values["CapHeight"] = os2.sCapHeight
        values["x-Height"] = os2.sxHeight
    print(json.dumps({"inside": inside, "outside": outside, "os2": values}))


if __name__ == "__main__":
    main()
