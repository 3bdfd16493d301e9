#!/usr/bin/python3
"""Overlapping outlines for the boolean outline operations, and their check.

    boolean_fixtures.py make FONT [COUNT]           fixtures as JSON on stdout
    boolean_fixtures.py peer FIXTURES               booleanOperations' results
    boolean_fixtures.py check FIXTURES RESULTS [--any-direction]
                                                    report as JSON on stdout

make: from the glyphs of a TrueType or CFF font (read through fontTools' glyph
set with a pen, composites decomposed), COUNT fixtures (default 240): each
glyph superimposed on an offset copy of another glyph and on a rotated copy of
another glyph, whole glyphs whose contours overlap one another, and
self-overlapping star contours. A CFF font gives cubic fixtures; of a TrueType
font every fourth fixture is converted to cubic curves (reversed, as CFF
outlines run). A fixture is {"name", "kind": "quadratic"|"cubic", "split": n,
"contours": [[[x, y, on], ...]]}; the first n contours are operand A, the rest
operand B (n = 0: no operands).

peer: the union of every fixture and, for fixtures with operands, the
intersection of A and B, computed with python3-booleanoperations, in the
results form of check (no intersection for fixtures without operands).

check: RESULTS is {"results": [{"name", "union": contours, "intersection":
contours, "error": text}]} in fixture order. On a grid of sample points farther
than 0.5 units from every edge, the non-zero winding of the input must equal
inside/outside of the union and |winding| >= 2 inside/outside of the
intersection; for fixtures with operands, area(A u B) = area(A) + area(B) -
area(A n B) within 0.5 %; every result contour runs the way the input's
winding inside it says (clockwise where it is positive, counter-clockwise
where negative), unless --any-direction is given (for tools with a convention
of their own). A missing intersection is not checked. The report lists every
failing fixture with the reasons: {"checked": n, "failures": [{"name",
"reasons", "fixture"}]}.
"""
import json
import math
import os
import sys

import numpy as np
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

GRID = 24
FLATTEN_TOLERANCE = 0.02
EDGE_MARGIN = 0.5
DISTANCE_CAP = 4.0


# ---------------------------------------------------------------------------
# Fixtures

def glyph_contours(glyph_set, name):
    """The closed contours of a glyph as [[x, y, on], ...] lists, composites
    decomposed; None when it has none."""
    pen = DecomposingRecordingPen(glyph_set)
    glyph_set[name].draw(pen)
    contours, current = [], None
    for op, args in pen.value:
        if op == "moveTo":
            current = [[float(args[0][0]), float(args[0][1]), True]]
        elif op == "lineTo":
            current.append([float(args[0][0]), float(args[0][1]), True])
        elif op in ("qCurveTo", "curveTo"):
            if current is None:
                current = []
            for k, pt in enumerate(args):
                if pt is not None:
                    current.append([float(pt[0]), float(pt[1]), k == len(args) - 1])
        elif op == "closePath":
            if len(current) > 1 and current[-1] == current[0]:
                current.pop()
            if len(current) >= 3:
                contours.append(current)
            current = None
        elif op == "endPath":
            current = None
    return contours or None


def contours_cross(contours, kind):
    """True when edges of two different contours cross (a glyph that overlaps itself)."""
    flat = [flatten([c], kind, 1.0) for c in contours]
    boxes = [(e[:, [0, 2]].min(), e[:, [1, 3]].min(), e[:, [0, 2]].max(), e[:, [1, 3]].max()) for e in flat]
    for i in range(len(flat)):
        for j in range(i + 1, len(flat)):
            a, b = boxes[i], boxes[j]
            if a[2] < b[0] or b[2] < a[0] or a[3] < b[1] or b[3] < a[1]:
                continue
            p, q = flat[i], flat[j]
            x1, y1, x2, y2 = (p[:, k][:, None] for k in range(4))
            x3, y3, x4, y4 = (q[:, k][None, :] for k in range(4))
            d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3)
            with np.errstate(divide="ignore", invalid="ignore"):
                t = ((x3 - x1) * (y4 - y3) - (y3 - y1) * (x4 - x3)) / d
                u = ((x3 - x1) * (y2 - y1) - (y3 - y1) * (x2 - x1)) / d
            if np.any((d != 0) & (t > 0) & (t < 1) & (u > 0) & (u < 1)):
                return True
    return False


def bounds(contours):
    xs = [p[0] for c in contours for p in c]
    ys = [p[1] for c in contours for p in c]
    return min(xs), min(ys), max(xs), max(ys)


def transformed(contours, angle_deg, dx, dy):
    x0, y0, x1, y1 = bounds(contours)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    a = math.radians(angle_deg)
    ca, sa = math.cos(a), math.sin(a)
    out = []
    for c in contours:
        pts = []
        for x, y, on in c:
            u, v = x - cx, y - cy
            if angle_deg:
                u, v = u * ca - v * sa, u * sa + v * ca
                pts.append([round(u + cx + dx, 3), round(v + cy + dy, 3), on])
            else:
                pts.append([u + cx + dx, v + cy + dy, on])
        out.append(pts)
    return out


def star(points, step, radius, cx, cy, bulge):
    """A star polygon {points/step}; every edge bent by a quadratic control."""
    verts = [(cx + radius * math.sin(2 * math.pi * k * step / points),
              cy + radius * math.cos(2 * math.pi * k * step / points)) for k in range(points)]
    out = []
    for k in range(points):
        p, q = verts[k], verts[(k + 1) % points]
        out.append([round(p[0], 3), round(p[1], 3), True])
        if bulge:
            mx, my = (p[0] + q[0]) / 2, (p[1] + q[1]) / 2
            nx, ny = q[1] - p[1], p[0] - q[0]
            length = math.hypot(nx, ny) or 1
            out.append([round(mx + bulge * nx / length, 3), round(my + bulge * ny / length, 3), False])
    return out


def to_cubic(contour):
    """The same outline with cubic curves, reversed."""
    n = len(contour)
    pts = []
    for i in range(n):
        p, q = contour[i], contour[(i + 1) % n]
        pts.append(p)
        if not p[2] and not q[2]:
            pts.append([(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, True])
    start = next(i for i, p in enumerate(pts) if p[2])
    pts = pts[start:] + pts[:start]
    out, i, n = [], 0, len(pts)
    while i < n:
        p = pts[i]
        q = pts[(i + 1) % n]
        if q[2]:
            out.append(p)
            i += 1
        else:
            r = pts[(i + 2) % n]
            out.append(p)
            out.append([p[0] + 2 / 3 * (q[0] - p[0]), p[1] + 2 / 3 * (q[1] - p[1]), False])
            out.append([r[0] + 2 / 3 * (q[0] - r[0]), r[1] + 2 / 3 * (q[1] - r[1]), False])
            i += 2
    out.reverse()
    # Start at an on-curve point again after the reversal.
    start = next(i for i, p in enumerate(out) if p[2])
    return out[start:] + out[:start]


def make(font_path, count):
    json.dump({"fixtures": build_fixtures(font_path, count)}, sys.stdout)


def font_glyphs(font):
    """(label, glyph name) of the letters, digits and signs the fixtures pair,
    or, for a font with few of them (symbols, dingbats), its first glyphs."""
    cmap = font.getBestCmap()
    chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789&@%$#?!"
    named = [(ch, cmap[ord(ch)]) for ch in chars if ord(ch) in cmap]
    if len(named) >= 20:
        return named
    return [(name, name) for name in font.getGlyphOrder()[1:len(chars) + 1]]


def self_overlapping_glyphs(font, glyph_set, kind, wanted):
    """(name, contours) of up to `wanted` glyphs whose contours overlap one
    another, in character order (the first 2 000 characters are looked at)."""
    found = []
    for code, name in sorted(font.getBestCmap().items())[:2000]:
        if len(found) >= wanted:
            break
        contours = glyph_contours(glyph_set, name)
        if contours and len(contours) > 1 and contours_cross(contours, kind):
            found.append((name, contours))
    return found


def build_fixtures(font_path, count):
    font = TTFont(font_path)
    cff = "CFF " in font or "CFF2" in font
    glyph_set = font.getGlyphSet()
    glyphs = []
    for label, name in font_glyphs(font):
        contours = glyph_contours(glyph_set, name)
        if contours:
            glyphs.append((label, contours))
    n = len(glyphs)
    fixtures = []
    n_star = max(count // 8, 1)
    whole = self_overlapping_glyphs(font, glyph_set, "cubic" if cff else "quadratic", count // 16)
    n_pairs = count - n_star - len(whole)
    for i in range(n_pairs):
        ach, a = glyphs[i % n]
        bch, b = glyphs[(i * 7 + 3) % n]
        ax0, ay0, ax1, ay1 = bounds(a)
        bx0, by0, bx1, by1 = bounds(b)
        if i % 2 == 0:
            # Integer offsets: coincident horizontal and vertical edges happen.
            dx = round((ax0 + ax1) / 2 - (bx0 + bx1) / 2 + (ax1 - ax0) * (0.15 + 0.1 * (i % 4)))
            dy = round((ay0 + ay1) / 2 - (by0 + by1) / 2 + (ay1 - ay0) * (0.1 * (i % 3) - 0.1))
            other = transformed(b, 0, dx, dy)
            name = "offset-%s-%s-%d" % (ach, bch, i)
        else:
            angle = 7 + (i * 29) % 340
            dx = (ax0 + ax1) / 2 - (bx0 + bx1) / 2 + (i % 5) * 11 - 20
            dy = (ay0 + ay1) / 2 - (by0 + by1) / 2 + (i % 3) * 13 - 13
            other = transformed(b, angle, dx, dy)
            name = "rotated-%s-%s-%d" % (ach, bch, i)
        contours = [list(map(list, c)) for c in a] + other
        fixtures.append({"name": name, "split": len(a), "contours": contours})
    for name, contours in whole:
        fixtures.append({"name": "glyph-%s" % name, "split": 0, "contours": contours})
    for i in range(n_star):
        points, step = [(5, 2), (7, 2), (7, 3), (9, 4), (8, 3)][i % 5]
        bulge = [0, 40, -30, 80][i % 4]
        contours = [star(points, step, 300 + 7 * i, 500, 400, bulge)]
        if i % 3 == 1:
            contours.append(star(5, 2, 200, 650 + i, 420, 0))
        fixtures.append({"name": "star-%d-%d-%d" % (points, step, i), "split": 0, "contours": contours})
    stem = os.path.splitext(os.path.basename(font_path))[0]
    for k, f in enumerate(fixtures):
        if cff:
            # Stars are drawn with quadratic bends; raise them too.
            f["kind"] = "cubic"
            if f["name"].startswith("star-"):
                f["contours"] = [to_cubic(c) for c in f["contours"]]
        elif k % 4 == 3:
            f["kind"] = "cubic"
            f["contours"] = [to_cubic(c) for c in f["contours"]]
        else:
            f["kind"] = "quadratic"
        f["name"] = "%s %s" % (stem, f["name"])
    return fixtures


# ---------------------------------------------------------------------------
# Check

def segments(contour, kind):
    """("L", p0, p1), ("Q", p0, p1, p2), ("C", p0, p1, p2, p3) of a closed contour."""
    pts = []
    n = len(contour)
    for i in range(n):
        p, q = contour[i], contour[(i + 1) % n]
        pts.append(p)
        if kind == "quadratic" and not p[2] and not q[2]:
            pts.append([(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, True])
    ons = [i for i, p in enumerate(pts) if p[2]]
    if not ons:
        return []
    pts = pts[ons[0]:] + pts[:ons[0]]
    out, i, n = [], 0, len(pts)
    while i < n:
        p = tuple(pts[i][:2])
        q = pts[(i + 1) % n]
        if q[2]:
            out.append(("L", p, tuple(q[:2])))
            i += 1
        elif kind == "quadratic":
            out.append(("Q", p, tuple(q[:2]), tuple(pts[(i + 2) % n][:2])))
            i += 2
        else:
            out.append(("C", p, tuple(q[:2]), tuple(pts[(i + 2) % n][:2]), tuple(pts[(i + 3) % n][:2])))
            i += 3
    return out


def area(contours, kind):
    pen = AreaPen()
    for c in contours:
        segs = segments(c, kind)
        if not segs:
            continue
        pen.moveTo(segs[0][1])
        for s in segs:
            if s[0] == "L":
                pen.lineTo(s[2])
            elif s[0] == "Q":
                pen.qCurveTo(s[2], s[3])
            else:
                pen.curveTo(s[2], s[3], s[4])
        pen.closePath()
    return pen.value


def flatten(contours, kind, tolerance=FLATTEN_TOLERANCE):
    """Edges (x0, y0, x1, y1) within `tolerance` of the curves."""
    edges = []
    for c in contours:
        for s in segments(c, kind):
            if s[0] == "L":
                edges.append((*s[1], *s[2]))
                continue
            ctrl = np.array(s[1:], dtype=float)
            if s[0] == "Q":
                dd = np.linalg.norm(ctrl[0] - 2 * ctrl[1] + ctrl[2])
                steps = max(1, math.ceil(math.sqrt(dd / (4 * tolerance))))
                t = np.linspace(0, 1, steps + 1)[:, None]
                pts = (1 - t) ** 2 * ctrl[0] + 2 * t * (1 - t) * ctrl[1] + t ** 2 * ctrl[2]
            else:
                dd = max(np.linalg.norm(ctrl[0] - 2 * ctrl[1] + ctrl[2]), np.linalg.norm(ctrl[1] - 2 * ctrl[2] + ctrl[3]))
                steps = max(1, math.ceil(math.sqrt(3 * dd / (4 * tolerance))))
                t = np.linspace(0, 1, steps + 1)[:, None]
                pts = ((1 - t) ** 3 * ctrl[0] + 3 * t * (1 - t) ** 2 * ctrl[1] + 3 * t ** 2 * (1 - t) * ctrl[2]
                       + t ** 3 * ctrl[3])
            for k in range(steps):
                edges.append((pts[k][0], pts[k][1], pts[k + 1][0], pts[k + 1][1]))
    return np.array(edges, dtype=float).reshape(-1, 4)


class Edges:
    """Flattened edges bucketed by horizontal bands, so that a query looks
    only at the edges near its points. Distances are exact up to
    DISTANCE_CAP and reported as DISTANCE_CAP beyond it."""

    BAND = 32.0

    def __init__(self, edges):
        self.edges = edges
        self.bands = {}
        if len(edges) == 0:
            return
        lo = np.floor((np.minimum(edges[:, 1], edges[:, 3]) - DISTANCE_CAP) / self.BAND).astype(int)
        hi = np.floor((np.maximum(edges[:, 1], edges[:, 3]) + DISTANCE_CAP) / self.BAND).astype(int)
        counts = hi - lo + 1
        index = np.repeat(np.arange(len(edges)), counts)
        band = np.repeat(lo, counts) + (np.arange(counts.sum()) - np.repeat(np.cumsum(counts) - counts, counts))
        order = np.argsort(band, kind="stable")
        band, index = band[order], index[order]
        keys, starts = np.unique(band, return_index=True)
        for k, part in zip(keys, np.split(index, starts[1:])):
            self.bands[int(k)] = edges[part]

    def each_band(self, px, py, empty, work):
        out = np.full(px.shape, empty, dtype=np.asarray(empty).dtype)
        band = np.floor(py / self.BAND).astype(int)
        for k in np.unique(band):
            sel = band == k
            edges = self.bands.get(int(k))
            if edges is not None:
                out[sel] = work(edges, px[sel], py[sel])
        return out


def as_edges(edges):
    return edges if isinstance(edges, Edges) else Edges(edges)


def winding(edges, px, py):
    def work(e, px, py):
        x0, y0, x1, y1 = (e[:, k][None, :] for k in range(4))
        X, Y = px[:, None], py[:, None]
        cross = (x1 - x0) * (Y - y0) - (X - x0) * (y1 - y0)
        up = (y0 <= Y) & (Y < y1) & (cross > 0)
        down = (y1 <= Y) & (Y < y0) & (cross < 0)
        return up.sum(axis=1) - down.sum(axis=1)
    return as_edges(edges).each_band(px, py, 0, work)


def distance(edges, px, py):
    def work(e, px, py):
        x0, y0, x1, y1 = (e[:, k][None, :] for k in range(4))
        X, Y = px[:, None], py[:, None]
        dx, dy = x1 - x0, y1 - y0
        ll = dx * dx + dy * dy
        t = np.where(ll > 0, ((X - x0) * dx + (Y - y0) * dy) / np.where(ll > 0, ll, 1), 0)
        t = np.minimum(np.maximum(t, 0.0), 1.0)
        return np.minimum(np.sqrt((x0 + t * dx - X) ** 2 + (y0 + t * dy - Y) ** 2).min(axis=1), DISTANCE_CAP)
    return as_edges(edges).each_band(px, py, DISTANCE_CAP, work)


def wrong_directions(contours, kind, e_in, filled):
    """Indices of result contours that run against the input's winding.

    Beside an edge of a result contour one side is filled and the other is
    not; the contour must keep the filled side on its right (run clockwise
    around it) where the input winds clockwise there, on its left where it winds
    counter-clockwise. Each contour is judged by the majority of the samples
    beside its edges that lie clear of every other edge."""
    flat = [flatten([c], kind) for c in contours]
    e_in = as_edges(e_in)
    everything = Edges(np.vstack([f for f in flat + [e_in.edges] if len(f)]))
    wrong = []
    for i, f in enumerate(flat):
        if len(f) == 0:
            continue
        f = f[:: max(1, len(f) // 48)]
        mx, my = (f[:, 0] + f[:, 2]) / 2, (f[:, 1] + f[:, 3]) / 2
        dx, dy = f[:, 2] - f[:, 0], f[:, 3] - f[:, 1]
        length = np.hypot(dx, dy)
        ok = length > 1e-9
        mx, my, dx, dy, length = mx[ok], my[ok], dx[ok], dy[ok], length[ok]
        nx, ny = dy / length, -dx / length  # the right-hand side (y up)
        verdicts = None
        for d in (2.0, 0.6):
            rx, ry, lx, ly = mx + d * nx, my + d * ny, mx - d * nx, my - d * ny
            clear = (distance(everything, rx, ry) >= 0.9 * d) & (distance(everything, lx, ly) >= 0.9 * d)
            # winding() counts clockwise turns as -1.
            wr, wl = -winding(e_in, rx, ry), -winding(e_in, lx, ly)
            fr, fl = filled(wr), filled(wl)
            usable = clear & (fr != fl)
            if usable.any():
                verdicts = np.where(fr, wr > 0, wl < 0)[usable]
                break
        if verdicts is not None and (~verdicts).sum() * 2 > len(verdicts):
            wrong.append(i)
    return wrong


def check(fixtures_path, results_path, check_directions=True):
    with open(fixtures_path) as f:
        fixtures = json.load(f)["fixtures"]
    with open(results_path) as f:
        results = json.load(f)["results"]
    failures = []
    for fx, res in zip(fixtures, results):
        kind = fx["kind"]
        out_kind = res.get("kind", kind)
        reasons = []
        if res.get("error"):
            reasons.append("error: " + res["error"])
        else:
            src = fx["contours"]
            uni, inter = res["union"], res.get("intersection")
            e_in, e_u = flatten(src, kind), flatten(uni, out_kind)
            e_i = flatten(inter, out_kind) if inter is not None else np.zeros((0, 4))
            x0, y0 = e_in[:, [0, 2]].min(), e_in[:, [1, 3]].min()
            x1, y1 = e_in[:, [0, 2]].max(), e_in[:, [1, 3]].max()
            gx = np.linspace(x0, x1, GRID + 2)[1:-1] + 0.37
            gy = np.linspace(y0, y1, GRID + 2)[1:-1] + 0.29
            px, py = (a.ravel() for a in np.meshgrid(gx, gy))
            allEdges = np.vstack([e for e in (e_in, e_u, e_i) if len(e)])
            keep = distance(allEdges, px, py) > EDGE_MARGIN + FLATTEN_TOLERANCE
            px, py = px[keep], py[keep]
            in_edges = Edges(e_in)
            w_in, w_u, w_i = winding(in_edges, px, py), winding(e_u, px, py), winding(e_i, px, py)
            bad_u = int(((w_in != 0) != (w_u != 0)).sum())
            if bad_u:
                reasons.append("union differs from the input's non-zero fill at %d of %d samples" % (bad_u, len(px)))
            if inter is not None:
                bad_i = int(((np.abs(w_in) >= 2) != (w_i != 0)).sum())
                if bad_i:
                    reasons.append("intersection differs from |winding| >= 2 at %d of %d samples" % (bad_i, len(px)))
            if fx["split"] > 0 and inter is not None:
                a = abs(area(src[:fx["split"]], kind))
                b = abs(area(src[fx["split"]:], kind))
                u, i = abs(area(uni, out_kind)), abs(area(inter, out_kind))
                if abs(u - (a + b - i)) > 0.005 * max(u, 1.0):
                    reasons.append("areas: union %.1f, A %.1f + B %.1f - intersection %.1f = %.1f"
                                   % (u, a, b, i, a + b - i))
            if check_directions:
                for label, contours, filled in (("union", uni, lambda w: w != 0),
                                                 ("intersection", inter, lambda w: np.abs(w) >= 2)):
                    wrong = wrong_directions(contours, out_kind, in_edges, filled) if contours else []
                    if wrong:
                        reasons.append("%s: contours %s run against the winding" % (label, wrong))
        if reasons:
            failures.append({"name": fx["name"], "reasons": reasons, "fixture": fx})
    json.dump({"checked": len(results), "failures": failures}, sys.stdout)


# ---------------------------------------------------------------------------
# The peer: python3-booleanoperations

class PointContour:
    """A closed contour in the point-pen protocol."""

    def __init__(self, points, kind):
        self.points = points
        self.kind = kind

    def __len__(self):
        return len(self.points)

    def drawPoints(self, pen):
        pts = self.points
        curve = "qcurve" if self.kind == "quadratic" else "curve"
        pen.beginPath()
        for i, (x, y, on) in enumerate(pts):
            if on:
                pen.addPoint((x, y), "line" if pts[i - 1][2] else curve)
            else:
                pen.addPoint((x, y), None)
        pen.endPath()


def with_on_point(points):
    if any(p[2] for p in points):
        return points
    a, b = points[0], points[1]
    return [[(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, True]] + points[1:] + [a]


def peer_contours(fixture):
    """The fixture's contours as booleanOperations takes them: cubic only, so
    quadratic outlines are raised to cubic exactly (and reversed, which the
    operations do not mind) beforehand."""
    if fixture["kind"] == "quadratic":
        return [PointContour(to_cubic(c), "cubic") for c in fixture["contours"]]
    return [PointContour(with_on_point(c), "cubic") for c in fixture["contours"]]


def recorded_contours(pen):
    contours, current = [], None
    for op, args, _ in pen.value:
        if op == "beginPath":
            current = []
        elif op == "addPoint":
            pt, segment_type = args[0], args[1]
            current.append([float(pt[0]), float(pt[1]), segment_type is not None])
        elif op == "endPath":
            if len(current) >= 3:
                contours.append(current)
            current = None
    return contours


def peer(fixtures_path):
    from booleanOperations import BooleanOperationManager
    from fontTools.pens.recordingPen import RecordingPointPen

    with open(fixtures_path) as f:
        fixtures = json.load(f)["fixtures"]
    results = []
    for fx in fixtures:
        contours = peer_contours(fx)
        res = {"name": fx["name"], "kind": "cubic"}
        try:
            pen = RecordingPointPen()
            BooleanOperationManager.union(contours, pen)
            res["union"] = recorded_contours(pen)
            if fx["split"] > 0:
                pen = RecordingPointPen()
                BooleanOperationManager.intersection(contours[:fx["split"]], contours[fx["split"]:], pen)
                res["intersection"] = recorded_contours(pen)
        except Exception as e:  # the peer's own failures count as failures
            res["error"] = "%s: %s" % (type(e).__name__, e)
        results.append(res)
    json.dump({"results": results}, sys.stdout)


if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if a != "--any-direction"]
    if len(args) >= 2 and args[0] == "make":
        make(args[1], int(args[2]) if len(args) > 2 else 240)
    elif len(args) == 2 and args[0] == "peer":
        peer(args[1])
    elif len(args) == 3 and args[0] == "check":
        check(args[1], args[2], "--any-direction" not in sys.argv)
    else:
        sys.exit(__doc__)
