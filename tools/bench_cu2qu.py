#!/usr/bin/python3
"""Time fontTools' cu2qu on every cubic curve of a font.

    bench_cu2qu.py FONT [TOLERANCE] [REPEAT]

Prints one line: the best time of one pass over all curves in milliseconds,
the number of curves and the number of quadratic points produced. The
outline benchmark (bench/OutlineBench.cpp) runs it beside its own
cubic-to-quadratic conversion of the same outlines so the two can be compared.
"""
import sys
import time

from fontTools.cu2qu import curve_to_quadratic
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def cubics(path):
    font = TTFont(path, lazy=True)
    glyph_set = font.getGlyphSet()
    curves = []
    for name in font.getGlyphOrder():
        pen = RecordingPen()
        glyph_set[name].draw(pen)
        cur = None
        for op, args in pen.value:
            if op == "curveTo":
                curves.append([cur] + list(args))
            if args:
                cur = args[-1]
    return curves


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    tolerance = float(sys.argv[2]) if len(sys.argv) > 2 else 0.5
    repeat = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    curves = cubics(sys.argv[1])
    best, points = float("inf"), 0
    for _ in range(repeat):
        start = time.perf_counter()
        points = sum(len(curve_to_quadratic(c, tolerance)) - 1 for c in curves)
        best = min(best, time.perf_counter() - start)
    print(f"{best * 1000:.3f} ms per pass, {len(curves)} curves, {points} points")


if __name__ == "__main__":
    main()
