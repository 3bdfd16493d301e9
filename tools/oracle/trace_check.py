#!/usr/bin/python3
"""Glyphs of a font drawn as black-and-white bitmaps, traced by "vtfont trace"
and compared with the bitmap itself and with Debian's potrace.

usage: trace_check.py VTFONT FONT WORKDIR PIXELS_PER_EM GLYPH...
       trace_check.py bitmap FONT PIXELS_PER_EM GLYPH OUT.pgm

Each glyph's outline (fontTools' glyph set, curves flattened finely) is
filled by the nonzero rule at the pixel centres into WORKDIR/GLYPH.pgm, with
a margin of four white pixels. Then:
  pixels   "vtfont trace --pixels": the even-odd fill of its contours at the
           pixel centres; "pixelMismatches" counts the pixels that differ
           from the bitmap.
  outline  "vtfont trace": its contours against potrace's (GeoJSON, same
           frame: pixels, y up, origin at the bitmap's bottom left corner),
           both filled even-odd on 8 scanlines per pixel. "xorPerBoundary" is
           the area where exactly one of them is ink, per pixel edge of the
           bitmap's boundary; "areaDifference" the relative difference of the
           inked areas; "points" and "controlPoints" count our points, and
           "boundary" the pixel edges between ink and paper.
Prints {"glyphs": [{"glyph": name, ...}, ...]}.

"bitmap" only writes the glyph's bitmap (for the tracing benchmark).
"""
import json
import subprocess
import sys

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

SUBROWS = 8


class FlattenPen(BasePen):
    """Closed polygons of the outline, curves cut into short lines."""

    def __init__(self, glyph_set, scale, dx, dy):
        super().__init__(glyph_set)
        self.scale, self.dx, self.dy = scale, dx, dy
        self.polygons = []

    def _point(self, p):
        return (p[0] * self.scale + self.dx, p[1] * self.scale + self.dy)

    def _moveTo(self, p):
        self.polygons.append([self._point(p)])

    def _lineTo(self, p):
        self.polygons[-1].append(self._point(p))

    def _qCurveToOne(self, p1, p2):
        p0 = self._getCurrentPoint()
        for i in range(1, 17):
            t = i / 16
            u = 1 - t
            self._lineToRaw((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                             u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))

    def _curveToOne(self, p1, p2, p3):
        p0 = self._getCurrentPoint()
        for i in range(1, 17):
            t = i / 16
            u = 1 - t
            self._lineToRaw(tuple(u ** 3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t ** 3 * d
                                  for a, b, c, d in zip(p0, p1, p2, p3)))

    def _lineToRaw(self, p):
        self.polygons[-1].append(self._point(p))

    def _closePath(self):
        pass


def crossings(polygons, y):
    """(x, direction) where the polygons' edges cross the horizontal line y."""
    result = []
    for polygon in polygons:
        count = len(polygon)
        for i in range(count):
            (x0, y0), (x1, y1) = polygon[i], polygon[(i + 1) % count]
            if (y0 <= y < y1) or (y1 <= y < y0):
                result.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), 1 if y1 > y0 else -1))
    result.sort()
    return result


def intervals(polygons, y, nonzero):
    spans, winding, start = [], 0, None
    for x, direction in crossings(polygons, y):
        inside = winding != 0 if nonzero else winding % 2 == 1
        winding += direction
        now = winding != 0 if nonzero else winding % 2 == 1
        if now and not inside:
            start = x
        elif inside and not now:
            spans.append((start, x))
    return spans


def length(spans):
    return sum(b - a for a, b in spans)


def overlap(a, b):
    total, i, j = 0.0, 0, 0
    while i < len(a) and j < len(b):
        low, high = max(a[i][0], b[j][0]), min(a[i][1], b[j][1])
        total += max(0.0, high - low)
        if a[i][1] < b[j][1]:
            i += 1
        else:
            j += 1
    return total


def render(font, name, pixels_per_em):
    glyph_set = font.getGlyphSet()
    scale = pixels_per_em / font['head'].unitsPerEm
    bounds = FlattenPen(glyph_set, scale, 0, 0)
    glyph_set[name].draw(bounds)
    xs = [p[0] for polygon in bounds.polygons for p in polygon]
    ys = [p[1] for polygon in bounds.polygons for p in polygon]
    width = int(max(xs) - min(xs)) + 9
    height = int(max(ys) - min(ys)) + 9
    pen = FlattenPen(glyph_set, scale, 4 - int(min(xs)), 4 - int(min(ys)))
    glyph_set[name].draw(pen)
    bitmap = []
    for row in range(height):
        y = height - row - 0.5
        line = [False] * width
        for a, b in intervals(pen.polygons, y, True):
            for x in range(max(0, int(a - 0.5) - 1), min(width, int(b + 0.5) + 1)):
                if a <= x + 0.5 < b:
                    line[x] = True
        bitmap.append(line)
    return bitmap


def write_pgm(path, bitmap):
    with open(path, 'wb') as f:
        f.write(b'P5 %d %d 255\n' % (len(bitmap[0]), len(bitmap)))
        for line in bitmap:
            f.write(bytes(0 if ink else 255 for ink in line))


def quadratic_polygons(contours):
    """Our TrueType contours as polygons, implied on-curve points restored."""
    polygons = []
    for contour in contours:
        points = [(p[0], p[1], p[2] == 1) for p in contour]
        if not points:
            continue
        start = next((i for i, p in enumerate(points) if p[2]), None)
        if start is None:
            a, b = points[0], points[1 % len(points)]
            points.insert(0, ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, True))
            start = 0
        points = points[start:] + points[:start]
        polygon = [points[0][:2]]
        control = None
        for x, y, on in points[1:] + points[:1]:
            if on:
                if control is None:
                    polygon.append((x, y))
                else:
                    polygon.extend(curve(polygon[-1], control, (x, y)))
                control = None
            elif control is None:
                control = (x, y)
            else:
                middle = ((control[0] + x) / 2, (control[1] + y) / 2)
                polygon.extend(curve(polygon[-1], control, middle))
                control = (x, y)
        polygons.append(polygon)
    return polygons


def curve(p0, p1, p2):
    result = []
    for i in range(1, 17):
        t = i / 16
        u = 1 - t
        result.append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                       u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))
    return result


def trace(vtfont, image, *options):
    run = subprocess.run([vtfont, 'trace', image] + list(options), capture_output=True, check=True)
    return json.loads(run.stdout)['contours']


def potrace_polygons(image):
    run = subprocess.run(['potrace', '-b', 'geojson', '-o', '-', image], capture_output=True, check=True)
    polygons = []
    for feature in json.loads(run.stdout)['features']:
        for ring in feature['geometry']['coordinates']:
            polygons.append([tuple(p) for p in ring[:-1]])
    return polygons


def boundary(bitmap):
    height, width = len(bitmap), len(bitmap[0])

    def ink(x, y):
        return 0 <= x < width and 0 <= y < height and bitmap[y][x]
    return sum(1 for y in range(height) for x in range(width) if bitmap[y][x]
               for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)) if not ink(nx, ny))


def check(vtfont, font, folder, pixels_per_em, name):
    bitmap = render(font, name, pixels_per_em)
    height, width = len(bitmap), len(bitmap[0])
    image = '%s/%s.pgm' % (folder, name)
    write_pgm(image, bitmap)

    pixel_polygons = [[(p[0], p[1]) for p in c] for c in trace(vtfont, image, '--pixels')]
    mismatches = 0
    for row in range(height):
        spans = intervals(pixel_polygons, height - row - 0.5, False)
        for x in range(width):
            filled = any(a <= x + 0.5 < b for a, b in spans)
            mismatches += filled != bitmap[row][x]

    contours = trace(vtfont, image)
    ours = quadratic_polygons(contours)
    theirs = potrace_polygons(image)
    xor = area_ours = area_theirs = 0.0
    for sub in range(height * SUBROWS):
        y = (sub + 0.5) / SUBROWS
        a, b = intervals(ours, y, False), intervals(theirs, y, False)
        la, lb = length(a), length(b)
        area_ours += la / SUBROWS
        area_theirs += lb / SUBROWS
        xor += (la + lb - 2 * overlap(a, b)) / SUBROWS
    edges = boundary(bitmap)
    points = sum(len(c) for c in contours)
    return {
        'glyph': name, 'size': [width, height], 'pixelMismatches': mismatches,
        'boundary': edges, 'xorPerBoundary': xor / edges,
        'areaDifference': abs(area_ours - area_theirs) / area_theirs,
        'points': points, 'controlPoints': sum(1 for c in contours for p in c if p[2] == 0),
    }


def main():
    if sys.argv[1] == 'bitmap':
        font_path, pixels_per_em, name, out = sys.argv[2:6]
        write_pgm(out, render(TTFont(font_path), name, int(pixels_per_em)))
        return
    vtfont, font_path, folder, pixels_per_em = sys.argv[1:5]
    font = TTFont(font_path)
    glyphs = [check(vtfont, font, folder, int(pixels_per_em), name) for name in sys.argv[5:]]
    print(json.dumps({'glyphs': glyphs}))


if __name__ == '__main__':
    main()
