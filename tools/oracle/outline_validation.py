#!/usr/bin/python3
"""Oracle for the outline checks, repairs and drawing of vtfont, on glyf fonts.

Subcommands (JSON results go to stdout):
  reverse IN OUT --seed N           copy of IN whose simple glyphs' contours
                                    are reversed at random (each with p = 1/2)
  duplicate IN OUT --every K        copy of IN where every K-th simple glyph
                                    gets a copy of each contour shifted by
                                    (37, 23)
  directions IN --every K           for every K-th simple glyph whose contours
                                    do not cross: the contours whose winding
                                    is wrong for their nesting depth
                                    (TrueType: outer contours clockwise)
  raster-diff A B --ppem N --every K
                                    per K-th glyph: pixels A fills, and pixels
                                    where A and B differ (nonzero rule,
                                    pixel centres)
  render-diff IN DIR --every K      per K-th glyph drawn into DIR by vtfont
                                    render: inked pixels and pixels where
                                    "dark" (< 128) and "centre inside" differ,
                                    but for centres on the outline (within
                                    TOSS_UP), which are half covered
Glyphs are sampled by index (gid % K == 0).
"""
import json
import math
import os
import random
import sys

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import ttProgram
from fontTools.ttLib.tables._g_l_y_f import GlyphCoordinates

# Curves are cut into equal line pieces no farther than this from the curve
# (font units): n pieces keep a curve within max|B''| / (8 n^2) of them.
FLATNESS = 0.05
# A pixel whose centre lies this close to the outline (pixels) is half
# covered: dark or light, either agrees with it.
TOSS_UP = 1 / 32


def pieces(bend):
    return max(1, math.ceil(math.sqrt(bend / (8 * FLATNESS))))


class FlattenPen(BasePen):
    """Contours as closed polygons of (x, y)."""

    def __init__(self, glyphset):
        super().__init__(glyphset)
        self.contours = []
        self.current = None

    def _moveTo(self, p):
        self.current = [p]
        self.contours.append(self.current)

    def _lineTo(self, p):
        self.current.append(p)

    def _qCurveToOne(self, p1, p2):
        p0 = self.current[-1]
        steps = pieces(2 * math.hypot(p0[0] - 2 * p1[0] + p2[0], p0[1] - 2 * p1[1] + p2[1]))
        for i in range(1, steps + 1):
            t = i / steps
            u = 1 - t
            self.current.append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                                 u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))

    def _curveToOne(self, p1, p2, p3):
        p0 = self.current[-1]
        steps = pieces(6 * max(math.hypot(p0[0] - 2 * p1[0] + p2[0], p0[1] - 2 * p1[1] + p2[1]),
                               math.hypot(p1[0] - 2 * p2[0] + p3[0], p1[1] - 2 * p2[1] + p3[1])))
        for i in range(1, steps + 1):
            t = i / steps
            u = 1 - t
            a, b, c, d = u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t
            self.current.append((a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0],
                                 a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]))

    def _closePath(self):
        if len(self.current) > 1 and self.current[0] == self.current[-1]:
            self.current.pop()
        self.current = None

    _endPath = _closePath


def polygons(font, name):
    glyphset = font.getGlyphSet()
    pen = FlattenPen(glyphset)
    glyphset[name].draw(pen)
    return [c for c in pen.contours if len(c) >= 2]


def signed_area(poly):
    s = 0.0
    for i in range(len(poly)):
        x0, y0 = poly[i - 1]
        x1, y1 = poly[i]
        s += x0 * y1 - x1 * y0
    return s / 2


def winding(polys, x, y):
    w = 0
    for poly in polys:
        for i in range(len(poly)):
            x0, y0 = poly[i - 1]
            x1, y1 = poly[i]
            if y0 <= y < y1 or y1 <= y < y0:
                cx = x0 + (y - y0) * (x1 - x0) / (y1 - y0)
                if cx > x:
                    w += 1 if y1 > y0 else -1
    return w


def box(poly):
    xs = [p[0] for p in poly]
    ys = [p[1] for p in poly]
    return min(xs), min(ys), max(xs), max(ys)


def boxes_meet(a, b):
    return a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]


def segments_meet(p, q, r, s):
    def orient(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    d1, d2 = orient(r, s, p), orient(r, s, q)
    d3, d4 = orient(p, q, r), orient(p, q, s)
    # Touching counts as meeting: such glyphs are left out, not judged.
    return (d1 * d2 <= 0) and (d3 * d4 <= 0) and not (d1 == d2 == 0 and d3 == d4 == 0 and
                                                   not boxes_meet(box([p, q]), box([r, s])))


def polygons_cross(a, b):
    if not boxes_meet(box(a), box(b)):
        return False
    bsegs = [(b[j - 1], b[j], box([b[j - 1], b[j]])) for j in range(len(b))]
    for i in range(len(a)):
        p, q = a[i - 1], a[i]
        pq = box([p, q])
        for r, s, rs in bsegs:
            if boxes_meet(pq, rs) and segments_meet(p, q, r, s):
                return True
    return False


def simple_glyphs(font, every):
    glyf = font["glyf"]
    order = font.getGlyphOrder()
    for gid, name in enumerate(order):
        if gid % every:
            continue
        g = glyf[name]
        if g.isComposite() or g.numberOfContours <= 0:
            continue
        yield gid, name, g


def drop_instructions(glyph):
    glyph.program = ttProgram.Program()
    glyph.program.fromBytecode(b"")


def cmd_reverse(args):
    src, dst = args[0], args[1]
    seed = int(args[args.index("--seed") + 1]) if "--seed" in args else 1
    rnd = random.Random(seed)
    font = TTFont(src)
    glyf = font["glyf"]
    for gid, name, g in simple_glyphs(font, 1):
        coords, ends, flags = list(g.coordinates), list(g.endPtsOfContours), list(g.flags)
        start = 0
        for end in ends:
            if rnd.random() < 0.5:
                # Keep the start point, reverse the order of the rest.
                idx = [start] + list(range(end, start, -1))
                coords[start:end + 1] = [g.coordinates[i] for i in idx]
                flags[start:end + 1] = [g.flags[i] for i in idx]
            start = end + 1
        g.coordinates = GlyphCoordinates(coords)
        g.flags = bytearray(flags)
        drop_instructions(g)
    font.save(dst)


def cmd_duplicate(args):
    src, dst = args[0], args[1]
    every = int(args[args.index("--every") + 1]) if "--every" in args else 1
    font = TTFont(src)
    for gid, name, g in simple_glyphs(font, every):
        n = len(g.coordinates)
        shifted = [(x + 37, y + 23) for x, y in g.coordinates]
        g.coordinates = GlyphCoordinates(list(g.coordinates) + shifted)
        g.flags = bytearray(g.flags) + bytearray(g.flags)
        g.endPtsOfContours = list(g.endPtsOfContours) + [e + n for e in g.endPtsOfContours]
        g.numberOfContours *= 2
        drop_instructions(g)
    font["maxp"].maxPoints = 0
    font.save(dst)


def cmd_directions(args):
    every = int(args[args.index("--every") + 1]) if "--every" in args else 1
    font = TTFont(args[0])
    result = {}
    for gid, name, g in simple_glyphs(font, every):
        polys = polygons(font, name)
        if len(polys) != g.numberOfContours:
            continue
        if any(polygons_cross(polys[i], polys[j])
               for i in range(len(polys)) for j in range(i + 1, len(polys))):
            continue
        wrong = []
        for i, poly in enumerate(polys):
            area = signed_area(poly)
            if len(poly) < 3 or abs(area) < 1e-6:
                continue
            x, y = poly[0]
            depth = sum(1 for j, other in enumerate(polys)
                        if j != i and winding([other], x + 1e-7, y + 1e-7) != 0)
            clockwise = area < 0
            if clockwise != (depth % 2 == 0):
                wrong.append(i)
        result[str(gid)] = wrong
    json.dump(result, sys.stdout)


def raster(polys, scale, ox, oy, width, height):
    """Pixel centres inside by the nonzero rule; polys in font units, pixel
    (px, py) centre maps to font ((px + .5 - ox) / scale, (oy - py - .5) / scale)."""
    edges = []
    for poly in polys:
        for i in range(len(poly)):
            x0, y0 = poly[i - 1]
            x1, y1 = poly[i]
            if y0 != y1:
                edges.append((x0 * scale + ox, oy - y0 * scale, x1 * scale + ox, oy - y1 * scale))
    inside = set()
    for py in range(height):
        y = py + 0.5
        crossings = []
        for x0, y0, x1, y1 in edges:
            if y0 <= y < y1 or y1 <= y < y0:
                crossings.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), 1 if y1 > y0 else -1))
        crossings.sort()
        w = 0
        for k in range(len(crossings) - 1):
            w += crossings[k][1]
            if w == 0:
                continue
            left, right = crossings[k][0], crossings[k + 1][0]
            for px in range(max(0, int(left - 0.5) - 1), min(width, int(right + 0.5) + 1)):
                if left <= px + 0.5 < right:
                    inside.add((px, py))
    return inside


def cmd_raster_diff(args):
    ppem = int(args[args.index("--ppem") + 1])
    every = int(args[args.index("--every") + 1]) if "--every" in args else 1
    a, b = TTFont(args[0]), TTFont(args[1])
    scale = ppem / a["head"].unitsPerEm
    result = {}
    for gid, name in enumerate(a.getGlyphOrder()):
        if gid % every:
            continue
        pa, pb = polygons(a, name), polygons(b, name)
        if not pa:
            continue
        bx = box([p for poly in pa + pb for p in poly])
        ox, oy = -bx[0] * scale + 1, bx[3] * scale + 1
        w, h = int((bx[2] - bx[0]) * scale) + 3, int((bx[3] - bx[1]) * scale) + 3
        ra, rb = raster(pa, scale, ox, oy, w, h), raster(pb, scale, ox, oy, w, h)
        result[str(gid)] = [len(ra), len(ra ^ rb)]
    json.dump(result, sys.stdout)


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    assert fields[0] == b"P5" and int(fields[3]) == 255
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:pos + 1 + w * h]


def on_outline(polys, scale, ox, oy, pixel):
    """Whether the pixel's centre lies within TOSS_UP pixels of an edge."""
    cx, cy = (pixel[0] + 0.5 - ox) / scale, (oy - pixel[1] - 0.5) / scale
    reach = TOSS_UP / scale
    for poly in polys:
        for i in range(len(poly)):
            x0, y0 = poly[i - 1]
            x1, y1 = poly[i]
            dx, dy = x1 - x0, y1 - y0
            length = dx * dx + dy * dy
            t = 0 if length == 0 else max(0, min(1, ((cx - x0) * dx + (cy - y0) * dy) / length))
            if math.hypot(x0 + t * dx - cx, y0 + t * dy - cy) <= reach:
                return True
    return False


def cmd_render_diff(args):
    every = int(args[args.index("--every") + 1]) if "--every" in args else 1
    font, folder = TTFont(args[0]), args[1]
    with open(os.path.join(folder, "index.json")) as f:
        index = json.load(f)
    order = font.getGlyphOrder()
    result = {}
    for key, (ox, oy, scale) in index.items():
        gid = int(key)
        if gid % every:
            continue
        w, h, pixels = read_pgm(os.path.join(folder, key + ".pgm"))
        polys = polygons(font, order[gid])
        inside = raster(polys, scale, ox, oy, w, h)
        dark = {(i % w, i // w) for i in range(w * h) if pixels[i] < 128}
        differing = [p for p in inside ^ dark if not on_outline(polys, scale, ox, oy, p)]
        result[key] = [len(inside), len(differing)]
    json.dump(result, sys.stdout)


def main():
    commands = {
        "reverse": cmd_reverse,
        "duplicate": cmd_duplicate,
        "directions": cmd_directions,
        "raster-diff": cmd_raster_diff,
        "render-diff": cmd_render_diff,
    }
    if len(sys.argv) < 2 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    commands[sys.argv[1]](sys.argv[2:])


if __name__ == "__main__":
    main()
