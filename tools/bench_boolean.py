#!/usr/bin/python3
"""Time the union of overlapping outlines with two peer tools.

    bench_boolean.py FONT [COUNT] [REPEAT]

The outlines are the fixtures of tools/oracle/boolean_fixtures.py (glyphs laid
over offset and rotated copies of other glyphs, and self-overlapping stars),
made from FONT exactly as the boolean benchmark (bench/BooleanBench.cpp) makes
them. Each fixture is united with python3-booleanoperations
(BooleanOperationManager.union) and with FontForge (layer.removeOverlap).
Prints one line per tool: the best time of one pass over all fixtures in
milliseconds and the number of result contours.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "oracle"))

from boolean_fixtures import build_fixtures, to_cubic  # noqa: E402


class PointContour:
    """A closed contour in the point-pen protocol."""

    def __init__(self, points, kind):
        self.points = points
        self.kind = kind

    def __len__(self):
        return len(self.points)

    def drawPoints(self, pen):
        pts = self.points
        n = len(pts)
        curve = "qcurve" if self.kind == "quadratic" else "curve"
        pen.beginPath()
        for i, (x, y, on) in enumerate(pts):
            if on:
                pen.addPoint((x, y), "line" if pts[i - 1][2] else curve)
            else:
                pen.addPoint((x, y), None)
        pen.endPath()


class CountingPointPen:
    def __init__(self):
        self.contours = 0

    def beginPath(self, **kwargs):
        self.contours += 1

    def addPoint(self, *args, **kwargs):
        pass

    def endPath(self):
        pass

    def addComponent(self, *args, **kwargs):
        pass


def with_on_point(points):
    if any(p[2] for p in points):
        return points
    a, b = points[0], points[1]
    return [[(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, True]] + points[1:] + [a]


def prepare_boolean_operations(fixtures):
    # booleanOperations takes cubic curves only: quadratic outlines are raised
    # to cubic exactly (and reversed, which a union does not mind) beforehand.
    prepared = []
    for f in fixtures:
        if f["kind"] == "quadratic":
            prepared.append([PointContour(to_cubic(c), "cubic") for c in f["contours"]])
        else:
            prepared.append([PointContour(with_on_point(c), "cubic") for c in f["contours"]])
    return prepared


def run_boolean_operations(prepared):
    from booleanOperations import BooleanOperationManager

    total = 0
    for contours in prepared:
        pen = CountingPointPen()
        BooleanOperationManager.union(contours, pen)
        total += pen.contours
    return total


def run_fontforge(fixtures):
    import fontforge

    total = 0
    for f in fixtures:
        quadratic = f["kind"] == "quadratic"
        layer = fontforge.layer()
        layer.is_quadratic = quadratic
        for c in f["contours"]:
            contour = fontforge.contour()
            contour.is_quadratic = quadratic
            for x, y, on in with_on_point(c):
                contour += fontforge.point(x, y, on)
            contour.closed = True
            layer += contour
        layer = layer.removeOverlap()
        total += len(layer)
    return total


def best_of(repeat, work, fixtures):
    best, result = float("inf"), 0
    for _ in range(repeat):
        start = time.perf_counter()
        result = work(fixtures)
        best = min(best, time.perf_counter() - start)
    return best * 1000, result


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 240
    repeat = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    fixtures = build_fixtures(sys.argv[1], count)
    tools = (("booleanOperations", run_boolean_operations, prepare_boolean_operations(fixtures)),
             ("fontforge", run_fontforge, fixtures))
    for name, work, data in tools:
        ms, contours = best_of(repeat, work, data)
        print(f"{name} {ms:.3f} ms per pass, {len(fixtures)} fixtures, {contours} contours")


if __name__ == "__main__":
    main()
