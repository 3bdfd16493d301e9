#!/usr/bin/python3
"""Time the union of overlapping outlines with two peer tools.

    bench_boolean.py FONT [COUNT] [REPEAT]

The outlines are the fixtures of tools/oracle/boolean_fixtures.py (glyphs laid
over offset and rotated copies of other glyphs, and self-overlapping stars),
made from FONT exactly as the boolean benchmark (bench/BooleanBench.cpp) makes
them. Each fixture is united with python3-booleanoperations
(BooleanOperationManager.union) and with FontForge (layer.removeOverlap).
Prints one line per tool: the best processor time of one pass over all
fixtures in milliseconds (compare it with the benchmark's CPU column; wall
times mean little on a loaded machine) and the number of result contours.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "oracle"))

from boolean_fixtures import build_fixtures, peer_contours, with_on_point  # noqa: E402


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
        start = time.process_time()
        result = work(fixtures)
        best = min(best, time.process_time() - start)
    return best * 1000, result


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 240
    repeat = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    fixtures = build_fixtures(sys.argv[1], count)
    tools = (("booleanOperations", run_boolean_operations, [peer_contours(f) for f in fixtures]),
             ("fontforge", run_fontforge, fixtures))
    for name, work, data in tools:
        ms, contours = best_of(repeat, work, data)
        print(f"{name} {ms:.3f} ms per pass, {len(fixtures)} fixtures, {contours} contours")


if __name__ == "__main__":
    main()
