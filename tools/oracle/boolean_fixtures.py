#!/usr/bin/python3
"""Overlapping outlines for the boolean outline operations, and their check.

    boolean_fixtures.py make FONT [COUNT]      fixtures as JSON on stdout
    boolean_fixtures.py check FIXTURES RESULTS report as JSON on stdout

make: from the simple glyphs of a TrueType font, COUNT fixtures (default 240):
each glyph superimposed on an offset copy of another glyph, on a rotated copy
of another glyph, and self-overlapping star contours. Every fourth fixture is
converted to cubic curves (reversed, as CFF outlines run). A fixture is
{"name", "kind": "quadratic"|"cubic", "split": n, "contours": [[[x, y, on], ...]]};
the first n contours are operand A, the rest operand B (n = 0: no operands).

check: RESULTS is {"results": [{"name", "union": contours, "intersection":
contours, "error": text}]} in fixture order. On a grid of sample points farther
than 0.5 units from every edge, the non-zero winding of the input must equal
inside/outside of the union and |winding| >= 2 inside/outside of the
intersection; for fixtures with operands, area(A u B) = area(A) + area(B) -
area(A n B) within 0.5 %; outer result contours run clockwise for quadratic and
counter-clockwise for cubic input. The report lists every failing fixture with
the reasons: {"checked": n, "failures": [{"name", "reasons", "fixture"}]}.
"""
import json
import math
import sys

import numpy as np
from fontTools.pens.areaPen import AreaPen
from fontTools.ttLib import TTFont

GRID = 24
FLATTEN_TOLERANCE = 0.02
EDGE_MARGIN = 0.5


# ---------------------------------------------------------------------------
# Fixtures

def glyph_contours(font, name):
    glyf = font["glyf"]
    glyph = glyf[name]
    if glyph.isComposite() or glyph.numberOfContours <= 0:
        return None
    coords, ends, flags = glyph.getCoordinates(glyf)
    contours, start = [], 0
    for end in ends:
        pts = [[float(coords[i][0]), float(coords[i][1]), bool(flags[i] & 1)] for i in range(start, end + 1)]
        start = end + 1
        if len(pts) >= 3:
            contours.append(pts)
    return contours or None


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


def build_fixtures(font_path, count):
    font = TTFont(font_path)
    cmap = font.getBestCmap()
    chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789&@%$#?!"
    glyphs = []
    for ch in chars:
        name = cmap.get(ord(ch))
        contours = glyph_contours(font, name) if name else None
        if contours:
            glyphs.append((ch, contours))
    n = len(glyphs)
    fixtures = []
    n_star = max(count // 8, 1)
    n_pairs = count - n_star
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
    for i in range(n_star):
        points, step = [(5, 2), (7, 2), (7, 3), (9, 4), (8, 3)][i % 5]
        bulge = [0, 40, -30, 80][i % 4]
        contours = [star(points, step, 300 + 7 * i, 500, 400, bulge)]
        if i % 3 == 1:
            contours.append(star(5, 2, 200, 650 + i, 420, 0))
        fixtures.append({"name": "star-%d-%d-%d" % (points, step, i), "split": 0, "contours": contours})
    for k, f in enumerate(fixtures):
        if k % 4 == 3:
            f["kind"] = "cubic"
            f["contours"] = [to_cubic(c) for c in f["contours"]]
        else:
            f["kind"] = "quadratic"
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


def flatten(contours, kind):
    """Edges (x0, y0, x1, y1) within FLATTEN_TOLERANCE of the curves."""
    edges = []
    for c in contours:
        for s in segments(c, kind):
            if s[0] == "L":
                edges.append((*s[1], *s[2]))
                continue
            ctrl = np.array(s[1:], dtype=float)
            if s[0] == "Q":
                dd = np.linalg.norm(ctrl[0] - 2 * ctrl[1] + ctrl[2])
                steps = max(1, math.ceil(math.sqrt(dd / (4 * FLATTEN_TOLERANCE))))
                t = np.linspace(0, 1, steps + 1)[:, None]
                pts = (1 - t) ** 2 * ctrl[0] + 2 * t * (1 - t) * ctrl[1] + t ** 2 * ctrl[2]
            else:
                dd = max(np.linalg.norm(ctrl[0] - 2 * ctrl[1] + ctrl[2]), np.linalg.norm(ctrl[1] - 2 * ctrl[2] + ctrl[3]))
                steps = max(1, math.ceil(math.sqrt(3 * dd / (4 * FLATTEN_TOLERANCE))))
                t = np.linspace(0, 1, steps + 1)[:, None]
                pts = ((1 - t) ** 3 * ctrl[0] + 3 * t * (1 - t) ** 2 * ctrl[1] + 3 * t ** 2 * (1 - t) * ctrl[2]
                       + t ** 3 * ctrl[3])
            for k in range(steps):
                edges.append((pts[k][0], pts[k][1], pts[k + 1][0], pts[k + 1][1]))
    return np.array(edges, dtype=float).reshape(-1, 4)


def winding(edges, px, py):
    if len(edges) == 0:
        return np.zeros(px.shape, dtype=int)
    x0, y0, x1, y1 = (edges[:, k][None, :] for k in range(4))
    X, Y = px[:, None], py[:, None]
    cross = (x1 - x0) * (Y - y0) - (X - x0) * (y1 - y0)
    up = (y0 <= Y) & (Y < y1) & (cross > 0)
    down = (y1 <= Y) & (Y < y0) & (cross < 0)
    return up.sum(axis=1) - down.sum(axis=1)


def distance(edges, px, py):
    if len(edges) == 0:
        return np.full(px.shape, np.inf)
    x0, y0, x1, y1 = (edges[:, k][None, :] for k in range(4))
    X, Y = px[:, None], py[:, None]
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy
    t = np.where(ll > 0, ((X - x0) * dx + (Y - y0) * dy) / np.where(ll > 0, ll, 1), 0)
    t = np.clip(t, 0, 1)
    return np.sqrt((x0 + t * dx - X) ** 2 + (y0 + t * dy - Y) ** 2).min(axis=1)


def outer_directions_ok(contours, kind):
    """Outer contours (inside no other result contour) must run the kind's way."""
    flat = [flatten([c], kind) for c in contours]
    wrong = []
    for i, c in enumerate(contours):
        if len(flat[i]) == 0:
            continue
        others = [flat[k] for k in range(len(contours)) if k != i and len(flat[k])]
        # The vertex of c farthest from the other contours tells its nesting.
        px, py = flat[i][:, 0], flat[i][:, 1]
        if others:
            allo = np.vstack(others)
            d = distance(allo, px, py)
            j = int(np.argmax(d))
            depth = sum(1 for o in others if winding(o, px[j:j + 1], py[j:j + 1])[0] != 0)
        else:
            depth = 0
        if depth % 2:
            continue
        a = area([c], kind)
        if (kind == "quadratic" and a > 0) or (kind == "cubic" and a < 0):
            wrong.append(i)
    return wrong


def check(fixtures_path, results_path):
    with open(fixtures_path) as f:
        fixtures = json.load(f)["fixtures"]
    with open(results_path) as f:
        results = json.load(f)["results"]
    failures = []
    for fx, res in zip(fixtures, results):
        kind = fx["kind"]
        reasons = []
        if res.get("error"):
            reasons.append("error: " + res["error"])
        else:
            src = fx["contours"]
            uni, inter = res["union"], res["intersection"]
            e_in, e_u, e_i = flatten(src, kind), flatten(uni, kind), flatten(inter, kind)
            x0, y0 = e_in[:, [0, 2]].min(), e_in[:, [1, 3]].min()
            x1, y1 = e_in[:, [0, 2]].max(), e_in[:, [1, 3]].max()
            gx = np.linspace(x0, x1, GRID + 2)[1:-1] + 0.37
            gy = np.linspace(y0, y1, GRID + 2)[1:-1] + 0.29
            px, py = (a.ravel() for a in np.meshgrid(gx, gy))
            allEdges = np.vstack([e for e in (e_in, e_u, e_i) if len(e)])
            keep = distance(allEdges, px, py) > EDGE_MARGIN + FLATTEN_TOLERANCE
            px, py = px[keep], py[keep]
            w_in, w_u, w_i = winding(e_in, px, py), winding(e_u, px, py), winding(e_i, px, py)
            bad_u = int(((w_in != 0) != (w_u != 0)).sum())
            bad_i = int(((np.abs(w_in) >= 2) != (w_i != 0)).sum())
            if bad_u:
                reasons.append("union differs from the input's non-zero fill at %d of %d samples" % (bad_u, len(px)))
            if bad_i:
                reasons.append("intersection differs from |winding| >= 2 at %d of %d samples" % (bad_i, len(px)))
            if fx["split"] > 0:
                a = abs(area(src[:fx["split"]], kind))
                b = abs(area(src[fx["split"]:], kind))
                u, i = abs(area(uni, kind)), abs(area(inter, kind))
                if abs(u - (a + b - i)) > 0.005 * max(u, 1.0):
                    reasons.append("areas: union %.1f, A %.1f + B %.1f - intersection %.1f = %.1f"
                                   % (u, a, b, i, a + b - i))
            for label, contours in (("union", uni), ("intersection", inter)):
                wrong = outer_directions_ok(contours, kind)
                if wrong:
                    reasons.append("%s: outer contours %s run the wrong way" % (label, wrong))
        if reasons:
            failures.append({"name": fx["name"], "reasons": reasons, "fixture": fx})
    json.dump({"checked": len(results), "failures": failures}, sys.stdout)


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "make":
        make(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 240)
    elif len(sys.argv) == 4 and sys.argv[1] == "check":
        check(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
