#!/usr/bin/python3
"""Dump every glyph's contours of a font as JSON, with fontTools' view of them.

    glyph2json.py FONT [--pens] [--cu2qu TOLERANCE]

Output (stdout): {"kind": "quadratic"|"cubic", "glyphs": [{"name", "contours": [...]}]}.
Each contour has "points": [[x, y, on], ...] in file order (cubic outlines as
on, off, off, on with the closing point dropped when it repeats the start).
With --pens each contour also carries what fontTools' pens make of it alone:
"segments" (RecordingPen, quadratic splines decomposed into single curves,
["L", p0, p1] / ["Q", p0, p1, p2] / ["C", p0, p1, p2, p3], the closing line
included unless it has no length), "bounds" (BoundsPen), "controlBounds"
(ControlBoundsPen), "area" (AreaPen) and "perimeter" (PerimeterPen, at a
tolerance that selects its exact quadratic arc length).
With --cu2qu each cubic contour carries "cu2quPoints": the number of points of
the quadratic contour that fontTools' cu2qu makes at that tolerance.
"""
import json
import sys

from fontTools.cu2qu import curve_to_quadratic
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.basePen import decomposeQuadraticSegment
from fontTools.pens.boundsPen import BoundsPen, ControlBoundsPen
from fontTools.pens.perimeterPen import PerimeterPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import Glyph


def split_contours(recording):
    """The operations of a recording, one list per contour."""
    contours, current = [], []
    for op, args in recording:
        current.append((op, args))
        if op in ("closePath", "endPath"):
            contours.append(current)
            current = []
    if current:
        contours.append(current)
    return contours


def segments_of(ops):
    """Single segments of one contour; quadratic splines decomposed."""
    out, start, cur = [], None, None
    for op, args in ops:
        if op == "moveTo":
            start = cur = args[0]
        elif op == "lineTo":
            out.append(["L", cur, args[0]])
            cur = args[0]
        elif op == "curveTo":
            out.append(["C", cur, args[0], args[1], args[2]])
            cur = args[2]
        elif op == "qCurveTo":
            pts = list(args)
            if pts[-1] is None:
                # A contour of off-curve points only: it starts at the implied
                # point between the last and the first.
                pts = pts[:-1]
                x, y = pts[-1]
                nx, ny = pts[0]
                start = cur = (0.5 * (x + nx), 0.5 * (y + ny))
                pts.append(start)
            for c, p in decomposeQuadraticSegment(pts):
                out.append(["Q", cur, c, p])
                cur = p
        elif op == "closePath":
            if cur is not None and start is not None and tuple(cur) != tuple(start):
                out.append(["L", cur, start])
    return [[s[0]] + [[float(v) for v in p] for p in s[1:]] for s in out]


def pen_values(ops):
    # Below 0.00075 PerimeterPen measures quadratics exactly and cubics by
    # recursion; its default quadrature is off by 0.1 % on some curves.
    bp, cbp, ap, pp = BoundsPen(None), ControlBoundsPen(None), AreaPen(), PerimeterPen(None, tolerance=0.0005)
    for pen in (bp, cbp, ap, pp):
        replay(ops, pen)
    return {
        "segments": segments_of(ops),
        "bounds": list(bp.bounds) if bp.bounds else None,
        "controlBounds": list(cbp.bounds) if cbp.bounds else None,
        "area": ap.value,
        "perimeter": pp.value,
    }


def replay(ops, pen):
    for op, args in ops:
        getattr(pen, op)(*args)


def truetype_glyph(glyf, name, pens):
    coords, end_pts, flags = glyf[name].getCoordinates(glyf)
    contours, start = [], 0
    for end in end_pts:
        pts = [[float(x), float(y), bool(flags[i] & 1)] for i, (x, y) in enumerate(coords[start:end + 1], start)]
        contours.append({"points": pts})
        start = end + 1
    if pens and contours:
        # fontTools draws a simple glyph of exactly these points.
        simple = Glyph()
        simple.numberOfContours = len(end_pts)
        simple.coordinates = coords
        simple.endPtsOfContours = list(end_pts)
        simple.flags = flags
        rec = RecordingPen()
        simple.draw(rec, glyf, 0)
        for contour, ops in zip(contours, split_contours(rec.value)):
            contour.update(pen_values(ops))
    return contours


def cff_glyph(glyph_set, name, pens, tolerance):
    rec = RecordingPen()
    glyph_set[name].draw(rec)
    contours = []
    for ops in split_contours(rec.value):
        pts, start = [], None
        cu2qu_points = 0
        cur = None
        for op, args in ops:
            if op == "moveTo":
                start = cur = args[0]
                pts.append([float(args[0][0]), float(args[0][1]), True])
            elif op == "lineTo":
                pts.append([float(args[0][0]), float(args[0][1]), True])
                cu2qu_points += 1
                cur = args[0]
            elif op == "curveTo":
                for p, on in zip(args, (False, False, True)):
                    pts.append([float(p[0]), float(p[1]), on])
                if tolerance is not None:
                    spline = curve_to_quadratic([cur] + list(args), tolerance)
                    cu2qu_points += len(spline) - 1
                cur = args[2]
        closes_on_start = len(pts) > 1 and pts[-1][2] and pts[-1][:2] == pts[0][:2]
        if closes_on_start:
            pts.pop()
        else:
            cu2qu_points += 1  # the start, which no segment ended on
        contour = {"points": pts}
        if tolerance is not None:
            contour["cu2quPoints"] = cu2qu_points
        if pens:
            contour.update(pen_values(ops))
        contours.append(contour)
    return contours


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    path, pens, tolerance = args[0], "--pens" in args, None
    if "--cu2qu" in args:
        tolerance = float(args[args.index("--cu2qu") + 1])
    font = TTFont(path, lazy=True)
    glyphs = []
    if "glyf" in font:
        glyf = font["glyf"]
        for name in font.getGlyphOrder():
            glyphs.append({"name": name, "contours": truetype_glyph(glyf, name, pens)})
        kind = "quadratic"
    else:
        glyph_set = font.getGlyphSet()
        for name in font.getGlyphOrder():
            glyphs.append({"name": name, "contours": cff_glyph(glyph_set, name, pens, tolerance)})
        kind = "cubic"
    json.dump({"kind": kind, "glyphs": glyphs}, sys.stdout, separators=(",", ":"))


if __name__ == "__main__":
    main()
